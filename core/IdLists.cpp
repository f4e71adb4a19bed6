/*
 * Turns comma-separated id texts into comparable values and back. CanonicalIdList gives one text
 * for a set of ids, and SameIdList compares two such texts; ParseIdList reads looser forms into a
 * set of numbers, which IdListContains searches. The formatting functions write the ids in the
 * order given and keep repeats.
 */
#include "IdLists.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

QString IdList4(const QList<int>& ids) {
  QStringList parts;
  for (int id : ids) parts << QStringLiteral("%1").arg(id, 4, 10, QChar('0'));
  return parts.join(',');
}

QString CanonicalIdList(const QString& text) {
  QList<int> ids;
  QStringList other;
  for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
    const QString t = part.trimmed();
    if (t.isEmpty()) continue;
    bool ok = false;
    const int id = t.toInt(&ok, 10);
    // A negative number goes with the words and stays as text. From "15,2,0002,x" the numbers left
    // are 2 and 15, and the result is "0002,0015,x".
    if (ok && id >= 0)
      ids << id;
    else
      other << t;
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  other.sort();
  other.removeDuplicates();
  QString out = IdList4(ids);
  if (!other.isEmpty()) out += (out.isEmpty() ? "" : ",") + other.join(',');
  return out;
}

bool SameIdList(const QString& a, const QString& b) { return CanonicalIdList(a) == CanonicalIdList(b); }

QSet<int> ParseIdList(const QString& text) {
  QSet<int> out;
  static const QRegularExpression sep(R"([,;|\s]+)");
  QString t = text;
  t.remove('"');
  t.remove('\'');
  for (const QString& part : t.split(sep, Qt::SkipEmptyParts)) {
    // "0012-NAME" items of a check list carry the code before the dash.
    const QString code = part.section('-', 0, 0).trimmed();
    bool ok = false;
    const int v = code.toInt(&ok, 10);
    // An item with no number before the dash is dropped: "-5" has an empty first section, so it
    // adds nothing.
    if (ok) out.insert(v);
  }
  return out;
}

bool IdListContains(const QString& text, int id) { return ParseIdList(text).contains(id); }

QString FormatIdList4(const QList<int>& ids) {
  QStringList parts;
  for (int id : ids) parts << QString("%1").arg(id, 4, 10, QChar('0'));
  return parts.join(',');
}

QString FormatIdListPlain(const QList<int>& ids) {
  QStringList parts;
  for (int id : ids) parts << QString::number(id);
  return parts.join(',');
}
