/*
 * Copies crop types, products with their per-crop rules and planned treatments from the current
 * account into the main database of another account of the same supervisor. The two commands at
 * the end ask for confirmation, let checkAssociazioniesportaFITO choose the target and connect
 * FDConnection2, then open a CopiaIntera and run the steps. Target rows are found through trova by
 * keys such as the registration number, because ids differ between databases; crops therefore go
 * first, then products and rules, then planned treatments. All steps write in FDTransaction2:
 * under a command nothing is kept unless the last one succeeds, while a step called alone commits
 * its own work.
 */
#include "QdcEsporta.h"

#include <QLabel>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "DbQuery.h"
#include "FitofarmaciRows.h"
#include "Guard.h"
#include "Installation.h"
#include "Messages.h"
#include "Modules.h"
#include "RegistryEdit.h"
#include "RowTable.h"
#include "Startup.h"
#include "TreatmentRows.h"

using plat::DbError;
using plat::DbQuery;

// ---------------------------------------------------------------- rules

QStringList EsportaElenco(const QList<AccountAssociato>& associati, int corrente) {
  // The number must come first and be followed by a hyphen: checkAssociazioniesportaFITO cuts the
  // first entry at its first hyphen to prefill the prompt, so "1001-Prova" offers "1001". When the
  // current account is the only one associated the list is empty, and that stops the copy.
  QStringList out;
  for (const AccountAssociato& a : associati)
    if (a.account != corrente) out << QString::number(a.account) + "-" + a.nome;
  return out;
}

int EsportaAccountScelto(const QString& digitato, const QList<AccountAssociato>& associati, int corrente) {
  static const QRegularExpression soloCifre("^[0-9]+$");
  // Only plain digits reach toInt, so "1001-Prova" gives 0 here; a number too large for int
  // becomes 0 in toInt and gives 0 too. With 1000 as current account and 1001 associated, "1001"
  // gives 1001 while "1000" and "1002" give 0.
  if (!soloCifre.match(digitato).hasMatch()) return 0;
  const int n = digitato.toInt();
  if (n == corrente) return 0;
  for (const AccountAssociato& a : associati)
    if (a.account == n) return n;
  return 0;
}

QString EsportaProblemiTrattamento(const QString& modello, int righeProgrammate) {
  // Problems are added up rather than stopping at the first, so a wrong model and an empty list
  // are told together. The name is checked only when the model has an id: "0001 - BIO" passes, an
  // empty combo reports just the missing model. The comparison is case-sensitive.
  QString p;
  if (reg::ItemId(modello) == 0) {
    p += "- Modello che si vuole Copiare\r\n";
  } else {
    const QString nome = reg::ItemName(modello).trimmed();
    if (nome != "CONVENZIONALE" && nome != "BUFFER" && nome != "SQNPI" && nome != "BIO")
      p += QString("- Le Azienda selezionabili sono:\r\n") + "   - CONVENZIONALE\r\n" + "   - BUFFER\r\n" +
           "   - SQNPI\r\n" + "   - BIO\r\n";
  }
  if (righeProgrammate == 0) p += "- Nessun Trattamento Programmato Inserito\r\n";
  return p;
}

