# Writes OUTPUT, a C++ source holding every catalogue file of CATALOG_DIR (c_*.txt) as text, so
# that the library carries its catalogues and can never run without them.
file(GLOB files "${CATALOG_DIR}/c_*.txt")
list(SORT files)
set(body "")
foreach(file ${files})
  get_filename_component(name "${file}" NAME_WE)
  file(READ "${file}" text)
  string(APPEND body "    {\"${name}\", R\"fe_catalog(${text})fe_catalog\"},\n")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from resources/catalogs by report/data/embed_catalogs.cmake: do not edit.
#include \"report/data/sat_catalogs.h\"

namespace fe::report {

const std::vector<CatalogFile>& embeddedCatalogFiles() {
  static const std::vector<CatalogFile> files = {
${body}  };
  return files;
}

}  // namespace fe::report
")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${OUTPUT}.tmp" "${OUTPUT}")
file(REMOVE "${OUTPUT}.tmp")
