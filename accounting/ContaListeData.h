#pragma once
// The lists of the accounting windows' choices and the few values they read
// from the main database of the current account: the lists' statements take
// ACCOUNT and give ID and caption; the readers bind it through the account
// helper. Database errors reach the caller as plat::DbError.
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

namespace conta {

// The account's farms by short name, all of them or the own ones only,
// ordered by short name or by name.
enum class OrdineAziende { NomeBreve, Nome };
QString ListaAziendeSQL(bool soloProprie = false, OrdineAziende ordine = OrdineAziende::NomeBreve);
// The own farms a document is issued or received by, and the company a stored
// document already names (:AZIENDA_DOC, 0 for none), by short name.
QString ListaAziendeDocumentoSQL();
// Customers and suppliers by name.
QString ListaCliForSQL();
// Reasons, payment terms, products, fertilisers, articles and equipment by
// description.
QString ListaCausaliSQL();
QString ListaPagamentiSQL();
QString ListaFitofarmaciSQL();
QString ListaFertilizzantiSQL();
QString ListaArticoliSQL();
QString ListaAttrezzatureSQL();
// The estates by name.
QString ListaPoderiSQL();

// What the invoice of work done proposes for a customer.
struct CondizioniCliente {
  QVariant pagamento, percSconto;  // null: none stored
  QString indirizzo, cap, provincia, localita;
};
std::optional<CondizioniCliente> LeggiCondizioniCliente(int id);

// A courtesy mail's addresses: a farm's with its name (or short name), and a
// customer's or supplier's. Empty texts for a null or unknown id.
std::pair<QString, QString> EmailNomeAzienda(const QVariant& id);
std::pair<QString, QString> EmailNomeBreveAzienda(const QVariant& id);
QString EmailCliFor(const QVariant& id);

}  // namespace conta
