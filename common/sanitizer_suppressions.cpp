// Linked into test programs and into sanitizer builds only. fontconfig keeps its configuration and
// font caches for the life of the process and never frees them; pango loads them on first use.
// LeakSanitizer would report them at exit in every program that lays out text, so it is told to
// ignore allocations made inside fontconfig. Our own leaks still show.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
