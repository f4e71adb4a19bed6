/*
 * Holds the column map of LAVORAZIONI_PROG and does its reading and writing through it. The simple
 * calls pass one row or one group code on to the shared table object. SetGroupDays combines them:
 * inside one AtomicWork it reads the stored group, pairs stored and incoming rows by day, updates
 * the pairs, inserts the days left over and removes the stored rows that found no partner.
 */
#include "PlannedWorkRows.h"

#include "AtomicWork.h"

namespace plannedworkrows {

namespace {

using rowtable::Kind;
using rowtable::Table;

// Built once, at the first call, and shared by every function here. A member of PlannedRow takes
// part in reads and writes only through its line in this list, so a new column needs both the
// member and a line.
const Table<PlannedRow>& TheTable() {
  using R = PlannedRow;
  static const Table<R> t("LAVORAZIONI_PROG", {"ID", &R::id},
                          {
                              {"DATA_ESEC_PREVISTA", &R::dataEsecPrevista},
                              {"GG_PREV", &R::ggPrev},
                              {"AZIENDA", &R::azienda},
                              {"AZIENDA_CHE_ESEGUE", &R::aziendaCheEsegue},
                              {"TIPOLAVO", &R::tipoLavo},
                              {"TIPO_COLTURA", &R::tipoColtura},
                              {"LUOGHI_IDS", &R::luoghiIds, "Luoghi"},
                              {"PODERI_IDS", &R::poderiIds, "Poderi"},
                              {"APPEZZAMENTI_IDS", &R::appezzamentiIds, "Appezzamenti"},
                              {"OPERATORE_IDS", &R::operatoreIds, "Operatori"},
                              {"ATTREZZATURA_IDS", &R::attrezzaturaIds, "Attrezzature"},
                              {"TRATTRICE_IDS", &R::trattriceIds, "Trattrici"},
                              {"OPERATORI", &R::operatori},
                              {"TUTTI_APZ", &R::tuttiApz, "Tutti gli appezzamenti"},
                              {"RAGGRUPPAMENTO", &R::raggruppamento, "Raggruppamento"},
                              {"DATA_INS", &R::dataIns},
                              {"DATA_FINE", &R::dataFine},
                              {"TRATTRICE", &R::trattrice},
                              {"ATTREZZATURA", &R::attrezzatura},
                              {"PODERI", &R::poderi},
                              {"NOME_PODERI", &R::nomePoderi, "Poderi"},
                              {"LUOGHI", &R::luoghi},
                              {"APPEZZAMENTI", &R::appezzamenti},
                              {"PRODOTTI", &R::prodotti},
                              {"PRODOTTI_IDS", &R::prodottiIds, "Prodotti"},
                              {"SUPERFICIE", &R::superficie, Kind::Number},
                              {"LUNGHEZZA_FILARI", &R::lunghezzaFilari, Kind::Number},
                              {"NOTE", &R::note, "Note"},
                          });
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {TheTable().described()}; }

PlannedRow FromColumns(const QVariantMap& cols) {
  PlannedRow r;
  SetColumns(r, cols);
  return r;
}

void SetColumns(PlannedRow& r, const QVariantMap& cols) { TheTable().assign(r, cols); }

std::vector<PlannedRow> ReadGroup(const QString& raggruppamento) {
  return TheTable().read(" AND RAGGRUPPAMENTO = :RAGGR", {{"RAGGR", raggruppamento}});
}

void Insert(const PlannedRow& r) {
  // The insert works on a copy, so whatever it sets in the row does not reach the caller.
  PlannedRow w = r;
  TheTable().insert(w);
}

int Update(const PlannedRow& r) { return TheTable().update(r); }

int RemoveGroup(const QString& raggruppamento) {
  return TheTable().remove(" AND RAGGRUPPAMENTO = :RAGGR", {{"RAGGR", raggruppamento}});
}

void SetGroupDays(const QString& raggruppamento, const std::vector<PlannedRow>& rows, const QStringList& keep) {
  AtomicWork work;
  const Table<PlannedRow>& t = TheTable();
  std::vector<PlannedRow> stored = ReadGroup(raggruppamento);
  QVariantMap kept;
  if (!stored.empty()) {
    // With nothing stored, kept stays empty and new rows are written just as the caller gave them.
    const QVariantMap first = t.values(stored.front());
    for (const QString& k : keep) kept.insert(k, first.value(k));
  }
  // Lets each stored row serve only once: of two incoming rows on the same day with one stored,
  // the first takes the stored row and the second is inserted. Example: stored 3, 4 and 5 May,
  // incoming 4, 5 and 6 May; 4 and 5 are updated, 6 is inserted, 3 is deleted.
  std::vector<bool> used(stored.size(), false);
  Table<PlannedRow>::Inserter in(t);
  for (const PlannedRow& r : rows) {
    QVariantMap cols = t.values(r);
    // Without this the incoming row's ID would replace the stored key, and the update would miss
    // the stored row.
    cols.remove("ID");
    size_t i = 0;
    while (i < stored.size() && (used[i] || stored[i].dataEsecPrevista != r.dataEsecPrevista)) ++i;
    if (i < stored.size()) {
      // The day's own row: its key and what is kept stay.
      used[i] = true;
      // assign sets just the columns it is given, so a column taken out here keeps its stored
      // value.
      for (const QString& k : keep) cols.remove(k);
      t.assign(stored[i], cols);
      t.update(stored[i]);
    } else {
      PlannedRow n = r;
      // The ID is dropped before the kept columns are set, so keep must not name ID: the new row
      // would then take the first stored row's key.
      n.id.reset();
      t.assign(n, kept);
      in.insert(n);
    }
  }
  // An empty list of incoming rows leaves all stored rows unpaired, and the whole group is
  // deleted.
  QList<int> gone;
  for (size_t i = 0; i < stored.size(); ++i)
    if (!used[i]) gone << stored[i].id.value_or(0);
  RemoveRows(gone);
  work.commit();
}

int RemoveRows(const QList<int>& ids) {
  int n = 0;
  // An ID that matches no row adds nothing to the count.
  for (int id : ids) n += TheTable().remove(" AND ID = :ID", {{"ID", id}});
  return n;
}

}  // namespace plannedworkrows
