// Files and directories for the shell's tests, under the test output directory.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace talven::test {

// An empty directory of that name under the test output directory.
inline std::filesystem::path FreshDirectory(std::string_view name) {
  const std::filesystem::path dir = std::filesystem::path(TALVEN_TEST_OUTPUT_DIR) / "shell" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

inline void WriteFile(const std::filesystem::path& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

}  // namespace talven::test