const CopiedColumns& EsportaColonneProgrammato() {
  // Built at the first call and kept until the program ends, so the returned reference stays
  // valid. EsportaProgrammato copies only what the first list names: a column added to the planned
  // row does not travel until it is put there.
  static const CopiedColumns c{
      "TRATTAMENTI_PROG",
      {"DATA", "AZIENDA_ID", "AZIENDA", "QTA_HA", "QTA_TOT", "SUPERFICIE", "PERC_FITO_EROGATA", "ACQUA_HA_EROGATA",
       "AVVERSITA", "VEGETAZIONE", "NOTE", "MESE", "ORE_LAVORO", "LUNGHEZZA_FILARI", "VELOCITA", "PRINCIPIO_ATTIVO",
       "GR_RAME", "CTRL_RICHIESTI", "CTRL_NON_RICHIESTI", "CTRL_NON_VALUTABILI",
       // Translated into the target's own keys.
       "FITOFARMACO", "TIPO_COLTURA"},
      // The target's key, group and model, its places and workers, its costs,
      // its sheets; fertiliser rows are not copied at all.
      {"ID", "TP_T_RAGGRUPPAMENTO", "TIPO_TRATTAMENTO", "LUOGHI_IDS", "PODERI_IDS", "APPEZZAMENTI_IDS", "TUTTI_APZ",
       "TIPO_SUPERFICIE", "OPERATORI_IDS", "FERTILIZZANTE", "UM", "DOSE_HA_MAX", "CONDIZIONI_CLIMA",
       "AZIENDA_CHE_ESEGUE", "AZIENDA_CHE_SCARICA", "NOTE2", "COSTO_FITO_UM", "COSTO_TOTALE", "NOME", "FORNITORE",
       "DATA_ORDINE", "ATTIVO", "PDF_HA_ATR", "PDF_ATR_HA", "PDF_QTA_LUOGO"}};
  return c;
}

treatmentrows::PlannedTreatment EsportaProgrammato(const treatmentrows::PlannedTreatment& fonte, treatmentrows::PlannedTreatment destinazione,
                                           const std::function<int(int)>& fitoDestinazione,
                                           const std::function<treatmentrows::Int(int)>& colturaDestinazione) {
  // destinazione is a copy, and whatever is not assigned to it stays as the target had it. The two
  // keys are held back from the map because the source's numbers mean nothing in the target. Their
  // translators run only when the source has a key: a source row without a crop clears the crop of
  // the target's row.
  const QVariantMap valori = treatmentrows::ColumnValues(fonte);
  QVariantMap copiati;
  for (const QString& c : EsportaColonneProgrammato().carried)
    if (c != "FITOFARMACO" && c != "TIPO_COLTURA") copiati.insert(c, valori.value(c));
  treatmentrows::Assign(destinazione, copiati);
  destinazione.fitofarmaco = fonte.fitofarmaco ? treatmentrows::Int(fitoDestinazione(*fonte.fitofarmaco)) : std::nullopt;
  destinazione.tipoColtura = fonte.tipoColtura ? colturaDestinazione(*fonte.tipoColtura) : std::nullopt;
  return destinazione;
}

// ---------------------------------------------------------------- target

