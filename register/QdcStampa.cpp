/*
 * Builds and prints the treatment register of one company for a period. Source treatments are read
 * unsorted into compact records, sorted in memory, and merged so that neighbouring rows of the
 * same day and product become one line. RicostruisciQDC then replaces the account's rows in QDC
 * with those lines, adding names, doses and company details from lookup tables loaded once.
 * StampaQDC runs that rebuild first and opens the report queries on its result, so the order
 * matters: sorting before merging, rebuilding before printing. The mode, "FITO", "FERTI" or
 * "RAME", selects rows, sort keys, some columns and the template.
 */
#include "QdcStampa.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>
#include <utility>
#include <vector>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "DBReport.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "FaseFenologica.h"
#include "Guard.h"
#include "LandSums.h"
#include "Messages.h"
#include "Report.h"

using plat::DbError;
using plat::DbQuery;

// ---------------------------------------------------------------- rules

void QdcUnione::add(const QdcSorgente& r) {
  // The kind is compared too: a fertiliser's identifier may equal a product's registration number.
  if (!vuota_ && (r.dataQdc != cur_.ultima.dataQdc || r.idProdotto != cur_.ultima.idProdotto ||
                  r.fitoFerti != cur_.ultima.fitoFerti)) {
    // Only neighbours are compared, so input has to arrive sorted: equal day and product separated
    // by another row would end up as two lines.
    out_.append(cur_);
    cur_ = QdcLinea();
  }
  vuota_ = false;
  // Lists are joined without removing repeats, so "5,7" and "7" give "5,7,7"; QdcIdsDaNominare
  // drops the duplicates when names are looked up.
  auto unisci = [](QString& lista, const QString& ids) { lista = lista.isEmpty() ? ids : lista + "," + ids; };
  cur_.qta += r.qta;
  cur_.superficie += r.superficie;
  cur_.grRame += r.grRame;
  unisci(cur_.operatoriIds, r.operatoriIds);
  unisci(cur_.luoghiIds, r.luoghiIds);
  // Whatever is neither summed nor joined, such as weather, crop and firm, is printed from the
  // last row merged into the line.
  cur_.ultima = r;
}

// Closes the line still being built, which add has no later row to trigger. The object is left
// empty, so it can be used again for another run.
QList<QdcLinea> QdcUnione::finish() {
  if (!vuota_ && cur_.qta > 0) out_.append(cur_);
  vuota_ = true;
  cur_ = QdcLinea();
  return std::exchange(out_, {});
}

QList<QdcLinea> QdcUnisciRighe(const QList<QdcSorgente>& righe) {
  QdcUnione u;
  for (const QdcSorgente& r : righe) u.add(r);
  return u.finish();
}

// The limit counts positions in the list, not distinct identifiers: "5,7,7,9" with a limit of 3
// gives 5 and 7. Leading zeros are accepted, so "0005" is 5. An empty field ends the reading,
// while text that is not a number is skipped.
QList<int> QdcIdsDaNominare(const QString& lista, int limite) {
  QList<int> ids;
  const QStringList campi = lista.split(',');
  for (int i = 0; i < campi.size() && i < limite; ++i) {
    const QString c = campi[i].trimmed();
    if (c.isEmpty()) break;
    bool ok = false;
    const int id = c.toInt(&ok);
    if (ok && !ids.contains(id)) ids.append(id);
  }
  return ids;
}

double QdcRameKg(double grammi) { return grammi > 0 ? grammi / 1000.0 : 0; }

// Works from square metres and rounds to two decimals: 1234 grams on 20000 square metres are 617
// grams per hectare, or 0.617 kilograms, returned as 0.62. The guard also avoids a division by
// zero.
double QdcRameKgHa(double grammi, double metriQuadri) {
  if (grammi <= 0 || metriQuadri <= 0) return 0;
  return std::round(grammi / (metriQuadri / 10000.0) / 1000.0 * 100.0) / 100.0;
}

QString QdcTemplate(const QString& modo) {
  if (modo == "FITO") return "Qdc.rtm";
  if (modo == "FERTI") return "QdcFertilizzanti.rtm";
  if (modo == "RAME") return "QdcRame.rtm";
  // An unknown mode gives an empty name, not a default template.
  return {};
}

// ---------------------------------------------------------------- queries

namespace {

// A place identifier among a comma list of identifiers written with four digits or plainly.
QString luogoInLista(const QString& lista, const QString& id) {
  // Blanks are removed and commas put at both ends, so an identifier is matched as a whole field:
  // in ",15,0005," the number 5 is found as ",0005," but not inside 15. From 10000 up the plain
  // form is used, as padding to four places would cut the number.
  const QString l = "(',' || REPLACE(" + lista + ", ' ', '') || ',')";
  return "(" + l + " LIKE '%,' || IIF(" + id + " < 10000, LPAD(CAST(" + id + " AS VARCHAR(10)), 4, '0'), CAST(" + id +
         " AS VARCHAR(10))) || ',%' OR " + l + " LIKE '%,' || CAST(" + id + " AS VARCHAR(10)) || ',%')";
}

}  // namespace

