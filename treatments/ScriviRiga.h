#pragma once
// Inserts a treatment row, or updates the account's row id, from fixed column
// names and bound values.
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

void ScriviRigaTrattamento(const QString& table, bool inserisci, int id,
                           const QList<std::pair<QString, QVariant>>& cols);
