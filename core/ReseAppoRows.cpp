/*
 * Fills and empties DISCIPLINARE_RESE_APPO through a single table description that pairs each
 * column with a member of ReseAppoRow. Rows arrive in one of two ways: one at a time through a
 * Writer, which removes nothing, or as a whole set through Replace(), which clears and inserts
 * within one AtomicWork. Clear() holds the account row before it removes anything, so that fills
 * from two computers follow one another.
 */
#include "ReseAppoRows.h"

#include "AccountSql.h"
#include "AtomicWork.h"

namespace reseapporows {

namespace {

// Built on the first call and then shared by everything here, so it does not depend on the order
// in which static objects of different source files are made.
const rowtable::Table<ReseAppoRow>& TheTable() {
  using R = ReseAppoRow;
  // Each pair ties a column name to a member, and the compiler cannot tell whether the two belong
  // together: swapping two members of the same type still builds and writes each value into the
  // other's column. A new column needs its pair here as well as its member in the row type.
  static const rowtable::Table<R> t("DISCIPLINARE_RESE_APPO", {"ID", &R::id},
                                    {
                                        {"AZIENDA", &R::azienda},
                                        {"PODERE", &R::podere},
                                        {"APPEZZAMENTO", &R::appezzamento},
                                        {"MAPPALI", &R::mappali},
                                        {"ANNO_IMPIANTO", &R::annoImpianto},
                                        {"N_ANNI_IMP", &R::nAnniImp},
                                        {"SUPERFICIE", &R::superficie},
                                        {"DISCIPLINARE", &R::disciplinare},
                                        {"ANNO_DISCIPLINARE", &R::annoDisciplinare},
                                        {"TIPO_COLTURA", &R::tipoColtura},
                                        {"VARIETA_COLTURA", &R::varietaColtura},
                                        {"NOME_COLTURA", &R::nomeColtura},
                                        {"NOME_VARIETA", &R::nomeVarieta},
                                        {"DENOMINAZIONE", &R::denominazione},
                                        {"DENOMINAZIONE_SUPE", &R::denominazioneSupe},
                                        {"EUR_QLE_DISC_BASE", &R::eurQleDiscBase},
                                        {"EUR_QLE_DISC_SUPE", &R::eurQleDiscSupe},
                                        {"QLI_HA_DISC_BASE", &R::qliHaDiscBase},
                                        {"QLI_HA_DISC_SUPE", &R::qliHaDiscSupe},
                                        {"QLI_HA_ANNO1_DISC_BASE", &R::qliHaAnno1DiscBase},
                                        {"QLI_HA_ANNO1_DISC_SUPE", &R::qliHaAnno1DiscSupe},
                                        {"QLI_APP_DISC_BASE", &R::qliAppDiscBase},
                                        {"EUR_APP_DISC_BASE", &R::eurAppDiscBase},
                                        {"QLI_APP_DISC_SUPE", &R::qliAppDiscSupe},
                                        {"EUR_APP_DISC_SUPE", &R::eurAppDiscSupe},
                                        {"QLI_APP_DISC_TOT", &R::qliAppDiscTot},
                                        {"EUR_APP_DISC_TOT", &R::eurAppDiscTot},
                                        {"QLI_HA_VERB_BASE", &R::qliHaVerbBase},
                                        {"QLI_APP_VERB_BASE", &R::qliAppVerbBase},
                                        {"EUR_APP_VERB_BASE", &R::eurAppVerbBase},
                                        {"QLI_HA_VERB_SUPE", &R::qliHaVerbSupe},
                                        {"QLI_APP_VERB_SUPE", &R::qliAppVerbSupe},
                                        {"EUR_APP_VERB_SUPE", &R::eurAppVerbSupe},
                                        {"QLI_APP_VERB_TOT", &R::qliAppVerbTot},
                                        {"EUR_APP_VERB_TOT", &R::eurAppVerbTot},
                                        {"QLI_APP_DELTA", &R::qliAppDelta},
                                        {"EUR_APP_DELTA", &R::eurAppDelta},
                                        {"EUR_AVG_QLE", &R::eurAvgQle},
                                        {"QLI_PRODUCIBILI_BASE", &R::qliProducibiliBase},
                                        {"EUR_PRODUCIBILI_BASE", &R::eurProducibiliBase},
                                        {"QLI_PRODUCIBILI_SUPERO", &R::qliProducibiliSupero},
                                        {"EUR_PRODUCIBILI_SUPERO", &R::eurProducibiliSupero},
                                        {"QLI_PRODUCIBILI_TOT", &R::qliProducibiliTot},
                                        {"EUR_PRODUCIBILI_TOT", &R::eurProducibiliTot},
                                        {"NOTE", &R::note},
                                    });
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {TheTable().described()}; }

// Replace() opens its AtomicWork before calling this, so the hold, the removal and the inserts
// that follow belong to one unit of work.
void Clear(const rowtable::On& on) {
  // With no rows yet nothing else would make a second computer wait, and the
  // two fills would both stay, mixed.
  accsql::HoldAccountRow();
  // Has to follow the hold: the other way round, two fills could both remove the old rows before
  // either of them waits.
  TheTable().remove({}, {}, on);
}

struct Writer::Impl {
  // One inserter serves all rows of a Writer. The table it refers to is static, so it is there for
  // as long as the Writer lives.
  rowtable::Table<ReseAppoRow>::Inserter in{TheTable()};
};

Writer::Writer() : d_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because destroying the pointer to it needs the full type.
Writer::~Writer() = default;

void Writer::insert(const ReseAppoRow& r) { d_->in.insert(r); }

// An empty list leaves the removal as the only effect.
void Replace(const std::vector<ReseAppoRow>& rows, int account) {
  const rowtable::On on{.account = account};
  // Stands before Clear() so that the removal is covered too. An exception from the removal or
  // from an insert leaves the function before commit() is reached.
  AtomicWork work;
  Clear(on);
  // Each row is a copy, so whatever the insert might set in it does not reach the caller's list.
  for (ReseAppoRow r : rows) TheTable().insert(r, on);
  work.commit();
}

}  // namespace reseapporows
