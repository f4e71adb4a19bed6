#include "AppLogin.h"

#include <QLineEdit>

#include "AccountSql.h"
#include "AtomicWork.h"

#include "CFP.h"
#include "DBData.h"
#include "Guard.h"
#include "Messages.h"
#include "RecordEditor.h"

#include <optional>

using plat::DbConnection;
using plat::DbError;
using plat::DbQuery;
using plat::DbTransaction;

bool AppUserActive(const QDate& suspension, const QDate& today) { return !suspension.isValid() || suspension > today; }

namespace {

// The transaction of one connection for the length of the login: started when
// idle, otherwise a savepoint of ours inside the caller's work.
class TxScope {
 public:
  explicit TxScope(DbTransaction& tr) : tr_(tr) {
    if (tr_.Active()) {
      static unsigned counter = 0;
      savepoint_ = QStringLiteral("SOLV_APP_LOGIN_%1").arg(++counter);
      exec("SAVEPOINT " + savepoint_);
    } else {
      tr_.StartTransaction();
    }
  }
  ~TxScope() {
    if (!done_) undo();
  }
  // A failed commit leaves the scope to roll back.
  void commit() {
    if (savepoint_.isEmpty())
      tr_.Commit();
    else
      exec("RELEASE SAVEPOINT " + savepoint_);
    done_ = true;
  }
  void undo() noexcept {
    done_ = true;
    try {
      if (savepoint_.isEmpty())
        tr_.Rollback();
      else if (tr_.Active())
        exec("ROLLBACK TO SAVEPOINT " + savepoint_);
    } catch (...) {
    }
  }

 private:
  void exec(const QString& sql) {
    DbQuery q(tr_.connection(), nullptr);
    q.setSQL(sql);
    q.ExecSQL();
  }
  DbTransaction& tr_;
  QString savepoint_;
  bool done_ = false;
};

int run(DbConnection& c, const QString& sql, const QVariantMap& params) {
  DbQuery q(&c, nullptr);
  q.setSQL(sql);
  for (auto it = params.begin(); it != params.end(); ++it)
    if (q.hasParam(it.key())) q.ParamByName(it.key()).value = it.value();
  q.ExecSQL();
  return q.RowsAffected();
}

QVariant scalar(DbConnection& c, const QString& sql, const QVariantMap& params) {
  DbQuery q(&c, nullptr);
  q.setSQL(sql);
  for (auto it = params.begin(); it != params.end(); ++it)
    if (q.hasParam(it.key())) q.ParamByName(it.key()).value = it.value();
  q.Open();
  return q.IsEmpty() ? QVariant() : q.Fields(0).value();
}

// Only the values the statement names: one set of values serves statements
// of different columns.
QVariantMap named(const QString& sql, const QVariantMap& params) {
  DbQuery q;
  q.setSQL(sql);
  QVariantMap out;
  for (auto it = params.begin(); it != params.end(); ++it)
    if (q.hasParam(it.key())) out.insert(it.key(), it.value());
  return out;
}

QString NameInUseMessage(const QString& name) {
  return "Nome Utente NON UTILIZZABILE. \r\n" + name + "\r\n" + " già in USO." + "\r\n";
}

QVariant textOrNull(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }

// One row as it stood, so that it can be put back; nothing when missing.
std::optional<QVariantMap> rowOf(DbConnection& c, const QString& table, const QString& where, const QVariantMap& params) {
  DbQuery q(&c, nullptr);
  q.setSQL("SELECT * FROM " + table + " WHERE " + where);
  for (auto it = params.begin(); it != params.end(); ++it)
    if (q.hasParam(it.key())) q.ParamByName(it.key()).value = it.value();
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  QVariantMap row;
  for (const QString& f : q.fieldNames()) row[f] = q.FieldByName(f).value();
  return row;
}

// A row's stored values set again on its ID (column names come from the
// table itself); the parameters go to p.
QString storedSets(const QVariantMap& old, QVariantMap& p) {
  QStringList sets;
  int i = 0;
  for (auto it = old.begin(); it != old.end(); ++it) {
    if (it.key() == "ID") continue;
    const QString param = QStringLiteral("V%1").arg(i++);
    sets << it.key() + " = :" + param;
    p[param] = it.value();
  }
  p["OLD_ID"] = old.value("ID");
  return sets.join(", ");
}

// The main database's rows of the login put back: deleted when they were
// new, otherwise their stored values again.
void restorePermesso(DbConnection& c, const std::optional<QVariantMap>& old, int userId) {
  if (!old) {
    accsql::Exec(c, MDBData->FDTransaction, "DELETE FROM PERMESSO WHERE ACCOUNT = :ACCOUNT AND UTENTE = :UTENTE",
                 {{"UTENTE", userId}});
    return;
  }
  QVariantMap p;
  accsql::Exec(c, MDBData->FDTransaction,
               "UPDATE PERMESSO SET " + storedSets(*old, p) + " WHERE ACCOUNT = :ACCOUNT AND ID = :OLD_ID", p);
}

void restoreUtente(DbConnection& c, const std::optional<QVariantMap>& old, int userId) {
  if (!old) {
    run(c, "DELETE FROM UTENTE WHERE ID = :ID", {{"ID", userId}});
    return;
  }
  QVariantMap p;
  run(c, "UPDATE UTENTE SET " + storedSets(*old, p) + " WHERE ID = :OLD_ID", p);
}
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// The access row (ACCOUNT, UTENTE) of one database: edited, or inserted when missing.
void writePermesso(DbConnection& c, DbTransaction& tr, int userId, const AppLoginData& d) {
  const QVariantMap p{{"UTENTE", userId},
                      {"DA", dateOrNull(d.dataAttivazione)},
                      {"DS", dateOrNull(d.dataSospensione)},
                      {"ATTIVO", d.attivo ? 1 : 0}};
  if (accsql::Exec(c, tr,
                   "UPDATE PERMESSO SET DATA_ATTIVAZIONE = :DA, DATA_SOSPENSIONE = :DS, ATTIVO = :ATTIVO"
                   " WHERE ACCOUNT = :ACCOUNT AND UTENTE = :UTENTE",
                   p) == 0)
    accsql::Exec(c, tr,
                 "INSERT INTO PERMESSO (ACCOUNT, UTENTE, DATA_ATTIVAZIONE, DATA_SOSPENSIONE, ATTIVO)"
                 " VALUES (:ACCOUNT, :UTENTE, :DA, :DS, :ATTIVO)",
                 p);
}

}  // namespace

