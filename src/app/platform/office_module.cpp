/*
 * The code loads the office backend module from the program folder on the first request and keeps
 * one provider for the program's life. If the file is missing, the factory symbol is missing or
 * the factory returns null, a NoOffice stands in and throws AutomationError with the reason on
 * every request. The end function is kept in an atomic pointer, so EndHiddenOffices can run on a
 * thread other than the loader's.
 */
#include "platform/office_module.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <atomic>
#include <memory>
#include <mutex>

namespace bz::app {

namespace {

// The module's BzEndHiddenOffices, once it is loaded.
std::atomic<void (*)()> loaded_end_hidden_offices{nullptr};

// Stands in for a missing module: both requests throw the stored reason, so callers meet one
// failure path.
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
  const QString path = QDir(program_folder).filePath(kOfficeModuleFile);
  if (!QFileInfo::exists(path)) {
    return std::make_unique<NoOffice>(
        "Die Office-Anbindung ist nicht installiert (Paket bergzeit2x-office, " +
        path.toStdString() + " fehlt)");
  }
  // Never unloaded: the office's libraries keep threads of their own.
  auto* module = new QLibrary(path);
  module->setLoadHints(QLibrary::PreventUnloadHint);
  using Create = AutomationProvider* (*)();
  auto create = reinterpret_cast<Create>(module->resolve("BzCreateOfficeAutomation"));
  if (create == nullptr) {
    // Mostly LibreOffice's own libraries missing; the loader's words name the one.
    return std::make_unique<NoOffice>(
        "Die Office-Anbindung kann nicht geladen werden; ist LibreOffice installiert? (" +
        module->errorString().toStdString() + ")");
  }
  // Stays null when the module lacks this symbol; EndHiddenOffices then does nothing.
  loaded_end_hidden_offices = reinterpret_cast<void (*)()>(module->resolve("BzEndHiddenOffices"));
  AutomationProvider* provider = create();
  if (provider == nullptr) {
    return std::make_unique<NoOffice>("Die Office-Anbindung kann nicht gestartet werden");
  }
  return std::unique_ptr<AutomationProvider>(provider);
}

}  // namespace

AutomationProvider& OfficeAutomation(const QString& program_folder) {
  static std::once_flag once;
  static std::unique_ptr<AutomationProvider> provider;
  // Only the first caller's folder is used; later calls with another folder get the same provider.
  std::call_once(once, [&] { provider = Load(program_folder); });
  return *provider;
}

void EndHiddenOffices() {
  using End = void (*)();
  const End end = loaded_end_hidden_offices.load();
  if (end != nullptr) end();
}

}  // namespace bz::app
