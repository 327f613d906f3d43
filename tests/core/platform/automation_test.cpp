/*
 * Checks SameMemberName, which compares member names ignoring only ASCII letter case. Also checks
 * RecordingAutomation, which writes each call as one log line prefixed by the object's path, and
 * throws AutomationError for the member named as failing.
 */
#include <gtest/gtest.h>

#include "platform/automation.h"
#include "platform/recording_automation.h"

namespace bz {
namespace {

TEST(SameMemberName, IgnoresLetterCaseOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Multibyte letters that differ in case are not folded, and two empty names count as the same.
  const Case cases[] = {
      {"Autofit", "AutoFit", true},    {"cells", "Cells", true}, {"VISIBLE", "visible", true},
      {"Cells", "Cell", false},        {"add", "and", false},    {"", "", true},
      {"\xC3\x84", "\xC3\xA4", false},  // only ASCII letters fold
  };
  for (const Case& c : cases) EXPECT_EQ(SameMemberName(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(RecordingAutomation, WritesDownArgumentsOfEveryKindAndFailsTheNamedMember) {
  RecordingAutomation automation(
      {.application_running = true, .can_start = true, .failing_member = "boom"});
  auto app = automation.GetRunningObject("App");
  // A put logs as Object.Member(arguments) = value, the last listed value being the one assigned.
  app->Put("Cells", {int32_t{2}, int32_t{3}, std::string("x")});
  app->Call("Go", {true, int32_t{-1}}, {{"Mode", std::string("a b")}});
  auto child = AsObject(app->Get("Items", {int32_t{1}}), "Items");
  // The failing member is matched without letter case, so BOOM fails for boom; the call is still
  // logged before it throws.
  EXPECT_THROW(child->Call("BOOM"), AutomationError);
  // An empty value is not an object, so AsObject throws, and that adds no log line.
  EXPECT_THROW(AsObject(AutomationValue{}, "Nothing"), AutomationError);
  EXPECT_EQ(automation.Log(), (std::vector<std::string>{
                                  "GetRunningObject App",
                                  "App.Cells(2, 3) = \"x\"",
                                  "App.Go(true, -1, Mode:=\"a b\")",
                                  "get App.Items(1)",
                                  "App.Items(1).BOOM()",
                              }));
}

}  // namespace
}  // namespace bz