// The EXISTS test does the filtering that an inner join would do, so a line whose crop is not in
// TIPO_COLTURA is not printed.
QString QdcSQLQDC() {
  // The crop looked up per line rather than joined: the lines then come in
  // print order along their index, where a sort would copy every wide line.
  return "SELECT a.*, (SELECT tc.NOME FROM TIPO_COLTURA tc WHERE tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT)"
         " AS NOME_COLTURA FROM QDC a"
         " WHERE a.ACCOUNT = :ACCOUNT"
         " AND EXISTS (SELECT 1 FROM TIPO_COLTURA tc WHERE tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT)"
         " ORDER BY a.ANNO, a.TIPO_COLTURA, a.DATA, a.ID";
}

QString QdcSQLPoderi() {
  // One row per place and crop, so a place with two treated crops appears twice, each time with
  // its own summed surface. Plots without a positive surface are ignored.
  return "SELECT l.ID, l.NOME_BREVE, l.NOME, tc.NOME AS NOME_COLTURA, SUM(p.SUPERFICIE_VITATA) AS SUPERFICIE"
         " FROM APPEZZAMENTO p"
         " JOIN LUOGO l ON l.ID = p.LUOGO AND l.ACCOUNT = p.ACCOUNT"
         " JOIN TIPO_COLTURA tc ON tc.ID = p.TIPO_COLTURA AND tc.ACCOUNT = p.ACCOUNT"
         " WHERE p.ACCOUNT = :ACCOUNT AND p.AZIENDA = :AZIENDA AND tc.TRATTAMENTI = 'TRUE'"
         " AND p.SUPERFICIE_VITATA > 0"
         " GROUP BY l.ID, l.NOME_BREVE, l.NOME, tc.NOME ORDER BY l.NOME_BREVE, tc.NOME";
}

QString QdcSQLOperatori() {
  // Lists people without an end date who have a licence number that is not blank. StampaQDC passes
  // the firm that did the work as AZIENDA; if that is null the comparison matches nobody.
  return "SELECT o.ID, o.NOME, o.COGNOME, o.N_PATENTINO_FITO, o.DATA_PATENTINO_FITO, o.DATA_SCAD_PAT_FITO,"
         " az.NOME AS NOME_AZIENDA, az.PARTITA_IVA, az.CODICE_FISCALE, az.LOCALITA, az.PROVINCIA"
         " FROM OPERATORI o JOIN AZIENDA az ON az.ID = o.AZIENDA AND az.ACCOUNT = o.ACCOUNT"
         " WHERE o.ACCOUNT = :ACCOUNT AND o.AZIENDA = :AZIENDA AND o.DATA_FINE_RAPPORTO IS NULL"
         " AND o.N_PATENTINO_FITO IS NOT NULL AND TRIM(o.N_PATENTINO_FITO) <> ''"
         " ORDER BY o.COGNOME, o.NOME, o.ID";
}

// Copper per year, place and treated surface. A treatment is joined to each place in its list, so
// its copper appears under all of them. Surface is part of the grouping, so treatments of one
// place on different surfaces give separate rows. For 4000 grams on 20000 square metres the result
// is 4 kilograms and 2 per hectare.
QString QdcSQLRame() {
  // An area of 0 gives 0 kilograms per hectare instead of a division error.
  return "SELECT EXTRACT(YEAR FROM a.DATA_QDC) AS ANNO, l.ID AS LUOGO, l.NOME_BREVE, a.SUPERFICIE,"
         " CAST(SUM(a.GR_RAME) / 1000 AS DECIMAL(18,4)) AS TOT_KG_RAME_ANNO,"
         " CAST(IIF(a.SUPERFICIE > 0, SUM(a.GR_RAME) / 1000 / (a.SUPERFICIE / 10000), 0) AS DECIMAL(18,4))"
         " AS KG_RAME_HA"
         " FROM TRATTAMENTI a JOIN LUOGO l ON l.ACCOUNT = a.ACCOUNT AND " +
         luogoInLista("a.LUOGHI_IDS", "l.ID") +
         " WHERE a.ACCOUNT = :ACCOUNT AND a.AZIENDA_ID = :idAzienda AND a.DATA_QDC >= :DaData"
         " AND a.DATA_QDC <= :AData AND a.GR_RAME > 0"
         " GROUP BY 1, l.ID, l.NOME_BREVE, a.SUPERFICIE ORDER BY 1, l.NOME_BREVE, a.SUPERFICIE";
}

