#pragma once
// The home panels of the main window as plain values: where each panel goes,
// what each panel's query returns (one query per panel, the current account
// only), and the lines and colours the panels draw. The window only paints.
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace plat {
class DbConnection;
class DbTransaction;
}  // namespace plat

// The panels read on the session's main database; while a PanelConnection
// lives, the panels read on its thread go through its connection instead.
class PanelConnection {
 public:
  PanelConnection(plat::DbConnection& conn, plat::DbTransaction& tr);
  ~PanelConnection();
  PanelConnection(const PanelConnection&) = delete;
  PanelConnection& operator=(const PanelConnection&) = delete;

 private:
  plat::DbConnection* conn_;
  plat::DbTransaction* tr_;
};

// The connection and transaction the panels read on from this thread: a
// PanelConnection's while it lives, otherwise the session's.
plat::DbConnection& PanelDatabase();
plat::DbTransaction& PanelTransaction();

// ---- layout
// The panels' names as the layout options use them, by their own slot (1..8);
// "COMUNICAZIONI" has no slot of its own.
const QStringList& HomePanelNamesBySlot();
QString DefaultHomePanel(int slot);
// Slot (1..8) → panel name shown there ("" = empty), from the options cbH1..cbH8
// (a null value is unset, an empty text leaves the slot empty). Index 0 unused.
QVector<QString> HomeLayout(const QList<QVariant>& options);

// ---- shared shapes
struct ChartBar {
  int prog = 0;     // bar number, 1.. in row order
  QString label;
  double value = 0;
  QString hint;     // DESCRIZIONE_AGG
};
struct RichLine {
  QString text;
  QColor color;
  bool bold = false;
};
QColor HeaderColor();       // 31, 193, 150
QColor ItemColor();         // cream 255, 251, 240
QColor NothingColor();      // 173, 255, 47

// ---- plots
// The account's planted areas, summed in one read for every panel that sums
// plots: the area donut, the work done and the planned harvest and revenue.
struct PlotAreas {
  QHash<int, double> byPlace;          // every plot of the place
  QHash<int, double> countedByPlace;   // above 10 m², not sold by 31 December of the year
  QHash<int, double> unsoldByVariety;  // not sold
};
PlotAreas LoadPlotAreas(int account, int year);
// The statement behind it (parameters :ACCOUNT, :data).
QString PlotAreasStatement();

// ---- area donut
// Planted area per place: plots above 10 m² not sold by 31 December of year.
// Without areas, reads them.
QList<ChartBar> LoadSuperfici(int account, int year, const PlotAreas* areas = nullptr);
// The statement behind it (parameters :ACCOUNT): the places, by short name.
QString SuperficiStatement();

// ---- treatment alerts
struct AlertTrattaRow {
  QDate fineCop;
  QString luoghi;
  QString avversita;
};
QList<AlertTrattaRow> LoadAlertTratta(int account, const QDate& today);
// The statement behind it (parameters :ACCOUNT, :dal, :al, :dmin, :dmax).
QString AlertTrattaStatement();
QString DescDeltaScadenza2(const QDate& fineCop, const QDate& today);
QList<RichLine> AlertTrattaLines(const QList<AlertTrattaRow>& rows, const QDate& today);

// ---- deadlines
QList<ChartBar> LoadScadenze(int account, const QDate& today);
// The statement behind it (parameters :ACCOUNT, :dmax).
QString ScadenzeStatement();
// The hint of one deadline bar from its DESCRIZIONE_AGG.
QList<RichLine> DeadlineHintLines(const QString& descrizioneAgg);

// ---- work done
struct LavorazioneRow {
  QDate day;
  QString luogo;
  QString lavorazione;
};
// Where the place's plots are planted over 10 m² in all. Without areas, reads them.
QList<LavorazioneRow> LoadLavorazioni(int account, const QDate& today, const PlotAreas* areas = nullptr);
// The statement behind it (parameters :ACCOUNT, :dmin).
QString LavorazioniStatement();
QList<RichLine> LavorazioniLines(const QList<LavorazioneRow>& rows);

// ---- monitoring
QList<ChartBar> LoadMonitoraggi(int account);
// The statement behind it (parameters :ACCOUNT).
QString MonitoraggiStatement();

// ---- costs
struct CostiRow {
  int mese = 0;
  QString nomeMese;
  double operatori = 0;
  double fito = 0;
};
QList<CostiRow> LoadCostiRicavi(int account, int year);
// The statement behind it (parameters :ACCOUNT, :dal, :al).
QString CostiRicaviStatement();

// ---- messages
struct MsgRow {
  QDate data;
  QString ora;  // hh:mm
  int tipo = 0;
  QString nome;
  QString note;
  QVariant color;
};
QList<MsgRow> LoadMsg(int account, const QDateTime& now);
// The statement behind it (parameters :ACCOUNT, :dmin).
QString MsgStatement();
// COLOR of an event type → the colour drawn; a text naming no colour gives
// the default cream, as a null does.
QColor MessageColor(const QVariant& color);
// The colour name after the panel's rewriting ("clblue" → "clAqua" ...).
QString MessageColorName(const QVariant& color);
QList<RichLine> MsgLines(const QList<MsgRow>& rows);

// ---- harvest
QList<ChartBar> LoadRaccolta(int account, int year, bool planned);
// The statement behind it (parameters :ACCOUNT, :anno).
QString HarvestStatement(bool planned);

// ---- balance
struct BalanceSums {
  double revenue = 0, rents = 0, operators = 0, fito = 0, ferti = 0, maintenance = 0;
};
struct BalanceRow {
  int id = 0;
  QString label;
  qlonglong amount = 0;
};
BalanceSums LoadBalanceSums(int account, int year, bool planned);
// The statement behind it (parameters :ACCOUNT, :anno, :dal, :al): the
// revenue's rows, then the costs' statement below.
QString BalanceStatement(bool planned);
// The rents and the year's hours, products, fertilisers and maintenance
// (parameters :ACCOUNT, :dal, :al).
QString BalanceCostsStatement();
// The harvest chart and the balance's sums of one year, as the dashboard reads
// them. Planned, the revenue comes from the chart's own rows: summing every
// disciplinare's plots a second time cost as much as the chart itself.
struct HarvestAndBalance {
  QList<ChartBar> bars;
  BalanceSums sums;
};
HarvestAndBalance LoadHarvestAndBalance(int account, int year, bool planned, const PlotAreas* areas = nullptr);
QList<BalanceRow> BalanceRows(const BalanceSums& s, bool planned);
// Replaces the account's rows of DISCIPLINARE_RESE_APPO with rows.
void WriteBalanceRows(int account, const QList<BalanceRow>& rows);
QList<ChartBar> LoadBilancio(int account);
