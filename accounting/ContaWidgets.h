#pragma once
// Small helpers the accounting tabs share.
#include <QString>

class QComboBox;

namespace conta {
// An empty first item, then id and text of every row of the account.
void FillIdCombo(QComboBox* cb, const QString& sql);
// The id of the chosen item; 0 for the empty item.
int ComboId(const QComboBox* cb);
}  // namespace conta
