// A library for the loader's test (library_loader_test.cpp), built three ways: with this build's
// interface number, with another (a stale library left beside a newer program), and without one
// (a library from before the numbers).
#include "engine/library_abi.h"

#ifndef FE_TEST_WITHOUT_ABI
extern "C" __attribute__((visibility("default"))) const unsigned FormatEngineLibraryAbi =
    fe::engine::kLibraryAbi + FE_TEST_ABI_OFFSET;
#endif

extern "C" __attribute__((visibility("default"))) int FormatEngineTestEntry() { return 42; }
