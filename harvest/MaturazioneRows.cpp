/*
 * Describes the MATURAZIONE table once, binding its columns to SampleRow's fields, and runs reads,
 * writes and removals through that description. Store looks a sample up by its key, merges the
 * incoming values into the row found or prepares a new one, and writes it in a single unit of
 * work. Remove and Own hand the same description to the shared row-table functions.
 */
#include "MaturazioneRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace maturazionerows {

namespace {

// The function-local static is built on the first call and shared by the later ones, so the
// functions below work from one column mapping.
const rowtable::Table<SampleRow>& TheTable() {
  using R = SampleRow;
  static const rowtable::Table<R> t("MATURAZIONE", {"ID", &R::id},
                                    {
                                        {"DATA_PRELIEVO", &R::dataPrelievo, "Data"},
                                        {"FATTORE", &R::fattore, "Descrizione"},
                                        {"UM", &R::um},
                                        {"VALORE", &R::valore, "Valore"},
                                        {"LUOGO", &R::luogo, "Luogo"},
                                        {"TIPO_COLTURA", &R::tipoColtura, "Coltura"},
                                        {"VARIETA_COLTURA", &R::varietaColtura, "Varietà"},
                                        {"NOTE", &R::note, "Note"},
                                        {"NOME_FILE_DOC", &R::nomeFileDoc},
                                    },
                                    "GEN_MATURAZIONE_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {TheTable().described()}; }

void Store(const SampleRow& r) {
  const auto& t = TheTable();
  // The lookup and the write belong to one unit of work; an exception between them leaves before
  // commit() is reached.
  AtomicWork work;
  std::vector<SampleRow> same =
      t.read(" AND LUOGO = :LUO AND TIPO_COLTURA = :TC AND VARIETA_COLTURA = :VAR AND FATTORE = :FAT"
             " AND DATA_PRELIEVO = :DATA",
             {{"LUO", r.luogo ? QVariant(*r.luogo) : QVariant()},
              {"TC", r.tipoColtura ? QVariant(*r.tipoColtura) : QVariant()},
              {"VAR", r.varietaColtura ? QVariant(*r.varietaColtura) : QVariant()},
              {"FAT", r.fattore},
              {"DATA", r.dataPrelievo}});
  SampleRow w = r;
  if (!same.empty()) {
    // Starting from the stored row keeps its id and the fields not copied here, such as
    // nomeFileDoc. An empty incoming note leaves the stored one in place.
    w = same.front();
    w.um = r.um;
    w.valore = r.valore;
    if (!r.note.isEmpty()) w.note = r.note;
  } else {
    // With no sample under this key the row goes in as new, whatever id the caller's row carried.
    w.id = 0;
  }
  rowtable::WriteKeyedAsRead(t, w, nullptr);
  work.commit();
}

void Remove(int id, const QVariantMap& read) { rowtable::RemoveAsRead(TheTable(), id, read); }

void Own(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, TheTable()); }

}  // namespace maturazionerows
