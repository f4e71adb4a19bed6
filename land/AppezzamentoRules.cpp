#include "AppezzamentoRules.h"

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"

using plat::DbError;
using plat::DbQuery;

QString EstatesOfFilter(int azienda, int luogo) {
  return "AZIENDA = " + QString::number(azienda) + " AND LUOGO = " + QString::number(luogo);
}

int AnnoImpianto(const QDate& fineImpianto) {
  return fineImpianto.month() <= 7 ? fineImpianto.year() : fineImpianto.year() + 1;
}

int PaliDaViti(int distanzaViti) { return distanzaViti * 4; }

QString PlotMissing(const PlotRecord& r) {
  QString lines;
  if (r.account.trimmed().isEmpty()) lines += "- Account\r\n";
  if (r.codice.trimmed().isEmpty()) lines += "- Codice\r\n";
  if (r.nome.trimmed().isEmpty()) lines += "- Descrizione\r\n";
  if (r.azienda <= 0) lines += "- Azienda\r\n";
  if (r.codNazComune.trimmed().isEmpty()) lines += "- Comune\r\n";
  if (r.tipoColtura <= 0) lines += "- Tipo Coltura\r\n";
  if (r.varieta.trimmed().isEmpty()) lines += "- Varietà Coltura\r\n";
  if (!r.superficieCat) lines += "- Superficie Catastale\r\n";
  if (r.superficieCol && *r.superficieCol > 0 && !r.fineImpianto.isValid()) lines += "- Fine Impianto\r\n";
  if (r.tipoColtura > 0 && r.basis.trimmed() == "COLTIVATA" && !r.superficieCol) lines += "- Superficie Coltivata\r\n";
  return lines;
}

void AggiornaSuperficieAziende() {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(
      q,
      "UPDATE AZIENDA a SET a.SUPERFICIE_MQ = COALESCE((SELECT SUM(z.SUPERFICIE_VITATA) FROM APPEZZAMENTO z"
      " WHERE z.AZIENDA = a.ID AND z.ACCOUNT = a.ACCOUNT), 0)"
      " WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_AZIENDA = 'PROPRIA'");
  q.ExecSQL();
}

void ZoomPodereLuogo(int podere, int luogo, int zoom) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  for (const auto& [table, id] : {std::pair{"PODERE", podere}, std::pair{"LUOGO", luogo}}) {
    if (id <= 0) continue;
    accsql::Prepare(q, QString("UPDATE ") + table + " SET ZOOM = :ZOOM WHERE ID = :ID AND ACCOUNT = :ACCOUNT");
    q.ParamByName("ZOOM").setAsInteger(zoom);
    q.ParamByName("ID").setAsInteger(id);
    q.ExecSQL();
  }
}

namespace {

// The row's identifier is drawn from its generator first, so that the insert
// itself is a plain statement.
int insertWithId(const QString& generator, const QString& sql, QVariantMap values) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL("SELECT GEN_ID(" + plat::CheckIdent(generator) + ", 1) AS ID FROM RDB$DATABASE");
  q.Open();
  const int id = q.FieldByName("ID").asInteger();
  q.Close();
  values["ID"] = id;
  accsql::Prepare(q, sql, values);
  q.ExecSQL();
  return id;
}

QVariant textOrNull(const QString& t) { return t.trimmed().isEmpty() ? QVariant() : QVariant(t); }

}  // namespace

