#pragma once
// What the treatment saves read before they plan their rows: the estates,
// plots and places chosen, the rows already stored, the products' cards; and
// what the treatment editor and the confirmation of planned treatments read
// to fill their lists.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <utility>

#include "TreatmentPlan.h"
#include "TreatmentRows.h"

namespace tdata {

// The estates in the given order, each with its place and those of the
// ticked plots that lie in it.
QList<tplan::Podere> Poderi(const QList<int>& poderi, const QList<int>& appezzamentiSpuntati);

// Plots of the company with the crop (and in the place, when one is given).
int AppezzamentiColtura(int azienda, int coltura, std::optional<int> luogo = std::nullopt);

// Rows stored on the date for the company (done) or the model (planned), the
// crop and the product.
QList<tplan::Esistente> Esistenti(bool fatto, const QDate& data, int aziendaOModello, int coltura, bool fito,
                                  int prodotto);

// The ticked plots by company and place, ordered by both, each group with
// the ticked estates it holds, the names and its count of the crop's plots.
QList<tplan::Gruppo> Gruppi(const QList<int>& appezzamenti, const QList<int>& poderi, int coltura);

// The planned row with the card of its product; none when the row is not the account's.
std::optional<tplan::Voce> Voce(int idProgrammato, bool fito, int prodotto);

// The done rows a confirmation of the model on the date made before, by
// group and product.
std::map<tplan::Chiave, treatmentrows::DoneTreatment> Confermati(const QDate& data, int modello, int coltura,
                                                         const QList<tplan::Gruppo>& gruppi,
                                                         const QList<tplan::Voce>& voci);

// ---- the editors' lists (parameter ACCOUNT and those named)

// The companies other than the generic one, by short name.
QString AziendeSQL();
// The treatment models by name.
QString ModelliSQL();
// The crop types that take treatments, by name; with diAzienda those grown
// on plots of the company AZIENDA.
QString ColtureSQL(bool diAzienda);
// Every fertiliser with its unit as UM_FITO, by description.
QString FertilizzantiSQL();
// One row (ID) of the done or the planned treatments.
QString TrattamentoSQL(bool fatto);
// The products' card rows joined to their crop rules and the rules' crop
// names, filtered by the condition where (starting " AND").
QString FitoRegoleSQL(const QString& where);
// The adversities the rules of crop type TC name, by name.
QString AvversitaColturaSQL();
// The company AZ's operators still employed whose plant-protection licence is
// valid on OGGI (ID, NOME, COGNOME), or ran out before it (NOME, COGNOME,
// DATA_SCAD_PAT_FITO); by surname and name.
QString OperatoriPatentinoSQL();
QString OperatoriPatentinoScadutoSQL();
// The company AZ's sprayers and spreaders not sold, by description.
QString IrroratriciSQL();
// The products already stored in a group (GRUPPO) of the table, by product.
QString GiaInseritiSQL(const QString& table);
// The done treatments of crop type TC from DA to A with their product, the
// latest first.
QString GiaInseritiPeriodoSQL();

// The treatment editor's choices as "0001-NAME" items, in the lists' order:
// the companies; the models; the crop types (of the company's plots when one
// is given); the company's licensed operators ("0001-NAME SURNAME") and its
// sprayers. The adversities of a crop type's rules by name, and the company's
// operators whose licence ran out before today ("NAME SURNAME: patentino
// scaduto il dd/MM/yyyy").
QStringList VociAziende();
QStringList VociModelli();
QStringList VociColture(std::optional<int> azienda);
QStringList AvversitaColtura(int coltura);
QStringList VociOperatori(int azienda, const QDate& oggi);
QStringList OperatoriScaduti(int azienda, const QDate& oggi);
QStringList VociIrroratrici(int azienda);

// A stored treatment as the editor shows it: a done row (TRATTAMENTI) or a
// planned one (TRATTAMENTI_PROG), with the row as read for the save's check.
struct TrattamentoMostrato {
  QVariantMap letto;          // the row as read, for the check at the save
  treatmentrows::DoneTreatment riga;  // a planned row fills the columns both share
};
std::optional<TrattamentoMostrato> TrattamentoDaMostrare(bool fatto, int id);

// The BIO and SQNPI marks of a company or a model (table AZIENDA or
// TIPO_TRATTAMENTO); false for a row not found.
struct Marchi {
  bool bio = false, sqnpi = false;
};
Marchi MarchiDi(const QString& tabella, int id);
// A company's short name and SCARICA_FITO; empty when not found.
std::pair<QString, QString> MagazzinoAzienda(int azienda);
// A crop type's name; empty when not found.
QString NomeColtura(int id);
// The places of a model; empty when the model is not found.
QSet<int> LuoghiModello(int modello);
// The model's name with the crop's vine and buffer areas and row lengths in
// its places; none when the model has no places.
struct SuperficiModello {
  QString nome;
  double vitata = 0, buffer = 0, filari = 0;
};
std::optional<SuperficiModello> Superfici(int modello, int coltura);
// The companies with estates in the places (id, short name), by id; the
// estates in the places.
QList<std::pair<int, QString>> AziendeDeiLuoghi(const QList<int>& luoghi);
QSet<int> PoderiDeiLuoghi(const QList<int>& luoghi);

}  // namespace tdata
