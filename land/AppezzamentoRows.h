#pragma once
// The one writer of APPEZZAMENTO, the plots: a row is a value with every
// column once. The plot editor, the estate's shared
// terms, the place's map point and the cultivation plan hand their values
// here; a value its column cannot hold is refused before anything is written.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace appezzamentorows {

using Int = std::optional<int>;

// A null column: an empty optional, a null text, an invalid date; every
// figure a QVariant, exact as typed (the columns are scaled decimals).
struct PlotRow {
  int id = 0;  // 0: not stored yet
  QString codice, sub, nome;
  Int azienda, luogo, podere, tipoColtura, varietaColtura;
  QString formaAllevamento, irrigazione;
  QVariant distanzaViti, distanzaFilari, distanzaPali;
  QString fogli, mappali;
  QVariant superficieCat, superficieVitata, superficieBuffer, superficieDisegnata, superficieCatVitata;
  QDate dataFineImpianto;
  Int annoImpianto;
  QVariant lat, lng;
  Int zoom;
  QString indirizzo, cap, localita, provincia, codNazionaleComune, note;
  QDate dataInserimento;
  QString tipoPossesso;
  QVariant importoAPagare;
  Int fornitore;
  QDate dataPrimoPag;
  QString periodicitaPagamento;
  QDate dataScadContrMutuo, dataVendita;
  QVariant costoAcquisto, oneriAccessoriAcq, costoImpianto, ammortamentoAnno, prezzoVendita;
  QString podereOmogeneo, coloreApz;
  QVariant metriCubiOra;
  QString raggruppamentoPc;
};

std::vector<rowtable::Described> Tables();

// A row from column values by name (an unknown name is an error of the caller).
PlotRow FromColumns(const QVariantMap& cols);

// The account's plot; none when the identifier is not one of them.
std::optional<PlotRow> Read(int id);

// Stores the row: a new one (no ID) takes its ID from the generator, an
// existing one is rewritten whole. read: the row as the editor read it; a row
// stored otherwise since is not rewritten (plat::RowChanged). In the caller's
// work, or alone.
void Write(PlotRow& row, const QVariantMap* read = nullptr);
// A new plot with these columns (the others empty); its ID.
QVariant Insert(const QVariantMap& cols);
int Remove(int id);

// These columns set, the others kept, on the account's plot, on every plot of
// an estate, on every plot of a place; the rows changed.
int SetOnPlot(const QVariant& id, const QVariantMap& cols);
int SetOnEstate(int podere, const QVariantMap& cols);
int SetOnPlace(int luogo, const QVariantMap& cols);

// The automatic plots the cultivation plan's import keeps in step with its
// groups, on statements prepared once per import, in the import's work.
class PlanSync {
 public:
  PlanSync();
  ~PlanSync();
  // A group still in the register: its sheets, parcels and surface.
  void surfaces(const QVariant& id, const QString& fogli, const QString& mappali, const QVariant& superficie);
  // A group gone from the register: the plot sold on that day when its surface is the group's.
  void sold(const QVariant& id, const QDate& day, const QVariant& superficie);

 private:
  struct Statements;
  std::unique_ptr<Statements> s_;
};

}  // namespace appezzamentorows
