#include "OreData.h"

#include <QStringList>
#include <QTime>
#include <QVariant>
#include <cmath>

#include "AtomicWork.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DayAmount.h"
#include "OreRules.h"

using plat::DbQuery;

namespace ore {

QString IdsText(const QList<int>& ids) {
  QStringList s;
  for (int id : ids) s << QStringLiteral("%1").arg(id, 4, 10, QChar('0'));
  return s.join(',');
}

namespace {

QVariant TimeOrNull(const QString& t) {
  const QTime v = ParseTime(t);
  return v.isValid() ? QVariant(v) : QVariant(QMetaType::fromType<QTime>());
}

QVariant MoneyOrNull(const QString& t) {
  return t.trimmed().isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(stof(t));
}

QString PlaceNames(const QList<int>& luoghi) {
  if (luoghi.isEmpty()) return {};
  QStringList marks;
  for (int i = 0; i < luoghi.size(); ++i) marks << QStringLiteral(":L%1").arg(i);
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL("SELECT NOME FROM LUOGO WHERE ACCOUNT = :ACCOUNT AND ID IN (" + marks.join(',') + ") ORDER BY ID");
  q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  for (int i = 0; i < luoghi.size(); ++i) q.ParamByName(QStringLiteral("L%1").arg(i)).setAsInteger(luoghi[i]);
  q.Open();
  QStringList names;
  for (q.First(); !q.Eof(); q.Next()) names << q.Fields(0).asString();
  return names.join(',');
}

bool Duplicate(const HoursEntry& e, int exceptId) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL(e.contractors
               ? "SELECT COUNT(*) FROM LAVORAZIONI WHERE ACCOUNT = :ACCOUNT AND AZIENDA_CHE_ESEGUE = :CHI"
                 " AND DATA_ESEC_PREVISTA = :DAY AND ORA_IN = :IN AND ORA_OUT = :OUT AND ID <> :ID"
               : "SELECT COUNT(*) FROM ORE_OPERATORI WHERE ACCOUNT = :ACCOUNT AND AZIENDA_CHE_ESEGUE = :AZ"
                 " AND OPERATORE = :CHI AND DATA = :DAY AND ORA_IN = :IN AND ORA_OUT = :OUT AND ID <> :ID");
  q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  q.ParamByName("CHI").setAsInteger(e.chi);
  if (!e.contractors) q.ParamByName("AZ").setAsInteger(e.aziendaCheEsegue);
  q.ParamByName("DAY").setAsDate(e.day);
  q.ParamByName("IN").setValue(ParseTime(e.in));
  q.ParamByName("OUT").setValue(ParseTime(e.out));
  q.ParamByName("ID").setAsInteger(exceptId);
  q.Open();
  return q.Fields(0).asInteger() > 0;
}

}  // namespace

