#include "MaturazioneRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"

namespace maturazionerows {

namespace {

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

// Inserted when new, else rewritten whole when still what its editor read.
void Write(SampleRow& r, const QVariantMap* read) {
  const auto& t = TheTable();
  t.check(r);
  AtomicWork work;
  if (r.id <= 0) {
    r.id = 0;
    t.insert(r);
  } else {
    if (read) editedrows::Unchanged(t.name(), r.id, *read);
    if (t.update(r) != 1) throw plat::DbError("Il record non esiste più: è stato cancellato da un altro utente");
  }
  work.commit();
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {TheTable().described()}; }

void Store(const SampleRow& r) {
  const auto& t = TheTable();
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
    w = same.front();
    w.um = r.um;
    w.valore = r.valore;
    if (!r.note.isEmpty()) w.note = r.note;
  } else {
    w.id = 0;
  }
  Write(w, nullptr);
  work.commit();
}

void Remove(int id, const QVariantMap& read) {
  const auto& t = TheTable();
  AtomicWork work;
  editedrows::Unchanged(t.name(), id, read, plat::RowChanged::Deleting);
  t.remove(" AND ID = :ID", {{"ID", id}});
  work.commit();
}

void Own(plat::DbQuery& q) {
  rowtable::OwnDataSet<SampleRow>(q, TheTable(), [](SampleRow& r, const QVariantMap* read) {
    if (!read) r.id = 0;
    Write(r, read);
  });
}

}  // namespace maturazionerows
