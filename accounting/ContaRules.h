#pragma once
// Rules of the accounting window as functions of plain values: periods and
// lists of the filters, the list statements with their bound values, colours,
// the texts of questions and mails, and the payment-term editor's shares and
// description.
#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>

namespace conta {

// ---- periods and filter lists
QStringList MonthItems();                 // "01- GENNAIO" .. "12- DICEMBRE"
QStringList YearItems(int currentYear);   // the current year down to 2020
// First and last day of the month item in the year item; false when either
// is empty or not a number (the period is then left as it is).
bool MonthPeriod(const QString& monthItem, const QString& yearItem, QDate& from, QDate& to);
// The month item of a date ("03- MARZO").
QString MonthItemOf(const QDate& day);

// The nine types of the type filter (after its empty item).
QStringList TipiDocumento();
// The type list after the switch: every type with "Tutti i Documenti", the
// four accounting types otherwise.
QStringList TipiDocSwitch(bool tutti);
// Types listed when no type is chosen.
QStringList TipiDocSenzaScelta(bool tutti);

// ---- documents list
struct DocFilter {
  QString tipo;        // empty: by the switch
  bool tutti = true;   // "Tutti i Documenti"
  int azienda = 0, causale = 0, cliFor = 0;  // 0: any
  QDate from, to;
};
// The two columns a list that shows a group of rows as one line adds for
// the group's deletion: N_RIGHE, how many rows, and VERSIONI_RIGHE, the sum
// of their record versions, over the rows of the table named by alias.
QString ColonneGruppoLetto(const QString& alias);
// The grouped list of documents with paid and open amounts; every value bound.
QString DocListSQL(const DocFilter& f, QVariantMap& params);

enum class Tinta { None, Green, Red, Yellow, White };
// "Tipo Documento" and "Totale": what the type means for the farm's money.
Tinta TintaTipoDoc(const QString& tipoDoc);
// "Residuo": red while something is open, green when nothing is, none when null.
Tinta TintaResiduo(const QVariant& residuo);
QColor ColoreTinta(Tinta t);
bool MostraIconeSDI(bool hasRows, const QString& tipoDoc);

struct DocInfo {
  QString tipo, numero, data, cliFor, azienda;
};
QString DomandaCancellaDocumento(const DocInfo& d);
QString DomandaReinvioPdf(const QString& tipo, const QString& numero, const QString& data);
QString OggettoMailCortesia(const QString& tipo, const QString& numero, const QString& data,
                            const QString& azienda);
QString CorpoMailCortesia(const QString& tipo, const QString& numero, const QString& data);
QString PdfCortesia(int account);  // relative to the program's folder

// ---- instalments list
struct ScadFilter {
  QString tipo;
  int azienda = 0, causale = 0, cliFor = 0;
  enum Stato { Tutte, Pagate, NonPagate } stato = Tutte;
  QDate from, to;
};
QString ScadListSQL(const ScadFilter& f, QVariantMap& params);
// The list's order, kept in memory: farm, type, year and month of the due
// date, party, document.
QString ScadListOrder();
QString DomandaPagata(const QDate& data);
// The key that gives the rows of one document one background.
QString ChiaveDocumento(const QVariant& azienda, const QString& tipo, const QVariant& numero);

// ---- payment terms
enum Slot { Acconto, Consegna, G30, G60, G90, G120 };
enum class TipoPag { Bonifico, Assegno, Ricevuta, Contanti };
enum class Base { FineMese, DataFattura, AllaConsegna };
using Edits = std::array<QString, 6>;

// Equal share of n slots: "100", "50", "33,33", "16,67"; empty for n <= 0.
QString QuotaUguale(int n);
// Sum of the filled edits in ten-thousandths.
qint64 SommaPercentuali(const Edits& e);
// The sum as the check's message writes it ("0", "99,99", "100,02").
QString TestoSomma(qint64 sum4);
// Empty when 99,99 <= sum <= 100, else the refusal.
QString VerificaPercentuale(const Edits& e);

struct Descrizione {
  QString testo;
  Base base;          // "Data Fattura" when no day share is filled
  QString fineMese;   // "S" / "N"
};
Descrizione CreaDescrizione(TipoPag tipo, const Edits& e, Base base);

// "- Descrizione\r\n" / "- Rate\r\n" for what is missing.
QString PagamentoMancante(const QString& descrizione, const QString& nRate);

// A stored term read back into the editor.
struct TermineLetto {
  TipoPag tipo = TipoPag::Bonifico;
  Base base = Base::AllaConsegna;
};
TermineLetto LeggiDescrizione(const QString& descrizione);

}  // namespace conta