int aggiornaUtenteAPP(const AppLoginData& d) {
  if (d.userName.trimmed().isEmpty() || d.password.isEmpty() || d.companyId == 0) {
    plat::ShowMessage("Non è stato possibile ABILITARE \r\nL'APP per l'Operatore " + d.owner +
                      "Perchè non è stata inserita la" + "\r\n" + "MAIL, AZIENDA o la PASSWORD.");
    return 0;
  }
  DbConnection& acc = MDBData->FDConnACCOUNTDB;
  DbConnection& mainDb = MDBData->FDConnection;
  const QVariantMap values{{"EMAIL", d.userName},
                           {"PASSWD", d.password},
                           {"NOME", textOrNull(d.nome)},
                           {"NOME_BREVE", textOrNull(d.nomeBreve)},
                           {"INDIRIZZO", textOrNull(d.indirizzo)},
                           {"CAP", textOrNull(d.cap)},
                           {"LOCALITA", textOrNull(d.localita)},
                           {"PROVINCIA", textOrNull(d.provincia)},
                           {"TELEFONO", textOrNull(d.telefono)},
                           {"ATTIVO", d.attivo ? 1 : 0},
                           {"AZIENDA", d.companyId},
                           {"TIPO_UTENTE", d.tipoUtente},
                           {"DA", dateOrNull(d.dataAttivazione)},
                           {"DS", dateOrNull(d.dataSospensione)},
                           {"AM", dateOrNull(d.abilitaMeteo)},
                           {"AA", dateOrNull(d.abilitaAlert)}};
  // Which write failed decides the message.
  enum class Step { AccountsUser, MainUser, Permission } step = Step::AccountsUser;
  try {
    // Both transactions first: a failure anywhere undoes both databases.
    TxScope trMain(MDBData->FDTransaction);
    TxScope trAcc(MDBData->FDTransACCOUNTDB);
    QVariantMap p = values;

    // Accounts database user: the stored one when it still exists, else a new
    // one whose id then links every row.
    int userId = 0;
    const int stored = d.userId.isNull() ? 0 : d.userId.toInt();
    // Only a user of this account (its permission or one of its companies' logins):
    // a stale or foreign id must never overwrite another account's user.
    if (stored > 0 &&
        accsql::Scalar(acc, MDBData->FDTransACCOUNTDB,
                       "SELECT COUNT(*) FROM UTENTE u WHERE u.ID = :ID AND (EXISTS (SELECT 1 FROM PERMESSO p"
                       " WHERE p.UTENTE = u.ID AND p.ACCOUNT = :ACCOUNT) OR EXISTS (SELECT 1 FROM AZIENDA a"
                       " WHERE a.ACCOUNT = :ACCOUNT AND a.ID_UTENTE_ACC_APP = u.ID))",
                       {{"ID", stored}})
                .toInt() > 0)
      userId = stored;
    // Checked here whatever filled the name (the e-mail, "ABILITA APP" or
    // typing); names that differ only in letter case are one name.
    if (!scalar(acc,
                "SELECT FIRST 1 ID FROM UTENTE WHERE UPPER(EMAIL) = UPPER(CAST(:EMAIL AS VARCHAR(100)))"
                " AND ID <> :ID",
                {{"EMAIL", d.userName}, {"ID", userId}})
             .isNull()) {
      plat::ShowMessage(NameInUseMessage(d.userName) + "L'accesso all'APP non è stato salvato.");
      return 0;
    }
    // An operator's town is the operator's, cleared with it; a company login has none and keeps its own.
    const QString townSet = d.operatorFields || !d.localita.isEmpty() ? QStringLiteral(", LOCALITA = :LOCALITA") : QString();
    const QString accSet =
        QStringLiteral("EMAIL = :EMAIL, PASSWD = :PASSWD, NOME = :NOME, NOME_BREVE = :NOME_BREVE, INDIRIZZO = :INDIRIZZO,"
                       " CAP = :CAP, PROVINCIA = :PROVINCIA, TELEFONO = :TELEFONO, ATTIVO = :ATTIVO, TIPO_UTENTE = :TIPO_UTENTE") +
        (d.operatorFields ? ", AZIENDA = :AZIENDA, ABILITA_METEO = :AM, ABILITA_ALERT = :AA" : "");
    if (userId > 0) {
      p["ID"] = userId;
      run(acc, "UPDATE UTENTE SET " + accSet + townSet + " WHERE ID = :ID",
          p);
    } else {
      userId = scalar(acc, "SELECT GEN_ID(GEN_UTENTE_ID, 1) FROM RDB$DATABASE", {}).toInt();
      p["ID"] = userId;
      run(acc,
          QStringLiteral("INSERT INTO UTENTE (ID, EMAIL, PASSWD, NOME, NOME_BREVE, INDIRIZZO, CAP, LOCALITA, PROVINCIA,"
                         " TELEFONO, ATTIVO, TIPO_UTENTE") +
              (d.operatorFields ? ", AZIENDA, ABILITA_METEO, ABILITA_ALERT" : "") +
              ") VALUES (:ID, :EMAIL, :PASSWD, :NOME, :NOME_BREVE, :INDIRIZZO, :CAP, :LOCALITA, :PROVINCIA,"
              " :TELEFONO, :ATTIVO, :TIPO_UTENTE" +
              (d.operatorFields ? ", :AZIENDA, :AM, :AA" : "") + ")",
          p);
    }
    step = Step::MainUser;
    // The main rows as they stood, to put back should the accounts commit fail.
    const QVariantMap permKey{{"UTENTE", userId}};
    const auto oldUser = rowOf(mainDb, "UTENTE", "ID = :ID", {{"ID", userId}});
    std::optional<QVariantMap> oldPerm;
    if (const auto rows = accsql::Rows(mainDb, MDBData->FDTransaction,
                                       "SELECT * FROM PERMESSO WHERE ACCOUNT = :ACCOUNT AND UTENTE = :UTENTE", permKey);
        !rows.empty())
      oldPerm = rows.front();

    // Main database user with the same id; another account's row is never touched.
    const QString mainSet =
        "EMAIL = :EMAIL, UTENTE_APP = :EMAIL, PASSWD = :PASSWD, NOME = :NOME, NOME_BREVE = :NOME_BREVE,"
        " INDIRIZZO = :INDIRIZZO, CAP = :CAP, PROVINCIA = :PROVINCIA, TELEFONO = :TELEFONO, ATTIVO = :ATTIVO,"
        " DATA_ATTIVAZIONE_APP = :DA, DATA_SOSPENSIONE_APP = :DS, AZIENDA = :AZIENDA, ID_UTENTE_ACC_APP = :ID,"
        " TIPO_UTENTE = :TIPO_UTENTE" +
        QString(d.operatorFields ? ", ABILITA_METEO = :AM, ABILITA_ALERT = :AA" : "");
    const QString mainUpdate =
        "UPDATE UTENTE SET " + mainSet + townSet + " WHERE ID = :ID AND (ACCOUNT = :ACCOUNT OR ACCOUNT IS NULL)";
    if (accsql::Exec(mainDb, MDBData->FDTransaction, mainUpdate, named(mainUpdate, p)) == 0) {
      const QString mainInsert =
          "INSERT INTO UTENTE (ID, ACCOUNT, EMAIL, UTENTE_APP, PASSWD, NOME, NOME_BREVE, INDIRIZZO, CAP, LOCALITA,"
          " PROVINCIA, TELEFONO, ATTIVO, DATA_ATTIVAZIONE_APP, DATA_SOSPENSIONE_APP, AZIENDA, ID_UTENTE_ACC_APP,"
          " TIPO_UTENTE" +
          QString(d.operatorFields ? ", ABILITA_METEO, ABILITA_ALERT" : "") +
          ") VALUES (:ID, :ACCOUNT, :EMAIL, :EMAIL, :PASSWD, :NOME, :NOME_BREVE, :INDIRIZZO, :CAP,"
          " :LOCALITA, :PROVINCIA, :TELEFONO, :ATTIVO, :DA, :DS, :AZIENDA, :ID, :TIPO_UTENTE" +
          QString(d.operatorFields ? ", :AM, :AA" : "") + ")";
      accsql::Exec(mainDb, MDBData->FDTransaction, mainInsert, named(mainInsert, p));
    }

    step = Step::Permission;
    writePermesso(acc, MDBData->FDTransACCOUNTDB, userId, d);
    writePermesso(mainDb, MDBData->FDTransaction, userId, d);

    trMain.commit();
    try {
      trAcc.commit();
    } catch (const DbError&) {
      // Neither database may keep half a login.
      Guard([&] {
        AtomicWork undo;
        restorePermesso(mainDb, oldPerm, userId);
        restoreUtente(mainDb, oldUser, userId);
        undo.commit();
      });
      throw;
    }
    return userId;
  } catch (const DbError& e) {
    switch (step) {
      case Step::AccountsUser:
        plat::ShowMessage("Errore inserimento Utente APP.\r\n" + e.text());
        break;
      case Step::Permission:
        plat::ShowMessage("Errore ACCESSO APP \r\n" + e.text());
        break;
      default:
        plat::ShowMessage("Errore " + e.text());
    }
    return 0;
  }
}

void CheckAppUserName(QLineEdit* e, QString& onEnter) {
  const QString name = e->text().trimmed();
  if (name.isEmpty() || name == onEnter.trimmed()) return;
  bool used = false;
  if (!RecordEditor::Guard([&] { used = EsisteUserNameUtente(name); })) return;
  if (used) {
    plat::ShowMessage(NameInUseMessage(name));
    e->clear();
  }
  onEnter = e->text();
}

void CheckAppPassword(QLineEdit* e) {
  if (e->text().size() >= 8) return;
  plat::ShowMessage(
      "La lunghezza minima della password è di 8 caratteri.\r\nSi consiglia di usare almeno un carattere speciale "
      "(es. @ / # <> *)");
  e->clear();
}
