#pragma once
// The treatment editor's rules as functions of plain values: growth stage,
// quantities and stock, warehouse, completeness, the product list's filter
// and the check report.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

// Growth-stage percentage of a date: March 20, April 40, May 60 then 80
// from the 15th, June to September 100, other months 20.
int VegePercOfDate(const QDate& d);

// "3,00": two decimals with a decimal comma, no thousands separator.
QString Fmt2(double v);

// ---- computation
// The quantities a stored treatment holds, shown as they are while nothing
// they follow from was changed.
struct QuantitaLette {
  double qtaTot = 0, qtaHa = 0, costo = 0;
};
struct CalcoloIn {
  double areaMq = 0;
  double maxDose = 0;  // per hectare
  // The product bar's percentage, or one with decimals a typed quantity gave.
  double barPerc = 100;
  double costoUnit = 0;
  double stock = 0;
  std::optional<QuantitaLette> letti{};
};
struct CalcoloOut {
  double qtaTot = 0;
  double qtaHa = 0;
  double costo = 0;
  double richiesti = 0;
  double stock = 0;
  double delta = 0;
  QString totText, haText, stockText, deltaText;
  bool deltaOk = false;      // "Ok.png" and green only above 0
  bool stockVerde = false;   // stock above 0
  bool maxCaricabile = false;
};
CalcoloOut Calcola(const CalcoloIn& in);

// A total typed by the user, checked against the greatest distributable.
struct QtaDigitataOut {
  bool accettata = false;
  QString messaggio;  // shown when refused; the old value goes back
  double qtaTot = 0, qtaHa = 0, perc = 0;
  int bar = 0;
  double costo = 0;
  double delta = 0;
  bool deltaOk = false;
  QString haText, percText;
};
QtaDigitataOut QuantitaDigitata(const QString& typed, const CalcoloIn& in);

// "Inserisci la Q.TA Massima Caricabile".
struct MaxCaricabileOut {
  double qta = 0, perc = 0;
  int bar = 0;
  double costo = 0;
  QString deltaText, totText, percText;
};
MaxCaricabileOut MassimoCaricabile(const CalcoloIn& in);

// ---- warehouse
struct MagazzinoOut {
  bool prodottiDaTerzista = false;
  QString label;
};
// azienda empty: no company chosen; terzista empty: none chosen.
MagazzinoOut RegolaMagazzino(const QString& azienda, const QString& scaricaFito, const QString& terzista);

// The company whose warehouse is read: the executing one when its products
// are used and one is chosen, else the treated one.
int AziendaMagazzino(int azienda, int terzista, bool prodottiDaTerzista);

// ---- area of a planned treatment's model: sums of its places and crop
double AreaModello(const QString& nomeModello, double superficieVitata, double superficieBuffer);

// ---- group key: "TR;2024-06-10;0003" ("TP;" planned); "..." without model.
QString CodRaggruppamento(bool programmato, const QDate& data, int modello);

// ---- completeness
struct InfoIn {
  bool programmato = false;
  bool coltura = false, prodotto = false;
  QString qtaTot, qtaHa;
  bool appezzamenti = false, terzista = false, condizioni = false, operatori = false, modello = false;
};
// "- ..." lines each ending "\r\n"; empty when nothing is missing.
QString VerificaInfoLines(const InfoIn& in);

// ---- product list
struct FiltroProdotti {
  int coltura = 0;
  QDate data{};
  QString tipo = "Tutti";  // "Tutti", "BIO", "CONV.", "SQNPI"
  QString cerca{}, avversita{}, consorzio{};  // consorzio: "1037-CONEGLIANO VALDOBBIADENE"
};
struct SqlFiltro {
  QString where;  // conditions starting " AND", with placeholders :F0, :F1 ... bound from params in order
  QVariantList params;
};
// Typed texts are bound and their LIKE wildcards escaped; a product without
// a stock-disposal date stays listed.
SqlFiltro FiltroFitoT(const FiltroProdotti& f);
QString EscapeLike(const QString& s);

// Product label: the n-th "-" part (from 1) in upper case, first 16 characters.
QString EtichettaProdotto(const QString& testo, int parte);

