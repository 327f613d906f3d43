// The architecture page names files, classes and functions in backticks; each must exist in the
// tree, so that the page cannot go stale silently when code is renamed or removed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = BZ_SOURCE_FOLDER;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool IsIdentifierChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool IsIdentifier(const std::string& text) {
  return !text.empty() && !std::isdigit(static_cast<unsigned char>(text[0])) &&
         std::all_of(text.begin(), text.end(), IsIdentifierChar);
}

// Every text between a pair of backticks.
std::vector<std::string> QuotedSpans(const std::string& page) {
  std::vector<std::string> spans;
  size_t at = 0;
  while ((at = page.find('`', at)) != std::string::npos) {
    const size_t end = page.find('`', at + 1);
    if (end == std::string::npos) break;
    spans.push_back(page.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return spans;
}

// The page's code names, as they are checked: a file by its path, an identifier by its name, a
// called function (`Name(...)`) by a call or declaration of that name.
struct CodeName {
  enum class Kind { kFile, kIdentifier, kFunction } kind;
  std::string text;    // as quoted
  std::string lookup;  // the path, or the identifier (the last part of A::B)
  std::string owner;   // the A of A::B, or empty
};

// Paths outside the tree: the build's output, the user's home, the installed system, and media
// types (`text/event-stream`).
bool IsOutsideTheTree(const std::string& span) {
  static const char* const kPrefixes[] = {"build/", "~",    ".",     "share/",       "usr/",
                                          "etc/",   "var/", "text/", "application/", "image/"};
  return std::any_of(std::begin(kPrefixes), std::end(kPrefixes),
                     [&](const char* prefix) { return span.starts_with(prefix); }) &&
         !span.starts_with(".ci/");
}

bool LooksLikePath(const std::string& span) {
  static const char* const kExtensions[] = {".cpp", ".h", ".md", ".sh", ".txt", ".cmake"};
  if (span.find_first_of(" <>*=:") != std::string::npos || span.front() == '/') return false;
  if (span.find('/') != std::string::npos) return true;
  return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const char* ext) {
    return span.size() > std::string(ext).size() && span.ends_with(ext);
  });
}

std::vector<CodeName> CodeNames(const std::string& page) {
  std::vector<CodeName> names;
  for (std::string span : QuotedSpans(page)) {
    if (span.empty()) continue;
    if (LooksLikePath(span)) {
      if (IsOutsideTheTree(span)) continue;
      // `x.h/.cpp` names both files
      if (const size_t both = span.find(".h/.cpp"); both != std::string::npos) {
        const std::string stem = span.substr(0, both);
        names.push_back({CodeName::Kind::kFile, '`' + span + '`', stem + ".h", ""});
        names.push_back({CodeName::Kind::kFile, '`' + span + '`', stem + ".cpp", ""});
        continue;
      }
      names.push_back({CodeName::Kind::kFile, '`' + span + '`', span, ""});
      continue;
    }
    const std::string quoted = '`' + span + '`';
    bool call = false;
    if (const size_t paren = span.find('('); paren != std::string::npos && span.back() == ')') {
      call = true;
      span = span.substr(0, paren);
    }
    std::string owner, name = span;
    if (const size_t colons = span.rfind("::"); colons != std::string::npos) {
      owner = span.substr(0, colons);
      name = span.substr(colons + 2);
      if (!IsIdentifier(owner)) continue;
    }
    // Classes and functions are written in PascalCase; other quotes (settings, German texts,
    // variables of the environment, commands) are not code names of the tree.
    if (!IsIdentifier(name) || !std::isupper(static_cast<unsigned char>(name[0])) ||
        std::none_of(name.begin(), name.end(), [](char c) { return std::islower(c); })) {
      continue;
    }
    names.push_back(
        {call ? CodeName::Kind::kFunction : CodeName::Kind::kIdentifier, quoted, name, owner});
  }
  return names;
}

// Whether `word` occurs as a whole identifier, followed by "(" (after blanks) when `call`.
bool ContainsWord(const std::string& text, const std::string& word, bool call) {
  size_t at = 0;
  while ((at = text.find(word, at)) != std::string::npos) {
    const size_t end = at + word.size();
    const bool starts = at == 0 || !IsIdentifierChar(text[at - 1]);
    const bool ends = end == text.size() || !IsIdentifierChar(text[end]);
    if (starts && ends) {
      if (!call) return true;
      size_t next = end;
      while (next < text.size() && (text[next] == ' ' || text[next] == '\n')) ++next;
      if (next < text.size() && text[next] == '(') return true;
    }
    at = end;
  }
  return false;
}

