#pragma once
// Rules of the reports window, on plain values: the queries of the report
// list, of the counts per place and type and of the report types, the
// in-memory filter of the list, the condition of "FILTRATI", the checks of a
// type's description, a new type's id.
#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Report types are the account's types above this id; lower ids are the app's own events.
inline constexpr int kPrimoTipoSegnalazione = 991;

enum class StatoSegnalazione { Tutte, Risolte, NonRisolte };

struct FiltroSegnalazioni {
  QDate da, a;      // both included
  int utente = -1;  // none when not above 0
  int luogo = -1;
  int tipo = -1;
  StatoSegnalazione stato = StatoSegnalazione::Tutte;
};

// A statement fragment (" AND ...") or a whole statement with its values.
struct SqlWithParams {
  QString sql;
  QVariantMap params;
};

// The account's reports, newest first; cancelled ones are left out.
QString SegnalazioniSQL();
// The expression the report list is filtered with in memory.
QString SegnalazioniFilter(const FiltroSegnalazioni& f);
// The report conditions on EVENTO e, each joined with AND: period, user, place, type, state;
// also the choice of "FILTRATI".
SqlWithParams SegnalazioniConditions(const FiltroSegnalazioni& f);
// Counts per place and type ("N_EVENTI") within the filter.
SqlWithParams SinteticoSQL(const FiltroSegnalazioni& f);
// The account's report types with the follow-up's name ("NOME_SUCC").
QString TipiEventoSQL();

// The id of a combo item "0991-NAME"; -1 when there is none.
int IdOfItem(const QString& item);
// "0991-NAME"
QString ItemOf(int id, const QString& name);

// The message refusing a type's description, or empty when it can be kept.
// otherNames: the descriptions of the account's other types.
QString NomeTipoEventoError(const QString& nome, const QStringList& otherNames);

// "Sei SICURO di voler CHIUDERE\r\nTUTTE le lavorazioni Selezionate?"
QString FiltratiQuestion(bool chiudi);

// The ten marker colours, as the palette's hints show them.
extern const char* const kColoriMarker[10];
// The same as a report type stores them ("black" ...).
QStringList ColoriMarker();

// A type's stored marker colour: a palette hint ("yellow"), a colour name
// ("clFuchsia") or a code ("$008CFF"); invalid when it names no colour.
QColor ColoreMarker(const QString& stored);
// Its Italian name ("Giallo", "Fucsia"); the stored text when it has none.
QString NomeColoreMarker(const QString& stored);