namespace {

// The columns sent to the target. ID and ACCOUNT are not among them: the id found in the target
// and the target account are passed separately. The source rows are read with SELECT *, so adding
// a name here is enough for valoriDi to pick it up.
const QStringList kColonneColture = {"NOME", "DISTANZA_PIANTE", "DISTANZA_FILARI", "DESCRIZIONE1", "DISTANZA1",
                                     "DESCRIZIONE2", "DISTANZA2", "DESCRIZIONE3", "DISTANZA3", "N_PIANTE_HA",
                                     "N_DESC1", "N_DESC2", "N_DESC3", "TRATTAMENTI", "TIPO_IMPIANTO",
                                     "HA_SESTO_IMP", "SUPERFICIE_CAT_VIT_NO", "ID_TIPO_COLTURA_COMUNE"};
const QStringList kColonneFito = {"CODICE", "DESCRIZIONE", "FORNITORE", "COSTO", "PRODUTTORE",
                                  "NUMERO_REGISTRAZIONE", "BIO_CONSENTITO", "SQNPI_CONSENTITO", "PRINCIPIO_ATTIVO",
                                  "UM_FITO", "STATO_AMMINISTRATIVO", "DATA_REVOCA", "SCADENZA_AUTORIZZAZIONE",
                                  "DATA_SMALTIMENTO_SCORTE", "INDICAZIONI_DI_PERICOLO_H", "ATTIVITA",
                                  "GR_PER_100G_DI_PRODOTTO", "GRAMMI_RAME_PER_100G_PRODOTTO", "ETICHETTA",
                                  "APPROVATO_DA_CONSORZIO", "NON_APPROVATO_DA_CONSORZIO", "AVVERSITA",
                                  "AVVERSITA_COLLATERALI"};
// TIPO_COLTURA is not listed because it holds the source's own key; esportaFITO adds it with the
// target's key.
const QStringList kColonneFitoTC = {"TIPO_COLTURA_ID_COMUNE", "UM_FITO", "FITO_NREG", "INTERVALLO_SICUREZZA",
                                    "TEMPO_DI_RIENTRO", "TEMPO_DI_COPERTURA", "NOTE_LIMITI_USO",
                                    "FASCE_DI_RISPETTO", "DOSE_HA_MIN", "DOSE_HA_MAX", "DOSE_HL_MAX",
                                    "N_MAX_INTERVENTI_ANNO", "QTA_MAX_ANNO_HA", "M_DA_CORPI_IDRICI",
                                    "MAX_CONSECUTIVI", "FINO_A_FASE", "DOPO_FASE", "FASE_DIVIETO", "AVVERSITA",
                                    "AVVERSITA_COLLATERALI"};

QString numero(int n) { return QString::number(n); }

void avanza(QLabel* progress, const QString& testo) {
  // The copy loops do not return to the event loop between rows, so repaint draws the label at
  // once; setText alone would show nothing until the end. A null label is accepted.
  if (progress) {
    progress->setText(testo);
    progress->repaint();
  }
}

// The associated accounts of the supervisor; throws plat::DbError.
QList<AccountAssociato> associati(const QString& supervisore) {
  QList<AccountAssociato> out;
  bool ok = false;
  const int id = supervisore.toInt(&ok);
  // A supervisor code that is not a number gives an empty list, which the caller reports as no
  // associated account.
  if (!ok) return out;
  // Accounts database: its tables carry no account condition.
  DbQuery q(&MDBData->FDConnACCOUNTDB, nullptr);
  q.setSQL(
      "SELECT ac.COD_ACCOUNT, ac.NOME_BREVE FROM ASSOCIAZIONI a JOIN ACCOUNT ac ON ac.COD_ACCOUNT = a.ACCOUNT_ID"
      " WHERE a.SUPERVISOR_ID = :SUPERVISOR ORDER BY ac.COD_ACCOUNT");
  q.ParamByName("SUPERVISOR").setAsInteger(id);
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) out << AccountAssociato{q.Fields(0).asInteger(), q.Fields(1).asString()};
  return out;
}

// Connects FDConnection2 to the target's main database as its row of the
// accounts database says; the database path on failure or when the row is
// missing, empty on success.
bool connettiDestinazione(int target, QString& percorso) {
  // Accounts database: the target's row, by its code.
  DbQuery q(&MDBData->FDConnACCOUNTDB, nullptr);
  q.setSQL("SELECT * FROM ACCOUNT WHERE COD_ACCOUNT = :ACCOUNT");
  q.ParamByName("ACCOUNT").setAsInteger(target);
  q.Open();
  if (q.IsEmpty()) {
    // Without a row there is no path to name, so the caller's message carries the account number
    // instead, as in "Non trovo il DB 1001".
    percorso = numero(target);
    return false;
  }
  AccountRow row;
  auto s = [&](const char* f) { return q.FieldByName(f).asString(); };
  row.codAccount = target;
  // A null PROTOCOL is passed as a null variant, not as empty text, so the two remain distinct in
  // the row.
  row.protocol = q.FieldByName("PROTOCOL").isNull() ? QVariant() : QVariant(s("PROTOCOL"));
  row.mainServer = s("DB_MAIN_SERVER");
  row.mainPath = s("DB_MAIN_PATH");
  row.mainUser = s("DB_MAIN_USERNAME");
  row.mainPassword = s("DB_MAIN_PASSWORD");
  row.port = s("PORTA_SERVER_DB");
  // Set before the attempt, so the caller can name the path whether the connection returns false
  // or throws.
  percorso = row.mainPath;
  plat::DbConnection& c = MDBData->FDConnection2;
  MDBData->FDTransaction2.reset();
  SetMainConnection(c, row, Installation());
  QString errore;
  return c.TryConnect(&errore);
}