QString SaveHours(const HoursEntry& e, int modifyId) {
  const QString refusal = InsModRefusal(e.chi > 0, e.tipoLavo > 0, !e.in.trimmed().isEmpty() && !e.out.trimmed().isEmpty(),
                                        !e.luoghi.isEmpty() && !e.poderi.isEmpty() && !e.appezzamenti.isEmpty());
  if (!refusal.isEmpty()) return refusal;
  const QString action = modifyId ? "MODIFICA: " : "INSERIMENTO: ";
  const QString h1 = PairHours(e.in, e.out), h2 = PairHours(e.in2, e.out2);
  if (h1.isEmpty() || (!e.in2.isEmpty() && h2.isEmpty()))
    return action + "Errore  inserimento ORE \r\nOrario non valido";
  const DayTotal day = DayTotalOf(h1, h2);
  if (!day.ok) return kDayTooLong;
  const int persons = qBound(1, e.persons, 20);
  const QString table = e.contractors ? "LAVORAZIONI" : "ORE_OPERATORI";
  try {
    AtomicWork work;
    QString note = kNoteInsert;
    if (modifyId) {
      DbQuery cur(&MDBData->FDConnection, &MDBData->FDTransaction);
      cur.setSQL("SELECT NOTE FROM " + table + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
      cur.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
      cur.ParamByName("ID").setAsInteger(modifyId);
      cur.Open();
      if (cur.Eof()) return action + "Errore  inserimento ORE \r\nRecord non trovato";
      note = NoteAfterModify(cur.Fields(0).asString());
      // Another row of the same day and times would count the hours twice.
      if (Duplicate(e, modifyId)) return kDuplicateModify;
    } else if (Duplicate(e, 0)) {
      return "Orario già Inserito, sei vuoi modificarlo usa il pulsante 'Modifica Ore Inserite'";
    }
    const double v1 = e.rate1.trimmed().isEmpty() ? 0 : DayAmount(day.minutes, stof(e.rate1));
    const double v2 = e.rate2.trimmed().isEmpty() ? 0 : DayAmount(day.minutes, stof(e.rate2));
    QStringList cols = {"AZIENDA_CHE_ESEGUE", "AZIENDA", "ORA_IN", "ORA_OUT", "ORA_IN2", "ORA_OUT2", "NOTE",
                        "TIPOLAVO", "LUOGHI", "LUOGHI_IDS", "PODERI", "PODERI_IDS", "APPEZZAMENTI",
                        "APPEZZAMENTI_IDS", "NOME_LUOGHI", "OPERATORI", "ORE_GIORNO_TOT", "ORE_GIORNO_ALL_TOT_S",
                        "ORE_GIORNO_ALL_TOT_DT"};
    QVariantList vals = {e.aziendaCheEsegue, e.aziendaDove, TimeOrNull(e.in), TimeOrNull(e.out),
                         TimeOrNull(e.in2), TimeOrNull(e.out2), note, e.tipoLavo,
                         int(e.luoghi.size()), IdsText(e.luoghi), int(e.poderi.size()), IdsText(e.poderi),
                         int(e.appezzamenti.size()), IdsText(e.appezzamenti), PlaceNames(e.luoghi), persons,
                         QTime(day.minutes / 60, day.minutes % 60), AllPersonsText(day.minutes, persons),
                         AllPersonsSpan(day.minutes, persons)};
    auto money = [&](const QString& rate, double v) {
      return rate.trimmed().isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(v);
    };
    auto moneyAll = [&](const QString& rate, double v) {
      return rate.trimmed().isEmpty() ? QVariant(QMetaType::fromType<double>())
                                      : QVariant(TimesPersons(v, persons));
    };
    if (!e.contractors) {
      cols << "DATA" << "LAVO_RAGGRUPPAMENTO" << "OPERATORE" << "COSTO_ORA" << "RETRIBUZIONE_ORA" << "COSTO_GG"
           << "RETRIBUZIONE_GG" << "COSTO_GG_ALL_TOT" << "RETRIBUZIONE_GG_ALL_TOT";
      vals << e.day << e.raggruppa << e.chi << MoneyOrNull(e.rate1) << MoneyOrNull(e.rate2) << money(e.rate1, v1)
           << money(e.rate2, v2) << moneyAll(e.rate1, v1) << moneyAll(e.rate2, v2);
    } else {
      cols << "DATA_INS" << "DATA_ESEC_PREVISTA" << "PREZZO_HA" << "PREZZO_ORA" << "PREZZO_HA_GG" << "PREZZO_ORA_GG"
           << "PREZZO_HA_GG_ALL_TOT" << "PREZZO_ORA_GG_ALL_TOT";
      vals << QDate::currentDate() << e.day << MoneyOrNull(e.rate1) << MoneyOrNull(e.rate2) << money(e.rate1, v1)
           << money(e.rate2, v2) << moneyAll(e.rate1, v1) << moneyAll(e.rate2, v2);
      if (!modifyId) {
        cols << "OPERATORE_IDS" << "TRATTRICE_IDS" << "ATTREZZATURA_IDS" << "PRODOTTI_IDS" << "RAGGRUPPAMENTO"
             << "TRATTRICE" << "ATTREZZATURA" << "PRODOTTI";
        vals << "" << "" << "" << "" << "" << 0 << 0 << 0;
      }
    }
    QString sql;
    if (modifyId) {
      QStringList sets;
      for (const QString& c : cols) sets << c + " = :" + c;
      sql = "UPDATE " + table + " SET " + sets.join(", ") + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID";
    } else {
      sql = "INSERT INTO " + table + " (ACCOUNT, " + cols.join(", ") + ") VALUES (:ACCOUNT, :" + cols.join(", :") + ")";
    }
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    q.setSQL(sql);
    q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
    if (modifyId) q.ParamByName("ID").setAsInteger(modifyId);
    for (int i = 0; i < cols.size(); ++i) q.ParamByName(cols[i]).setValue(vals[i]);
    q.ExecSQL();
    work.commit();
  } catch (const std::exception& ex) {
    return action + "Errore  inserimento ORE \r\n" + QString::fromUtf8(ex.what());
  }
  return {};
}

HoursTotals LoadHoursTotals(bool contractors, int chi, const QDate& from, const QDate& to, const QString& kind,
                            plat::DbConnection* c, plat::DbTransaction* tr) {
  if (!c) {
    c = &MDBData->FDConnection;
    tr = &MDBData->FDTransaction;
  }
  const QString chiCol = contractors ? "AZIENDA_CHE_ESEGUE" : "OPERATORE";
  const QString dayCol = contractors ? "DATA_ESEC_PREVISTA" : "DATA";
  DbQuery q(c, tr);
  q.setSQL(QString("SELECT a.ORE_GIORNO_ALL_TOT_DT, ") +
           (contractors ? "a.PREZZO_HA_GG_ALL_TOT, a.PREZZO_ORA_GG_ALL_TOT FROM LAVORAZIONI a"
                        : "a.COSTO_GG_ALL_TOT, a.RETRIBUZIONE_GG_ALL_TOT FROM ORE_OPERATORI a") +
           " WHERE a.ACCOUNT = :ACCOUNT AND a." + dayCol + " >= :DA AND a." + dayCol + " <= :A" +
           (chi > 0 ? " AND a." + chiCol + " = :CHI" : QString()) + HourKindCondition(kind, "a.TIPOLAVO"));
  q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  q.ParamByName("DA").setAsDate(from);
  q.ParamByName("A").setAsDate(to);
  if (chi > 0) q.ParamByName("CHI").setAsInteger(chi);
  q.Open();
  HoursTotals t;
  for (q.First(); !q.Eof(); q.Next()) {
    t.minutes += SpanMinutes(q.Fields(0).asString());
    t.first += q.Fields(1).asFloat();
    t.second += q.Fields(2).asFloat();
  }
  return t;
}

QList<QVariantMap> LoadHoursList(const HoursFilter& f, plat::DbConnection* c, plat::DbTransaction* tr) {
  if (!c) {
    c = &MDBData->FDConnection;
    tr = &MDBData->FDTransaction;
  }
  const bool terz = f.contractors;
  const QString day = terz ? "a.DATA_ESEC_PREVISTA" : "a.DATA";
  QString sql =
      terz ? "SELECT a.ID, z.NOME_BREVE AS NOME_OPE, a.DATA_ESEC_PREVISTA AS DATA, a.TIPOLAVO, a.ORE_GIORNO_TOT, a.NOTE, "
             "a.ORA_IN, a.ORA_OUT, a.ORA_IN2, a.ORA_OUT2, CAST(NULL AS TIME) AS ORA_IN3, CAST(NULL AS TIME) AS ORA_OUT3, "
             "a.PREZZO_HA_GG AS COSTO_GG, a.PREZZO_ORA_GG AS RETRIBUZIONE_GG, a.OPERATORI, a.ORE_GIORNO_ALL_TOT_S, "
             "a.AZIENDA_CHE_ESEGUE AS CHI, a.AZIENDA_CHE_ESEGUE, a.AZIENDA, a.PREZZO_HA AS COSTO_ORA, "
             "a.PREZZO_ORA AS RETRIBUZIONE_ORA, a.RAGGRUPPAMENTO AS GRUPPO, a.LUOGHI_IDS, a.PODERI_IDS, "
             "a.APPEZZAMENTI_IDS, a.NOME_LUOGHI, z.NOME_BREVE AS AZ_CHE_NOME_BREVE FROM LAVORAZIONI a JOIN AZIENDA z ON "
             "z.ID = a.AZIENDA_CHE_ESEGUE AND z.ACCOUNT = a.ACCOUNT"
           : "SELECT a.ID, o.NOME || ' ' || SUBSTRING(COALESCE(o.COGNOME, '') FROM 1 FOR 3) AS NOME_OPE, a.DATA, "
             "a.TIPOLAVO, a.ORE_GIORNO_TOT, a.NOTE, a.ORA_IN, a.ORA_OUT, a.ORA_IN2, a.ORA_OUT2, a.ORA_IN3, a.ORA_OUT3, "
             "a.COSTO_GG, a.RETRIBUZIONE_GG, a.OPERATORI, a.ORE_GIORNO_ALL_TOT_S, a.OPERATORE AS CHI, "
             "a.AZIENDA_CHE_ESEGUE, a.AZIENDA, a.COSTO_ORA, a.RETRIBUZIONE_ORA, a.LAVO_RAGGRUPPAMENTO AS GRUPPO, "
             "a.LUOGHI_IDS, a.PODERI_IDS, a.APPEZZAMENTI_IDS, a.NOME_LUOGHI, z.NOME_BREVE AS AZ_CHE_NOME_BREVE FROM ORE_OPERATORI a "
             "JOIN OPERATORI o ON o.ID = a.OPERATORE AND o.ACCOUNT = a.ACCOUNT LEFT JOIN AZIENDA z ON "
             "z.ID = a.AZIENDA_CHE_ESEGUE AND z.ACCOUNT = a.ACCOUNT";
  sql += " WHERE a.ACCOUNT = :ACCOUNT AND " + day + " >= :DA AND " + day + " <= :A";
  const bool oneChi = f.chi > 0;
  if (oneChi) sql += terz ? " AND a.AZIENDA_CHE_ESEGUE = :CHI" : " AND a.OPERATORE = :CHI";
  sql += HourKindCondition(terz ? QString() : f.kind, "a.TIPOLAVO");
  if (!f.origin.isEmpty()) sql += " AND a.NOTE LIKE :ORIGINE";
  sql += terz ? " ORDER BY a.DATA_ESEC_PREVISTA DESC, a.ID" : " ORDER BY a.DATA DESC, a.OPERATORE, a.ORA_IN DESC";
  DbQuery q(c, tr);
  q.setSQL(sql);
  q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  q.ParamByName("DA").setAsDate(f.from);
  q.ParamByName("A").setAsDate(f.to);
  if (oneChi) q.ParamByName("CHI").setAsInteger(f.chi);
  if (!f.origin.isEmpty()) q.ParamByName("ORIGINE").setAsString("%" + f.origin + "%");
  q.Open();
  QList<QVariantMap> rows;
  const int n = q.FieldCount();
  for (q.First(); !q.Eof(); q.Next()) {
    QVariantMap m;
    for (int i = 0; i < n; ++i) m.insert(q.Fields(i).fieldName().toUpper(), q.Fields(i).value());
    rows << m;
  }
  return rows;
}

bool DeleteHours(bool contractors, int id) {
  AtomicWork work;
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  q.setSQL(QString("DELETE FROM ") + (contractors ? "LAVORAZIONI" : "ORE_OPERATORI") +
           " WHERE ACCOUNT = :ACCOUNT AND ID = :ID");
  q.ParamByName("ACCOUNT").setAsInteger(AccountUtente);
  q.ParamByName("ID").setAsInteger(id);
  q.ExecSQL();
  const bool done = q.RowsAffected() > 0;
  work.commit();
  return done;
}

}  // namespace ore
