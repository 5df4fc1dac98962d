# libFormatEngine.so: the four exports and nothing else (hidden visibility plus a version script).
add_library(fe_engine_calls STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/format_engine_calls.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/boundary_text.cpp)
target_include_directories(fe_engine_calls PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(fe_engine_calls PUBLIC fe_common fe_generator fe_report fe_stamping fe_sealing)

add_library(FormatEngine SHARED ${CMAKE_CURRENT_SOURCE_DIR}/exports.cpp ${CMAKE_CURRENT_SOURCE_DIR}/library_load.cpp)
target_link_libraries(FormatEngine PRIVATE fe_engine_calls)
target_link_options(FormatEngine PRIVATE
  -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/exports.map
  -Wl,--exclude-libs,ALL
  -Wl,--no-undefined)
set_target_properties(FormatEngine PROPERTIES
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/exports.map
  LIBRARY_OUTPUT_DIRECTORY ${FE_BIN_DIR})

target_link_libraries(formatengine PRIVATE fe_engine_calls)
