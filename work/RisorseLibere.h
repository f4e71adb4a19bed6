#pragma once
// Resources of a table (operators, equipment) not yet booked in a period.
#include <QDate>
#include <QString>
#include <QVariantMap>

class QComboBox;
namespace plat {
class CheckListBox;
}

// Table, FieldToCheck, fieldDesc, FActive and TableTo are identifiers of our
// own code; ANDExpression a fragment our code writes (" AND ..."), never user
// text: its values are named parameters bound from andParams. Azienda is an id text or empty. cb and clb may be null; with Fill they
// are emptied first, then get one "0007-NAME" item per free row (cb after an
// empty item). FreeRes receives the comma text of the free names, or
// "Nessun OPERATORE Disponibile." when none. Returns the number of free rows.
int FillCBCBLWithResourcesFreeLav(const QString& Table, const QString& FieldToCheck, const QString& fieldDesc,
                                  const QString& Azienda, const QString& FActive, const QString& ANDExpression,
                                  const QDate& daData, const QDate& aData, QComboBox* cb, plat::CheckListBox* clb,
                                  bool Fill, const QString& TableTo, QString& FreeRes,
                                  const QVariantMap& andParams = {});
