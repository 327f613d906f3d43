/*
 * Checks two pieces of the close-confirmation logic: NeedsCloseConfirmation asks whenever at least
 * one of its two flags is set, and the yes/no dialog's fixed control rectangles fit inside its
 * client area without overlapping one another.
 */
#include <gtest/gtest.h>

#include "shell/confirmation.h"

namespace bz {
namespace {

TEST(CloseConfirmation, AskedOnlyWhileALaneRuns) {
  EXPECT_FALSE(NeedsCloseConfirmation(false, false));
  EXPECT_TRUE(NeedsCloseConfirmation(true, false));
  EXPECT_TRUE(NeedsCloseConfirmation(false, true));
  EXPECT_TRUE(NeedsCloseConfirmation(true, true));
}

TEST(DlgYesNoLayout, ControlsLieInsideTheClientAreaWithoutOverlap) {
  using L = DlgYesNoLayout;
  const Rect client{0, 0, L::kClientWidth, L::kClientHeight};
  const auto inside = [&](const Rect& r) {
    return r.left >= client.left && r.top >= client.top && r.right <= client.right &&
           r.bottom <= client.bottom;
  };
  const auto overlap = [](const Rect& a, const Rect& b) {
    // Edges are half-open, so two controls that only share an edge (a.right == b.left) do not
    // count as overlapping.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  const Rect controls[] = {L::kIcon, L::kLabel, L::kYesButton, L::kNoButton};
  for (const Rect& r : controls) EXPECT_TRUE(inside(r));
  for (size_t i = 0; i < 4; ++i) {
    for (size_t j = i + 1; j < 4; ++j) EXPECT_FALSE(overlap(controls[i], controls[j])) << i << j;
  }
  // The clear-protocol question keeps its two blanks.
  EXPECT_EQ(kClearProtocolQuestion.find("  l"), 15u);
}

}  // namespace
}  // namespace bz
