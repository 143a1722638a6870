#include "tests/support/TempDir.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

// Make a directory under the system's temporary folder and change into it.
TempDir::TempDir() {
  std::filesystem::path base = std::filesystem::temp_directory_path() / "keydash-test-XXXXXX";
  std::string pattern = base.string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = buffer.data();
  previous = std::filesystem::current_path().string();
  std::filesystem::current_path(path);
}

// Go back to the previous directory and remove this one, even if a test left
// it or its files without write permission.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::current_path(previous, ignored);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path, ignored);
}
