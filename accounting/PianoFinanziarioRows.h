#pragma once
// The one writer of PIANO_FINANZIARIO, the instalments of the loans, leases
// and rents: a schedule's rows are written, paid, moved and deleted here, in
// the caller's work.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace pianofinanziariorows {

using Int = std::optional<int>;
using Num = std::optional<double>;

struct RataRow {
  int id = 0;
  QString descrizione;
  Int azienda, attrezzatura, podere;
  QString tipoScadenza, tipoInserimento, tipoDoc;
  Int numeroDoc;
  QString numeroDocInterno;
  QDate dataDoc;
  Int cliFor;
  Num tassoInteresseAnno;
  Int durataAnni, numeroPagamentiAnno;
  QString periodicita, desRata;
  QDate dataInizioPagamento, dataFine, dataScadenza, dataPagamento;
  Num importoRata, rataMaxImp;
  Int numeroRateTotali;
  QString numeroRata;
  Num importoIniziale, rataCapitale, rataInteressi, importoResiduo, capitaleCumulativo, interesseCumulativo,
      rataFinale;
  QString note;
};

std::vector<rowtable::Described> Tables();

// One instalment by column name, NUMERO_DOC_INTERNO and NUMERO_RATA among
// them: the schedule's stored instalment of that number rewritten with these
// columns (the others, its payment date too, as stored), else a new one.
void WriteInstalment(const QVariantMap& values);
int RemoveInstalment(int id);
// Every instalment of the schedule, paid ones too.
int RemoveSchedule(const QString& ndi);
// The rent's instalments of that number.
int RemoveRent(const QString& ndi);

// The account's instalments paid on their due dates (pagata) or unpaid; an
// empty or zero filter takes them all.
int MarkPaid(bool pagata, const QString& ndi, const QDate& finoA, int azienda, const QString& tipo);
// One instalment's payment date; a null date leaves it unpaid.
void SetPaymentDate(int id, const QVariant& date);
// The schedule's due dates from `da` on moved by `mesi` months.
int MoveDueDates(const QString& ndi, int mesi, const QDate& da);

}  // namespace pianofinanziariorows