const CopiedColumns& QdcColonneStampate() {
  // The first list feeds the SELECT in QdcSQLSorgente, and lineeOrdinate looks its columns up by
  // name. Taking out one that is looked up there makes the rebuild stop with an error. The second
  // list names columns deliberately not read.
  static const CopiedColumns c{
      "TRATTAMENTI",
      {"AZIENDA_ID", "AZIENDA_CHE_ESEGUE", "DATA_QDC", "FITOFARMACO", "FERTILIZZANTE", "CONDIZIONI_CLIMA", "NOTE2",
       "GR_RAME", "TIPO_COLTURA", "OPERATORI_IDS", "LUOGHI_IDS", "SUPERFICIE", "QTA_TOT"},
      // The register prints the day of the register, the product's and the
      // rule's own texts and the names of the listed places and operators.
      {"ID", "DATA", "MESE", "TP_T_RAGGRUPPAMENTO", "TIPO_TRATTAMENTO", "AZIENDA", "PODERI_IDS", "APPEZZAMENTI_IDS",
       "TUTTI_APZ", "TIPO_SUPERFICIE", "PRINCIPIO_ATTIVO", "UM", "DOSE_HA_MAX", "PERC_FITO_EROGATA", "QTA_HA",
       "ACQUA_HA_EROGATA", "VELOCITA", "VEGETAZIONE", "LUNGHEZZA_FILARI", "ORE_LAVORO", "AVVERSITA",
       "AZIENDA_CHE_SCARICA", "NOTE", "CTRL_RICHIESTI", "CTRL_NON_RICHIESTI", "CTRL_NON_VALUTABILI", "COSTO_FITO_UM",
       "COSTO_TOTALE", "NOME", "FORNITORE", "DATA_ORDINE", "NOME_LUOGHI", "NOME_OPERATORE", "FITO_FERTI",
       "NOME_PRODOTTO", "ATTREZZATURA", "PREZZO_TOTALE", "PERC_RICARICO", "ALIVA", "NDOC_INT_TER", "INVIATO_MAIL",
       "INVIATO_MSG"}};
  return c;
}

// Modes other than "FITO" and "FERTI" select on copper, which can bring both products and
// fertilisers. :TC appears in the text only with conColtura, so the caller must bind it in just
// that case. ID_PRODOTTO is the registration number for a product but the table's own identifier
// for a fertiliser, matching the keys used in Anagrafiche; FITO_FERTI tells which of the two it
// is.
QString QdcSQLSorgente(const QString& modo, bool conColtura) {
  QString cond;
  if (modo == "FITO")
    cond = " AND a.FITOFARMACO IS NOT NULL";
  else if (modo == "FERTI")
    cond = " AND a.FERTILIZZANTE IS NOT NULL";
  else
    cond = " AND a.GR_RAME > 0";
  if (conColtura) cond += " AND a.TIPO_COLTURA = :TC";
  QString colonne;
  for (const QString& c : QdcColonneStampate().carried) colonne += "a." + c + ", ";
  // No ORDER BY: the server would sort whole rows with their 2000-character
  // lists as keys; the rows are put in the print order after reading.
  return "SELECT " + colonne +
         "IIF(a.FITOFARMACO IS NOT NULL, f.NUMERO_REGISTRAZIONE, a.FERTILIZZANTE) AS ID_PRODOTTO,"
         " IIF(a.FITOFARMACO IS NOT NULL, 'FITO', 'FERTI') AS FITO_FERTI, tc.NOME AS NOME_COLTURA"
         " FROM TRATTAMENTI a JOIN TIPO_COLTURA tc ON a.TIPO_COLTURA = tc.ID AND tc.ACCOUNT = a.ACCOUNT"
         " LEFT JOIN FITOFARMACI f ON f.ID = a.FITOFARMACO AND f.ACCOUNT = a.ACCOUNT"
         " WHERE a.ACCOUNT = :ACCOUNT AND a.AZIENDA_ID = :AZ AND a.DATA_QDC >= :DA AND a.DATA_QDC <= :A" +
         cond;
}

// ---------------------------------------------------------------- rebuild

namespace {

// A company's columns and the line's columns that print it as the company
// and as the firm that did the work.
struct ColonnaDitta {
  const char* azienda;
  const char* qdc;
  const char* qdcEsegue;
};
// This one table drives the SELECT on AZIENDA, the column list of the INSERT and the values
// written, so a new company detail needs a single row here, provided its columns exist in both
// tables.
const ColonnaDitta kColonneDitta[] = {
    {"NOME", "AZIENDA", "AZIENDA_CHE_ESEGUE"},
    {"LEGALE_RAPPRESENTANTE", "LEGALE_RAPP_AZ", "LEGALE_RAPP_CHE_ESEGUE"},
    {"INDIRIZZO", "INDIRIZZO_AZ", "INDIRIZZO_AZ_ESEGUE"},
    {"CAP", "CAP_AZ", "CAP_AZ_ESEGUE"},
    {"LOCALITA", "LOCALITA_AZ", "LOCALITA_AZ_ESEGUE"},
    {"PROVINCIA", "PROVINCIA_AZ", "PROVINCIA_AZ_ESEGUE"},
    {"TELEFONO", "TELEFONO_AZ", "TELEFONO_AZ_ESEGUE"},
    {"EMAIL", "EMAIL_AZ", "EMAIL_AZ_ESEGUE"},
    {"PEC", "PEC_AZ", "PEC_AZ_ESEGUE"},
    {"PARTITA_IVA", "PARTITA_IVA_AZ", "PARTITA_IVA_AZ_ESEGUE"},
    {"CODICE_FISCALE", "CODICE_FISCALE_AZ", "CODICE_FISCALE_AZ_ESEGUE"},
};

struct Ditta {
  QVariantMap valori;  // by the company's column
};

struct Prodotto {
  QVariant descrizione, principioAttivo, rame;
};
struct Regola {
  QVariant um, avversita, doseMax;
};
struct Fertilizzante {
  QVariant descrizione, um, azoto, fosforo, potassio, micro, doseMax, rame;
};

// What every line reads, loaded once per print.
struct Anagrafiche {
  QHash<int, Ditta> ditte;
  QHash<int, Prodotto> prodotti;  // by registration number
  QHash<QPair<int, int>, Regola> regole;  // registration number, crop type
  QHash<int, Fertilizzante> fertilizzanti;
  QHash<int, QString> operatori, luoghi;
  QHash<int, QList<FaseRow>> fasi;