struct Tree {
  std::vector<std::string> paths;  // relative to the root
  std::string code;                // every source and script, one after the other
};

Tree ReadTree() {
  Tree tree;
  for (const char* folder :
       {"src", "tests", "bench", "scripts", "fuzz", "packaging", "docs", ".ci"}) {
    if (!fs::exists(kRoot / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string path = fs::relative(entry.path(), kRoot).generic_string();
      tree.paths.push_back(path);
      // The code the names are looked up in; not this check, which quotes stale names itself.
      const bool code = path.starts_with("src/") || path.starts_with("bench/") ||
                        path.starts_with("scripts/") ||
                        (path.starts_with("tests/") && !path.starts_with("tests/docs/"));
      if (code) {
        tree.code += ReadFile(entry.path());
        tree.code += '\n';
      }
    }
  }
  for (const char* file : {"CMakeLists.txt", "README.md"}) tree.paths.push_back(file);
  return tree;
}

// A path names a file of the tree when a file's path ends with it at a folder boundary (the page
// may leave out the leading folders, e.g. `protocol/protocol_table.h`), a folder holding files, or
// a program built from a source of that name (`bench/grid_paint`).
bool HasFile(const Tree& tree, const std::string& path) {
  std::string wanted = path;
  while (!wanted.empty() && wanted.back() == '/') wanted.pop_back();
  return std::any_of(tree.paths.begin(), tree.paths.end(), [&](const std::string& p) {
    if (p == wanted + ".cpp") return true;
    if (p == wanted) return true;
    // a folder: some file lies under it
    if (p.starts_with(wanted + "/") || p.find("/" + wanted + "/") != std::string::npos) return true;
    return p.size() > wanted.size() && p.ends_with(wanted) &&
           p[p.size() - wanted.size() - 1] == '/';
  });
}

std::vector<std::string> MissingNames(const std::string& page, const Tree& tree) {
  std::vector<std::string> missing;
  for (const CodeName& name : CodeNames(page)) {
    bool found = false;
    switch (name.kind) {
      case CodeName::Kind::kFile:
        found = HasFile(tree, name.lookup);
        break;
      case CodeName::Kind::kIdentifier:
      case CodeName::Kind::kFunction:
        found = ContainsWord(tree.code, name.lookup, name.kind == CodeName::Kind::kFunction) &&
                (name.owner.empty() || ContainsWord(tree.code, name.owner, false));
        break;
    }
    if (!found && std::find(missing.begin(), missing.end(), name.text) == missing.end()) {
      missing.push_back(name.text);
    }
  }
  return missing;
}

TEST(ArchitecturePage, EveryQuotedCodeNameExistsInTheTree) {
  const std::string page = ReadFile(kRoot / "docs" / "architecture.md");
  ASSERT_FALSE(page.empty()) << "docs/architecture.md could not be read";
  const std::vector<std::string> missing = MissingNames(page, ReadTree());
  std::string list;
  for (const std::string& name : missing) list += "\n  " + name;
  EXPECT_TRUE(missing.empty()) << "named on the page but not in the tree:" << list;
}

// The check itself: a page naming what does not exist fails; one naming what does, passes.
TEST(ArchitecturePage, TheCheckFlagsNamesThatDoNotExist) {
  Tree tree;
  tree.paths = {"src/core/protocol/protocol_table.h", "src/app/main.cpp"};
  tree.code = "class ProtocolTable {\n void RankProtocol();\n};\nint Done = 0;\n";
  const std::string page =
      "The `ProtocolTable` in `protocol/protocol_table.h` calls `RankProtocol()` and "
      "`ProtocolTable::RankProtocol`; `src/app/` holds `main.cpp`. A setting such as "
      "`baud_rate`, `LIVE_LOAD=1`, `/api/state`, `text/event-stream` or `build/src/app/x` is no "
      "code name of the tree.\n"
      "Stale: `Done(sequence)`, `DoneOnExit`, `ProtocolTable::WritePlaces`, "
      "`src/core/protocol/gone.cpp`, `Gone::RankProtocol`, `protocol/protocol_table.h/.cpp`.";
  EXPECT_EQ(
      MissingNames(page, tree),
      (std::vector<std::string>{"`Done(sequence)`", "`DoneOnExit`", "`ProtocolTable::WritePlaces`",
                                "`src/core/protocol/gone.cpp`", "`Gone::RankProtocol`",
                                "`protocol/protocol_table.h/.cpp`"}));
}

}  // namespace
