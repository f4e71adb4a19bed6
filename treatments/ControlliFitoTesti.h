#pragma once
// The pieces of text the rule checks' reports share.
#include <QDate>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace cftesto {

inline const QString kCrLf = "\r\n";
inline const QString kOk = "       > OK";
inline const QString kNonOk = "       > NON OK";

inline QString verdetto(bool ok) { return ok ? "True" : "False"; }

inline bool contieneUno(const QString& testo, const QStringList& nomi) {
  return std::any_of(nomi.begin(), nomi.end(), [&](const QString& n) { return testo.contains(n); });
}

// A phase's "dd/MM/yyyy-dd/MM/yyyy": its first and its last day.
inline QDate primaData(const QString& date) { return QDate::fromString(date.section('-', 0, 0), "dd/MM/yyyy"); }
inline QDate ultimaData(const QString& date) { return QDate::fromString(date.section('-', 1, 1), "dd/MM/yyyy"); }

}  // namespace cftesto
