#include "platform/office_module.h"

#include <QDir>
#include <QLibrary>
#include <memory>
#include <mutex>

namespace bz::app {

namespace {

class NoOffice : public AutomationProvider {
 public:
  explicit NoOffice(std::string reason) : reason_(std::move(reason)) {}
  std::shared_ptr<AutomationObject> GetRunningObject(std::string_view) override {
    throw AutomationError(reason_);
  }
  std::shared_ptr<AutomationObject> CreateObject(std::string_view) override {
    throw AutomationError(reason_);
  }

 private:
  std::string reason_;
};

std::unique_ptr<AutomationProvider> Load(const QString& program_folder) {
  // Never unloaded: the office's libraries keep threads of their own.
  auto* module = new QLibrary(QDir(program_folder).filePath(kOfficeModuleFile));
  module->setLoadHints(QLibrary::PreventUnloadHint);
  using Create = AutomationProvider* (*)();
  auto create = reinterpret_cast<Create>(module->resolve("BzCreateOfficeAutomation"));
  if (create == nullptr) return std::make_unique<NoOffice>(module->errorString().toStdString());
  AutomationProvider* provider = create();
  if (provider == nullptr) return std::make_unique<NoOffice>("the office module failed");
  return std::unique_ptr<AutomationProvider>(provider);
}

}  // namespace

AutomationProvider& OfficeAutomation(const QString& program_folder) {
  static std::once_flag once;
  static std::unique_ptr<AutomationProvider> provider;
  std::call_once(once, [&] { provider = Load(program_folder); });
  return *provider;
}

}  // namespace bz::app
