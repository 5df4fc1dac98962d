# The two ways to the renderer (render_library.h): libFormatEngineRender.so, the report modules and
# the cairo/pango renderer behind one entry, which fe_render_loader loads the first time the
# command makes a PDF; and fe_render_linked, the renderer linked in, for libFormatEngine.so.

# A shared library of the engine's folder that shows only what its version script names: the
# static parts linked into it stay inside, and nothing it uses may be left unresolved.
function(fe_engine_shared_library target version_script)
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${version_script}
    -Wl,--exclude-libs,ALL
    -Wl,--no-undefined)
  set_target_properties(${target} PROPERTIES
    LINK_DEPENDS ${version_script}
    LIBRARY_OUTPUT_DIRECTORY ${FE_BIN_DIR})
endfunction()

add_library(FormatEngineRender SHARED ${CMAKE_CURRENT_SOURCE_DIR}/render_library_entry.cpp)
target_include_directories(FormatEngineRender PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(FormatEngineRender PRIVATE fe_report)
fe_engine_shared_library(FormatEngineRender ${CMAKE_CURRENT_SOURCE_DIR}/render_library.map)

add_library(fe_render_loader STATIC ${CMAKE_CURRENT_SOURCE_DIR}/render_library.cpp)
target_include_directories(fe_render_loader PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(fe_render_loader PUBLIC fe_common fe_report_pdf_path ${CMAKE_DL_LIBS})
# Whatever links the loader gets the library it loads built beside it.
add_dependencies(fe_render_loader FormatEngineRender)

add_library(fe_render_linked STATIC ${CMAKE_CURRENT_SOURCE_DIR}/render_linked.cpp)
target_include_directories(fe_render_linked PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(fe_render_linked PUBLIC fe_report)