// ---- check report
struct RigaReport {
  enum Tipo { Titolo, Esito, NonValutabile, NonRichiesto } tipo;
  QString testo;
  bool verde = true;
};
struct ControlliIn {
  bool programmato = false;
  bool azienda = false;  // a company (done) chosen
  QString aziendaTesto;  // combo text (company or model)
  bool coltura = false;
  QString colturaTesto;
  bool fasiPresenti = true;
  bool poderi = false, appezzamenti = false;
  bool aziendaSQNPI = false;
  QString sqnpiConsentito;
  QString um;
  double richiesti = 0, stock = 0;
  QSet<int> spuntati;  // ticked codes
  // The result text of a check 101..112 (called only when it can run).
  std::function<QString(int)> esito;
};
struct ControlliOut {
  QList<RigaReport> righe;
  QString richiesti, nonRichiesti, nonValutabili, verdetti;
  QString qta;       // "QTA OK", "QTA KO", "QTA NV", "QTA NR"
  QString etichetta; // "CTR OK - QTA OK"
  QString imgOk;     // "Ok.png" / "Ko.png"
  QString imgStock;  // "Ok.png" / "Ko.png" / "PGiallo.png"
};
extern const QStringList kControlliItems;
ControlliOut EseguiControlli(const ControlliIn& in);
// A result line is green when it holds neither "False" nor "NON OK".
bool EsitoPositivo(const QString& res);
// The report as rich text: titles white, results bold green or red, not
// evaluable aqua, not required yellow.
QString ReportHtml(const QList<RigaReport>& righe);
// The titles of the checks with a red result, each once, in the report's order.
QStringList NonSuperati(const QList<RigaReport>& righe);
// The report as the editor shows it: the rich text, then, in bold red, the
// titles of the checks not passed, so that its end says what failed.
QString ReportConNonSuperati(const QList<RigaReport>& righe);

// ---- the values the editor offers
// The product, water and speed bars run from 1 to 100.
inline constexpr int kBarraMin = 1;
inline constexpr int kBarraMax = 100;
// A stored percentage as its bar takes it: rounded, then held on the bar.
int ValoreBarra(double v);
// The note typed in the editor is at most this long.
inline constexpr int kNote2Max = 27;
extern const QStringList kCondizioniClima;   // "SOLEGGIATO" ... "MOLTO NUVOLOSO"
extern const QStringList kStadiVegetazione;  // "20" ... "100"
extern const QStringList kTipiSuperficie;    // "AREA TOTALE", "AREA BUFFER", "AREA  NON BUFFER"

// What of a row the editor chooses from its bars and lists. Null members
// were not stored and pass.
struct ValoriTrattamento {
  bool fatto = false;  // a done row (TRATTAMENTI), else planned
  bool fito = false, ferti = false;  // FITOFARMACO, FERTILIZZANTE set
  QVariant percFito, acqua, velocita;
  QString vegetazione, condizioniClima, tipoSuperficie, tuttiApz, fitoFerti, note, note2;
};
// "- ..." lines of the values the editor would not store, each ending "\r\n";
// empty when it would store them all.
QString ValoriTrattamentoNonAmmessi(const ValoriTrattamento& v);

// ---- saving
// Values of one stored row: the total shared by the estate's part of the
// area shown (share 1 for a planned row).
struct QuoteRigaIn {
  double qtaTotale = 0;   // total quantity typed or computed
  double areaMostrata = 0;  // square metres shown
  double areaPodere = 0;    // square metres of this estate (done)
  bool programmato = false;
  double costoTotale = 0;
  double ricarico = 0;  // percent
  double filari = 0;    // metres shown
  double rame100g = 0;  // copper grams per 100 g of product
};
struct QuoteRigaOut {
  double quota = 1, qtaTot = 0, qtaHa = 0, costo = 0, prezzo = 0, filari = 0, grRame = 0;
};
QuoteRigaOut QuoteRiga(const QuoteRigaIn& in);
double R2(double v);

// "TUTTI-4-4" when every plot of the company and crop is ticked, else "PARZIALE-3-4".
QString TestoTuttiApz(int spuntati, int totali);

// Whether a stored estate list ("0012" or "0012,0014") holds exactly this estate.
bool ContienePodere(const QString& poderiIds, int podere);

// Names of the dosage sheets of a planned group, "|"-separated:
// "0100.2021.06.15.0901.ha_atr.pdf|...atr_ha.pdf|...qta_lu.pdf".
QString getBuildnameDosaggiPDF(int account, const QDate& data, int modello);

// ---- confirmation of a planned treatment
// A planned row scaled to the area actually treated by one group of plots.
struct ConfermaRigaIn {
  double qtaHa = 0;        // planned quantity per hectare
  double costoUm = 0;      // planned unit cost
  double ricarico = 0;     // product mark-up, percent
  double area = 0;         // square metres of the group
  double areaMostrata = 0, filariMostrati = 0;
  double velocita = 0;     // planned speed
  double grRame = 0, superficieProg = 0;  // planned copper and area
};
struct ConfermaRigaOut {
  double qtaTot = 0, costo = 0, prezzo = 0, filari = 0, ore = 0, grRame = 0;
};
ConfermaRigaOut ConfermaRiga(const ConfermaRigaIn& in);

// One line of the planned group's summary: "0012- FI -  " + 15 characters.
QString RigaRiepilogo(int prodotto, bool fito, const QString& descrizione);

// The weather picture of a weather choice under ProgramImages/IconeMeteo
// ("36.png" for "SOLEGGIATO"...); empty for any other text.
QString FotoClima(const QString& condizioni);
