// An office module whose office never answers, for the test of the program's end during an
// export: every request first leaves the file named in BZ_OFFICE_ASKED_FILE, then waits forever.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/automation.h"

namespace {

[[noreturn]] void AnswerNever() {
  if (const char* asked = std::getenv("BZ_OFFICE_ASKED_FILE")) std::ofstream{asked} << "asked\n";
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

class HungOffice : public bz::AutomationProvider {
 public:
  std::shared_ptr<bz::AutomationObject> GetRunningObject(std::string_view) override {
    AnswerNever();
  }
  std::shared_ptr<bz::AutomationObject> CreateObject(std::string_view) override { AnswerNever(); }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) bz::AutomationProvider*
BzCreateOfficeAutomation() {
  return new HungOffice();
}
