#pragma once
// Identifier lists as the treatment rows store them ("0012,0112", "12", "",
// sometimes quoted): every reader turns them into a set of integers, so that
// estate 12 never matches 0112.
#include <QList>
#include <QSet>
#include <QString>

QSet<int> ParseIdList(const QString& text);
bool IdListContains(const QString& text, int id);

// Writers: "0012,0112" (estates, places, operators) or "12,112" (plots).
QString FormatIdList4(const QList<int>& ids);
QString FormatIdListPlain(const QList<int>& ids);
