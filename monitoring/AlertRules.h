#pragma once
// The alert list as plain values: the filter the choices give (in memory for
// the list, bound for the print), the print's titles, the colours of the list
// and the editor's type items.
#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <map>
#include <tuple>
#include <vector>

namespace alerts {

enum class Scadenza { Tutti, Scaduti, NonScaduti, InScadenza };
enum class Stato { Tutti, Attivi, NonAttivi };

struct AlertFilter {
  QVariant azienda;     // AZIENDA, null for every farm
  QString aziendaNome;  // its short name, for the print's title
  QVariant tipo;        // ID_TIPO_ALERT, null for every type
  QString tipoNome;
  QString descrizione;  // exact, empty for any
  QDate da, a;          // due date, both included
  Scadenza scadenza = Scadenza::Tutti;
  int giorni = 15;      // with InScadenza: from today to today + giorni
  Stato stato = Stato::Attivi;
};

// The in-memory filter of the list ("TRUE" followed by " AND " conditions).
QString AlertFilterText(const AlertFilter& f, const QDate& today);

// The same choices as " AND ..." fragments on ALERT a, values bound by name.
struct AlertCondition {
  QString text;
  QVariantMap params;
};
AlertCondition AlertPrintWhere(const AlertFilter& f, const QDate& today);

// The print's first title, from the choices; dates as dd.mm.yyyy.
QString AlertPrintTitle(const AlertFilter& f, const QDate& today);
// "STAMPA SCADENZIARIO PER  ** DATA SCADENZA **" or "... ** DATA ALERT **".
QString AlertPrintTitle2(bool perDataAlert);

// ---- statistics
// One active alert due up to the day after the fifteen ahead; a null text is
// a missing value.
struct StatAlert {
  QString fromTable, tipo;
  QDate scadenza;
};
// The alerts of one FROM_TABLE and TIPO_ALERT, as the server groups them
// (trailing blanks ignored, missing values a group of their own sorted first):
// due up to today, and due after today up to fifteen days ahead.
struct StatBar {
  QString fromTable, tipo;
  int scaduti = 0, in15 = 0;
};
std::vector<StatBar> AlertStats(const std::vector<StatAlert>& alerts, const QDate& today);
// The same counted one alert at a time, without holding them.
class StatCounter {
 public:
  explicit StatCounter(const QDate& today);
  void add(const QString& fromTable, const QString& tipo, const QDate& scadenza);
  std::vector<StatBar> bars() const;

 private:
  QDate today_, fino_;
  std::map<std::tuple<bool, QString, bool, QString>, StatBar> groups_;
};

// ---- list colours (an invalid colour: the grid's own)
QColor DeltaColor(const QString& stateText);
QColor FlagColor(const QVariant& sent);  // INVIATO_MAIL / INVIATO_MSG
QColor AttivoColor(const QString& attivo);

// ---- items
// Editor's type list: the id on four digits, "-", the name.
QString TipoEditorItem(int id, const QString& nome);

// What the editor checks before storing.
struct AlertRecord {
  QString descrizione;
  QVariant account, azienda, tipo;
  QDate scadenza;
};
QString AlertMissing(const AlertRecord& r);

// ---- opening the record an alert comes from
// The shared query positioned on the record and the editor shown on it.
struct Opener {
  const char* query;
  const char* window;
};
// By the alert's FROM_TABLE; null for a table whose records the list does not open.
const Opener* OpenerOf(const QString& fromTable);
// What the person is told when the record cannot be opened.
QString OpenerMissing(const QString& fromTable, int fromId);

}  // namespace alerts