// The copy started by a command: its steps write in one transaction of the
// target, committed when the last step is done, and their results are told then.
class CopiaIntera {
 public:
  CopiaIntera() : tr_(MDBData->FDTransaction2) {
    // Work still open on the target is rolled back first, or it would be committed together with
    // this copy. attiva_ is set last: if StartTransaction throws, the destructor does not run and
    // the pointer would be left on a dead object.
    if (tr_.Active()) tr_.Rollback();
    tr_.StartTransaction();
    attiva_ = this;
  }
  ~CopiaIntera() {
    attiva_ = nullptr;
    // Leaving without a successful commit undoes every step, also when a step returned early or
    // threw. An exception from Rollback is swallowed because one that escapes a destructor ends
    // the program.
    if (!fatto_) {
      try {
        tr_.Rollback();
      } catch (...) {
      }
    }
  }
  // Commits the whole copy; false (and told) when the target refuses it.
  bool commit(int target) {
    // fatto_ turns true only after Commit has returned, so a refused commit still reaches the
    // destructor's rollback. The steps' results wait until here because before the commit a
    // success could still be undone.
    if (!Guard([&] {
      tr_.Commit();
      fatto_ = true;
    }, "Errore nella copia \r\n", [&] {
      nullaCopiato(target);
    })) return false;
    plat::ShowMessage(esiti_.join("\r\n"));
    return true;
  }
  static void nullaCopiato(int target) {
    plat::ShowMessage("Nulla è stato copiato nell'Account " + numero(target) + ".");
  }
  static CopiaIntera* attiva() { return attiva_; }
  void esito(const QString& testo) { esiti_ << testo; }

 private:
  static inline CopiaIntera* attiva_ = nullptr;
  plat::DbTransaction& tr_;
  QStringList esiti_;
  bool fatto_ = false;
};

// A step's transaction on the target: all of it or nothing. Inside a whole
// copy the step writes in the copy's transaction.
class PassoDestinazione {
 public:
  PassoDestinazione() : tr_(MDBData->FDTransaction2), interno_(CopiaIntera::attiva() != nullptr) {
    // Inside a whole copy the step must not touch the transaction: restarting it when the products
    // begin would throw away the crops just written.
    if (interno_) return;
    if (tr_.Active()) tr_.Rollback();
    tr_.StartTransaction();
  }
  ~PassoDestinazione() {
    // A step that fails inside a whole copy leaves its partial rows in place; the command then
    // stops and the destructor of CopiaIntera undoes them.
    if (!fatto_ && !interno_) {
      try {
        tr_.Rollback();
      } catch (...) {
      }
    }
  }
  void commit() {
    if (!interno_) tr_.Commit();
    fatto_ = true;
  }

 private:
  plat::DbTransaction& tr_;
  bool interno_;
  bool fatto_ = false;
};

// A step's success: told at once, or with the whole copy once it is committed.
void esito(const QString& testo) {
  if (CopiaIntera* c = CopiaIntera::attiva())
    c->esito(testo);
  else
    plat::ShowMessage(testo);
}

