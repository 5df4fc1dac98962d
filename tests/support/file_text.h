#pragma once
// Whole files as bytes, for tests that compare what was saved or prepare what is read.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace fe::test {

// The file's bytes, or "" when it cannot be read (a test then fails on the comparison).
std::string readFile(const std::filesystem::path& path);

// Replaces the file with `bytes`; a new file gets the permissions the umask allows, or `mode`.
void writeFile(const std::filesystem::path& path, std::string_view bytes);
void writeFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode);

}  // namespace fe::test
