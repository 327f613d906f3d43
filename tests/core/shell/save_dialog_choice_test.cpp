#include <gtest/gtest.h>

#include "shell/save_dialog_choice.h"

namespace bz {
namespace {

TEST(SaveDialogChoice, TheTypedSuffixWinsAndTheChosenTypeOnlyFillsAGap) {
  using T = SaveFileType;
  struct Case {
    const char* typed;
    T chosen;
    bool document_available;
    SaveTarget expected;
  };
  const Case cases[] = {
      // A known suffix chooses the type, whatever entry is chosen.
      {"/p/ergebnis.html", T::Text, true, {T::WebPage, "/p/ergebnis.html"}},
      {"/p/ergebnis.HTM", T::Text, true, {T::WebPage, "/p/ergebnis.HTM"}},
      {"/p/ergebnis.txt", T::WebPage, true, {T::Text, "/p/ergebnis.txt"}},
      {"/p/ergebnis.Doc", T::Text, true, {T::Document, "/p/ergebnis.Doc"}},
      {"/p/ergebnis.txt", T::Document, true, {T::Text, "/p/ergebnis.txt"}},
      // No suffix: the chosen type adds its own.
      {"/p/ergebnis", T::Text, true, {T::Text, "/p/ergebnis.txt"}},
      {"/p/ergebnis", T::WebPage, true, {T::WebPage, "/p/ergebnis.html"}},
      {"/p/ergebnis", T::Document, true, {T::Document, "/p/ergebnis.doc"}},
      // An unknown suffix is the operator's: kept, written as the chosen type.
      {"/p/ergebnis.csv", T::Text, true, {T::Text, "/p/ergebnis.csv"}},
      // A dot in a folder or a number is no suffix.
      {"/p/lauf.2/ergebnis", T::Text, true, {T::Text, "/p/lauf.2/ergebnis.txt"}},
      {"/p/Lauf 1.5", T::WebPage, true, {T::WebPage, "/p/Lauf 1.5.html"}},
      {"/p/.ergebnis", T::Text, true, {T::Text, "/p/.ergebnis.txt"}},
      {"/p/ergebnis.", T::Text, true, {T::Text, "/p/ergebnis..txt"}},
      // Without a template the document cannot be written: ".doc" is no type of the dialog's
      // then, and the name says what the file holds.
      {"/p/ergebnis.doc", T::Text, false, {T::Text, "/p/ergebnis.doc.txt"}},
      {"/p/ergebnis.html", T::Text, false, {T::WebPage, "/p/ergebnis.html"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const SaveTarget got = ResolveSaveTarget(c.typed, c.chosen, c.document_available);
    EXPECT_EQ(got, c.expected) << Describe(got) << " instead of " << Describe(c.expected);
  }
}

TEST(SaveDialogChoice, WithoutATemplateTheDocumentIsNotOfferedAndStoredIndexesKeepTheirMeaning) {
  const FileTypeNames names;
  const std::vector<SaveDialogEntry> all = SaveDialogEntries(names, true);
  const std::vector<SaveDialogEntry> expected_all = {{SaveFileType::Text, "Textdatei (*.txt)"},
                                                     {SaveFileType::Document, "MS Word (*.doc)"},
                                                     {SaveFileType::WebPage, "Webseite (*.html)"}};
  EXPECT_EQ(all, expected_all);
  const std::vector<SaveDialogEntry> without = SaveDialogEntries(names, false);
  const std::vector<SaveDialogEntry> expected_without = {
      {SaveFileType::Text, "Textdatei (*.txt)"}, {SaveFileType::WebPage, "Webseite (*.html)"}};
  EXPECT_EQ(without, expected_without);

  struct Case {
    int stored;
    size_t with_document;
    size_t without_document;
  };
  const Case cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {0, 0, 0}, {4, 0, 0}, {-7, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(PresetSaveDialogEntry(all, c.stored), c.with_document);
    EXPECT_EQ(PresetSaveDialogEntry(without, c.stored), c.without_document);
  }
}

}  // namespace
}  // namespace bz
