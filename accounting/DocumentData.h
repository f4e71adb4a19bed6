#pragma once
// What the document editor reads from and writes to the main database: the
// document's rows and instalments, restricted to the current account, each
// change whole. Database errors reach the caller as plat::DbError.
#include <QDate>
#include <QString>
#include <QList>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <utility>

#include "DocumentRules.h"

namespace plat {
class DbConnection;
class DbTransaction;
}  // namespace plat

namespace docgest {

// The head every row of a document repeats.
struct Testa {
  QString ndi;      // internal number
  QString tipo;
  QString numero;   // as in the number edit ("-123" while provisional)
  int azienda = 0, causale = 0, cliFor = 0, pagamento = 0;  // 0: none
  QDate data;
  QString note;
  QString ddtRif;   // reference delivery note; empty: none
  QDate dataDdtRif;
};

struct Riga {
  Tipo tipo = Tipo::Articolo;
  int item = 0;           // ARTICOLO, FITO or FERTI
  int operatore = 0;      // plant-protection lines
  int attrezzatura = 0;   // article lines
  QString um;
  QString qta, scontato, importo, sconto;  // texts of the edits
  QString aliquota;       // "04", "10", "22", "ESENTE"
  QString descrizione;
  bool movimenta = true;  // "Magazzino"
};

// The document's lines with their item names and kind, and the running sums.
QString SQLDocRighe();

int ContaRighe(const QString& ndi);

// The document's rows as the editor read them (each with its ID): a write
// that passes them refuses a document another user changed since
// (plat::RowChanged), and nothing is written.
using Letti = QList<QVariantMap>;

// Writes a line (id 0: a new one) with the head, then the document's totals
// on every row, all in one transaction. Returns the row's id.
int ScriviRiga(const Testa& t, const Riga& r, int id = 0, const Letti* letti = nullptr);
// Removes a line and sets the totals of the rest, in one transaction.
void EliminaRiga(int id, const QString& ndi, const Letti* letti = nullptr);
// Totals of every row: the rounded sums of the document's lines.
void ApplicaTotali(const QString& ndi);

// Head changes written to every row and instalment of a document that has
// lines (the year follows the date; an empty reference delivery note leaves
// the lines' own); false when there is none.
bool AggiornaTesta(const Testa& t, const Letti* letti = nullptr);

// Gives an own document its number, one more than the highest of its type,
// farm and year in the empty series. The farm's row is held for the whole
// transaction, so two users numbering at once wait for each other instead of
// taking the same number. Returns the number, 0 when the document has no rows.
int NumeraDocumento(const QString& ndi);
int NumeraDocumento(plat::DbConnection& conn, plat::DbTransaction& tr, const QString& ndi);

// Another document (not the one with internal number ndi) of this type,
// party, year and number is stored.
bool DocGiaInserito(const QString& tipo, int cliFor, int anno, const QString& numero, const QString& ndi);
// The supplier's delivery note of that year and number is stored.
bool DdtGiaInserito(int cliFor, int anno, const QString& numero);

// The card's price after a line (see NuovoPrezzoScheda); the article's
// warehouse flag is read from its card. Returns whether the card changed.
bool AggiornaPrezzoScheda(Tipo tipo, int id, const QString& tipoDoc, double scontato, double importo);

// Item name as the lines show it.
QString NomeItem(Tipo tipo, int id);

// The head of a stored document as its first row has it; nullopt when the
// document has no rows.
struct TestaLetta {
  QString tipo, numero, note;
  QVariant azienda, cliFor, pagamento, causale;  // null: none
  QDate data;
  bool conDdtRif = false;  // a reference delivery note is stored
  QString ddtRif;
  QDate dataDdtRif;
};
std::optional<TestaLetta> LeggiTesta(const QString& ndi);

// The owned equipment of a farm not sold before the day, by kind and description.
struct Attrezzatura {
  int id = 0;
  QString tipo, descrizione, targa;
};
QList<Attrezzatura> AttrezzatureProprie(int azienda, const QDate& day);
// The operators whose plant-protection licence is valid after `scadenzaDopo`
// and who still work on `oggi`, by surname and name.
struct Operatore {
  QVariant id;
  QString nome, cognome;
};
QList<Operatore> OperatoriAbilitati(const QDate& scadenzaDopo, const QDate& oggi);

// The document's instalments as stored: the date and term of the first, with
// the document's total.
struct ScadenzeLette {
  bool found = false;
  QDate data;
  int pagamento = 0;
  double totale = 0;
};
ScadenzeLette LeggiScadenze(const QString& ndi);

// The first crop rule of the account's product with that registration number
// (ordered by crop and id): the municipalities database's crop and the
// account's; nullopt when it has none.
std::optional<std::pair<int, int>> PrimaColturaFito(int numeroRegistrazione);

}  // namespace docgest
