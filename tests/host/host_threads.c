/* A host that calls each export from a short-lived thread and reads the result only after joining
 * it, as a point-of-sale program that hands each print to a worker thread does.
 *   host_threads LIBRARY
 * Exit status 0 when every result read after its thread ended equals the same call's result made
 * on the main thread. */
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef const char* (*GeneraFormatoPDF_t)(const char*, const char*, const char*, const char*);
typedef const char* (*GeneraFormatoPDFdeXML_t)(const char*, const char*, const char*);
typedef void (*Prueba_t)(const char**, const char*);
typedef const char* (*Prueba2_t)(const char*);

static GeneraFormatoPDF_t generaFormatoPDF;
static GeneraFormatoPDFdeXML_t generaFormatoPDFdeXML;
static Prueba_t prueba;
static Prueba2_t prueba2;

/* fontconfig keeps its caches for the life of the process; the sanitizer build is told so. */
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions(void) {
  return "leak:libfontconfig.so\n";
}

/* One call into one export; `input` makes results of different calls differ. */
typedef struct {
  const char* what;
  const char* (*call)(const char* input);
} Call;

static const char* callGenera(const char* input) {
  return generaFormatoPDF(input, "/no/plantilla.xml", "/no/dir", "x");
}
static const char* libraryPath; /* a file that exists and is not XML */
static const char* callGeneraDeXml(const char* input) { return generaFormatoPDFdeXML(input, libraryPath, input); }
static const char* callPrueba(const char* input) {
  const char* result = NULL;
  prueba(&result, input);
  return result;
}
static const char* callPrueba2(const char* input) { return prueba2(input); }

static const Call kCalls[] = {{"GeneraFormatoPDF", callGenera},
                              {"GeneraFormatoPDFdeXML", callGeneraDeXml},
                              {"Prueba", callPrueba},
                              {"Prueba2", callPrueba2}};
enum { kCallCount = sizeof kCalls / sizeof kCalls[0] };

typedef struct {
  const Call* call;
  const char* input;
  const char* result;
} Job;

static void* runJob(void* arg) {
  Job* job = arg;
  job->result = job->call->call(job->input);
  return NULL;
}

static int failures = 0;

static void runOnThread(Job* job) {
  pthread_t thread;
  pthread_create(&thread, NULL, runJob, job);
  pthread_join(thread, NULL);
}

/* A thread calls one export and ends; another thread calls a different export; then the first
 * thread's result is read. */
static void endedThreadKeepsItsResult(int c) {
  /* Longer than a short string's inline room, so a freed text would be overwritten. */
  const char* input = "entrada de una prueba con hilos, mas larga que un texto corto";
  char* expected = strdup(kCalls[c].call(input));
  Job job = {&kCalls[c], input, NULL};
  runOnThread(&job);
  Job other = {&kCalls[(c + 1) % kCallCount], "otra entrada", NULL};
  runOnThread(&other);
  const int ok = job.result && strcmp(job.result, expected) == 0;
  printf("%s: %s, read after its thread ended\n", ok ? "ok" : "FAILED", kCalls[c].what);
  if (!ok) {
    printf("    expected: \"%.200s\"\n", expected);
    ++failures;
  }
  free(expected);
}

static long residentKiB(void) {
  long pages = 0, resident = 0;
  FILE* f = fopen("/proc/self/statm", "r");
  if (!f || fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = -1;
  if (f) fclose(f);
  return resident * 4;
}

/* A thread per call, many times over, each with a 256 KiB result: what ended threads leave is
 * released by later calls, so memory does not grow with the number of threads. */
static void threadPerCallStaysBounded(void) {
  enum { kSize = 256 * 1024, kRepeats = 1000 };
  char* input = malloc(kSize + 1);
  memset(input, 'x', kSize);
  input[kSize] = 0;
  long before = 0;
  for (int i = 0; i < kRepeats; ++i) {
    if (i == 20) before = residentKiB();
    Job job = {&kCalls[3], input, NULL};
    runOnThread(&job);
    if (!job.result || strlen(job.result) <= kSize) {
      printf("FAILED: thread per call, call %d\n", i);
      ++failures;
      break;
    }
  }
  free(input);
  const long growth = residentKiB() - before;
#ifdef __SANITIZE_ADDRESS__
  /* The sanitizer's quarantine keeps freed memory resident: the figure says nothing there. */
  printf("ok: thread per call, %ld KiB growth (not checked under the sanitizer)\n", growth);
#else
  const int ok = growth < 64 * 1024; /* kept results would take 250 MiB */
  printf("%s: thread per call, %ld KiB growth\n", ok ? "ok" : "FAILED", growth);
  if (!ok) ++failures;
#endif
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: host_threads LIBRARY\n");
    return 2;
  }
  libraryPath = argv[1];
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "host_threads: %s\n", dlerror());
    return 2;
  }
  generaFormatoPDF = (GeneraFormatoPDF_t)dlsym(lib, "GeneraFormatoPDF");
  generaFormatoPDFdeXML = (GeneraFormatoPDFdeXML_t)dlsym(lib, "GeneraFormatoPDFdeXML");
  prueba = (Prueba_t)dlsym(lib, "Prueba");
  prueba2 = (Prueba2_t)dlsym(lib, "Prueba2");
  if (!generaFormatoPDF || !generaFormatoPDFdeXML || !prueba || !prueba2) return 2;
  for (int c = 0; c < kCallCount; ++c) endedThreadKeepsItsResult(c);
  threadPerCallStaysBounded();
  printf("%d failures\n", failures);
  return failures == 0 ? 0 : 1;
}
