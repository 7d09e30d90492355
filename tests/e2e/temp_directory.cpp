/*
 * Creates a uniquely named directory under the system's temporary path, deletes it with its
 * contents on destruction, and reads or writes whole files byte for byte.
 */
#include "tests/e2e/temp_directory.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace parchmentwardenry::e2e {

TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pward-e2e-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so the buffer must be writable and path_ is set only
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  path_ = pattern;
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

}  // namespace parchmentwardenry::e2e
