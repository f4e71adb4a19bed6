#pragma once
// What the planned-treatments tab and the orders simulator read: the filter
// lists of the planned rows, the estates and plots of a model's places, the
// sprayers, and the planned rows a simulation or the stock chart takes. Every
// statement is bound and on the current account.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

#include "AccountSql.h"
#include "QdcProgRules.h"

namespace qdcprog {

// The planned rows' distinct months and years (in order), and the crops
// planned as "0012-NAME", by name.
QStringList Mesi();
QStringList Anni();
QStringList Colture();
// The products' adversities and active ingredients the planned rows name.
QStringList Avversita();
QStringList Principi();

// App events pointing at a planned row; planned rows of a model.
int EventiDelProgrammato(int trattamentoProgrammato);
int ProgrammatiDelModello(int modello);

// A model's LUOGHI_IDS without quotes; empty when not found.
QString LuoghiModello(int modello);
// "0012-NAME" items of the companies with estates in the places, and of the
// estates there (by name); every one of the account for no place.
QStringList AziendeDeiLuoghi(const QList<int>& luoghi);
QStringList PoderiDeiLuoghi(const QList<int>& luoghi);
// The plots in the places (every one for no place), by name.
struct Appezzamento {
  QVariant id;
  QString nome;
  bool buffer = false;  // has a buffer area
};
QList<Appezzamento> AppezzamentiDeiLuoghi(const QList<int>& luoghi);
// The sprayers not sold, one per description and water volume.
struct Atomizzatore {
  QVariant id;
  QString descrizione;
  double volume = 0;  // litres per hectare
};
QList<Atomizzatore> Atomizzatori();

// The company's estates with a plot of the crop, and its plots of the crop.
int PoderiConColtura(int azienda, const QVariant& coltura);
int AppezzamentiConColtura(int azienda, const QVariant& coltura);
// The company's estates and plots among those chosen (none for none), by id;
// a plot with its place (null for none).
QList<std::pair<int, QString>> PoderiScelti(int azienda, const QList<int>& poderi);
struct AppezzamentoScelto {
  int id = 0;
  QString nome;
  QVariant luogo;
};
QList<AppezzamentoScelto> AppezzamentiScelti(int azienda, const QList<int>& appezzamenti);

// The planned rows of a crop and model on the day, in its month or in its
// year, with their product's or fertiliser's description, unit, cost and
// highest dose (F_ and FE_ columns); fertilisers first, then by product and day.
std::vector<accsql::Row> RigheSimulazione(const QVariant& coltura, int modello, SimPeriodo periodo, const QDate& data);
// The products of a model's planned rows on a day (FITO_NOME, QTA_HA,
// FITOFARMACO, FERTILIZZANTE), in order.
std::vector<accsql::Row> ProdottiDelGiorno(const QVariant& modello, const QVariant& data);
// The account's FITO_APPO rows by product, company and day, for the print.
QString FitoAppoStampaSQL();
// The account's companies, as ID and NOME_BREVE, by short name.
QString AziendeSimulazioneSQL();

}  // namespace qdcprog

namespace qdcprog {
// The ticked farms ({id, "0012-NAME"}) with their surface, rows and the
// estates and plots chosen among `poderi` and `appezza`, for crop `coltura`.
QList<SimFattoria> FattorieSimulazione(const QList<std::pair<int, QString>>& aziende, const QList<int>& poderi,
                                       const QList<int>& appezza, const QVariant& coltura);
}  // namespace qdcprog

namespace qdcprog {
// The products of a model's planned day: their need over `ettari` hectares
// and their stock in warehouse `azienda` (every one when empty), every
// movement counted whatever its date.
QList<SimProdotto> ProdottiGrafico(const QVariant& modello, const QVariant& data, double ettari,
                                   const QString& azienda);
}  // namespace qdcprog

namespace qdcprog {
// The chart's bars, dated today, in place of the account's earlier ones.
void ScriviGrafico(const QList<SimBarra>& barre);
}  // namespace qdcprog