  // Loads whole tables for the account, so writing a line needs no query for them. For products
  // and crop rules the rows come ordered by ID and the first one met wins; later rows with the
  // same registration number, or the same number and crop, are ignored.
  void carica() {
    QString cols;
    for (const ColonnaDitta& c : kColonneDitta) cols += QString(", ") + c.azienda;
    for (const accsql::Row& q : accsql::Rows("SELECT ID" + cols + " FROM AZIENDA WHERE ACCOUNT = :ACCOUNT")) {
      Ditta d;
      for (const ColonnaDitta& c : kColonneDitta) d.valori.insert(c.azienda, q.value(c.azienda));
      ditte.insert(q.value("ID").toInt(), d);
    }
    for (const accsql::Row& q :
         accsql::Rows("SELECT NUMERO_REGISTRAZIONE, DESCRIZIONE, PRINCIPIO_ATTIVO, GRAMMI_RAME_PER_100G_PRODOTTO"
                      " FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND NUMERO_REGISTRAZIONE IS NOT NULL ORDER BY ID"))
      if (const int n = q.value("NUMERO_REGISTRAZIONE").toInt(); !prodotti.contains(n))
        prodotti.insert(n, {q.value("DESCRIZIONE"), q.value("PRINCIPIO_ATTIVO"), q.value("GRAMMI_RAME_PER_100G_PRODOTTO")});
    for (const accsql::Row& q : accsql::Rows("SELECT FITO_NREG, TIPO_COLTURA, UM_FITO, AVVERSITA, DOSE_HA_MAX"
                                             " FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT ORDER BY ID")) {
      const QPair<int, int> k(q.value("FITO_NREG").toInt(), q.value("TIPO_COLTURA").toInt());
      if (!regole.contains(k)) regole.insert(k, {q.value("UM_FITO"), q.value("AVVERSITA"), q.value("DOSE_HA_MAX")});
    }
    for (const accsql::Row& q :
         accsql::Rows("SELECT ID, DESCRIZIONE, UM, AZOTO_PERC, FOSFORO_PERC, POTASSIO_PERC,"
                      " MICRO_ELEMENTI_UNO_DESC, DOSE_HA_MAX, GRAMMI_RAME_PER_100G_PRODOTTO"
                      " FROM FERTILIZZANTI WHERE ACCOUNT = :ACCOUNT"))
      fertilizzanti.insert(q.value("ID").toInt(),
                           {q.value("DESCRIZIONE"), q.value("UM"), q.value("AZOTO_PERC"), q.value("FOSFORO_PERC"),
                            q.value("POTASSIO_PERC"), q.value("MICRO_ELEMENTI_UNO_DESC"), q.value("DOSE_HA_MAX"),
                            q.value("GRAMMI_RAME_PER_100G_PRODOTTO")});
    for (const accsql::Row& q : accsql::Rows("SELECT ID, NOME, COGNOME FROM OPERATORI WHERE ACCOUNT = :ACCOUNT"))
      operatori.insert(q.value("ID").toInt(), q.value("NOME").toString() + " " + q.value("COGNOME").toString());
    for (const accsql::Row& q : accsql::Rows("SELECT ID, NOME_BREVE FROM LUOGO WHERE ACCOUNT = :ACCOUNT"))
      luoghi.insert(q.value("ID").toInt(), q.value("NOME_BREVE").toString());
  }

