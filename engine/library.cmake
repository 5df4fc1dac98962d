# libFormatEngine.so: the four exports and nothing else (hidden visibility plus a version script).
add_library(fe_engine_calls STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/format_engine_calls.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/boundary_text.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/delivery_step.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/rules_step.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/stamp_step.cpp)
target_include_directories(fe_engine_calls PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
# Who links it picks the way to the renderer (render_library.h): fe_render_linked or fe_render_loader.
target_link_libraries(fe_engine_calls PUBLIC fe_common fe_generator fe_report_pdf_path fe_stamping fe_sealing fe_validation
  fe_services fe_delivery)

add_library(FormatEngine SHARED ${CMAKE_CURRENT_SOURCE_DIR}/exports.cpp ${CMAKE_CURRENT_SOURCE_DIR}/library_load.cpp)
target_link_libraries(FormatEngine PRIVATE fe_engine_calls fe_render_linked)
fe_engine_shared_library(FormatEngine ${CMAKE_CURRENT_SOURCE_DIR}/exports.map)

target_link_libraries(${FE_COMMANDS_TARGET} PRIVATE fe_engine_calls fe_render_loader)