Created CreaLuogoPodere(const PlotSeed& s, int luogo) {
  Created c;
  c.luogo = luogo;
  if (luogo <= 0) {
    try {
      c.luogo = insertWithId(
          "GEN_LUOGO_ID",
          "INSERT INTO LUOGO (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, LAT, LNG, ZOOM, INDIRIZZO, CAP, LOCALITA,"
          " PROVINCIA, COD_NAZIONALE_COMUNE) VALUES (:ID, :ACCOUNT, :CODICE, :NOME, :NOME_BREVE,"
          " :LAT, :LNG, :ZOOM, :INDIRIZZO, :CAP, :LOCALITA, :PROVINCIA, :COD)",
          {{"CODICE", GetCodice("LUOGO", "LU", "CODICE")},
           {"NOME", s.nome + " (LOC)"}, {"NOME_BREVE", s.nome.left(8)}, {"LAT", s.lat}, {"LNG", s.lng},
           {"ZOOM", s.zoom}, {"INDIRIZZO", textOrNull(s.indirizzo)}, {"CAP", textOrNull(s.cap)},
           {"LOCALITA", textOrNull(s.localita)}, {"PROVINCIA", textOrNull(s.provincia)},
           {"COD", textOrNull(s.codNazComune)}});
    } catch (const DbError& e) {
      c.error = "Errore inserimento LUOGO \r\n" + e.text();
      return c;
    }
  }
  try {
    c.podere = insertWithId(
        "GEN_PODERE_ID",
        "INSERT INTO PODERE (ID, ACCOUNT, AZIENDA, LUOGO, CODICE, NOME, PODERE_OMOGENEO, LAT, LNG, ZOOM, INDIRIZZO,"
        " CAP, LOCALITA, PROVINCIA, COD_NAZIONALE_COMUNE, TIPO_POSSESSO, IMPORTO_A_PAGARE, FORNITORE,"
        " DATA_PRIMO_PAG, PERIODICITA_PAGAMENTO, DATA_SCAD_CONTR_MUTUO, COSTO_ACQUISTO, ONERI_ACCESSORI_ACQ,"
        " COSTO_IMPIANTO, AMMORTAMENTO_ANNO) VALUES (:ID, :ACCOUNT, :AZIENDA, :LUOGO, :CODICE,"
        " :NOME, 'FALSE', :LAT, :LNG, :ZOOM, :INDIRIZZO, :CAP, :LOCALITA, :PROVINCIA, :COD, :TIPO_POSSESSO,"
        " :IMPORTO, :FORNITORE, :PRIMO, :PERIODICITA, :SCADENZA, :COSTO_ACQUISTO, :ONERI, :COSTO_IMPIANTO,"
        " :AMMORTAMENTO)",
        {{"AZIENDA", s.azienda}, {"LUOGO", c.luogo},
         {"CODICE", GetCodice("PODERE", "PO", "CODICE")}, {"NOME", s.nome + " (POD)"}, {"LAT", s.lat},
         {"LNG", s.lng}, {"ZOOM", s.zoom}, {"INDIRIZZO", textOrNull(s.indirizzo)}, {"CAP", textOrNull(s.cap)},
         {"LOCALITA", textOrNull(s.localita)}, {"PROVINCIA", textOrNull(s.provincia)},
         {"COD", textOrNull(s.codNazComune)}, {"TIPO_POSSESSO", textOrNull(s.tipoPossesso)},
         {"IMPORTO", s.importo}, {"FORNITORE", s.fornitore}, {"PRIMO", s.primoPag},
         {"PERIODICITA", textOrNull(s.periodicita)}, {"SCADENZA", s.scadenza}, {"COSTO_ACQUISTO", s.costoAcquisto},
         {"ONERI", s.oneri}, {"COSTO_IMPIANTO", s.costoImpianto}, {"AMMORTAMENTO", s.ammortamento}});
  } catch (const DbError& e) {
    c.error = "Errore inserimento PODERE \r\n" + e.text();
  }
  return c;
}

const QStringList& FormeAllevamento() {
  static const QStringList items = {
      "205 = Spalliera - Capovolto", "101 = Alberello - N.D.", "103 = Alberello - Guyot",
      "202 = Spalliera - Cordone speronato", "204 = Spalliera - Archetto", "206 = Spalliera - Cazenave",
      "208 = Spalliera - Casarsa", "210 = Spalliera - Miotto", "212 = Spalliera - G.D.C.",
      "214 = Spalliera - Maggiorino", "216 = Spalliera - Testucchio", "218 = Spalliera - Alberata",
      "301 = Orizzontale - N.D.", "303 = Orizzontale - Pergola", "305 = Orizzontale - Pergola Abbruzzese",
      "307 = Orizzontale - Pergola Trentina semplice", "309 = Orizzontale - Pergola discontinua",
      "311 = Orizzontale - Pergola mono/bilaterale inclinata Ver.", "102 = Alberello - Cordone speronato",
      "201 = Spalliera - N.D.", "203 = Spalliera - Guyot", "207 = Spalliera - Sylvoz",
      "209 = Spalliera - Cappuccina", "211 = Spalliera - Duplex", "213 = Spalliera - Cortina",
      "215 = Spalliera - Alberello Pugliese modificato o ottavi", "217 = Spalliera - Smart",
      "219 = Spalliera - Cordone libero", "302 = Orizzontale - Tendone",
      "304 = Orizzontale - Raggi o Belussi", "306 = Orizzontale - Pergola Veronese",
      "308 = Orizzontale - Pergola Trentina doppia", "310 = Orizzontale - Pergoletta Veronese"};
  return items;
}

const QStringList& Irrigazioni() {
  static const QStringList items = {"A GOCCIA", "A PIOGGIA", "SUB IRRIGAZIONE", "NESSUNA"};
  return items;
}

const QStringList& ColoriAppezzamento() {
  static const QStringList items = {
      "clGreen", "clLime", "clOlive", "clYellow", "clRed", "clMaroon", "clBlue", "clNavy", "clAqua",
      "clTeal", "clPurple", "clFuchsia", "clGray", "clSilver"};
  return items;
}
