// The loader of the lazily loaded libraries refuses one of another build before anything of it is
// used. Also run by the sanitizer build, where the command links its libraries in and this is the
// lazy path's one test (docs/reliability.md).
#include "common/error.h"
#include "engine/library_loader.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

namespace {

TEST(LibraryLoader, RefusesALibraryOfAnotherBuild) {
  struct Case {
    const char* library;
    const char* expected;  // in the error; nullptr: loads
    const char* advice;
  };
  const Case cases[] = {
      {"libfe_numbered_library.so", nullptr, nullptr},
      {"libfe_stale_library.so", "es de otra versión de FormatEngine (interfaz ",
       "; instale la biblioteca que acompaña a este programa."},
      {"libfe_unnumbered_library.so", "es de otra versión de FormatEngine (sin número de interfaz",
       "; instale la biblioteca que acompaña a este programa."},
      {"libfe_no_such_library.so", "libfe_no_such_library.so", ""},
  };
  for (const Case& c : cases) {
    const auto load = [&] {
      return fe::engine::loadLibrarySymbol(c.library, "FormatEngineTestEntry", "No se puede cargar la biblioteca");
    };
    if (!c.expected) {
      const auto entry = reinterpret_cast<int (*)()>(load());
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry(), 42);
      continue;
    }
    EXPECT_TRUE(fe::test::throwsError(load, fe::kind::EFileError, "No se puede cargar la biblioteca: ", c.expected,
                                      c.advice))
        << c.library;
  }
}

}  // namespace
