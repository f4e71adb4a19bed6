#include "Prodotti.h"

#include <QStringList>

#include "CFP.h"
#include "DBData.h"

using plat::DbQuery;

namespace {

// Columns the account's card takes from the common list (account name = common name).
const QStringList kFitoCols = {"DESCRIZIONE", "PRODUTTORE", "PRINCIPIO_ATTIVO", "GR_PER_100G_DI_PRODOTTO",
                               "GRAMMI_RAME_PER_100G_PRODOTTO", "ATTIVITA", "STATO_AMMINISTRATIVO",
                               "SCADENZA_AUTORIZZAZIONE", "DATA_SMALTIMENTO_SCORTE", "BIO_CONSENTITO",
                               "SQNPI_CONSENTITO", "INDICAZIONI_DI_PERICOLO", "INDICAZIONI_DI_PERICOLO_H",
                               "FASCE_DI_RISPETTO", "M_DA_CORPI_IDRICI", "ETICHETTA", "APPROVATO_DA_CONSORZIO",
                               "NON_APPROVATO_DA_CONSORZIO", "AVVERSITA", "AVVERSITA_COLLATERALI", "UM_FITO"};
const QStringList kRuleCols = {"INTERVALLO_SICUREZZA", "TEMPO_DI_RIENTRO", "TEMPO_DI_COPERTURA", "DOSE_HA_MIN",
                               "DOSE_HA_MAX", "DOSE_HL_MAX", "QTA_MAX_ANNO_HA", "N_MAX_INTERVENTI_ANNO",
                               "MAX_CONSECUTIVI", "FINO_A_FASE", "DOPO_FASE", "FASE_DIVIETO", "NOTE_LIMITI_USO",
                               "FASCE_DI_RISPETTO", "AVVERSITA", "AVVERSITA_COLLATERALI", "UM_FITO",
                               "INDICAZIONI_DI_PERICOLO_H", "M_DA_CORPI_IDRICI", "FASE_UTILIZZO", "MOA",
                               "UTILIZZO", "GRUPPO_CHIMICO", "NOTE"};

DbQuery* mainQ(DbQuery& q, const QString& sql) {
  q.setConnection(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL(sql);
  if (q.hasParam("ACCOUNT")) q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  return &q;
}

QVariant commonCrop(int tipoColtura) {
  DbQuery q;
  mainQ(q, "SELECT ID_TIPO_COLTURA_COMUNE FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ID").setAsInteger(tipoColtura);
  q.Open();
  return q.IsEmpty() ? QVariant() : q.FieldByName("ID_TIPO_COLTURA_COMUNE").value();
}

void commit() {
  plat::DbTransaction& t = MDBData->FDTransaction;
  if (!t.Active()) t.StartTransaction();
  t.Commit();
}

}  // namespace

bool FitoComuneUtilizzabile(const QDate& scadenza, const QDate& revoca, const QDate& smaltimento, const QDate& oggi) {
  if (!scadenza.isValid() || scadenza <= oggi) return false;
  if (!revoca.isValid() || revoca > oggi) return true;
  // A revoked product without a disposal period is no longer usable.
  return smaltimento.isValid() && smaltimento > oggi;
}

QList<int> FitoComuniUtilizzabili(const QDate& oggi) {
  DbQuery q(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI);
  q.setSQL(
      "SELECT DISTINCT NUMERO_REGISTRAZIONE FROM FITOFARMACI WHERE SCADENZA_AUTORIZZAZIONE > :OGGI"
      " AND (DATA_DECORRENZA_REVOCA IS NULL OR DATA_DECORRENZA_REVOCA > :OGGI"
      " OR DATA_SMALTIMENTO_SCORTE > :OGGI) ORDER BY NUMERO_REGISTRAZIONE");
  q.ParamByName("OGGI").setAsDate(oggi);
  q.Open();
  QList<int> out;
  for (q.First(); !q.Eof(); q.Next()) out << q.Fields(0).asInteger();
  return out;
}

QList<int> RegoleComuniFito(int nreg, int tipoColtura) {
  const QVariant comune = commonCrop(tipoColtura);
  if (comune.isNull() || comune.toString().trimmed().isEmpty()) return {};
  DbQuery q(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI);
  q.setSQL("SELECT ID FROM FITO_COLTURA WHERE FITO_NREG = :NREG AND TIPO_COLTURA_ID_COMUNE = :TC ORDER BY ID");
  q.ParamByName("NREG").setAsInteger(nreg);
  q.ParamByName("TC").setValue(comune.toInt());
  q.Open();
  QList<int> out;
  for (q.First(); !q.Eof(); q.Next()) out << q.Fields(0).asInteger();
  return out;
}

int CopiaFitoDaComune(int nreg, int tipoColtura) {
  DbQuery com(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI);
  com.setSQL("SELECT FIRST 1 f.*, f.DATA_DECORRENZA_REVOCA AS DATA_REVOCA FROM FITOFARMACI f"
             " WHERE f.NUMERO_REGISTRAZIONE = :NREG ORDER BY f.ID");
  com.ParamByName("NREG").setAsInteger(nreg);
  com.Open();
  if (com.IsEmpty()) return 0;

  DbQuery q;
  mainQ(q, "SELECT FIRST 1 ID FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND NUMERO_REGISTRAZIONE = :NREG ORDER BY ID");
  q.ParamByName("NREG").setAsInteger(nreg);
  q.Open();
  int id = q.IsEmpty() ? 0 : q.FieldByName("ID").asInteger();
  if (id == 0) {
    q.Close();
    mainQ(q, "SELECT GEN_ID(GEN_FITOFARMACI_ID, 1) AS ID FROM RDB$DATABASE");
    q.Open();
    id = q.FieldByName("ID").asInteger();
    QStringList cols = kFitoCols, marks;
    cols << "DATA_REVOCA";
    for (const QString& c : cols) marks << ":" + c;
    DbQuery ins;
    mainQ(ins, "INSERT INTO FITOFARMACI (ID, ACCOUNT, CODICE, NUMERO_REGISTRAZIONE, PERC_RICARICO, GIACENZA_INIZIALE, " +
                   cols.join(", ") + ") VALUES (:ID, :ACCOUNT, :CODICE, :NREG, 10, 0, " + marks.join(", ") + ")");
    ins.ParamByName("ID").setAsInteger(id);
    ins.ParamByName("CODICE").setAsString(QString::number(nreg));
    ins.ParamByName("NREG").setAsInteger(nreg);
    for (const QString& c : cols) ins.ParamByName(c).setValue(com.FieldByName(c).value());
    ins.ExecSQL();
  }

  const QVariant comune = commonCrop(tipoColtura);
  DbQuery rule;
  mainQ(rule, "SELECT COUNT(*) FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND FITO_NREG = :NREG AND TIPO_COLTURA = :TC");
  rule.ParamByName("NREG").setAsInteger(nreg);
  rule.ParamByName("TC").setAsInteger(tipoColtura);
  rule.Open();
  if (rule.Fields(0).asInteger() == 0) {
    const QList<int> regole = RegoleComuniFito(nreg, tipoColtura);
    DbQuery src(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI);
    if (!regole.isEmpty()) {
      src.setSQL("SELECT * FROM FITO_COLTURA WHERE ID = :ID");
      src.ParamByName("ID").setAsInteger(regole.first());
      src.Open();
    }
    QStringList marks;
    for (const QString& c : kRuleCols) marks << ":" + c;
    DbQuery ins;
    mainQ(ins, "INSERT INTO FITO_COLTURA (ACCOUNT, FITO_NREG, TIPO_COLTURA, TIPO_COLTURA_ID_COMUNE, " +
                   kRuleCols.join(", ") + ") VALUES (:ACCOUNT, :NREG, :TC, :TCC, " + marks.join(", ") + ")");
    ins.ParamByName("NREG").setAsInteger(nreg);
    ins.ParamByName("TC").setAsInteger(tipoColtura);
    ins.ParamByName("TCC").setValue(comune.isNull() ? QVariant() : QVariant(comune.toInt()));
    for (const QString& c : kRuleCols)
      ins.ParamByName(c).setValue(src.Active() && !src.IsEmpty() ? src.FieldByName(c).value() : QVariant());
    ins.ExecSQL();
  }
  commit();
  return id;
}
