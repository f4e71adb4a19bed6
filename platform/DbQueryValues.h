#pragma once
// How a data set compares and shows the values it holds, and the small steps
// its readers share. Used by the data set's own files only.
#include <QSqlField>
#include <QString>
#include <QVariant>

class QSqlError;

namespace plat::dbquery {

inline bool isNumeric(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

// A scaled decimal that the driver handed over as a double and that may have
// lost its last digits on the way: from 2^49 units of its last place, where
// the writer too stops trusting a double.
inline bool pastDouble(const QVariant& v, int scale) {
  if (scale <= 0 || v.typeId() != QMetaType::Double) return false;
  double units = v.toDouble();
  for (int i = 0; i < scale; ++i) units *= 10;
  return units >= 562949953421312.0 || units <= -562949953421312.0;
}

inline QString textOf(const QVariant& v) {
  if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
  return v.toString();
}

// Orders two values of one column: nulls first, numbers numerically, texts
// without regard to case.
int compareValues(const QVariant& a, const QVariant& b);

// Whether a held value is the one searched for: numbers by value, texts whole
// or (partial) by their start.
bool sameValue(const QVariant& a, const QVariant& b, bool caseInsensitive, bool partial);

// The server's message as a person reads it (EngineErrorText); database
// names the file when the message does not.
QString driverText(const QSqlError& e, const QString& database = {});

// The server pads CHAR values (CASE results, literals) with blanks.
inline bool isPaddedText(const QSqlField& f) { return f.typeID() == 452; }

inline void chopPadding(QVariant& v) {
  if (v.typeId() != QMetaType::QString) return;
  const QString s = v.toString();
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == ' ') --n;
  if (n != s.size()) v = s.left(n);
}

}  // namespace plat::dbquery
