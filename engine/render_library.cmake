# The two ways to the renderer (render_library.h): libFormatEngineRender.so, the report modules and
# the cairo/pango renderer behind one entry, which fe_render_loader loads the first time the
# command makes a PDF; and fe_render_linked, the renderer linked in, for libFormatEngine.so.

add_library(FormatEngineRender SHARED ${CMAKE_CURRENT_SOURCE_DIR}/render_library_entry.cpp)
target_include_directories(FormatEngineRender PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(FormatEngineRender PRIVATE fe_report fe_library_abi)
fe_engine_shared_library(FormatEngineRender ${CMAKE_CURRENT_SOURCE_DIR}/render_library.map)

add_library(fe_render_loader STATIC ${CMAKE_CURRENT_SOURCE_DIR}/render_library.cpp)
target_include_directories(fe_render_loader PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(fe_render_loader PUBLIC fe_common fe_report_pdf_path fe_library_loader)
# Whatever links the loader gets the library it loads built beside it.
add_dependencies(fe_render_loader FormatEngineRender)

add_library(fe_render_linked STATIC ${CMAKE_CURRENT_SOURCE_DIR}/render_linked.cpp)
target_include_directories(fe_render_linked PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(fe_render_linked PUBLIC fe_report)
