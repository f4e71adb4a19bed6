#pragma once
// The one writer of the disciplinari di produzione (DISCIPLINARE) and of their
// inspection variants (DISCIPLINARE_VAR): a row is a value with every column
// once. The editors hand their rows over through their data sets, whose post
// stores a new row (the generator's next ID) or rewrites the edited one whole
// when no other user changed it since it was read (plat::RowChanged
// otherwise). A value its column cannot hold is refused before anything is
// written.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace plat {
class DbQuery;
}

namespace disciplinarerows {

std::vector<rowtable::Described> Tables();

using Int = std::optional<int>;

// A null column: an empty optional, a null text, an invalid date; every
// figure a QVariant, exact as typed (the columns are scaled decimals).
struct DisciplinareRow {
  int id = 0;  // 0: not stored yet
  QString nome;
  Int tipoColtura, varietaColtura, annoDisciplinare;
  QString denominazione, consorzio;
  QVariant resaQliHaAnno, resaQliHaAnno1, resaQliHaAnno2, euroQle;
  QString denominazioneSupero, consorzioSupero;
  QVariant resaQliHaAnnoSupero, resaQliHaAnno1Supero, resaQliHaAnno2Supero, euroQleSupero, resaQliHaTotale,
      resaQliHaTotaleAnno1, euroAvgQleHa;
  QString denominazioneRiserva, consorzioRiserva;
  QVariant resaQliHaAnnoRiserva, qliHaAnno1Riserva, qliHaAnno2Riserva, qliHaAnnoRiserva, euroQleRiserva;
  QString denominazioneSuperoRis, consorzioSuperoRis;
  QVariant resaQliHaAnnoSuperoRis, resaQliHaAnno1SuperoRis, resaQliHaAnno2SuperoRis, euroQleSuperoRis;
};

// A new disciplinare with these columns (the others empty), alone or in the
// caller's work; its ID.
int InsertDisciplinare(const QVariantMap& cols);
// The disciplinare gone, unless another user changed it since read
// (plat::RowChanged).
void RemoveDisciplinare(int id, const QVariantMap& read);
// A data set on DISCIPLINARE whose posts go to this file.
void OwnDisciplinari(plat::DbQuery& q);

struct VariantRow {
  int id = 0;  // 0: not stored yet
  Int azienda, disciplinare, annoDisciplinare, tipoColtura, varietaColtura;
  QString consorzio, denominazione, consorzioSupero, denominazioneSupero, ente, nVerbale, protocolloVerbale;
  QDate dataVerifica, dataVerbale;
  QString luoghiIds, poderiIds, appezzamentiIds;
  QVariant superficie, qliHaVerbale, qliHaVerbaleSupero, qliHaVerbaleTot, qliSelVerbaleTot, qliDifferenzaTot;
  QString note;
};

// The variant gone, unless another user changed it since read
// (plat::RowChanged).
void RemoveVariant(int id, const QVariantMap& read);
// A data set on DISCIPLINARE_VAR whose posts go to this file.
void OwnVariants(plat::DbQuery& q);

}  // namespace disciplinarerows