// The id of the target row matching keys (null-safe), 0 when none.
int trova(const QString& tabella, int target, const QVariantMap& chiavi) {
  // Table and column names go into the text as they are, so they must be constants of the code;
  // values are bound. The map runs in key order: for a crop, K0 is ID_TIPO_COLTURA_COMUNE and K1
  // is NOME. With "=" a null key would match nothing, while IS NOT DISTINCT FROM finds the row
  // whose column is null. Among duplicates the lowest ID wins. Reading in FDTransaction2 shows the
  // rows this copy has already written.
  QString sql = "SELECT FIRST 1 ID FROM " + tabella + " WHERE ACCOUNT = :ACCOUNT";
  QVariantMap par;
  int i = 0;
  for (auto it = chiavi.cbegin(); it != chiavi.cend(); ++it, ++i) {
    sql += " AND " + it.key() + " IS NOT DISTINCT FROM :K" + numero(i);
    par.insert("K" + numero(i), it.value());
  }
  return accsql::Scalar(MDBData->FDConnection2, MDBData->FDTransaction2, target, sql + " ORDER BY ID", par).toInt();
}

QVariantMap valoriDi(const accsql::Row& r, const QStringList& colonne) {
  QVariantMap v;
  for (const QString& c : colonne)
    if (r.contains(c)) v.insert(c, r.value(c));
  return v;
}

// The target crop type with the same common crop type (and name when given).
QVariant colturaDestinazione(int target, const QVariant& comune, const QVariant& nome = {}) {
  QVariantMap chiavi{{"ID_TIPO_COLTURA_COMUNE", comune}};
  // Rules search by common type alone, and the lowest id is taken if several crops share it;
  // planned treatments add the name. No match gives a null variant rather than 0, so the crop
  // column is left null instead of pointing to a missing row.
  if (nome.isValid()) chiavi.insert("NOME", nome);
  const int id = trova("TIPO_COLTURA", target, chiavi);
  return id > 0 ? QVariant(id) : QVariant();
}

}  // namespace

int checkAssociazioniesportaFITO() {
  if (SupervisorID.isEmpty()) return 0;
  // Each later stage runs only while problema is empty, and the text is shown once at the end. An
  // empty supervisor code or a cancelled prompt returns 0 without that message.
  QString problema;
  QList<AccountAssociato> elenco;
  if (!Guard([&] { elenco = associati(SupervisorID); }, "COPIA NON POSSIBILE:\r\n")) return 0;
  const QStringList righe = EsportaElenco(elenco, AccountUtente);
  if (righe.isEmpty()) problema = "Nessun altro Account Associato al SUPERVISOR " + SupervisorID + "\r\n";
  int target = 0;
  if (problema.isEmpty()) {
    QString valore = righe.first().section('-', 0, 0);
    if (!plat::InputQuery("Copia Fito ",
                          "Inserire l'ID dell'Account dove vuoi esportare Fito \r\ne Lavorazioni Programmate\r\n"
                          "***NB Verranno importate anche le COLTURE E FORNITORI\r\n"
                          "Esempio: 1001-Accout Prova  scrivi 1001\r\nACCOUNT DISPONIBILI :\r\n\r\n" +
                              righe.join("\r\n"),
                          valore))
      return 0;
    // Trimmed here because EsportaAccountScelto refuses anything but digits, even a space around
    // the number.
    target = EsportaAccountScelto(valore.trimmed(), elenco, AccountUtente);
    if (target == 0) {
      problema = "L'Account " + valore + " non è associato al SUPERVISOR " + SupervisorID + "\r\n";
    } else {
      QString percorso;
      bool connesso = false;
      // A thrown DbError leaves connesso false, so it ends in the same message as a refused
      // connection.
      try {
        connesso = connettiDestinazione(target, percorso);
      } catch (const DbError&) {
      }
      if (!connesso) problema = "Non trovo il DB " + percorso + "\r\n";
    }
  }
  if (!problema.isEmpty()) {
    plat::ShowMessage("COPIA NON POSSIBILE:\r\n" + problema);
    return 0;
  }
  return target;
}

