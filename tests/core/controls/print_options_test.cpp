/*
 * Checks that WritePrintOptions and ReadPrintOptions carry every PrintOptions field through a
 * FakeSettingsStore under a key prefix. It also checks that reading leaves a field as it was when
 * its key is missing or holds a value of the wrong kind or range.
 */
#include "controls/print_options.h"

#include <gtest/gtest.h>

#include "fakes/fake_settings_store.h"

namespace bz {
namespace {

using test::FakeSettingsStore;

// Whatever is written comes back exactly, also the usual one copy and values beyond 2^31.
TEST(PrintOptionsStore, EveryFieldComesBackAsWritten) {
  PrintOptions full;
  full.job_title = "Protokoll";
  full.page_title = "Riesentorlauf Ä";
  full.copies = 3;
  full.range = PrintRange::kSelected;
  full.from_row = 2;
  full.to_row = 4000000000u;
  full.preview_page = 7;
  PrintOptions one_copy;
  one_copy.copies = 1;
  // The default object, a single copy and the fully set object each go through a fresh store, so
  // no key carries over from one case to the next.
  for (const PrintOptions& written : {PrintOptions{}, one_copy, full}) {
    SCOPED_TRACE(written.job_title + " " + std::to_string(written.copies));
    FakeSettingsStore store;
    ASSERT_TRUE(store.OpenForWrite());
    WritePrintOptions(store, "Grid.PrintOptions.", written);
    PrintOptions read;
    read.copies = 5;  // reading must overwrite, not keep, what the object held
    // The range is preset to the opposite of the written one, so a read that skipped the field
    // would fail the comparison.
    read.range = written.range == PrintRange::kAll ? PrintRange::kSelected : PrintRange::kAll;
    ReadPrintOptions(store, "Grid.PrintOptions.", read);
    EXPECT_EQ(read, written);
  }
}

TEST(PrintOptionsStore, MissingOrUnknownValuesLeaveTheFieldAlone) {
  FakeSettingsStore store;
  store.Set("P.JobTitle", std::string("Liste"));
  // 7 is no range the reader accepts, and "zwei" is text where a number is expected, so both
  // fields keep their preset values.
  store.Set("P.PrintRange", 7);
  store.Set("P.Copies", std::string("zwei"));
  PrintOptions options;
  options.copies = 2;
  options.range = PrintRange::kSelected;
  ReadPrintOptions(store, "P.", options);
  EXPECT_EQ(options.job_title, "Liste");
  EXPECT_EQ(options.copies, 2u);
  EXPECT_EQ(options.range, PrintRange::kSelected);
  // PageTitle was never stored, so the title stays at its default.
  EXPECT_EQ(options.page_title, "");
}

}  // namespace
}  // namespace bz
