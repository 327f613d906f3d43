#pragma once

#include <QSettings>
#include <memory>

#include "platform/settings_store.h"

namespace bz::app {

// The per-user settings under ("Tempomark", <application title>), in Qt's
// native format: ~/.config/Tempomark/<title>.conf on Linux.
class QtSettingsStore final : public SettingsStore {
 public:
  explicit QtSettingsStore(const QString& application_title);
  ~QtSettingsStore() override;

  bool KeyExists() const override;
  std::optional<int32_t> ReadInteger(const std::string& name) const override;
  std::optional<std::string> ReadString(const std::string& name) const override;
  bool OpenForWrite() override;
  void WriteInteger(const std::string& name, int32_t value) override;
  void WriteString(const std::string& name, const std::string& value) override;

  QString FileName() const { return settings_->fileName(); }
  // Puts what was written on the disk now (Qt replaces the file atomically); false when that
  // failed.
  bool Sync();

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace bz::app
