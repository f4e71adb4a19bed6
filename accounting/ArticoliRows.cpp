/*
 * Maps ArticleRow onto ARTICOLI through a single table description that the reads, checks, writes
 * and deletions here share. Insert and SetPrice check their values first and then write in an
 * AtomicWork; Update and the two removals hand the values read earlier to rowtable, which compares
 * them with the stored row.
 */
#include "ArticoliRows.h"

#include <algorithm>

#include "AtomicWork.h"
#include "DbQuery.h"
#include "EditedRows.h"
#include "OwnedDataSet.h"

namespace articolirows {

namespace {

const rowtable::Table<ArticleRow>& Table() {
  using A = ArticleRow;
  // Built once, on first use. A field added to ArticleRow is neither loaded nor saved until it has
  // an entry here.
  static const rowtable::Table<A> t("ARTICOLI", {"ID", &A::id},
                                    {
                                        {"CODICE", &A::codice, "Codice"},
                                        {"DESCRIZIONE", &A::descrizione, "Descrizione"},
                                        {"UM", &A::um, "Unità di misura"},
                                        {"PREZZO", &A::prezzo, "Prezzo"},
                                        {"COSTO", &A::costo, "Costo"},
                                        {"ALIQUOTA_IVA", &A::aliquotaIva, "Aliquota IVA"},
                                        {"CATEGORIA", &A::categoria, "Categoria"},
                                        {"GIACENZA_INIZIALE", &A::giacenzaIniziale, "Giacenza iniziale"},
                                        {"ABILITA_MAGAZZINO", &A::abilitaMagazzino},
                                        {"NOTE", &A::note, "Note"},
                                        {"CODICE_FOR", &A::codiceFor},
                                        {"DESCRIZIONE_FOR", &A::descrizioneFor},
                                        {"ABILITA_ATR", &A::abilitaAtr},
                                        {"VEDI_SU_APP", &A::vediSuApp},
                                    });
  return t;
}

// Identifiers up to 999 belong to the system; the insert trigger moves the
// generator past an explicit larger one.
constexpr int kPrimoArticolo = 1000;

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

std::optional<ArticleRow> Find(int id) { return Table().find(id); }

void Insert(ArticleRow& row) {
  const auto& t = Table();
  t.check(row);
  AtomicWork work;
  // The work is done on a copy so that a failed insert leaves the caller's row with its old id;
  // the new one is set only after the commit.
  ArticleRow written = row;
  // A generator value of 12 gives 1000, one of 1500 stays 1500.
  written.id = int(std::max<qlonglong>(rowtable::detail::NextId({}, "GEN_ARTICOLI_ID"), kPrimoArticolo));
  t.insert(written);
  work.commit();
  row.id = written.id;
}

void Update(const ArticleRow& row, const QVariantMap* read) {
  ArticleRow written = row;
  rowtable::WriteAsRead(Table(), written, false, read);
}

int SetPrice(int id, const QString& column, double value) {
  const auto& t = Table();
  rowtable::detail::Check(rowtable::detail::ConnectionOf({}), t.name(), column, value, {});
  AtomicWork work;
  // column becomes part of the statement text, so it must be a real column name; value and id are
  // bound. A result of 0 means no row matched the id.
  const int n = rowtable::Exec({}, t.setSql({column}, " AND ID = :ID"), {{column, value}, {"ID", id}});
  work.commit();
  return n;
}

QVariantMap Read(plat::DbQuery& q) {
  if (!q.Active() || q.IsEmpty()) return {};
  return editedrows::Read(q, Table().name());
}

QVariantMap Stored(int id) { return editedrows::Stored(Table().name(), id); }

void Remove(int id, const QVariantMap& read) { rowtable::RemoveAsRead(Table(), id, read); }

void RemoveCurrent(plat::DbQuery& q) { rowtable::RemoveCurrentAsRead(q, Table()); }

}  // namespace articolirows
