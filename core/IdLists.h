#pragma once
// Id lists of the place, estate and plot columns (LUOGHI_IDS, PODERI_IDS,
// APPEZZAMENTI_IDS): written with four digits ("0002,0015"); rows of older
// imports hold plain numbers ("2,15"), so lists are compared as sets of numbers.
#include <QList>
#include <QSet>
#include <QString>

// "0002,0015": each id with at least four digits, in the order given.
QString IdList4(const QList<int>& ids);
// One text per set of ids: ascending, four digits, repeats and blanks dropped.
// An entry that is not a number stays as written, so it matches only itself.
QString CanonicalIdList(const QString& text);
bool SameIdList(const QString& a, const QString& b);

// Readers of every stored form ("0012,0112", "12", "", sometimes quoted): a
// set of integers, so that estate 12 never matches 0112.
QSet<int> ParseIdList(const QString& text);
bool IdListContains(const QString& text, int id);

// Writers: "0012,0112" (estates, places, operators) or "12,112" (plots).
QString FormatIdList4(const QList<int>& ids);
QString FormatIdListPlain(const QList<int>& ids);
