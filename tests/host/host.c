/* A host program like the point-of-sale one: loads libFormatEngine.so with dlopen, resolves the
 * four exports by name and checks their exact results.
 *   host LIBRARY LAYOUT TEMPLATE WORK_DIR
 * Exit status 0 when every check passed. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

typedef const char* (*GeneraFormatoPDF_t)(const char*, const char*, const char*, const char*);
typedef const char* (*GeneraFormatoPDFdeXML_t)(const char*, const char*, const char*);
typedef void (*Prueba_t)(const char**, const char*);
typedef const char* (*Prueba2_t)(const char*);

static int failures = 0, checks = 0;

/* fontconfig keeps its caches for the life of the process; the sanitizer build is told so. */
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions(void) {
  return "leak:libfontconfig.so\n";
}

static void check(int ok, const char* what, const char* got) {
  ++checks;
  printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) {
    printf("    got: \"%.300s\"\n", got ? got : "(null)");
    ++failures;
  }
}

static int startsWith(const char* text, const char* prefix) {
  return text && strncmp(text, prefix, strlen(prefix)) == 0;
}

static int endsWith(const char* text, const char* suffix) {
  size_t n = strlen(text), m = strlen(suffix);
  return n >= m && strcmp(text + n - m, suffix) == 0;
}

static int fileExists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

static char* readAll(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) return NULL;
  fseek(f, 0, SEEK_END);
  long size = ftell(f);
  fseek(f, 0, SEEK_SET);
  char* text = malloc((size_t)size + 1);
  size_t got = fread(text, 1, (size_t)size, f);
  text[got] = 0;
  fclose(f);
  return text;
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: host LIBRARY LAYOUT TEMPLATE WORK_DIR\n");
    return 2;
  }
  const char* workDir = argv[4];
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  GeneraFormatoPDF_t generaFormatoPDF = (GeneraFormatoPDF_t)dlsym(lib, "GeneraFormatoPDF");
  GeneraFormatoPDFdeXML_t generaFormatoPDFdeXML = (GeneraFormatoPDFdeXML_t)dlsym(lib, "GeneraFormatoPDFdeXML");
  Prueba_t prueba = (Prueba_t)dlsym(lib, "Prueba");
  Prueba2_t prueba2 = (Prueba2_t)dlsym(lib, "Prueba2");
  check(generaFormatoPDF && generaFormatoPDFdeXML && prueba && prueba2, "the four exports resolve by name", NULL);
  if (failures) return 1;

  const char* r = prueba2("hola");
  check(strcmp(r, "La cadena que enviaste es hola") == 0, "Prueba2(\"hola\")", r);
  r = prueba2("");
  check(strcmp(r, "La cadena que enviaste es ") == 0, "Prueba2 with an empty text ends in a blank", r);
  const char* variable = NULL;
  prueba(&variable, "\xE1rbol"); /* a Windows-1252 letter crosses unchanged */
  check(variable && strcmp(variable, "La cadena que enviaste es \xE1rbol") == 0, "Prueba fills the variable", variable);

  char* layout = readAll(argv[2]);
  check(layout != NULL, "the bundled layout reads", argv[2]);
  if (!layout) return 1;

  r = generaFormatoPDF(layout, argv[3], workDir, "HOST");
  check(startsWith(r, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cfdi:Comprobante"),
        "GeneraFormatoPDF returns the XML text", r);
  char path[1024];
  snprintf(path, sizeof path, "%s/HOST.XML", workDir);
  check(fileExists(path), "the XML file is saved", path);
  snprintf(path, sizeof path, "%s/HOST.PDF", workDir);
  check(fileExists(path), "the PDF lands beside it", path);

  snprintf(path, sizeof path, "%s/HOST.XML", workDir);
  r = generaFormatoPDFdeXML(path, path, argv[3]);
  check(endsWith(r, "/HOST.PDF") && fileExists(r), "GeneraFormatoPDFdeXML returns the PDF path", r);
  r = generaFormatoPDFdeXML(path, "/nonexistent-dir/none.XML", argv[3]);
  check(strcmp(r, "") == 0, "a missing CFDI XML gives an empty text", r);
  r = generaFormatoPDFdeXML(path, path, "/nonexistent-dir/none.template");
  check(startsWith(r, "Clase de error: ") && strstr(r, "\r\rMensaje del error: ") != NULL,
        "a missing template gives the boundary error text", r);

  r = generaFormatoPDF("", argv[3], workDir, "EMPTY");
  check(strcmp(r, "Exception Mensaje del error: El archivo se encuentra vacio. ") == 0, "an empty layout", r);
  r = generaFormatoPDF("999|x\r\n", argv[3], workDir, "BADCODE");
  check(strcmp(r, "Exception Mensaje del error: La linea 0 del del archivo no tiene un codigo valido. ") == 0,
        "an unknown record code on line 0", r);

  r = generaFormatoPDF(layout, "/nonexistent-dir/none.template", workDir, "NOTEMPLATE");
  snprintf(path, sizeof path, "%s/NOTEMPLATE.XML", workDir);
  check(!startsWith(r, "<?xml") && strstr(r, " Mensaje del error: ") && strstr(r, "<cfdi:Comprobante") &&
            fileExists(path),
        "a report error returns the error text with the XML text, and the XML file stays", r);

  /* A 300-character directory: only its first 255 characters build the path. */
  char longDir[512];
  snprintf(longDir, sizeof longDir, "%s/", workDir);
  while (strlen(longDir) < 255) strcat(longDir, "d");
  longDir[255] = 0;
  mkdir(longDir, 0755);
  char given[512];
  snprintf(given, sizeof given, "%s", longDir);
  while (strlen(given) < 300) strcat(given, "e");
  r = generaFormatoPDF(layout, argv[3], given, "LONG");
  snprintf(path, sizeof path, "%s/LONG.XML", longDir);
  check(startsWith(r, "<?xml") && fileExists(path), "a 300-character directory is cut to 255", r);

  free(layout);
  dlclose(lib);
  printf("%d passed, %d failed\n", checks - failures, failures);
  return failures ? 1 : 0;
}
