#pragma once
// Filter combos of the harvest window: "0007-NAME" items and the code chosen.
#include <QComboBox>
#include <QString>
#include <QVariantList>

namespace harvest {

// The items of a query's first two columns (ACCOUNT bound, then P0, P1 ...), after an empty item.
void FillItems(QComboBox* cb, const QString& sql, const QVariantList& binds = {});
// The code of the chosen item; 0 when none.
int Chosen(const QComboBox* cb);
void SelectYear(QComboBox* cb, int year);

}  // namespace harvest
