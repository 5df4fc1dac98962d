/* The smallest host: loads libFormatEngine.so, calls GeneraFormatoPDF once per NAME and prints the
 * texts it returns, one per line after "== NAME". The engine reads its transformation files beside
 * the host's executable, so a test copies this program into a folder of its own making to try
 * missing or damaged files. Between two calls the shell command in HOST_BETWEEN_CALLS, when set, is
 * run (a test changes files there while the library stays loaded).
 *   host_one_call LIBRARY LAYOUT_FILE TEMPLATE WORK_DIR NAME [NAME...] */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

typedef const char* (*GeneraFormatoPDF_t)(const char*, const char*, const char*, const char*);

/* fontconfig keeps its caches for the life of the process; the sanitizer build is told so. */
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions(void) {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  if (argc < 6) {
    fprintf(stderr, "usage: host_one_call LIBRARY LAYOUT_FILE TEMPLATE WORK_DIR NAME [NAME...]\n");
    return 2;
  }
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "host_one_call: %s\n", dlerror());
    return 2;
  }
  GeneraFormatoPDF_t generaFormatoPDF = (GeneraFormatoPDF_t)dlsym(lib, "GeneraFormatoPDF");
  FILE* f = fopen(argv[2], "rb");
  if (!generaFormatoPDF || !f) return 2;
  fseek(f, 0, SEEK_END);
  const long size = ftell(f);
  fseek(f, 0, SEEK_SET);
  char* layout = malloc((size_t)size + 1);
  layout[fread(layout, 1, (size_t)size, f)] = 0;
  fclose(f);
  const char* between = getenv("HOST_BETWEEN_CALLS");
  for (int name = 5; name < argc; ++name) {
    if (name > 5 && between && system(between) != 0) return 2;
    if (argc > 6) printf("== %s\n", argv[name]);
    fputs(generaFormatoPDF(layout, argv[3], argv[4], argv[name]), stdout);
    if (argc > 6) putchar('\n');
    fflush(stdout);
  }
  free(layout);
  return 0;
}
