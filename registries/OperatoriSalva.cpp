/*
 * Carries the operator editor's current row into what depends on it: its own identifier, the
 * alerts for its expiries and its login to the app. PreparaNuovoOperatore has to come first on a
 * new row, because alerts refer to the operator by ID. The query passed in is the shared state,
 * and SalvaLoginOperatore also writes the login's id back into it.
 */
#include "OperatoriSalva.h"

#include "AlertTypes.h"
#include "Alerts.h"
#include "AppLogin.h"
#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "Guard.h"
#include "RegistriesData.h"
#include "RegistryEdit.h"

using plat::DbQuery;
using namespace reg;

namespace {

// A row being inserted counts even when the query is otherwise empty, so a first operator's fields
// can be read before they are stored.
bool conRiga(DbQuery& q) { return q.Active() && (!q.IsEmpty() || q.state() == DbQuery::dsInsert); }

QString testo(DbQuery& q, const char* campo) { return conRiga(q) ? FieldText(q, campo) : QString(); }

}  // namespace

void PreparaNuovoOperatore(DbQuery& q) {
  if (FieldBlank(q, "FORMATO_FILE")) q.FieldByName("FORMATO_FILE").setValue(".jpeg");
  // Zero and negative ids count as not yet assigned; an id already given is kept, so a second call
  // draws no new one.
  if (FieldBlank(q, "ID") || q.FieldByName("ID").asInteger() <= 0)
    q.FieldByName("ID").setValue(regdata::NuovoId("GEN_OPERATORI_ID"));
}

void SalvaScadenzaOperatore(DbQuery& q, int tipoAlert, const QDate& data, const QVariant& azienda) {
  InserisciAggiornaAlert({.Descrizione = testo(q, "COGNOME") + " " + testo(q, "NOME"),
                          .FromTable = "OPERATORI",
                          .DataScadenza = data,
                          .FromId = q.FieldByName("ID").asInteger(),
                          .IDTipoAlert = tipoAlert,
                          .Azienda = azienda});
  if (tipoAlert == alerttypes::kPatentino) updateDocumentiAlert("OPERATORI", testo(q, "ID"), tipoAlert, data);
}

void SalvaLoginOperatore(DbQuery& q, const QVariant& azienda, const PannelloApp& p) {
  const bool hasId = !FieldBlank(q, "ID_UTENTE_ACC_APP");
  // A row already linked to a login goes on even with an empty panel; a new login needs both a
  // user and a password.
  if (!hasId && (p.utente.trimmed().isEmpty() || p.password.isEmpty())) return;
  AppLoginData d;
  // A null id tells that the row has no login yet.
  d.userId = hasId ? q.FieldByName("ID_UTENTE_ACC_APP").value() : QVariant();
  d.companyId = azienda.isNull() ? 0 : azienda.toInt();
  d.owner = testo(q, "COGNOME");
  d.tipoUtente = "OPERATORE";
  d.operatorFields = true;
  d.userName = p.utente.trimmed();
  d.password = p.password;
  d.nome = d.nomeBreve = testo(q, "NOME");
  d.indirizzo = testo(q, "INDIRIZZO");
  d.cap = testo(q, "CAP");
  d.localita = testo(q, "LOCALITA");
  d.provincia = testo(q, "PROVINCIA");
  d.telefono = testo(q, "TELEFONO");
  // Empty and "0" both mean inactive.
  d.attivo = p.attivo != "0" && !p.attivo.isEmpty();
  d.dataAttivazione = plat::ParseDateText(p.attivazione);
  d.dataSospensione = plat::ParseDateText(p.sospensione);
  d.abilitaMeteo = plat::ParseDateText(p.abilitaMeteo);
  d.abilitaAlert = plat::ParseDateText(p.abilitaAlert);
  const int id = aggiornaUtenteAPP(d);
  // The link is written only for a positive id that differs from the one held, so saving an
  // existing login again leaves the row's field alone.
  if (id > 0 && q.FieldByName("ID_UTENTE_ACC_APP").asInteger() != id)
    Guard([&] { SetField(q, "ID_UTENTE_ACC_APP", id); });
}