  // Phases are read when a crop is first needed and then kept, so a long register costs one read
  // per crop. The text found for the date is cut at its first semicolon.
  QString fase(int tipoColtura, const QDate& data) {
    auto it = fasi.find(tipoColtura);
    if (it == fasi.end()) it = fasi.insert(tipoColtura, ReadFasi(tipoColtura));
    return FaseOfDate(*it, data).section(';', 0, 0);
  }
};

// The names of a list's first identifiers, joined by ",".
QString nomi(const QHash<int, QString>& tabella, const QString& lista, int limite) {
  QStringList out;
  for (int id : QdcIdsDaNominare(lista, limite)) {
    const auto it = tabella.constFind(id);
    // An identifier without a row in the table is passed over, so fewer names than identifiers may
    // come out.
    if (it == tabella.constEnd()) continue;
    QString n = *it;
    // Semicolons and quotes are taken out of the names; commas remain the separator of the joined
    // text.
    out << n.replace(';', ' ').remove('"');
  }
  return out.join(",");
}

QString loadOPName(const Anagrafiche& an, const QString& lista) { return nomi(an.operatori, lista, kQdcMaxOperatori); }

QString loadLUName(const Anagrafiche& an, const QString& lista) { return nomi(an.luoghi, lista, kQdcMaxLuoghi); }

// The distinct texts of the source rows, each kept once and named by its
// place: places, operators, weather and notes repeat from treatment to
// treatment. -1 names a null.
class Testi {
 public:
  // Gives the same number to equal texts: "SERENO", "NUVOLO", "SERENO" yield 0, 1, 0. An empty
  // text that is not null gets a place of its own, so it stays distinct from -1.
  int operator()(const QVariant& v) {
    if (v.isNull()) return -1;
    const QString t = v.toString();
    const auto it = indice_.constFind(t);
    if (it != indice_.constEnd()) return *it;
    testi_.append(t);
    return *indice_.insert(t, int(testi_.size()) - 1);
  }
  // A null comes back as a null QString, so the difference from an empty text survives the round
  // trip.
  QString operator[](int i) const { return i < 0 ? QString() : testi_.at(i); }

