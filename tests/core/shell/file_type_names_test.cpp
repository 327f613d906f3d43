/*
 * Tests the file-type names used by the open and save dialogs. DetermineFileTypeNames asks an
 * injected lookup about three MIME types and replaces built-in defaults one at a time. The filter
 * strings are built from those names, ParseDialogFilter splits them into description and pattern
 * pairs, and SaveDialogSuffix maps a 1-based filter index to its suffix.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/file_type_names.h"

namespace bz {
namespace {

TEST(FileTypeNames, LookupReplacesDefaultsInOrderAndStopsAtAnError) {
  std::vector<std::string> asked;
  struct Case {
    const char* what;
    std::map<std::string, std::optional<std::string>> answers;
    const char* throws_at;  // mime type whose lookup fails, or null
    FileTypeNames expected;
  };
  const Case cases[] = {
      {"no lookup answers", {}, nullptr, {"Textdatei", "Webseite", "MS Word"}},
      {"all known",
       {{"text/html", "HTML-Dokument"},
        {"text/plain", "Einfaches Textdokument"},
        {"application/msword", "Word-Dokument"}},
       nullptr,
       {"Einfaches Textdokument", "HTML-Dokument", "Word-Dokument"}},
      {"known without name", {{"text/plain", std::string()}}, nullptr, {"", "Webseite", "MS Word"}},
      {"error at the text type keeps the web name",
       {{"text/html", "HTML-Dokument"}, {"application/msword", "Word-Dokument"}},
       "text/plain",
       {"Textdatei", "HTML-Dokument", "MS Word"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    asked.clear();
    const FileTypeNameLookup lookup = [&](const std::string& mime) -> std::optional<std::string> {
      asked.push_back(mime);
      // In the error case, text/html is answered first, then text/plain throws. The name found
      // before the failure is kept, while application/msword keeps "MS Word" although an answer
      // for it exists.
      if (c.throws_at && mime == c.throws_at) throw std::runtime_error("lookup failed");
      auto it = c.answers.find(mime);
      // std::nullopt means the type is not known and the default stays; a present empty string
      // replaces the default, as the "known without name" case expects "".
      return it == c.answers.end() ? std::nullopt : it->second;
    };
    EXPECT_EQ(DetermineFileTypeNames(lookup), c.expected);
    if (!c.throws_at) {
      EXPECT_EQ(asked, (std::vector<std::string>{"text/html", "text/plain", "application/msword"}));
    }
  }
  // An empty lookup function asks nothing and leaves every default, giving a value equal to a
  // default-constructed FileTypeNames.
  EXPECT_EQ(DetermineFileTypeNames({}), FileTypeNames{});
}

TEST(FileTypeNames, TheSaveSuffixFollowsTheChosenType) {
  // Each entry of the save filter gets its own suffix, in the order of SaveDialogFilter.
  const std::vector<FilterEntry> entries = ParseDialogFilter(SaveDialogFilter(FileTypeNames{}));
  ASSERT_EQ(entries.size(), 3u);
  for (int index = 1; index <= 3; ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ("*." + std::string(SaveDialogSuffix(index)), entries[index - 1].pattern);
  }
  // Indexes outside 1 to 3 fall back to txt.
  EXPECT_EQ(SaveDialogSuffix(0), "txt");
  EXPECT_EQ(SaveDialogSuffix(4), "txt");
}

TEST(FileTypeNames, DialogFiltersAndTheirEntries) {
  const FileTypeNames names;
  EXPECT_EQ(OpenDialogFilter(names), "Textdatei (*.txt)|*.txt");
  const std::string save = SaveDialogFilter(names);
  EXPECT_EQ(save, "Textdatei (*.txt)|*.txt|MS Word (*.doc)|*.doc|Webseite (*.html)|*.html");

  // Filter index 1 is text, 2 document, 3 web page.
  const std::vector<FilterEntry> entries = ParseDialogFilter(save);
  const std::vector<FilterEntry> expected = {{"Textdatei (*.txt)", "*.txt"},
                                             {"MS Word (*.doc)", "*.doc"},
                                             {"Webseite (*.html)", "*.html"}};
  EXPECT_EQ(entries, expected);

  EXPECT_EQ(ParseDialogFilter(OpenDialogFilter({"", "W", "D"})),
            (std::vector<FilterEntry>{{" (*.txt)", "*.txt"}}));
  EXPECT_TRUE(ParseDialogFilter("").empty());
  // A trailing description with no pattern after it is dropped.
  EXPECT_EQ(ParseDialogFilter("A|*.a|B"), (std::vector<FilterEntry>{{"A", "*.a"}}));
  // Two bars in a row give an entry with an empty pattern rather than skipping the entry.
  EXPECT_EQ(ParseDialogFilter("A||B|*.b"), (std::vector<FilterEntry>{{"A", ""}, {"B", "*.b"}}));
}

}  // namespace
}  // namespace bz
