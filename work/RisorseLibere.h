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
// The rows of ownGroup (the work being edited) book nothing: a work does not
// take its resources from itself.
int FillCBCBLWithResourcesFreeLav(const QString& Table, const QString& FieldToCheck, const QString& fieldDesc,
                                  const QString& Azienda, const QString& FActive, const QString& ANDExpression,
                                  const QDate& daData, const QDate& aData, QComboBox* cb, plat::CheckListBox* clb,
                                  bool Fill, const QString& TableTo, QString& FreeRes,
                                  const QVariantMap& andParams = {}, const QString& ownGroup = {});

// The work editor's three kinds of resource: the company's operators still
// employed; its implements not sold of the type tipoAttrezzatura for the kind
// of work tipoLavorazione; its tractors not sold for that kind of work. The
// rest as above.
enum class FreeKind { Operators, Implements, Tractors };
int FillFreeResources(FreeKind kind, const QString& Azienda, const QString& tipoAttrezzatura,
                      const QString& tipoLavorazione, const QDate& daData, const QDate& aData, QComboBox* cb,
                      plat::CheckListBox* clb, bool Fill, const QString& TableTo, QString& FreeRes,
                      const QString& ownGroup = {});
