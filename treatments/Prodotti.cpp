/*
 * Tells which products of the common list can be used on a day, finds their rules for a crop and
 * copies product and rule into the account. The common list is read on its own connection, while
 * the account's rows are written through fitofarmacirows on the main one. The copy adds only what
 * the account lacks, so repeating it leaves existing rows as they are.
 */
#include "Prodotti.h"

#include <QStringList>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "FitofarmaciRows.h"

using plat::DbQuery;

namespace {

// Columns the account's card takes from the common list (account name = common name).
const QStringList kFitoCols = {"DESCRIZIONE", "PRODUTTORE", "PRINCIPIO_ATTIVO", "GR_PER_100G_DI_PRODOTTO",
                               "GRAMMI_RAME_PER_100G_PRODOTTO", "ATTIVITA", "STATO_AMMINISTRATIVO",
                               "SCADENZA_AUTORIZZAZIONE", "DATA_SMALTIMENTO_SCORTE", "BIO_CONSENTITO",
                               "SQNPI_CONSENTITO", "INDICAZIONI_DI_PERICOLO", "INDICAZIONI_DI_PERICOLO_H",
                               "FASCE_DI_RISPETTO", "M_DA_CORPI_IDRICI", "ETICHETTA", "APPROVATO_DA_CONSORZIO",
                               "NON_APPROVATO_DA_CONSORZIO", "AVVERSITA", "AVVERSITA_COLLATERALI", "UM_FITO"};
// The row's ID, registration number and both crop types are left out on purpose: they belong to
// the copy and are set there. Every name must exist in the common table and in the description
// behind Assign.
const QStringList kRuleCols = {"INTERVALLO_SICUREZZA", "TEMPO_DI_RIENTRO", "TEMPO_DI_COPERTURA", "DOSE_HA_MIN",
                               "DOSE_HA_MAX", "DOSE_HL_MAX", "QTA_MAX_ANNO_HA", "N_MAX_INTERVENTI_ANNO",
                               "MAX_CONSECUTIVI", "FINO_A_FASE", "DOPO_FASE", "FASE_DIVIETO", "NOTE_LIMITI_USO",
                               "FASCE_DI_RISPETTO", "AVVERSITA", "AVVERSITA_COLLATERALI", "UM_FITO",
                               "INDICAZIONI_DI_PERICOLO_H", "M_DA_CORPI_IDRICI", "FASE_UTILIZZO", "MOA",
                               "UTILIZZO", "GRUPPO_CHIMICO", "NOTE"};

QVariant commonCrop(int tipoColtura) {
  return accsql::Scalar("SELECT ID_TIPO_COLTURA_COMUNE FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                        {{"ID", tipoColtura}});
}

// Commits the shared main transaction, so work a caller already has open in it is committed too.
void commit() {
  plat::DbTransaction& t = MDBData->FDTransaction;
  if (!t.Active()) t.StartTransaction();
  t.Commit();
}

}  // namespace

// All limits are strict. On 10 May an authorisation ending 10 May is already over; a revocation
// from 11 May does not count yet; one from 1 May still allows use if disposal runs to 11 May. A
// missing expiry date means not usable.
bool FitoComuneUtilizzabile(const QDate& scadenza, const QDate& revoca, const QDate& smaltimento, const QDate& oggi) {
  if (!scadenza.isValid() || scadenza <= oggi) return false;
  if (!revoca.isValid() || revoca > oggi) return true;
  // A revoked product without a disposal period is no longer usable.
  return smaltimento.isValid() && smaltimento > oggi;
}

// The same rule as FitoComuneUtilizzabile, written in SQL: a NULL expiry or disposal date fails
// its comparison just as an invalid date does there. A change to one needs the same change in the
// other.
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
  // Stops here because a blank crop would otherwise become 0 in toInt and be searched for as a
  // crop type.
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
  // The common table names the revocation date differently, so the alias gives it the account's
  // column name.
  com.setSQL("SELECT FIRST 1 f.*, f.DATA_DECORRENZA_REVOCA AS DATA_REVOCA FROM FITOFARMACI f"
             " WHERE f.NUMERO_REGISTRAZIONE = :NREG ORDER BY f.ID");
  com.ParamByName("NREG").setAsInteger(nreg);
  com.Open();
  if (com.IsEmpty()) return 0;

  // No row found turns into 0, which here means the account does not have the product yet.
  int id = accsql::Scalar("SELECT FIRST 1 ID FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND NUMERO_REGISTRAZIONE = :NREG"
                          " ORDER BY ID",
                          {{"NREG", nreg}})
               .toInt();
  if (id == 0) {
    fitofarmacirows::ProductRow p;
    QVariantMap values;
    for (const QString& c : kFitoCols) values.insert(c, com.FieldByName(c).value());
    values.insert("DATA_REVOCA", com.FieldByName("DATA_REVOCA").value());
    fitofarmacirows::Assign(p, values);
    // These fields are not among the copied columns: the code repeats the registration number, the
    // markup starts at 10 and the opening stock at 0.
    p.codice = QString::number(nreg);
    p.numeroRegistrazione = nreg;
    p.percRicarico = 10;
    p.giacenzaIniziale = 0;
    id = fitofarmacirows::Insert(p);
  }

  const QVariant comune = commonCrop(tipoColtura);
  // Checked apart from the product, so a product already in the account can still gain a rule for
  // another crop.
  if (accsql::Scalar("SELECT COUNT(*) FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND FITO_NREG = :NREG AND TIPO_COLTURA = :TC",
                     {{"NREG", nreg}, {"TC", tipoColtura}})
          .toInt() == 0) {
    const QList<int> regole = RegoleComuniFito(nreg, tipoColtura);
    DbQuery src(&MDBData->FDConnectionCOMUNI, &MDBData->FDTransactionCOMUNI);
    if (!regole.isEmpty()) {
      src.setSQL("SELECT * FROM FITO_COLTURA WHERE ID = :ID");
      src.ParamByName("ID").setAsInteger(regole.first());
      src.Open();
    }
    fitofarmacirows::RuleRow r;
    // The query is opened only when a common rule was found. Otherwise the rule is still inserted,
    // with its keys alone and its limits empty.
    if (src.Active() && !src.IsEmpty()) {
      QVariantMap values;
      for (const QString& c : kRuleCols) values.insert(c, src.FieldByName(c).value());
      fitofarmacirows::Assign(r, values);
    }
    r.fitoNreg = nreg;
    r.tipoColtura = tipoColtura;
    if (!comune.isNull()) r.tipoColturaIdComune = comune.toInt();
    fitofarmacirows::Insert(r);
  }
  // One commit for both inserts: if the rule fails with an exception, the product has not been
  // committed on its own.
  commit();
  return id;
}