 private:
  QHash<QString, int> indice_;
  QStringList testi_;
};

// A source row as the rebuild holds it until it is sorted: a few numbers, its
// texts by their place among the distinct texts. A register of a million
// treatments so holds about a hundred bytes for each.
struct Compatta {
  QDate data;
  double grRame = 0, superficie = 0, qta = 0;
  // fito holds the product's table identifier, whereas idProdotto holds its registration number:
  // the first is used for sorting, the second for merging and for looking up names.
  qint64 fito = 0, ferti = 0;  // the order's product keys, beside the row's own
  int azienda = 0, esegue = 0, idProdotto = 0, tipoColtura = 0;
  // These are places in Testi, not values, and mean nothing without the same Testi object that
  // issued them.
  int fitoFerti = -1, clima = -1, note2 = -1, operatori = -1, luoghi = -1, nomeColtura = -1;
  // Null columns convert to 0, so separate flags are needed to tell a null from a real 0 when
  // sorting.
  bool esegueNull = true, fitoNull = true, fertiNull = true;
};

// Restores the full row for merging. The sort keys fito and ferti and the crop's name have done
// their work by then and are not carried over.
QdcSorgente daCompatta(const Compatta& c, const Testi& t) {
  QdcSorgente s;
  s.azienda = c.azienda;
  s.esegue = c.esegueNull ? QVariant() : QVariant(c.esegue);
  s.dataQdc = c.data;
  s.idProdotto = c.idProdotto;
  s.fitoFerti = t[c.fitoFerti];
  s.clima = t[c.clima];
  s.note2 = t[c.note2];
  s.grRame = c.grRame;
  s.tipoColtura = c.tipoColtura;
  s.operatoriIds = t[c.operatori];
  s.luoghiIds = t[c.luoghi];
  s.superficie = c.superficie;
  s.qta = c.qta;
  return s;
}

// Compares instead of subtracting, because the difference of two 64-bit values could overflow and
// reverse the order.
int confrontaNumero(qint64 x, qint64 y) { return x < y ? -1 : (y < x ? 1 : 0); }

// Nulls first.
int confrontaNull(bool an, qint64 a, bool bn, qint64 b) {
  // With only a null this is 0 - 1 = -1, so a comes first; with both null it is 0 and the next key
  // decides.
  if (an || bn) return int(!an) - int(!bn);
  return confrontaNumero(a, b);
}

// Nulls first, trailing blanks ignored.
int confrontaTesto(int a, int b, const Testi& t) {
  // Equal places mean equal texts, which settles the many repeated values without building a
  // string.
  if (a == b) return 0;
  if (a < 0 || b < 0) return int(a >= 0) - int(b >= 0);
  // The strings are kept in named variables because the views below point into them; views on
  // temporaries would dangle.
  const QString x = t[a], y = t[b];
  QStringView vx(x), vy(y);
  while (vx.endsWith(u' ')) vx.chop(1);
  while (vy.endsWith(u' ')) vy.chop(1);
  return vx.compare(vy);
}

// The print order: company, firm, day, product (fertiliser then product in
// mode "RAME"), weather, crop, crop name, places, operators; nulls first and
// trailing blanks ignored, as the database orders.
int confronta(const Compatta& a, const Compatta& b, const QString& modo, const Testi& t) {
  // Day and product must rank ahead of weather, crop, places and operators: otherwise rows that
  // QdcUnione should merge would be split by rows that differ in those lesser keys.
  if (const int c = confrontaNumero(a.azienda, b.azienda)) return c;
  if (const int c = confrontaNull(a.esegueNull, a.esegue, b.esegueNull, b.esegue)) return c;
  if (const int c = a.data < b.data ? -1 : (b.data < a.data ? 1 : 0)) return c;
  const int fito = confrontaNull(a.fitoNull, a.fito, b.fitoNull, b.fito);
  const int ferti = confrontaNull(a.fertiNull, a.ferti, b.fertiNull, b.ferti);
  if (modo == "FITO") {
    if (fito) return fito;
  } else if (modo == "FERTI") {
    if (ferti) return ferti;
  } else {
    // As nulls sort first, rows without a fertiliser come ahead here and are ordered among
    // themselves by product; the fertiliser rows follow.
    if (ferti) return ferti;
    if (fito) return fito;
  }
  if (const int c = confrontaTesto(a.clima, b.clima, t)) return c;
  if (const int c = confrontaNumero(a.tipoColtura, b.tipoColtura)) return c;
  if (const int c = confrontaTesto(a.nomeColtura, b.nomeColtura, t)) return c;
  if (const int c = confrontaTesto(a.luoghi, b.luoghi, t)) return c;
  return confrontaTesto(a.operatori, b.operatori, t);
}

// The printed lines of the request: its source rows read, put in the print
// order and merged; *vuoto when there was no source row.
QList<QdcLinea> lineeOrdinate(const QdcRichiesta& r, bool* vuoto) {
  QVariantMap p{{"AZ", r.azienda.toInt()}, {"DA", r.da}, {"A", r.a}};
  // Bound under the same condition that puts :TC in the statement, so text and parameters stay in
  // step.
  if (r.tipoColtura > 0) p.insert("TC", r.tipoColtura);
  std::deque<Compatta> righe;  // grows without copying what it holds
  Testi testo;
  accsql::Statement sorgente(QdcSQLSorgente(r.modo, r.tipoColtura > 0));
  sorgente.run(p);
  // The places of the columns, found once by name.
  const QStringList nomi = sorgente.columnNames();
  QHash<QString, int> posto;
  for (int i = 0; i < nomi.size(); ++i) posto.insert(nomi[i], i);
  // Throws if a column is not in the result, so a change to the SELECT stops the rebuild with a
  // named error before any row is read.
  auto colonna = [&posto](const char* nome) {
    const auto it = posto.constFind(QString::fromLatin1(nome));
    if (it == posto.constEnd()) throw DbError(QString("Colonna non letta: ") + nome);
    return *it;
  };
  const int azienda = colonna("AZIENDA_ID"), esegue = colonna("AZIENDA_CHE_ESEGUE"), data = colonna("DATA_QDC"),
            prodotto = colonna("ID_PRODOTTO"), fitoFerti = colonna("FITO_FERTI"), clima = colonna("CONDIZIONI_CLIMA"),
            note2 = colonna("NOTE2"), grRame = colonna("GR_RAME"), coltura = colonna("TIPO_COLTURA"),
            operatori = colonna("OPERATORI_IDS"), luoghi = colonna("LUOGHI_IDS"), superficie = colonna("SUPERFICIE"),
            qta = colonna("QTA_TOT"), fito = colonna("FITOFARMACO"), ferti = colonna("FERTILIZZANTE"),
            nomeColtura = colonna("NOME_COLTURA");
  while (sorgente.next()) {
    auto v = [&sorgente](int i) { return sorgente.value(i); };
    Compatta c;
    c.azienda = v(azienda).toInt();
    c.esegueNull = v(esegue).isNull();
    c.esegue = v(esegue).toInt();
    c.data = v(data).toDate();
    c.idProdotto = v(prodotto).toInt();
    // The two literals in the query differ in length, so the shorter may arrive padded with a
    // blank; untrimmed, it would fail the later comparison with "FITO".
    c.fitoFerti = testo(v(fitoFerti).toString().trimmed());
    c.clima = testo(v(clima));
    c.note2 = testo(v(note2));
    c.grRame = v(grRame).toDouble();
    c.tipoColtura = v(coltura).toInt();
    c.operatori = testo(v(operatori));
    c.luoghi = testo(v(luoghi));
    c.superficie = v(superficie).toDouble();
    c.qta = v(qta).toDouble();
    c.fitoNull = v(fito).isNull();
    c.fito = v(fito).toLongLong();
    c.fertiNull = v(ferti).isNull();
    c.ferti = v(ferti).toLongLong();
    c.nomeColtura = testo(v(nomeColtura));
    righe.push_back(c);
  }
  *vuoto = righe.empty();
  // Positions are sorted instead of the records, which stay where they are in the deque. The sort
  // is stable, so rows equal in all keys keep the order in which they were read.
  std::vector<int> ordine(righe.size());
  std::iota(ordine.begin(), ordine.end(), 0);
  std::stable_sort(ordine.begin(), ordine.end(), [&](int a, int b) {
    return confronta(righe[size_t(a)], righe[size_t(b)], r.modo, testo) < 0;
  });
  QdcUnione unione;
  for (int i : ordine) unione.add(daCompatta(righe[size_t(i)], testo));
  return unione.finish();
}

// The names serve both as columns and as parameter names. A column added here also needs a value
// in InserisciQDC, otherwise it is written as null.
const char* const kColonneQDC[] = {
    "DATA", "ANNO", "TIPO_COLTURA", "CONDIZIONI_CLIMA", "OPERATORE_IDS", "OPERATORI_NOMI", "PODERI_NOMI",
    "SUPERFICIE", "SUPERFICIE_TOT", "QTA_IMPIEGATA", "GR_RAME", "GR_RAME_HA", "PRODOTTO", "PRINCIPIO_ATTIVO", "UM",
    "AVVERSITA", "DOSE_HA_MAX", "AZOTO_PERC", "FOSFORO_PERC", "POTASSIO_PERC", "MICRO_ELEMENTI_UNO_DESC",
    "FASE_FENOLOGICA"};

// Writes one printed line.
void InserisciQDC(accsql::Statement& ins, const QStringList& cols, Anagrafiche& an, const QdcLinea& l, double superficieTot,
                  bool rame) {
  const QdcSorgente& u = l.ultima;
  QHash<QString, QVariant> v;
  // A company not found in the table gives an empty entry, so its columns are written as null and
  // the line is still printed. The same holds for a null firm.
  const Ditta az = an.ditte.value(u.azienda);
  const Ditta es = u.esegue.isNull() ? Ditta() : an.ditte.value(u.esegue.toInt());
  for (const ColonnaDitta& c : kColonneDitta) {
    v[c.qdc] = az.valori.value(c.azienda);
    v[c.qdcEsegue] = es.valori.value(c.azienda);
  }
  const QString operatori = loadOPName(an, l.operatoriIds);
  const QString luoghi = loadLUName(an, l.luoghiIds);
  v["OPERATORI_NOMI"] = operatori.isEmpty() ? QVariant() : QVariant(operatori);
  // A line for which no place name could be found prints as applying to all places.
  v["PODERI_NOMI"] = luoghi.isEmpty() ? QString("TUTTI") : luoghi;
  v["DATA"] = u.dataQdc;
  v["ANNO"] = u.dataQdc.year();
  v["TIPO_COLTURA"] = u.tipoColtura;
  v["CONDIZIONI_CLIMA"] = u.clima;
  v["OPERATORE_IDS"] = u.note2;
  v["SUPERFICIE"] = l.superficie;
  v["SUPERFICIE_TOT"] = superficieTot;
  v["QTA_IMPIEGATA"] = l.qta;
  // Despite their names, both copper columns are stored in kilograms: 1500 grams are written as
  // 1.5.
  v["GR_RAME"] = QdcRameKg(l.grRame);
  v["GR_RAME_HA"] = QdcRameKgHa(l.grRame, l.superficie);
  if (u.fitoFerti == "FITO") {
    const Prodotto p = an.prodotti.value(u.idProdotto);
    // The rule depends on product and crop together, so the same product can have another unit,
    // target or maximum dose on another crop.
    const Regola rg = an.regole.value({u.idProdotto, u.tipoColtura});
    v["PRINCIPIO_ATTIVO"] = p.principioAttivo;
    v["PRODOTTO"] = p.descrizione;
    v["UM"] = rg.um;
    v["AVVERSITA"] = rg.avversita;
    // In the copper register this column carries the grams of copper per 100 grams of product in
    // place of the maximum dose; the fertiliser branch does the same.
    v["DOSE_HA_MAX"] = rame ? p.rame : rg.doseMax;
  } else {
    const Fertilizzante f = an.fertilizzanti.value(u.idProdotto);
    v["PRODOTTO"] = f.descrizione;
    v["UM"] = f.um;
    v["AZOTO_PERC"] = f.azoto;
    v["FOSFORO_PERC"] = f.fosforo;
    v["POTASSIO_PERC"] = f.potassio;
    v["MICRO_ELEMENTI_UNO_DESC"] = f.micro;
    v["DOSE_HA_MAX"] = rame ? f.rame : f.doseMax;
  }
  v["FASE_FENOLOGICA"] = an.fase(u.tipoColtura, u.dataQdc);
  QVariantMap valori;
  // All columns are bound for each line; those that do not apply, such as nitrogen for a plant
  // protection product, go in as null.
  for (const QString& c : cols) valori.insert(c, v.value(c));
  try {
    ins.run(valori);
  } catch (const DbError& e) {
    // The date is added to help find the offending line. StampaQDC recognises the opening words
    // "Errore QDC" and does not add them a second time, so the two texts must stay aligned.
    throw DbError("Errore QDC Data : \r\n" + u.dataQdc.toString("dd/MM/yyyy") + "\r\n" + e.text());
  }
}

}  // namespace

