/*
 * Keeps per-user settings in a QSettings file whose location comes from the application title.
 * Values are read back as optional integers or strings. Writes are prepared by OpenForWrite, which
 * creates the settings folder, and reach the disk on Sync or when the store is destroyed.
 */
#include "platform/qt_settings_store.h"

#include <QDir>
#include <QFileInfo>

namespace bz::app {

QtSettingsStore::QtSettingsStore(const QString& application_title)
    : settings_(std::make_unique<QSettings>("Tempomark", application_title)) {}

QtSettingsStore::~QtSettingsStore() {
  // Pending writes reach the file even when nobody called Sync.
  settings_->sync();
}

bool QtSettingsStore::Sync() {
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

bool QtSettingsStore::KeyExists() const {
  // Takes no name: true once the file holds any key at all.
  return !settings_->allKeys().isEmpty();
}

std::optional<int32_t> QtSettingsStore::ReadInteger(const std::string& name) const {
  const QVariant value = settings_->value(QString::fromStdString(name));
  if (!value.isValid()) return std::nullopt;
  bool ok = false;
  // Integers are read back from their text, so a value stored as text counts too.
  const qlonglong number = value.toString().trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  // Keeps only the low 32 bits, so a value stored as 4294967295 comes back as -1.
  return static_cast<int32_t>(static_cast<uint32_t>(number));
}

std::optional<std::string> QtSettingsStore::ReadString(const std::string& name) const {
  const QVariant value = settings_->value(QString::fromStdString(name));
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

bool QtSettingsStore::OpenForWrite() {
  const QFileInfo file(settings_->fileName());
  // The folder of the settings file must exist before QSettings can write there.
  if (!QDir().mkpath(file.absolutePath())) return false;
  return settings_->isWritable();
}

void QtSettingsStore::WriteInteger(const std::string& name, int32_t value) {
  settings_->setValue(QString::fromStdString(name), value);
}

void QtSettingsStore::WriteString(const std::string& name, const std::string& value) {
  settings_->setValue(QString::fromStdString(name), QString::fromStdString(value));
}

}  // namespace bz::app
