#pragma once
// Values this program keeps for the computer's user outside the databases
// (a QSettings store standing in for the user's registry).
#include <QString>
#include <QVariant>

// The store in use: a file set by tests, otherwise the user's own settings.
void SetLocalSettingsFile(const QString& iniPath);  // empty: back to the user's settings

inline constexpr const char* kBrowserEmulationKey = "FeatureControl/FEATURE_BROWSER_EMULATION/Solvarta.exe";

// Writes the browser-emulation value 11000 when it is missing; an existing
// value is left as it is. Errors of the store are ignored.
void EnsureBrowserEmulation();
QVariant LocalSetting(const QString& key);
void SetLocalSetting(const QString& key, const QVariant& value);
