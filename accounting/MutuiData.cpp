/*
 * Stores loan and rent schedules as rows of PIANO_FINANZIARIO and supplies the queries behind the
 * loans list and the financial plan. A schedule has no head row of its own: its instalments share
 * one NUMERO_DOC_INTERNO and each repeats the head, so the list has to group them back. A null
 * DATA_PAGAMENTO is what marks an instalment unpaid, and the balances rest on it. Changes to
 * schedules run inside an AtomicWork and count only once commit() is reached. One mapping,
 * valoriRata, serves both writing and comparing, which lets RigeneraAffitti leave unchanged rents
 * and their payments alone.
 */
#include "MutuiData.h"

#include <QHash>
#include <QMap>
#include <algorithm>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "ContaRules.h"
#include "DBData.h"
#include "DbQuery.h"
#include "PianoFinanziarioRows.h"

using plat::DbQuery;

namespace conta {

namespace {
// A QVariant built from a type alone is null but still carries that type, so a bound null keeps
// the type of its column.
QVariant nullOf(QMetaType t) { return QVariant(t); }
const QVariant kNullInt = nullOf(QMetaType::fromType<int>());
const QVariant kNullDate = nullOf(QMetaType::fromType<QDate>());
const QVariant kNullDouble = nullOf(QMetaType::fromType<double>());
const QVariant kNullText = nullOf(QMetaType::fromType<QString>());

// An invalid date would be bound as a day of 1858, not as null.
QVariant orNull(const QVariant& v, const QVariant& null) {
  // Folds an empty variant and a null of some other type into the one typed null the caller asks
  // for.
  if (!v.isValid() || v.isNull()) return null;
  // isNull() does not look inside the variant, so one holding a default QDate gets past the test
  // above and needs this one.
  if (v.typeId() == QMetaType::QDate && !v.toDate().isValid()) return null;
  return v;
}

// The columns pianoScritto reads back. They have to match the keys of valoriRata one for one,
// because the comparison looks up each key in the stored row; a column added there must be added
// here too. DATA_PAGAMENTO is left out of both, so a payment never makes a schedule look
// different.
const char* kColonne =
    "DESCRIZIONE, AZIENDA, ATTREZZATURA, PODERE, TIPO_SCADENZA, TIPO_INSERIMENTO, TIPO_DOC, NUMERO_DOC,"
    " DATA_DOC, NUMERO_DOC_INTERNO, CLI_FOR, TASSO_INTERESSE_ANNO, DURATA_ANNI, NUMERO_PAGAMENTI_ANNO, PERIODICITA,"
    " DES_RATA, DATA_INIZIO_PAGAMENTO, DATA_FINE, DATA_SCADENZA, IMPORTO_RATA, RATA_MAX_IMP, NUMERO_RATE_TOTALI,"
    " NUMERO_RATA, IMPORTO_INIZIALE, RATA_CAPITALE, RATA_INTERESSI, IMPORTO_RESIDUO, RATA_FINALE";

// Builds one row: the fields from t and p are the same for the whole schedule, those from r change
// with the instalment. Both scriviRate and pianoScritto go through this map, so a rule changed
// here, such as empty text becoming null, holds for the write and for the comparison alike.
QVariantMap valoriRata(const QString& ndi, const TestaML& t, const PianoML& p, const RataML& r) {
  // Optional head fields go through orNull or an isEmpty() test so that "not chosen" is stored as
  // null, not as 0 or empty text. NUMERO_PAGAMENTI_ANNO is the exception: a count of zero or less
  // is stored as 1.
  return {{"DESCRIZIONE", t.descrizione},
          {"AZIENDA", t.azienda},
          {"ATTREZZATURA", orNull(t.attrezzatura, kNullInt)},
          {"PODERE", orNull(t.podere, kNullInt)},
          {"TIPO_SCADENZA", p.tipoScadenza},
          {"TIPO_INSERIMENTO", t.tipoInserimento},
          {"TIPO_DOC", t.tipoDoc.isEmpty() ? kNullText : QVariant(t.tipoDoc)},
          {"NUMERO_DOC", orNull(t.numeroDoc, kNullInt)},
          {"DATA_DOC", orNull(t.dataDoc, kNullDate)},
          {"NUMERO_DOC_INTERNO", ndi},
          {"CLI_FOR", orNull(t.cliFor, kNullInt)},
          {"TASSO_INTERESSE_ANNO", orNull(t.tasso, kNullDouble)},
          {"DURATA_ANNI", orNull(t.anni, kNullInt)},
          {"NUMERO_PAGAMENTI_ANNO", p.k > 0 ? p.k : 1},
          {"PERIODICITA", t.periodicita.isEmpty() ? kNullText : QVariant(t.periodicita)},
          {"DES_RATA", r.des},
          {"DATA_INIZIO_PAGAMENTO", orNull(p.inizio, kNullDate)},
          {"DATA_FINE", orNull(p.fine, kNullDate)},
          {"DATA_SCADENZA", orNull(r.scadenza, kNullDate)},
          {"IMPORTO_RATA", r.importo},
          {"RATA_MAX_IMP", p.rataMax},
          {"NUMERO_RATE_TOTALI", p.n},
          {"NUMERO_RATA", QString::number(r.numero)},
          {"IMPORTO_INIZIALE", p.totale},
          {"RATA_CAPITALE", r.capitale},
          {"RATA_INTERESSI", r.interessi},
          {"IMPORTO_RESIDUO", r.residuo},
          {"RATA_FINALE", orNull(p.rataFinale, kNullDouble)}};
}

// Opens no transaction of its own, so callers must hold an AtomicWork: a missing due date on the
// third instalment throws when the first two are already written, and only the uncommitted work
// keeps them from staying.
void scriviRate(const QString& ndi, const TestaML& t, const PianoML& p) {
  for (const RataML& r : p.rate) {
    // The driver cannot bind null to a required date: it would write a day of 1858.
    if (!r.scadenza.isValid()) throw plat::DbError("Data di scadenza mancante per la rata " + r.des);
    // The payment date is none of these: a stored instalment keeps it.
    pianofinanziariorows::WriteInstalment(valoriRata(ndi, t, p, r));
  }
}

// Whether the schedule's rows hold what writing t and p would write, row by row.
bool pianoScritto(const QString& ndi, const TestaML& t, const PianoML& p) {
  // Reads the whole schedule at once; the row order does not matter because rows are matched by
  // number below.
  const auto rows = accsql::Rows("SELECT " + QString(kColonne) +
                                     " FROM PIANO_FINANZIARIO WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :NDI",
                                 {{"NDI", ndi}});
  // The equal count, together with finding each number below, rules out extra and duplicate rows.
  // Stored numbers 1, 1, 2 against a plan of 1, 2, 3 pass this test, but 3 is then not found.
  if (qsizetype(rows.size()) != p.rate.size()) return false;
  // Keyed by the trimmed text of NUMERO_RATA, the form QString::number gives on the plan's side.
  QHash<QString, accsql::Row> perRata;
  for (const accsql::Row& r : rows) perRata.insert(r.value("NUMERO_RATA").toString().trimmed(), r);
  for (const RataML& r : p.rate) {
    const auto stored = perRata.constFind(QString::number(r.numero));
    if (stored == perRata.constEnd()) return false;
    const QVariantMap v = valoriRata(ndi, t, p, r);
    // The expected value b picks the kind of comparison, since the driver may hand back another
    // type than the one written.
    for (auto it = v.begin(); it != v.end(); ++it) {
      const QVariant a = stored->value(it.key()), b = it.value();
      if (a.isNull() || b.isNull()) {
        if (a.isNull() != b.isNull()) return false;
      } else if (b.typeId() == QMetaType::QDate) {
        if (a.toDate() != b.toDate()) return false;
      } else if (b.typeId() == QMetaType::Double || b.typeId() == QMetaType::Int) {
        // Compared without tolerance, so the smallest difference in an amount makes the schedule
        // count as changed.
        if (a.toDouble() != b.toDouble()) return false;
      } else if (a.toString().trimmed() != b.toString().trimmed()) {
        return false;
      }
    }
  }
  return true;
}

// Ids of the schedule's rows numbered above n, or only the paid ones among them. NUMERO_RATA is
// text, so it is compared after conversion: as text "9" would come after "10".
QList<int> idsOltre(const QString& ndi, int n, bool soloPagate) {
  const auto rows = accsql::Rows(
      "SELECT ID, NUMERO_RATA, DATA_PAGAMENTO FROM PIANO_FINANZIARIO WHERE ACCOUNT = :ACCOUNT"
      " AND NUMERO_DOC_INTERNO = :NDI",
      {{"NDI", ndi}});
  QList<int> out;
  for (const accsql::Row& r : rows) {
    bool ok = false;
    const int nr = r.value("NUMERO_RATA").toString().trimmed().toInt(&ok);
    // A number that cannot be read counts as beyond n. With n = 10, "10" is skipped while "11" and
    // an empty number are kept.
    if (ok && nr <= n) continue;
    if (soloPagate && r.value("DATA_PAGAMENTO").isNull()) continue;
    out << r.value("ID").toInt();
  }
  return out;
}
}  // namespace

// Counts instalments, not schedules; one matching row is enough. The total must match exactly.
bool MutuoGiaInserito(int azienda, double importo, const QDate& inizio, const QVariant& cliFor) {
  // In SQL a comparison with null is never true, so a missing counterparty needs IS NULL, and :CF
  // is then left out of both the text and the parameters.
  const bool cf = cliFor.isValid() && !cliFor.isNull();
  return accsql::Scalar(QString("SELECT COUNT(*) FROM PIANO_FINANZIARIO WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ"
                                " AND IMPORTO_INIZIALE = :IMP AND DATA_INIZIO_PAGAMENTO = :INIZIO AND ") +
                            (cf ? "CLI_FOR = :CF" : "CLI_FOR IS NULL"),
                        cf ? QVariantMap{{"AZ", azienda}, {"IMP", importo}, {"INIZIO", inizio}, {"CF", cliFor}}
                           : QVariantMap{{"AZ", azienda}, {"IMP", importo}, {"INIZIO", inizio}})
             .toInt() > 0;
}

// ScriviPianoML removes the rows above its count whether paid or not, so this tells beforehand how
// many payments a shorter schedule would lose.
int RatePagateOltre(const QString& ndi, int n) { return int(idsOltre(ndi, n, true).size()); }

// Going from 12 instalments to 10 writes 1 to 10 and then removes 11 and 12. The limit is p.n and
// not the size of p.rate, so the two must agree: with a smaller p.n, rows just written would be
// removed again.
void ScriviPianoML(const QString& ndi, const TestaML& t, const PianoML& p) {
  AtomicWork work;
  scriviRate(ndi, t, p);
  // A shortened schedule leaves no instalment above its new count.
  for (int id : idsOltre(ndi, p.n, false)) pianofinanziariorows::RemoveInstalment(id);
  work.commit();
}

// Adds up the plots that share farm, holding, supplier, first payment, periodicity and end date:
// two such plots at 500 and 300 give one group with a rent of 800. If one of these differs, the
// plots form separate groups. The inner joins drop plots whose farm or PODERE row is not found in
// the account, while a missing supplier keeps the plot.
QList<GruppoAffitto> LeggiAffitti(int azienda) {
  QVariantMap params;
  QString sql =
      "SELECT a.AZIENDA, a.PODERE, p.NOME AS NOME_PODERE, a.FORNITORE, f.NOME_BREVE AS NOME_FOR, a.DATA_PRIMO_PAG,"
      " a.PERIODICITA_PAGAMENTO, a.DATA_SCAD_CONTR_MUTUO, SUM(a.IMPORTO_A_PAGARE) AS RATA"
      " FROM APPEZZAMENTO a JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
      " JOIN PODERE p ON p.ID = a.PODERE AND p.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN ANACLIFOR f ON f.ID = a.FORNITORE AND f.ACCOUNT = a.ACCOUNT"
      " WHERE a.ACCOUNT = :ACCOUNT AND a.TIPO_POSSESSO = 'AFFITTO'";
  if (azienda > 0) {
    sql += " AND a.AZIENDA = :AZ";
    params["AZ"] = azienda;
  }
  sql +=
      " GROUP BY a.AZIENDA, a.PODERE, p.NOME, a.FORNITORE, f.NOME_BREVE, a.DATA_PRIMO_PAG, a.PERIODICITA_PAGAMENTO,"
      " a.DATA_SCAD_CONTR_MUTUO ORDER BY a.AZIENDA, a.PODERE";
  QList<GruppoAffitto> out;
  for (const accsql::Row& r : accsql::Rows(sql, params)) {
    GruppoAffitto g;
    g.azienda = r.value("AZIENDA").toInt();
    g.podere = r.value("PODERE").toInt();
    g.nomePodere = r.value("NOME_PODERE").toString();
    // A supplier no longer in the registry is no counterparty.
    if (!r.value("NOME_FOR").isNull()) {
      g.fornitore = r.value("FORNITORE").toInt();
      g.nomeFornitore = r.value("NOME_FOR").toString();
    }
    // A null column gives an invalid QDate here, not an error.
    g.primoPag = r.value("DATA_PRIMO_PAG").toDate();
    g.periodicita = r.value("PERIODICITA_PAGAMENTO").toString();
    g.fine = r.value("DATA_SCAD_CONTR_MUTUO").toDate();
    g.rata = r.value("RATA").toDouble();
    out << g;
  }
  return out;
}

// Works in four steps: collect the stored rents, pair each group with an identical one, remove
// those left unpaired, write the groups left unpaired. If A is stored unchanged as 100 and B has
// changed since it was stored as 101, 100 stays, 101 is removed and B gets a new number. An empty
// gruppi therefore removes the rents in scope.
QStringList RigeneraAffitti(int azienda, const QList<GruppoAffitto>& gruppi) {
  AtomicWork work;
  QVariantMap p;
  QString cond;
  if (azienda > 0) {
    // The scope must be the one gruppi was read with. Groups of another farm would find no stored
    // rent to pair with and would be written a second time.
    cond = " AND AZIENDA = :AZ";
    p["AZ"] = azienda;
  }
  const QString affitti = "FROM PIANO_FINANZIARIO WHERE ACCOUNT = :ACCOUNT AND TIPO_INSERIMENTO = 'AFFITTI PASSIVI'";
  // Starts as the stored rents in scope and shrinks as groups claim them; what remains is removed.
  QStringList esistenti;
  for (const accsql::Row& r : accsql::Rows("SELECT DISTINCT NUMERO_DOC_INTERNO " + affitti + cond, p))
    esistenti << r.value("NUMERO_DOC_INTERNO").toString();
  struct Scrittura {
    TestaML t;
    PianoML piano;
    qsizetype at = 0;  // the group's place among the numbers returned
  };
  QList<Scrittura> nuove;
  QStringList ndis;
  for (const GruppoAffitto& g : gruppi) {
    // ndis.size() is taken before this group's entry is appended, so it is the index that entry
    // will get: 1 for the second group.
    Scrittura w{{}, PianoAffitto(g), ndis.size()};
    // The head must be complete before pianoScritto runs, since its fields are part of the
    // comparison.
    TestaML& t = w.t;
    t.azienda = g.azienda;
    t.podere = g.podere;
    t.cliFor = g.fornitore;
    t.descrizione = DescrizioneAffitto(g.nomeFornitore, g.nomePodere);
    t.tipoInserimento = "AFFITTI PASSIVI";
    // Only two texts are stored: one payment a year is "Annua", any other count "Mensile".
    t.periodicita = w.piano.k == 1 ? "Annua" : "Mensile";
    t.anni = AnniInteri(g.primoPag, g.fine);
    // A rent whose schedule is already as it would be written keeps its rows and their payments.
    const auto kept = std::find_if(esistenti.begin(), esistenti.end(),
                                   [&](const QString& ndi) { return pianoScritto(ndi, t, w.piano); });
    if (kept != esistenti.end()) {
      ndis << *kept;
      // Taking the number out protects it from the removal below and stops a second identical
      // group from claiming the same schedule; two equal groups need two stored schedules.
      esistenti.erase(kept);
    } else {
      // The empty entry holds the place, so the returned numbers stay in the order of gruppi.
      ndis << QString();
      nuove << w;
    }
  }
  // A changed rent goes through here too: its old rows are removed along with the payment dates on
  // them.
  for (const QString& ndi : esistenti) pianofinanziariorows::RemoveRent(ndi);
  for (const Scrittura& w : nuove) {
    // Fills the place reserved for the group, then writes under that number.
    ndis[w.at] = QString::number(getUniqueID());
    scriviRate(ndis[w.at], w.t, w.piano);
  }
  work.commit();
  return ndis;
}

// Returns the text and adds to params only the values of the filters in use; ACCOUNT is left to
// the caller. Each row is one schedule as long as its instalments agree on the columns in head; a
// single instalment with another value there would show up as a row of its own.
QString MutuiSintSQL(const FiltroML& f, QVariantMap& params) {
  // Has to name each column selected outside an aggregate, or the database rejects the query.
  // NOME_BENE is built from two columns, so both atr.DESCRIZIONE and po.NOME are listed.
  const QStringList head{"a.AZIENDA",
                         "az.NOME_BREVE",
                         "az.COLORE",
                         "a.DESCRIZIONE",
                         "a.ATTREZZATURA",
                         "a.PODERE",
                         "a.TIPO_SCADENZA",
                         "a.TIPO_DOC",
                         "a.TIPO_INSERIMENTO",
                         "a.NUMERO_DOC",
                         "a.NUMERO_DOC_INTERNO",
                         "a.DATA_DOC",
                         "a.CLI_FOR",
                         "cf.NOME_BREVE",
                         "a.TASSO_INTERESSE_ANNO",
                         "a.DURATA_ANNI",
                         "a.NUMERO_PAGAMENTI_ANNO",
                         "a.NUMERO_RATE_TOTALI",
                         "a.PERIODICITA",
                         "a.DATA_INIZIO_PAGAMENTO",
                         "a.DATA_FINE",
                         "a.RATA_MAX_IMP",
                         "a.IMPORTO_INIZIALE",
                         "a.RATA_FINALE",
                         "atr.DESCRIZIONE",
                         "po.NOME"};
  // Gives three columns, initial, residual and paid, for the instalment field summed and the
  // suffix of their names.
  auto saldo = [&](const QString& field, const QString& name) {
    // Without balances the same column names and type come back as zeros, so readers of the list
    // need not know which form was run.
    if (!f.saldi)
      return QString(
                 "CAST(0 AS DOUBLE PRECISION) AS %1_INIZIALE_%2, CAST(0 AS DOUBLE PRECISION) AS %1_RESIDUO_%2,"
                 " CAST(0 AS DOUBLE PRECISION) AS %1_PAGATO_%2")
          .arg("IMPORTO", name);
    // Residual and paid split the initial sum by payment date. Three instalments of 100 with one
    // paid give 300, 200 and 100.
    return QString(
               "SUM(COALESCE(a.%1, 0)) AS IMPORTO_INIZIALE_%2,"
               " SUM(IIF(a.DATA_PAGAMENTO IS NULL, COALESCE(a.%1, 0), 0)) AS IMPORTO_RESIDUO_%2,"
               " SUM(IIF(a.DATA_PAGAMENTO IS NULL, 0, COALESCE(a.%1, 0))) AS IMPORTO_PAGATO_%2")
        .arg(field, name);
  };
  // The columns from ColonneGruppoLetto must be aggregates, as head does not list them.
  QString sql =
      "SELECT a.AZIENDA, az.NOME_BREVE AS NOME_AZ, az.COLORE AS COLORE_AZ, a.DESCRIZIONE, a.ATTREZZATURA, a.PODERE,"
      " a.TIPO_SCADENZA, a.TIPO_DOC, a.TIPO_INSERIMENTO, a.NUMERO_DOC, a.NUMERO_DOC_INTERNO, a.DATA_DOC, a.CLI_FOR,"
      " cf.NOME_BREVE AS NOME_CLIFOR, a.TASSO_INTERESSE_ANNO, a.DURATA_ANNI, a.NUMERO_PAGAMENTI_ANNO,"
      " a.NUMERO_RATE_TOTALI, a.PERIODICITA, a.DATA_INIZIO_PAGAMENTO, a.DATA_FINE, a.RATA_MAX_IMP AS IMPORTO_RATA,"
      " a.IMPORTO_INIZIALE, a.RATA_FINALE, COALESCE(atr.DESCRIZIONE, po.NOME, 'No Beni Collegati') AS NOME_BENE, " +
      saldo("RATA_CAPITALE", "CAPITALE") + ", " + saldo("IMPORTO_RATA", "RATA") + ", " + ColonneGruppoLetto("a") +
      " FROM PIANO_FINANZIARIO a JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN ANACLIFOR cf ON cf.ID = a.CLI_FOR AND cf.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN ATTREZZATURE atr ON atr.ID = a.ATTREZZATURA AND atr.ACCOUNT = a.ACCOUNT"
      " LEFT JOIN PODERE po ON po.ID = a.PODERE AND po.ACCOUNT = a.ACCOUNT"
      " WHERE a.ACCOUNT = :ACCOUNT";
  // Conditions are added before GROUP BY, so they choose instalments before the sums are made.
  if (f.azienda > 0) {
    sql += " AND a.AZIENDA = :AZIENDA";
    params["AZIENDA"] = f.azienda;
  }
  if (!f.creditoDebito.isEmpty()) {
    sql += " AND a.TIPO_SCADENZA = :TIPO_SCADENZA";
    params["TIPO_SCADENZA"] = f.creditoDebito;
  }
  if (!f.tipo.isEmpty()) {
    sql += " AND a.TIPO_INSERIMENTO = :TIPO_INSERIMENTO";
    params["TIPO_INSERIMENTO"] = f.tipo;
  }
  sql += " GROUP BY " + head.join(", ") + " ORDER BY az.NOME_BREVE, a.TIPO_SCADENZA, cf.NOME_BREVE, a.DESCRIZIONE";
  return sql;
}

// One row per instalment in due order, each repeating the schedule's last due date and its unpaid
// and paid totals from subqueries. ANNO_MESE puts the year first: 15 March 2024 reads "2024  MAR".
// December has no pair of its own in DECODE and comes from the default value.
QString MutuoDettSQL() {
  return "SELECT a.*, az.NOME_BREVE AS NOME_AZ, az.COLORE AS COLORE_AZ, cf.NOME_BREVE AS NOME_CLIFOR,"
         " COALESCE(atr.DESCRIZIONE, po.NOME, 'No Beni Collegati') AS NOME_BENE,"
         " EXTRACT(YEAR FROM a.DATA_SCADENZA) || '  ' || DECODE(EXTRACT(MONTH FROM a.DATA_SCADENZA), 1, 'GEN',"
         " 2, 'FEB', 3, 'MAR', 4, 'APR', 5, 'MAG', 6, 'GIU', 7, 'LUG', 8, 'AGO', 9, 'SET', 10, 'OTT', 11, 'NOV',"
         " 'DIC') AS ANNO_MESE,"
         " (SELECT MAX(m.DATA_SCADENZA) FROM PIANO_FINANZIARIO m WHERE m.ACCOUNT = a.ACCOUNT"
         "  AND m.NUMERO_DOC_INTERNO = a.NUMERO_DOC_INTERNO) AS DATA_FINE_RATE,"
         " (SELECT COALESCE(SUM(m.IMPORTO_RATA), 0) FROM PIANO_FINANZIARIO m WHERE m.ACCOUNT = a.ACCOUNT"
         "  AND m.NUMERO_DOC_INTERNO = a.NUMERO_DOC_INTERNO AND m.DATA_PAGAMENTO IS NULL) AS IMPORTO_RESIDUO_TOT,"
         " (SELECT COALESCE(SUM(m.IMPORTO_RATA), 0) FROM PIANO_FINANZIARIO m WHERE m.ACCOUNT = a.ACCOUNT"
         "  AND m.NUMERO_DOC_INTERNO = a.NUMERO_DOC_INTERNO AND m.DATA_PAGAMENTO IS NOT NULL) AS IMPORTO_PAGATO_TOT"
         " FROM PIANO_FINANZIARIO a JOIN AZIENDA az ON az.ID = a.AZIENDA AND az.ACCOUNT = a.ACCOUNT"
         " LEFT JOIN ANACLIFOR cf ON cf.ID = a.CLI_FOR AND cf.ACCOUNT = a.ACCOUNT"
         " LEFT JOIN ATTREZZATURE atr ON atr.ID = a.ATTREZZATURA AND atr.ACCOUNT = a.ACCOUNT"
         " LEFT JOIN PODERE po ON po.ID = a.PODERE AND po.ACCOUNT = a.ACCOUNT"
         " WHERE a.ACCOUNT = :ACCOUNT AND a.NUMERO_DOC_INTERNO = :NDI ORDER BY a.DATA_SCADENZA";
}

// The fields pass on unchanged, so those left at their defaults restrict nothing; callers set the
// ones that should narrow the choice.
void SegnaRateML(const PagaML& p) {
  AtomicWork work;
  pianofinanziariorows::MarkPaid(p.pagata, p.ndi, p.finoA, p.azienda, p.tipo);
  work.commit();
}

// A null or invalid date makes the instalment unpaid again, because orNull turns both into the
// null that the unpaid tests look for.
void SegnaRataML(int id, const QVariant& data) {
  AtomicWork work;
  pianofinanziariorows::SetPaymentDate(id, orNull(data, kNullDate));
  work.commit();
}

void SpostaDateML(const QString& ndi, int mesi, const QDate& da) {
  AtomicWork work;
  pianofinanziariorows::MoveDueDates(ndi, mesi, da);
  work.commit();
}

void EliminaPianoML(const QString& ndi, const GruppoLetto& letto) {
  AtomicWork work;
  // Must come before the removal and in the same transaction: afterwards there would be no rows
  // left to compare with what the list read.
  GruppoInvariato("PIANO_FINANZIARIO", "NUMERO_DOC_INTERNO", ndi, letto, plat::RowChanged::Deleting);
  pianofinanziariorows::RemoveSchedule(ndi);
  work.commit();
}

// ---- financial plan

QList<RataPF> RateNonPagatePF(int azienda, const QDate& d1) {
  // There is no lower date limit, so overdue instalments are included. The rows of one table
  // follow those of the other, not in date order overall.
  QList<RataPF> out;
  const QString az = azienda > 0 ? " AND AZIENDA = :AZ" : QString();
  QVariantMap p{{"D1", d1}};
  if (azienda > 0) p["AZ"] = azienda;
  for (const char* table : {"PIANO_FINANZIARIO", "SCADENZIARIO"}) {
    // Since the query admits only CREDITO and DEBITO, the flag set below can be read as debit when
    // false.
    const auto rows = accsql::Rows(QString("SELECT DATA_SCADENZA, TIPO_SCADENZA, IMPORTO_RATA FROM ") + table +
                                       " WHERE ACCOUNT = :ACCOUNT AND DATA_PAGAMENTO IS NULL AND DATA_SCADENZA <= :D1"
                                       " AND TIPO_SCADENZA IN ('CREDITO', 'DEBITO')" +
                                       az,
                                   p);
    for (const accsql::Row& r : rows)
      out << RataPF{r.value("DATA_SCADENZA").toDate(), r.value("IMPORTO_RATA").toDouble(),
                    r.value("TIPO_SCADENZA").toString() == "CREDITO"};
  }
  return out;
}

QList<QPair<int, int>> MesiCalendario(const QDate& d0, const QDate& d1) {
  // The calendar is the same for every account.
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  // Grouping reduces the days to one row per month, oldest first, both ends included. From 15
  // January to 10 March gives months 1, 2 and 3, provided the table holds dates in each; a month
  // without rows there is absent.
  q.setSQL(
      "SELECT EXTRACT(YEAR FROM DATA) AS ANNO, EXTRACT(MONTH FROM DATA) AS MESE FROM CALENDARIO"
      " WHERE DATA BETWEEN :D0 AND :D1 GROUP BY 1, 2 ORDER BY 1, 2");
  q.ParamByName("D0").setValue(d0);
  q.ParamByName("D1").setValue(d1);
  q.Open();
  QList<QPair<int, int>> out;
  for (q.First(); !q.Eof(); q.Next()) out << qMakePair(q.Fields(0).asInteger(), q.Fields(1).asInteger());
  return out;
}

QString PFTabellaSQL(int azienda) {
  auto az = [azienda](const char* alias) {
    return azienda > 0 ? QString(" AND %1.AZIENDA = :AZ").arg(alias) : QString();
  };
  // Sets only the upper date, because earlier instalments feed the balance. A single arg()
  // replaces each %1, so the alias is given once.
  const QString aperta =
      " AND %1.DATA_PAGAMENTO IS NULL AND %1.DATA_SCADENZA <= :D1 AND %1.TIPO_SCADENZA IN ('CREDITO', 'DEBITO')";
  // Credits add and debits subtract, in both the running sum and the opening sum.
  const QString segno = "IIF(R.TIPO_SCADENZA = 'CREDITO', R.IMPORTO_RATA, -R.IMPORTO_RATA)";
  // Attached to the two opening rows only; the instalment rows do not depend on the calendar.
  const QString calendario =
      " WHERE EXISTS (SELECT 1 FROM CALENDARIO c WHERE c.DATA BETWEEN CAST(:D0 AS DATE) AND CAST(:D1 AS DATE))";
  // Month first here, as a number: March 2024 reads "3  2024".
  const QString meseAnno = "EXTRACT(MONTH FROM %1) || '  ' || EXTRACT(YEAR FROM %1)";
  // Instalments whose party no longer exists count in the balance, unlisted.
  return "WITH R AS ("
         " SELECT a.AZIENDA, a.DATA_SCADENZA, CAST(a.DESCRIZIONE AS VARCHAR(120)) AS DESCRIZIONE, a.NUMERO_DOC,"
         " a.DATA_DOC, CAST(a.IMPORTO_RATA AS DOUBLE PRECISION) AS IMPORTO_RATA, a.TIPO_SCADENZA, 1 AS ELENCATA"
         " FROM PIANO_FINANZIARIO a WHERE a.ACCOUNT = :ACCOUNT" +
         aperta.arg("a") + az("a") +
         " UNION ALL"
         " SELECT s.AZIENDA, s.DATA_SCADENZA, CAST(cf.NOME_BREVE AS VARCHAR(120)), s.NUMERO_DOC, s.DATA_DOC,"
         " CAST(s.IMPORTO_RATA AS DOUBLE PRECISION), s.TIPO_SCADENZA, IIF(cf.ID IS NULL, 0, 1)"
         " FROM SCADENZIARIO s LEFT JOIN ANACLIFOR cf ON cf.ID = s.CLI_FOR AND cf.ACCOUNT = s.ACCOUNT"
         " WHERE s.ACCOUNT = :ACCOUNT" +
         aperta.arg("s") + az("s") + "), P AS (SELECT R.*, SUM(" + segno +
         ") OVER (ORDER BY R.DATA_SCADENZA) AS PROG FROM R),"
         " I AS (SELECT COALESCE(SUM(" +
         segno +
         "), 0) AS PRIMA FROM R WHERE R.DATA_SCADENZA < :D0)"
         " SELECT CAST(z.NOME_BREVE AS VARCHAR(60)) AS NOME_AZ, CAST(z.COLORE AS VARCHAR(30)) AS COLORE_AZ,"
         " P.DATA_SCADENZA, P.DESCRIZIONE, P.NUMERO_DOC, P.DATA_DOC, P.IMPORTO_RATA,"
         " CAST(P.TIPO_SCADENZA AS VARCHAR(20)) AS TIPO_SCADENZA, CAST(:L AS DOUBLE PRECISION) + P.PROG AS DELTA,"
         " CAST(:TITOLO AS VARCHAR(80)) AS TITOLO, " +
         meseAnno.arg("P.DATA_SCADENZA") +
         " AS MESE_ANNO"
         " FROM P LEFT JOIN AZIENDA z ON z.ID = P.AZIENDA AND z.ACCOUNT = :ACCOUNT"
         " WHERE P.DATA_SCADENZA >= :D0 AND P.ELENCATA = 1"
         " UNION ALL"
         " SELECT 'AZIENDA', CAST(NULL AS VARCHAR(30)), CAST(:D0 AS DATE), 'Saldo Iniziale', CAST(NULL AS INTEGER),"
         " CAST(NULL AS DATE), CAST(0 AS DOUBLE PRECISION), 'SALDO', I.PRIMA, CAST(:TITOLO AS VARCHAR(80)), " +
         meseAnno.arg("CAST(:D0 AS DATE)") + " FROM I" + calendario +
         " UNION ALL"
         " SELECT 'AZIENDA', CAST(NULL AS VARCHAR(30)), CAST(:D0 AS DATE), 'Disponibilità', CAST(NULL AS INTEGER),"
         " CAST(NULL AS DATE), CAST(:L AS DOUBLE PRECISION), 'SALDO', CAST(:L AS DOUBLE PRECISION) + I.PRIMA,"
         " CAST(:TITOLO AS VARCHAR(80)), " +
         meseAnno.arg("CAST(:D0 AS DATE)") + " FROM I" + calendario + " ORDER BY 3 DESC, 8";
}

// Turns rows held in memory into a data set by joining one SELECT per row, each from RDB$DATABASE,
// Firebird's single-row table. righe must not be empty, or no SELECT is left before ORDER BY.
void ApriRigheChartPF(DbQuery& q, const QList<RigaChartPF>& righe, const QString& titolo) {
  QStringList rows;
  QVariantMap values;
  for (int i = 0; i < righe.size(); ++i) {
    const QString n = QString::number(i);
    // The index makes the parameter names distinct, A0 and M0 for the first row, A1 and M1 for the
    // second. The casts give the parameters a type, which they lack when selected on their own.
    rows << QString(
                "SELECT CAST(:A%1 AS INTEGER) AS ANNO, CAST(:M%1 AS INTEGER) AS MESE, CAST(:DS%1 AS VARCHAR(20))"
                " AS DESCRIZIONE, CAST(:C%1 AS DOUBLE PRECISION) AS CREDITI, CAST(:D%1 AS DOUBLE PRECISION) AS"
                " DEBITI, CAST(:DL%1 AS DOUBLE PRECISION) AS DELTA, CAST(:DP%1 AS DOUBLE PRECISION) AS DELTA_PROG,"
                " CAST(:T AS VARCHAR(200)) AS TITOLO, %1 AS ORDINE FROM RDB$DATABASE")
                .arg(n);
    const RigaChartPF& r = righe[i];
    values.insert({{"A" + n, r.anno},
                   {"M" + n, r.mese},
                   {"DS" + n, r.descrizione},
                   {"C" + n, r.crediti},
                   {"D" + n, r.debiti},
                   {"DL" + n, r.delta},
                   {"DP" + n, r.deltaProg}});
  }
  q.Close();
  // Column 9 is ORDINE, the index written as a number, so row 10 comes after row 9.
  q.setSQL(rows.join(" UNION ALL ") + " ORDER BY 9");
  // The title has one name shared by the joined SELECTs and is set once.
  q.ParamByName("T").setAsString(titolo);
  for (auto it = values.begin(); it != values.end(); ++it) q.ParamByName(it.key()).setValue(it.value());
  q.Open();
}

// One farm's figure is returned as read, without the rounding applied to the sum.
double LiquiditaPF(int azienda) {
  if (azienda >= 1) return stof(MCFP->GetOptionFromDatabase("Liquidita_" + QString::number(azienda)).toString());
  // Summed in ten-thousandths, as a fixed-point figure.
  qint64 sum = 0;
  // Only farms of type PROPRIA enter the sum.
  QList<int> ids;
  for (const accsql::Row& r : accsql::Rows("SELECT ID FROM AZIENDA WHERE ACCOUNT = :ACCOUNT AND TIPO_AZIENDA = 'PROPRIA'"))
    ids << r.value("ID").toInt();
  // Whole numbers keep binary fractions from piling up: 1000.10 and 0.20 become 10001000 and 2000,
  // and their sum gives back 1000.3.
  for (int id : ids)
    sum += qRound64(stof(MCFP->GetOptionFromDatabase("Liquidita_" + QString::number(id)).toString()) * 10000);
  return sum / 10000.0;
}

void SalvaLiquiditaPF(int azienda, double value) {
  // A farm's figure is kept as text under the key LiquiditaPF reads, ftos here being the
  // counterpart of stof there.
  MCFP->SetOptionToDatabase(azienda >= 1 ? "Liquidita_" + QString::number(azienda) : QString("Liquidita_Tutte"),
                            ftos(value));
}

}  // namespace conta
