#pragma once
// Small helpers the document editor's head and lines share.
#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"

namespace docgest::ed {

// The item with that id; the empty first item for none.
inline void SelectId(QComboBox* cb, const QVariant& id) {
  const int i = id.isNull() ? -1 : cb->findData(id.toInt());
  cb->setCurrentIndex(i > 0 ? i : 0);
}

// The first item containing the text; unchanged when none does.
inline void SelectContaining(QComboBox* cb, const QString& text) {
  if (text.trimmed().isEmpty()) return;
  for (int i = 0; i < cb->count(); ++i)
    if (!cb->itemText(i).isEmpty() && cb->itemText(i).contains(text.trimmed())) {
      cb->setCurrentIndex(i);
      return;
    }
}

// One row of the account's table by id: the named columns.
inline QVariantMap Card(const QString& table, const QStringList& cols, int id) {
  QVariantMap out;
  if (id <= 0) return out;
  // Names of our own code, checked all the same.
  for (const QString& c : cols) plat::CheckIdent(c);
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL("SELECT " + cols.join(", ") + " FROM " + plat::CheckIdent(table) + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  q.ParamByName("ID").setAsInteger(id);
  q.Open();
  if (q.IsEmpty()) return out;
  for (int i = 0; i < cols.size(); ++i) out[cols[i]] = q.Fields(i).value();
  return out;
}

}  // namespace docgest::ed
