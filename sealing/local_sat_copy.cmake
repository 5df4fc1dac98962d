# Writes the `sat` folder beside the binaries from resources/sat, in the form the sealing and
# validation code reads without touching any process-wide setting of libxml2 or libxslt:
#   - a published address (http://www.sat.gob.mx/...) in a schemaLocation or href becomes the
#     path of the local copy relative to the file, so that no entity loader has to map it;
#   - a stylesheet that declares version 2.0 declares 1.0: libxslt runs both alike (the published
#     stylesheets use nothing beyond 1.0) but notes "only 1.1 features are supported" for 2.0
#     through its one process-wide error handler, which is the host's, not ours.
# Use: cmake -DSOURCE=.../resources/sat -DOUTPUT=.../bin/sat -P local_sat_copy.cmake
file(REMOVE_RECURSE ${OUTPUT})
file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(relative ${files})
  get_filename_component(folder ${OUTPUT}/${relative} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  if(NOT relative MATCHES "\\.(xsd|xslt)$")
    file(COPY_FILE ${SOURCE}/${relative} ${OUTPUT}/${relative})
    continue()
  endif()
  file(READ ${SOURCE}/${relative} text)
  file(RELATIVE_PATH site ${folder} ${OUTPUT}/www.sat.gob.mx)
  string(REGEX REPLACE "/$" "" site "${site}")
  if(site STREQUAL "")
    set(site .)
  endif()
  string(REGEX REPLACE "(schemaLocation|href)=\"http://www\\.sat\\.gob\\.mx/" "\\1=\"${site}/" text "${text}")
  string(REGEX REPLACE "(<xsl:stylesheet[^>]*[ \t\r\n])version=\"2\\.0\"" "\\1version=\"1.0\"" text "${text}")
  file(WRITE ${OUTPUT}/${relative} "${text}")
endforeach()
