#include "IdLists.h"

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
