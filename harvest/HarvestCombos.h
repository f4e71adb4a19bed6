#pragma once
// Filter combos of the harvest window: "0007-NAME" items and the code chosen.
#include <QComboBox>
#include <QString>
#include <QVariantMap>

namespace harvest {

// The items of a query's first two columns (ACCOUNT bound by itself), after an
// empty item; names trimmed, "0007-NAME" or with sep between code and name.
void FillItems(QComboBox* cb, const QString& sql, const QVariantMap& params = {}, const QString& sep = "-");
// The code of the chosen item; 0 when none.
int Chosen(const QComboBox* cb);
void SelectYear(QComboBox* cb, int year);

}  // namespace harvest