QdcRicostruito RicostruisciQDC(const QdcRichiesta& r) {
  bool vuoto = true;
  const QList<QdcLinea> linee = lineeOrdinate(r, &vuoto);
  Anagrafiche an;
  // Lookup tables and the total surface are skipped when no source row was found.
  if (!vuoto) an.carica();
  const double superficieTot =
      vuoto ? 0
                      : getArea(r.tipoColtura > 0 ? QString::number(r.tipoColtura) : QString(),
                                r.azienda.toString(), "0", std::nullopt, QString());
  QStringList cols;
  for (const char* c : kColonneQDC) cols << c;
  for (const ColonnaDitta& c : kColonneDitta) cols << c.qdc << c.qdcEsegue;
  QStringList marks;
  for (const QString& c : cols) marks << ":" + c;
  const bool rame = r.modo == "RAME";

  // Deleting the old register and writing the new one are a single transaction: if one line fails,
  // the commit is not reached and the previous rows are kept. With no lines the delete is still
  // committed, leaving the account's register empty.
  AtomicWork work;
  accsql::Exec("DELETE FROM QDC WHERE ACCOUNT = :ACCOUNT");
  // Prepared once and run again for each line, with only the values changing.
  accsql::Statement ins("INSERT INTO QDC (ACCOUNT, " + cols.join(", ") + ") VALUES (:ACCOUNT, " + marks.join(", ") +
                        ")");
  int scritte = 0;
  for (const QdcLinea& l : linee) {
    if (r.avanzamento) r.avanzamento(++scritte, int(linee.size()));
    InserisciQDC(ins, cols, an, l, superficieTot, rame);
  }
  work.commit();
  QdcRicostruito out;
  out.linee = int(linee.size());
  if (!linee.isEmpty()) {
    // The print needs one company and one firm for its place and operator pages; they are taken
    // from the last line in print order.
    out.azienda = linee.last().ultima.azienda;
    out.esegue = linee.last().ultima.esegue;
  }
  return out;
}

