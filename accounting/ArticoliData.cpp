/*
 * Saves what the articles tab collects and brings stored document lines into step with an
 * article's warehouse flag. Both writing functions do their reads and writes inside one AtomicWork
 * and commit last, so an exception on the way leaves before the commit. The rows themselves are
 * written by articolirows and documentrows; this code decides which rows and with what values.
 */
#include "ArticoliData.h"

#include "AccountSql.h"
#include "ArticoliRows.h"
#include "ArticoliRules.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "DocumentRows.h"
#include "Messages.h"
#include "VCLEdit.h"

using plat::DbQuery;

namespace conta {

namespace {
// Trimmed; null when empty.
QString TextOrNull(const QString& s) {
  const QString t = s.trimmed();
  return t.isEmpty() ? QString() : t;
}

// field goes into the statement as text, so it must be a column name fixed in the code; value is
// bound. With duplicates the lowest ID wins, and 0 means none, matching ArticleRow's mark for an
// article not stored yet.
int FindArticolo(const QString& field, const QString& value) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q, "SELECT FIRST 1 ID FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT AND " + field + " = :V ORDER BY ID",
                  {{"V", value}});
  q.Open();
  return q.IsEmpty() ? 0 : q.Fields(0).asInteger();
}
}  // namespace

int SalvaArticolo(const ArticoloDati& a, const QVariantMap* letto) {
  AtomicWork work;
  // The whole account is searched, not just the rows a filter shows, so a code
  // is never entered twice.
  int id = FindArticolo("CODICE", a.codice.trimmed());
  if (id == 0) id = FindArticolo("DESCRIZIONE", a.descrizione.trimmed());
  articolirows::ArticleRow r;
  // Update rewrites every column, so the row starts from the stored one: codiceFor and
  // descrizioneFor, which the tab does not supply, would otherwise be blanked.
  if (id != 0)
    if (std::optional<articolirows::ArticleRow> stored = articolirows::Find(id)) r = *stored;
  r.id = id;
  r.codice = a.codice.trimmed();
  r.descrizione = a.descrizione.trimmed();
  r.note = TextOrNull(a.note);
  r.prezzo = a.prezzo;
  r.costo = a.costo;
  r.giacenzaIniziale = a.giacenzaIniziale;
  r.um = a.um;
  bool ok = false;
  // "04" becomes 4 and "22" becomes 22; text that is not a number, such as "ESENTE", leaves the
  // rate unset.
  const double iva = a.iva.trimmed().toDouble(&ok);
  r.aliquotaIva = ok ? std::optional(iva) : std::nullopt;
  r.categoria = TextOrNull(a.categoria);
  r.abilitaMagazzino = FlagArticolo(a.magazzino, r.abilitaMagazzino);
  r.vediSuApp = FlagArticolo(a.app, r.vediSuApp);
  r.abilitaAtr = FlagArticolo(a.atr, r.abilitaAtr);
  if (id == 0)
    articolirows::Insert(r);
  else
    // What the tab read counts only for the article it showed.
    articolirows::Update(r, letto && letto->value("ID").toInt() == id ? letto : nullptr);
  work.commit();
  return r.id;
}

QStringList CategorieArticoli() {
  QStringList out;
  for (const accsql::Row& r : accsql::Rows("SELECT DISTINCT CATEGORIA FROM ARTICOLI WHERE ACCOUNT = :ACCOUNT"
                                           " AND CATEGORIA IS NOT NULL AND CATEGORIA <> ''"))
    out << r.value("CATEGORIA").toString();
  return out;
}

void AllineaCaricoScarico(int articolo, bool movimenta) {
  AtomicWork work;
  std::vector<documentrows::DocumentRow> changed;
  for (documentrows::DocumentRow& r : documentrows::ReadArticleRows(articolo)) {
    const QString azione = AzioneAllineata(r.tipoDoc, movimenta, r.azione);
    // Only lines whose action really changes are written again: a "DDT FOR" line already at "+
    // CARICO" is skipped when movimenta is true.
    if (azione == r.azione) continue;
    r.azione = azione;
    changed.push_back(std::move(r));
  }
  documentrows::Write(changed);
  work.commit();
}

bool ArticoloCancellabile(int articolo) {
  if (idBusyFitoFertiArt(QString::number(articolo), "ARTICOLO", true)) return false;
  if (articolo < 999) {
    plat::ShowMessage("Record non Modificabile");
    return false;
  }
  return true;
}

}  // namespace conta
