#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace bz::test {

// The bytes of a file in tests/fixtures/. The folder comes from the build (an absolute path):
// __FILE__ may be relative, for example when a compiler cache rewrites the paths.
inline std::string FixtureBytes(const std::string& name) {
  const auto path = std::filesystem::path(BZ_TEST_FIXTURE_FOLDER) / name;
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace bz::test
