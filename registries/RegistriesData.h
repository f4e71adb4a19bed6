#pragma once
// The statements of the registers' editors: the lists their combos show and
// the figures they read. The lists' statements take ACCOUNT (and the names
// given) and are opened through the account helper.
#include <QDate>
#include <QList>
#include <QString>
#include <utility>

namespace regdata {

// The account's own companies by short name (ID, NOME_BREVE); withVat: with
// RECUPERO_IVA_ACQ as well.
QString AziendeProprieSQL(bool withVat = false);
// Every company of the account by name (ID, NOME, NOME_BREVE).
QString AziendeSQL();
// Customers and suppliers by name (ID, DENOMINAZIONE).
QString FornitoriSQL();
// Estates by name (ID, NOME, AZIENDA, LUOGO) and plots by name with their
// estate's company and place (ID, NOME, AZIENDA, LUOGO, PODERE).
QString PoderiSQL();
QString AppezzamentiSQL();
// Places by short name (ID, NOME_BREVE).
QString LuoghiSQL();
// The places a device stands in, by name (ID, NOME).
QString LuoghiHardwareSQL();
// The places of a company's estates by name: id and name.
QList<std::pair<int, QString>> LuoghiDellAzienda(int azienda);

// A new record's identifier taken from its generator before it is stored:
// two users never share one, nor its pictures and alerts.
int NuovoId(const QString& generator);

// An operator's login to the mobile app as the accounts' database holds it.
struct UtenteApp {
  QString attivo, utente, password;
  QDate attivazione, sospensione, abilitaMeteo, abilitaAlert;
};
// False when no login has that id.
bool LeggiUtenteApp(int idUtente, UtenteApp& out);

// A customer's or supplier's documents with what was paid of them, and its
// instalments (IDCLIFOR).
QString DocumentiCliForSQL();
QString ScadenzeCliForSQL();

}  // namespace regdata