bool StampaQDC(const QdcRichiesta& r, QWidget* parent, const QString& pdfFile) {
  // Checked before the rebuild, which would otherwise replace the stored register for a request
  // without a company.
  if (r.azienda.isNull() || !r.azienda.isValid() || r.azienda.toString().isEmpty()) {
    plat::MessageDlg(QString("Attenzione, per Stampare il QDC è necessario: \r\n - Selezionare l'Azienda \r\n"
                             "Informazioni mancanti: \r\n") +
                         " - Azienda" + "\r\n",
                     plat::MsgType::Error, plat::mbOKCancel);
    return false;
  }
  QdcRicostruito fatto;
  try {
    fatto = RicostruisciQDC(r);
  } catch (const DbError& e) {
    plat::ShowMessage(e.text().startsWith("Errore QDC") ? e.text() : "Errore QDC : \r\n" + e.text());
    return false;
  }
  // A rebuild without lines is not an error but there is nothing to print, so the user is told and
  // the result is false.
  if (fatto.linee == 0) {
    plat::ShowMessage("Nessun Record Trovato.");
    return false;
  }
  return GuardOr(false, [&] {
    DbQuery& SQLQDC = MDBReport->Q("SQLQDC");
    DbQuery& SQLPoderIQDC = MDBReport->Q("SQLPoderIQDC");
    DbQuery& SQLOpeQDC = MDBReport->Q("SQLOpeQDC");
    DbQuery& SQLRame = MDBReport->Q("SQLRame");
    // The queries belong to the shared MDBReport and may still be open from an earlier print, so
    // all four are closed before new texts are set. SQLRame then stays closed unless the mode is
    // "RAME".
    for (DbQuery* q : {&SQLQDC, &SQLPoderIQDC, &SQLOpeQDC, &SQLRame}) q->Close();
    // Read forward by the print: a register of years runs to thousands of pages.
    accsql::Prepare(SQLQDC, QdcSQLQDC());
    // The places and operators of the last line's company and firm.
    const int azienda = fatto.azienda;
    accsql::Prepare(SQLPoderIQDC, QdcSQLPoderi(), {{"AZIENDA", azienda}});
    SQLPoderIQDC.Open();
    accsql::Prepare(SQLOpeQDC, QdcSQLOperatori(), {{"AZIENDA", fatto.esegue}});
    SQLOpeQDC.Open();
    if (r.modo == "RAME") {
      accsql::Prepare(SQLRame, QdcSQLRame(), {{"idAzienda", azienda}, {"DaData", r.da}, {"AData", r.a}});
      SQLRame.Open();
    }
    if (!MDBReport->LoadTemplate("ppQDC", QdcTemplate(r.modo))) return false;
    plat::Report& ppQDC = MDBReport->report("ppQDC");
    // SQLQDC has been prepared but not opened here, unlike the smaller queries; it is handed to
    // the report as a stream to be read during printing.
    ppQDC.StreamPipeline("dbpQDC", &SQLQDC);
    // An empty file name means preview on screen; otherwise the same report is written to the PDF
    // file, and the result of either becomes the return value.
    return pdfFile.isEmpty() ? ppQDC.Preview(parent) : ppQDC.PrintToPdf(pdfFile);
  });
}
