#pragma once
// Hours prints of the attendance windows: the print selection, the statement
// of each print (every value bound, always on the current account) and the
// common ending (no rows: message; otherwise the template over the rows).
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace plat {
class DbQuery;
}

namespace att {

// What the employees' prints select; 0 or empty sets no condition.
struct PrintSelection {
  int azChe = 0;      // employer (AZIENDA_CHE_ESEGUE)
  int azDove = 0;     // company where the hours were worked (AZIENDA)
  int operatore = 0;
  int tipoLavo = 0;   // one work type
  QString kind;       // "LAV", "CAS", "MAL", "FER": a kind of hours
  QString titolo;     // title of the hours kind
  QDate from, to;
  QString tipoOperatore;  // operator type left out (timesheet only)
};

// The tab "Operatori" with its print box.
struct OperatoriPrintChoice {
  int currentOperator = 0, currentCompany = 0;
  bool tutteAziende = false, tuttiOperatori = false;
  int aziendaDove = 0;
  int tipoLavo = 0;
  QString tipoLavoText;
  QDate from, to;
  QString escludiMansione;
};
PrintSelection SelectionFromOperatori(const OperatoriPrintChoice& c);

// The tab "Entrate Uscite": company picker (employer or where worked),
// operator picker, radio group "Tipo Ore" ("Tutte", LAV, CAS, MAL, FER).
struct EntrateUscitePrintChoice {
  int azienda = 0;
  bool aziendaDove = false;
  int operatore = 0;
  QString kind;
  QDate from, to;
};
PrintSelection SelectionFromEntrateUscite(const EntrateUscitePrintChoice& c);

// "ORE LAVORATE", "CASSA INTEGRAZIONE", "MALATTIA", "FERIE"; empty otherwise.
QString KindTitle(const QString& kind);

enum class EmpPrint {
  Dettaglio,       // "- Dettaglio"
  Esteso,          // "- Con Dettaglio LAVORI"
  SinteticaChe,    // summary per employer
  SinteticaDove,   // work for others: per employer and company where
  DoveDett,        // ... with the work types
  DoveDettPod,     // ... with work types and estates
  TotaliGiorno,    // daily totals
  Podere,          // distribution over places, company where
  PodereTerzi,     // the same per employer
  Incidenza,       // cost per hectare, company where
  IncidenzaTerzi,  // the same per employer
};

enum class TerzPrint { Dettaglio, Esteso, SinteticaChe, TotaliGiorno, Podere, Incidenza };

// The contractors' window reads its first tab and print box.
struct ContractorsSelection {
  int contractor = 0;  // 0: every contractor ("Tutte Az. TERZISTE")
  int aziendaDove = 0;
  QDate from, to;
};

struct PrintStatement {
  QString sql;
  QVariantMap params;
  QString templ;  // "X.rtm", a template of the folder "Reports"
};
PrintStatement EmployeesPrint(EmpPrint p, const PrintSelection& s);
PrintStatement ContractorsPrint(TerzPrint p, const ContractorsSelection& s);

// Sets q to the statement (the account is bound here), closed; opens it.
void PreparePrintQuery(plat::DbQuery& q, const PrintStatement& st);
void OpenPrintQuery(plat::DbQuery& q, const PrintStatement& st);

inline const char* kNessunRecordRilevato = "Nessun record Rilevato";

enum class PrintOutcome { NoRows, Printed, Failed };
// Runs the statement in the query of the report module's report ("ppOre",
// "ppOreTerzi") and prints its template there; pdf empty previews. No rows:
// the message, NoRows. A database error is shown and gives Failed.
PrintOutcome RunPrint(const PrintStatement& st, const QString& report, const QString& pdf);

// Credentials sheet of a contractor firm (its app user, the program's
// picture); false without app user.
bool OpenCredenzialiTerzista(plat::DbQuery& q, int azienda);
PrintOutcome PrintCredenzialiTerzista(int azienda, const QString& pdf);

// Clock events grouped per person (employees) or contractor, newest first
// within each; the window's events filter.
struct EventsFilter;
PrintOutcome PrintEventi(const EventsFilter& f, const QString& pdf);

}  // namespace att