bool esportaCOLTURE(QLabel* progress, int target) {
  bool ok = false;
  int n = 0;
  try {
    const auto src = accsql::Rows("SELECT * FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME");
    n = int(src.size());
    // An empty source returns false, which makes both commands give up before the products.
    if (n == 0) {
      plat::ShowMessage("Nessuna Coltura nel DB di Partenza");
      return false;
    }
    // Declared inside the try: on a DbError it is destroyed, and a step run alone is rolled back,
    // before the catch shows its message. No transaction waits for the user to close the box.
    PassoDestinazione passo;
    int i = 0;
    for (const accsql::Row& r : src) {
      avanza(progress, "Colture " + numero(++i) + "/" + numero(n));
      // Name and common type together identify a crop, the same pair esportaTrProg looks up later.
      // If two source crops share both, the second finds the row written for the first. id is 0
      // when nothing matches.
      const int id = trova("TIPO_COLTURA", target,
                           {{"NOME", r.value("NOME")}, {"ID_TIPO_COLTURA_COMUNE", r.value("ID_TIPO_COLTURA_COMUNE")}});
      RunRecordCopy(kCopyCropType, {&MDBData->FDConnection2, &MDBData->FDTransaction2, target}, id,
                    valoriDi(r, kColonneColture));
    }
    passo.commit();
    ok = true;
  } catch (const DbError& e) {
    plat::ShowMessage("Errore inserimento Coltura \r\n" + e.text());
  }
  if (ok)
    esito("Esportate " + numero(n) + " Colture nell'Account " + numero(target) + " CON SUCCESSO");
  else
    plat::ShowMessage("Esportazione Colture NON EFFETTUATA nell'Account " + numero(target));
  return ok;
}

bool esportaFITO(QLabel* progress, int target) {
  int n = 0;
  try {
    const auto src = accsql::Rows("SELECT * FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT ORDER BY DESCRIZIONE");
    const int nf = int(src.size());
    if (nf == 0) {
      plat::ShowMessage("Nessun Fito nel DB di Partenza");
      return false;
    }
    // Products and rules are two separate steps. Run alone, the products are committed before the
    // rules begin; inside a whole copy both stay in its transaction.
    if (!Guard([&] {
      PassoDestinazione passo;
      int i = 0;
      for (const accsql::Row& r : src) {
        avanza(progress, "Fito " + numero(++i) + "/" + numero(nf));
        // The registration number identifies the product in the target; a different description
        // there does not prevent the match.
        const int id = trova("FITOFARMACI", target, {{"NUMERO_REGISTRAZIONE", r.value("NUMERO_REGISTRAZIONE")}});
        fitofarmacirows::CopyTo({&MDBData->FDConnection2, &MDBData->FDTransaction2, target}, id, valoriDi(r, kColonneFito));
      }
      passo.commit();
    }, "Errore inserimento Fito \r\n")) return false;
  } catch (const DbError& e) {
    plat::ShowMessage("Errore inserimento Fito \r\n" + e.text());
    return false;
  }
  bool ok = false;
  try {
    const auto src = accsql::Rows("SELECT * FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY ID");
    n = int(src.size());
    if (n == 0) {
      plat::ShowMessage("Nessun Fito Coltura nel DB di Partenza");
      return false;
    }
    PassoDestinazione passo;
    int i = 0;
    for (const accsql::Row& r : src) {
      avanza(progress, "Fito TC " + numero(++i) + "/" + numero(n));
      const QVariant comune = r.value("TIPO_COLTURA_ID_COMUNE");
      // A rule is matched by registration number and common crop type, two values that do not
      // depend on the ids of either database.
      const int id =
          trova("FITO_COLTURA", target, {{"FITO_NREG", r.value("FITO_NREG")}, {"TIPO_COLTURA_ID_COMUNE", comune}});
      QVariantMap v = valoriDi(r, kColonneFitoTC);
      // A rule whose common crop type the target lacks gets no crop type.
      v.insert("TIPO_COLTURA", comune.isNull() ? QVariant() : colturaDestinazione(target, comune));
      fitofarmacirows::CopyRuleTo({&MDBData->FDConnection2, &MDBData->FDTransaction2, target}, id, v);
    }
    passo.commit();
    ok = true;
  } catch (const DbError& e) {
    plat::ShowMessage("Errore inserimento Fito Coltura \r\n" + e.text());
  }
  if (ok)
    esito("Esportati " + numero(n) + " Fito nell'Account " + numero(target) + " CON SUCCESSO");
  else
    plat::ShowMessage("Esportazione Fito NON EFFETTUATA nell'Account " + numero(target));
  return ok;
}

