#pragma once
// The one writer of PIANO_COLTURALE, the cultivation plan a company's vineyard
// register is imported into: one row per vineyard unit, keyed by its code. The
// import writes its units on two statements prepared once; the plan's list
// hands its edits and deletions over through its data set, each checked
// against what the list read. A value its column cannot hold is refused before
// anything is written.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace accsql {
class Statement;
}
namespace plat {
class DbQuery;
}

namespace pianocolturalerows {

std::vector<rowtable::Described> Tables();

using Int = std::optional<int>;

// A null column: an empty optional, a null text, an invalid date.
struct PlanRow {
  int id = 0;  // 0: not stored yet
  QString codice, raggruppamento, codiceFiscale, codNazionaleComune, nomeComune, siglaProv, nome;
  Int azienda, luogo, podere, appezzamento, codIstat;
  QString refAggiornamentoSoft;
  Int progressivoUnitaVitate, codiceVariazioneUv;
  QString sezione;
  Int foglio;
  QString particella, sub;
  QVariant superficieCatastale;  // exact as typed (a scaled decimal), as the figures below
  Int conduzione;
  QString sestoImpianto;
  QVariant distanzaViti, distanzaFilari;
  Int ceppi, annoImpianto;
  QDate dataImpianto;
  Int formaAllevamento, irrigazione, specializzazione, destinazioneProduttiva;
  QVariant superficieVitata;
  Int tipoColtura, varietaColtura, idNazionaleColtura, varietaNazionaleColtura;
  QString ristrutturazione, riserve, attivo;
};

// The units of an import, in the caller's work on the session's main
// database: a unit whose code is stored is rewritten, another added, and
// either is active and stamped with the import.
class UnitWriter {
 public:
  UnitWriter();
  ~UnitWriter();
  // The columns a unit gives, in the order write takes them.
  static const QStringList& Columns();
  // values: Columns() in order, then the stamp, the national crop and the
  // code. Throws plat::ValueRangeError naming a value its column cannot hold.
  void write(bool stored, const QVariantList& values);

 private:
  std::unique_ptr<accsql::Statement> update_, insert_;
};

// The company's units not stamped by this import made inactive.
int DeactivateOthers(int azienda, const QString& stamp);
// The units of a company's group linked to their place, estate and plot.
int LinkGroup(int azienda, const QString& raggruppamento, const QVariant& luogo, const QVariant& podere,
              const QVariant& appezzamento);

// The unit gone, unless another user changed it since read (plat::RowChanged).
void RemoveUnit(int id, const QVariantMap& read);
// A data set on PIANO_COLTURALE whose posts go to this file.
void OwnPlan(plat::DbQuery& q);

}  // namespace pianocolturalerows
