#include "controls/print_options.h"

#include <gtest/gtest.h>

#include "fakes/fake_settings_store.h"

namespace bz {
namespace {

using test::FakeSettingsStore;

// Whatever is written comes back exactly, also the usual one copy and values beyond 2^31.
TEST(PrintOptionsStore, EveryFieldComesBackAsWritten) {
  PrintOptions full;
  full.JobTitle = "Protokoll";
  full.PageTitle = "Riesentorlauf Ä";
  full.Copies = 3;
  full.Range = PrintRange::kSelected;
  full.FromRow = 2;
  full.ToRow = 4000000000u;
  full.PreviewPage = 7;
  PrintOptions one_copy;
  one_copy.Copies = 1;
  for (const PrintOptions& written : {PrintOptions{}, one_copy, full}) {
    SCOPED_TRACE(written.JobTitle + " " + std::to_string(written.Copies));
    FakeSettingsStore store;
    ASSERT_TRUE(store.OpenForWrite());
    WritePrintOptions(store, "Grid.PrintOptions.", written);
    PrintOptions read;
    read.Copies = 5;  // reading must overwrite, not keep, what the object held
    read.Range = written.Range == PrintRange::kAll ? PrintRange::kSelected : PrintRange::kAll;
    ReadPrintOptions(store, "Grid.PrintOptions.", read);
    EXPECT_EQ(read, written);
  }
}

TEST(PrintOptionsStore, MissingOrUnknownValuesLeaveTheFieldAlone) {
  FakeSettingsStore store;
  store.Set("P.JobTitle", std::string("Liste"));
  store.Set("P.PrintRange", 7);
  store.Set("P.Copies", std::string("zwei"));
  PrintOptions options;
  options.Copies = 2;
  options.Range = PrintRange::kSelected;
  ReadPrintOptions(store, "P.", options);
  EXPECT_EQ(options.JobTitle, "Liste");
  EXPECT_EQ(options.Copies, 2u);
  EXPECT_EQ(options.Range, PrintRange::kSelected);
  EXPECT_EQ(options.PageTitle, "");
}

}  // namespace
}  // namespace bz
