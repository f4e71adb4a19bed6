#pragma once
// The catalogue of the options the program reads: each name once, with its
// scope (the whole account or this computer) and the value an unset option
// stands for. Readers take defaults from here, never from their own literals;
// a subsystem that reads a new option adds it to the table in Options.cpp.
#include <QList>
#include <QString>
#include <QVariant>

enum class OptionScope { Account, Computer };

struct OptionDecl {
  QString name;
  OptionScope scope = OptionScope::Account;
  QVariant defaultValue;  // null: no default, the reader handles "unset"
  // A default the installation configures, read when asked (takes precedence).
  QVariant (*configuredDefault)() = nullptr;
};

const QList<OptionDecl>& OptionCatalogue();
// Null when the name is not in the catalogue.
const OptionDecl* FindOption(const QString& name);
// The default of a catalogued option (null when it has none or is unknown).
QVariant OptionDefault(const QString& name);
// The stored value read with the option's own scope, or its default when
// unset (a stored empty text is a value, not unset).
QVariant ReadOption(const QString& name);
bool WriteOption(const QString& name, const QVariant& value);
