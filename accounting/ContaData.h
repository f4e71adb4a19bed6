#pragma once
// What the accounting tabs write to the main database, each step whole and
// restricted to the current account. Database errors reach the caller as
// plat::DbError.
#include <QDate>
#include <QString>
#include <QVariant>

namespace conta {

// A document's rows, its instalments and the invoiced marks of the hours,
// treatments and app events it billed: all or nothing.
void EliminaDocumento(const QString& numeroDocInterno);
// The courtesy PDF was mailed: every row of the document gets the day.
void SegnaInviatoPdf(const QString& numeroDocInterno, const QDate& day);

// Terms of the account with this description (compared without outer blanks).
int ContaDescrizioniPagamento(const QString& descrizione);
// Whether documents, customers and suppliers or instalments refer to the term.
bool PagamentoUsato(int id);

// An instalment's payment or due date (null: unpaid).
void ImpostaDataRata(int id, const QString& field, const QVariant& date);

}  // namespace conta