bool esportaTrProg(QLabel* progress, int target, DbQuery& programmati) {
  if (!programmati.Active() || programmati.IsEmpty()) {
    plat::ShowMessage("Nessun Trattamento Programmato nel DB di Partenza");
    return false;
  }
  // The ids of the rows the list shows now.
  QList<int> ids;
  // Walking the list moves the cursor of the query passed in, so the position is noted and put
  // back afterwards.
  const int pos = programmati.RecNo();
  for (programmati.First(); !programmati.Eof(); programmati.Next()) ids << programmati.FieldByName("ID").asInteger();
  if (pos > 0) programmati.setRecNo(pos);
  bool ok = false;
  int copiati = 0;
  try {
    PassoDestinazione passo;
    int i = 0;
    for (int idSorgente : ids) {
      avanza(progress, "TP " + numero(++i) + "/" + numero(ids.size()));
      // Each row is read again by its id, so one deleted after the list was loaded comes back
      // empty and is skipped.
      const std::optional<treatmentrows::PlannedTreatment> p = treatmentrows::ReadPlanned(idSorgente);
      // Fertiliser rows are not copied: the copy carries products only.
      if (!p || !p->fitofarmaco) continue;
      const auto fonte = accsql::Rows(
          "SELECT fi.NUMERO_REGISTRAZIONE AS NREG, fi.DESCRIZIONE AS DESCR, tc.NOME AS TC_NOME,"
          " tc.ID_TIPO_COLTURA_COMUNE AS TC_COMUNE FROM TRATTAMENTI_PROG p"
          " LEFT JOIN FITOFARMACI fi ON fi.ID = p.FITOFARMACO AND fi.ACCOUNT = p.ACCOUNT"
          " LEFT JOIN TIPO_COLTURA tc ON tc.ID = p.TIPO_COLTURA AND tc.ACCOUNT = p.ACCOUNT"
          " WHERE p.ACCOUNT = :ACCOUNT AND p.ID = :ID",
          {{"ID", idSorgente}});
      const accsql::Row f = fonte.empty() ? accsql::Row() : fonte.front();
      const int fito = trova("FITOFARMACI", target, {{"NUMERO_REGISTRAZIONE", f.value("NREG")}});
      // A missing product is an error and not a skipped row: the exception undoes the whole step.
      // A missing crop, instead, only leaves the target row without one.
      if (fito == 0)
        throw DbError("Prodotto " + f.value("DESCR").toString() + " (N.Reg. " + f.value("NREG").toString() +
                      ") non presente nell'Account " + numero(target));
      const QVariant coltura =
          p->tipoColtura ? colturaDestinazione(target, f.value("TC_COMUNE"), f.value("TC_NOME")) : QVariant();
      const QVariant data = p->data ? QVariant(*p->data) : QVariant();
      const QVariant aziendaId = p->aziendaId ? QVariant(*p->aziendaId) : QVariant();
      // Date, company, product and crop identify the planned row, so exporting twice finds the
      // first copy instead of adding another. Missing values are passed as null and match only
      // null columns.
      const int id = trova("TRATTAMENTI_PROG", target,
                           {{"DATA", data}, {"AZIENDA_ID", aziendaId}, {"FITOFARMACO", fito}, {"TIPO_COLTURA", coltura}});
      // The target's own row keeps what the copy does not carry.
      const treatmentrows::On on{&MDBData->FDConnection2, &MDBData->FDTransaction2, target};
      treatmentrows::PlannedTreatment t;
      if (id > 0) t = treatmentrows::ReadPlanned(id, on).value_or(treatmentrows::PlannedTreatment{});
      t.id = id;
      // The translators ignore the source key they receive, because both target keys were already
      // found above for this row.
      t = EsportaProgrammato(*p, t, [fito](int) { return fito; }, [&coltura](int) {
        return coltura.isNull() ? treatmentrows::Int() : treatmentrows::Int(coltura.toInt());
      });
      treatmentrows::Write(t, on);
      // Counts only rows written: from a list of 5 with 2 fertiliser rows the label reaches "TP
      // 5/5" but the final message says 3.
      ++copiati;
    }
    passo.commit();
    ok = true;
  } catch (const DbError& e) {
    plat::ShowMessage("Errore inserimento Trattamento \r\n" + e.text());
  }
  if (ok)
    esito("Esportati " + numero(copiati) + " Trattamenti Programmati nell'Account " + numero(target) + " CON SUCCESSO");
  else
    plat::ShowMessage("Esportazione Trattamenti Programmati NON EFFETTUATA nell'Account " + numero(target));
  return ok;
}

