/*
 * Opens a fresh QSettings for each read or write, on the override file when one is set and
 * otherwise on the user's native store, so a changed override takes effect at the next call.
 */
#include "LocalSettings.h"

#include <QSettings>
#include <memory>

namespace {
QString& overridePath() {
  static QString p;
  return p;
}

std::unique_ptr<QSettings> store() {
  if (!overridePath().isEmpty()) return std::make_unique<QSettings>(overridePath(), QSettings::IniFormat);
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "Solvarta", "Solvarta");
}
}  // namespace

void SetLocalSettingsFile(const QString& iniPath) { overridePath() = iniPath; }

QVariant LocalSetting(const QString& key) { return store()->value(key); }

void SetLocalSetting(const QString& key, const QVariant& value) {
  auto s = store();
  s->setValue(key, value);
  s->sync();
}

void EnsureBrowserEmulation() {
  auto s = store();
  // Checking the status first leaves a store that reports an error untouched.
  if (s->status() != QSettings::NoError || s->contains(kBrowserEmulationKey)) return;
  s->setValue(kBrowserEmulationKey, 11000);
  s->sync();
}
