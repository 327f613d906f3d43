// The LibreOffice backend of the program's office automation, loaded only when an export runs.
#include "calc_application.h"
#include "office_connection.h"
#include "writer_basic.h"

namespace bz::office {
namespace {

constexpr std::string_view kSpreadsheetClass = "Excel.Application";
constexpr std::string_view kWordProcessorClass = "Word.Basic";

class LibreOfficeAutomation : public AutomationProvider {
 public:
  std::shared_ptr<AutomationObject> GetRunningObject(std::string_view class_name) override {
    CheckClass(class_name);
    OfficeConnection office = ConnectToRunningOffice(VisibleEndpoint());
    return Make(class_name, std::move(office));
  }

  std::shared_ptr<AutomationObject> CreateObject(std::string_view class_name) override {
    CheckClass(class_name);
    // The word processor learns from its first call whether it works with windows or without.
    if (SameMemberName(class_name, kWordProcessorClass)) return std::make_shared<WriterBasic>();
    return Make(class_name, ConnectOrStartOffice(VisibleEndpoint()));
  }

 private:
  static void CheckClass(std::string_view class_name) {
    if (!SameMemberName(class_name, kSpreadsheetClass) &&
        !SameMemberName(class_name, kWordProcessorClass)) {
      throw AutomationError("Das Office kennt die Klasse „" + std::string(class_name) + "“ nicht");
    }
  }

  static std::shared_ptr<AutomationObject> Make(std::string_view class_name,
                                                OfficeConnection office) {
    if (SameMemberName(class_name, kSpreadsheetClass)) {
      return std::make_shared<CalcApplication>(std::move(office));
    }
    return std::make_shared<WriterBasic>(std::move(office));
  }
};

}  // namespace
}  // namespace bz::office

// The module's one entry point; the caller owns the provider.
extern "C" __attribute__((visibility("default"))) bz::AutomationProvider*
BzCreateOfficeAutomation() {
  try {
    return new bz::office::LibreOfficeAutomation();
  } catch (...) {
    return nullptr;
  }
}

// For the measuring program: the session of the office this module started last (0: none), so
// that it can end that office by its id.
extern "C" __attribute__((visibility("default"))) int BzLastStartedOffice() {
  return bz::office::LastStartedOffice();
}

// For the program's end: ends every office without windows this module started (an export that
// failed or hung left it); offices with windows belong to the user.
extern "C" __attribute__((visibility("default"))) void BzEndHiddenOffices() {
  bz::office::EndHiddenOffices();
}