// ---------------------------------------------------------------- commands

void EsportaFito(QLabel* progress) {
  const QString domanda = "Sei SICURO di voler ESPORTARE\r\nI Fitofarmaci\r\ndell'Account " + numero(AccountUtente) +
                          "?" + "\r\n" + "\r\n" + "***NB Verranno Esportati anche " + "\r\n" + "LE COLTURE" + "\r\n" +
                          "\r\n" + "FORNITORI e PREZZI DOVRANNO " + "\r\n" + "ESSERE AGGIORNATI MANUALMENTE ";
  if (plat::MessageDlg(domanda, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  const int target = checkAssociazioniesportaFITO();
  if (target == 0) return;
  // Created only after the target is connected, since it starts a transaction there at once, and
  // before the first step, which looks for it to know that it must not commit.
  CopiaIntera copia;
  if (esportaCOLTURE(progress, target) && esportaFITO(progress, target))
    copia.commit(target);
  else
    CopiaIntera::nullaCopiato(target);
}

void EsportaTrattamento(QLabel* progress, const QString& modello, DbQuery& programmati) {
  // A closed list counts as 0 rows, so it is reported like an empty one before any question is
  // asked.
  const int righe = programmati.Active() ? programmati.RecordCount() : 0;
  const QString problemi = EsportaProblemiTrattamento(modello, righe);
  if (!problemi.isEmpty()) {
    plat::ShowMessage("Ci sono alcune informazioni mancanti o errate\r\n" + problemi);
    return;
  }
  const QString domanda = "Sei SICURO di voler ESPORTARE\r\nLe Lavorazioni Programmate\r\ndel Modello " +
                          modello.toUpper() + "?" + "\r\n" + "\r\n" + "***NB Verranno Esportati anche " + "\r\n" +
                          "I FITOFARMACI E LE COLTURE" + "\r\n" + "\r\n" + "FORNITORI e PREZZI DOVRANNO " + "\r\n" +
                          "ESSERE AGIORNATI MANUALMENTE ";
  if (plat::MessageDlg(domanda, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return;
  const int target = checkAssociazioniesportaFITO();
  if (target == 0) return;
  CopiaIntera copia;
  // The order is binding: rules need the target's crop ids, and planned treatments need both crops
  // and products. && stops at the first step that fails, after that step has told its own error.
  if (esportaCOLTURE(progress, target) && esportaFITO(progress, target) && esportaTrProg(progress, target, programmati))
    copia.commit(target);
  else
    CopiaIntera::nullaCopiato(target);
}
