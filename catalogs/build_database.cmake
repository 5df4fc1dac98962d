# Builds the catalogue database from resources/sat-catalogs: every schemas/TABLE.sql followed by
# its data/TABLE.sql, fed to the sqlite3 command in one run, written beside and then renamed over
# OUTPUT so that a failed build never leaves a half-filled database behind.
#   cmake -DSQLITE3=... -DSOURCE=.../resources/sat-catalogs -DOUTPUT=.../sat_catalogs.db -P build_database.cmake
file(GLOB schemas "${SOURCE}/schemas/*.sql")
list(SORT schemas)
set(script "${OUTPUT}.sql")
file(WRITE "${script}" "")
foreach(schema ${schemas})
  get_filename_component(name "${schema}" NAME)
  if(NOT EXISTS "${SOURCE}/data/${name}")
    message(FATAL_ERROR "${SOURCE}/data/${name} is missing: each table needs its rows")
  endif()
  file(READ "${schema}" text)
  file(APPEND "${script}" "${text}\n")
  file(READ "${SOURCE}/data/${name}" text)
  file(APPEND "${script}" "${text}\n")
endforeach()
file(REMOVE "${OUTPUT}.tmp")
execute_process(COMMAND "${SQLITE3}" -bail "${OUTPUT}.tmp" INPUT_FILE "${script}" RESULT_VARIABLE status
                ERROR_VARIABLE errors)
file(REMOVE "${script}")
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  file(REMOVE "${OUTPUT}.tmp")
  message(FATAL_ERROR "sqlite3 could not build ${OUTPUT}: ${errors}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
