#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace bz::test {

// The bytes of a file in tests/fixtures/.
inline std::string FixtureBytes(const std::string& name) {
  const auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / name;
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace bz::test
