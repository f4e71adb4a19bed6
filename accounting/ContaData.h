#pragma once
// What the accounting tabs write to the main database, each step whole and
// restricted to the current account. Database errors reach the caller as
// plat::DbError.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "RowCheck.h"

namespace plat {
class DbQuery;
}

namespace conta {

// A group of rows that a list shows as one line (a document, a loan): how
// many rows it had and the sum of their record versions when the list read
// it (the list's columns of ColonneGruppoLetto). A row another user changed, added or deleted since changes one of the
// two, whether or not the list shows the value changed.
struct GruppoLetto {
  qlonglong righe = 0;
  qlonglong versioni = 0;
};
// The group of the list's current line, as the list read it.
GruppoLetto GruppoLettoDa(plat::DbQuery& list);
// In the caller's work: the account's rows of table whose column holds value
// are held until that work ends. Throws plat::RowChanged when they are gone
// or are no longer the group read.
void GruppoInvariato(const QString& table, const QString& column, const QVariant& value, const GruppoLetto& letto,
                     plat::RowChanged::Action action);

// A document's rows, its instalments and the invoiced marks of the hours,
// treatments and app events it billed: all or nothing. righeLette: the
// document's rows as the editor read them; a document another user changed
// since is not deleted (plat::RowChanged).
void EliminaDocumento(const QString& numeroDocInterno, const QList<QVariantMap>* righeLette = nullptr);
// The same for a document as a list line read it.
void EliminaDocumento(const QString& numeroDocInterno, const GruppoLetto& letto);
// The courtesy PDF was mailed: every row of the document gets the day.
void SegnaInviatoPdf(const QString& numeroDocInterno, const QDate& day);

// Terms of the account with this description (compared without outer blanks).
int ContaDescrizioniPagamento(const QString& descrizione);
// Whether documents, customers and suppliers or instalments refer to the term.
bool PagamentoUsato(int id);

// An instalment's payment or due date (null: unpaid).
void ImpostaDataRata(int id, const QString& field, const QVariant& date);

}  // namespace conta
