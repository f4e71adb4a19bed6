#include "EventRows.h"

#include <algorithm>

#include "AccountSql.h"

namespace eventrows {

namespace {

const rowtable::Table<EventRow>& Table() {
  using E = EventRow;
  static const rowtable::Table<E> t("EVENTO", {"ID", &E::id},
                                    {
                                        {"DATA_EVENTO", &E::dataEvento},
                                        {"TIPO_EVENTO", &E::tipoEvento},
                                        {"AZIONE_DESC", &E::azioneDesc},
                                        {"UTENTE", &E::utente},
                                        {"LUOGO", &E::luogo},
                                        {"FILARE", &E::filare},
                                        {"SUBFILARE", &E::subfilare},
                                        {"LAT", &E::lat},
                                        {"LNG", &E::lng},
                                        {"ACCURACY", &E::accuracy},
                                        {"ACCURACY3", &E::accuracy3},
                                        {"NOTE", &E::note, "Note"},
                                        {"LAVORAZIONE", &E::lavorazione},
                                        {"DATA_LAVORAZIONE", &E::dataLavorazione},
                                        {"TIPO_LAVORAZIONE", &E::tipoLavorazione},
                                        {"IP", &E::ip},
                                        {"TRATTAMENTO_PROGRAMMATO", &E::trattamentoProgrammato},
                                        {"TP_IMPORTATO", &E::tpImportato},
                                        {"MOLTIPLICATORE", &E::moltiplicatore},
                                        {"ARTICOLO", &E::articolo},
                                        {"ATTREZZATURA", &E::attrezzatura},
                                        {"FITOFARMACO", &E::fitofarmaco},
                                        {"FERTILIZZANTE", &E::fertilizzante},
                                        {"QUANTITA", &E::quantita, "Quantità"},
                                        {"DATA_ELIMINAZIONE", &E::dataEliminazione},
                                        {"NUMERO_DOC_INTERNO", &E::numeroDocInterno},
                                    },
                                    "GEN_EVENTO_ID");
  return t;
}

// One statement in a work of its own, or in the caller's.
int Write(const QString& sql, const QVariantMap& params, const On& on = {}) {
  rowtable::Work work(on);
  const int n = rowtable::Exec(on, sql, params);
  work.commit();
  return n;
}

// A value checked against its column before it is written.
void Check(const QString& column, const QVariant& value, const QString& caption, const On& on = {}) {
  rowtable::detail::Check(rowtable::detail::ConnectionOf(on), Table().name(), column, value, caption);
}

// The events of the planned rows of one group, on the statement's e.
const char* const kOfGroup =
    " AND e.TRATTAMENTO_PROGRAMMATO IN (SELECT g.ID FROM TRATTAMENTI_PROG g"
    " WHERE g.ACCOUNT = :ACCOUNT AND g.TP_T_RAGGRUPPAMENTO = :GRUPPO)";

// NOTE with a text added at its end: the note is cut to leave it room, the
// text only when it alone is longer than the column.
const char* const kNoteEndingWith = "e.NOTE = LEFT(COALESCE(e.NOTE, ''), CAST(:ROOM AS INTEGER)) || CAST(:FINE AS VARCHAR(4000))";
void NoteEndingWith(const QString& end, QVariantMap& p, const On& on = {}) {
  const int chars = rowtable::detail::ConnectionOf(on).columnSpecs(Table().name()).value("NOTE").chars;
  const QString kept = chars > 0 ? end.left(chars) : end;
  p.insert("FINE", kept);
  p.insert("ROOM", chars > 0 ? chars - int(kept.size()) : 0);
}

// A null text is stored as NULL, an empty one as ''.
QVariant Text(const QString& s) { return s.isNull() ? rowtable::TypedNull(rowtable::Kind::Text) : QVariant(s); }

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

std::optional<EventRow> Read(int id) { return Table().find(id); }

void Insert(EventRow& row) {
  rowtable::Work work({});
  EventRow written = row;
  written.id = 0;
  Table().insert(written);
  work.commit();
  row.id = written.id;
}

int Remove(int id) {
  rowtable::Work work({});
  const int n = Table().remove(" AND ID = :ID", {{"ID", id}});
  work.commit();
  return n;
}

int RemoveConclusions(int trattamentoProgrammato) {
  rowtable::Work work({});
  const int n = Table().remove(" AND TIPO_EVENTO = :TIPO AND TRATTAMENTO_PROGRAMMATO = :TP",
                               {{"TIPO", kConcluded}, {"TP", trattamentoProgrammato}});
  work.commit();
  return n;
}

int SetCancelled(int id, const QDateTime& when, const std::optional<QString>& note) {
  QVariantMap p{{"ID", id},
                {"DE", when.isValid() ? QVariant(when) : rowtable::TypedNull(rowtable::Kind::Timestamp)}};
  QString set = "e.DATA_ELIMINAZIONE = :DE";
  if (note) {
    Check("NOTE", *note, "Note");
    set += ", e.NOTE = :NOTE";
    p.insert("NOTE", Text(*note));
  }
  return Write("UPDATE EVENTO e SET " + set + " WHERE e.ACCOUNT = :ACCOUNT AND e.ID = :ID", p);
}

int SetQuantity(int id, double quantita, const std::optional<QString>& note) {
  Check("QUANTITA", quantita, "Quantità");
  QVariantMap p{{"ID", id}, {"Q", quantita}};
  QString set = "e.QUANTITA = :Q";
  if (note) {
    Check("NOTE", *note, "Note");
    set += ", e.NOTE = :NOTE";
    p.insert("NOTE", Text(*note));
  }
  return Write("UPDATE EVENTO e SET " + set + " WHERE e.ACCOUNT = :ACCOUNT AND e.ID = :ID", p);
}

int SetWorked(const QDate& day, const QString& andWhere, const QVariantMap& params) {
  QVariantMap p = params;
  p.insert("GIORNO", day.isValid() ? QVariant(day) : rowtable::TypedNull(rowtable::Kind::Date));
  return Write("UPDATE EVENTO e SET e.DATA_LAVORAZIONE = :GIORNO WHERE e.ACCOUNT = :ACCOUNT" + andWhere, p);
}

int SetWorked(int id, const QDate& day) { return SetWorked(day, " AND e.ID = :ID", {{"ID", id}}); }

namespace {
constexpr int kStretchGap = 8;      // the widest step inside a stretch
constexpr int kStretchMin = 8;      // the fewest identifiers that make one
constexpr int kStretchSpan = 4096;  // the widest range of one statement
}  // namespace

StampPlan PlanStamps(QList<int> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  StampPlan plan;
  for (qsizetype at = 0; at < ids.size();) {
    qsizetype end = at + 1;
    while (end < ids.size() && qint64(ids[end]) - ids[end - 1] <= kStretchGap &&
           qint64(ids[end]) - ids[at] < kStretchSpan)
      ++end;
    if (end - at >= kStretchMin) {
      StampStretch s{ids[at], ids[end - 1], QByteArray(ids[end - 1] - ids[at] + 1, '0')};
      for (qsizetype k = at; k < end; ++k) s.marks[ids[k] - ids[at]] = '1';
      plan.stretches << s;
    } else {
      plan.apart.append(ids.mid(at, end - at));
    }
    at = end;
  }
  return plan;
}

void SetWorked(const QList<int>& ids, const QDate& day) {
  if (ids.isEmpty()) return;
  const StampPlan plan = PlanStamps(ids);
  const QVariant value = day.isValid() ? QVariant(day) : rowtable::TypedNull(rowtable::Kind::Date);
  // By the key alone: with the account's index too every statement would walk
  // all of the account's events. Each statement is prepared once.
  // A stretch is read along the key, and only the events marked in it are
  // written: another event inside it (another account's, or one of this
  // account not listed) is left as it is. One statement writes a stretch of
  // thousands, where a list of identifiers would take hundreds.
  if (!plan.stretches.isEmpty()) {
    accsql::Statement range(
        "UPDATE EVENTO SET DATA_LAVORAZIONE = :GIORNO WHERE ACCOUNT = :ACCOUNT AND ID BETWEEN :DA AND :A"
        " AND SUBSTRING(CAST(:SEGNI AS VARCHAR(" +
        QString::number(kStretchSpan) +
        ") CHARACTER SET NONE) FROM ID - CAST(:DA AS INTEGER) + 1 FOR 1) = '1' PLAN (EVENTO INDEX (PK_EVENTO))");
    for (const StampStretch& s : plan.stretches)
      range.runPositional({value, s.from, s.to, QString::fromLatin1(s.marks)});
  }
  // The rest sixteen at a time: the engine tests every event it fetches
  // against each identifier of the list, so a long list costs more per event
  // than the statements a short one adds. A last short batch names its last
  // event again in the places left.
  constexpr int kChunk = 16;
  const QList<int>& apart = plan.apart;
  if (apart.isEmpty()) return;
  QStringList marks;
  for (int i = 0; i < kChunk; ++i) marks << ":I" + QString::number(i);
  accsql::Statement some("UPDATE EVENTO SET DATA_LAVORAZIONE = :GIORNO WHERE ACCOUNT = :ACCOUNT AND ID IN (" +
                         marks.join(',') + ") PLAN (EVENTO INDEX (PK_EVENTO))");
  QVariantList values(kChunk + 1);
  values[0] = value;
  for (qsizetype at = 0; at < apart.size(); at += kChunk) {
    for (int i = 0; i < kChunk; ++i) values[i + 1] = apart[std::min<qsizetype>(at + i, apart.size() - 1)];
    some.runPositional(values);
  }
}

QString StampText(const QDateTime& when) { return when.toString("dd.MM.yyyy hh:mm"); }

int StampImported(const QString& tpGroup, const QDateTime& when, const QString& numero, const On& on) {
  Check("NUMERO_DOC_INTERNO", numero, {}, on);
  return Write("UPDATE EVENTO e SET e.TP_IMPORTATO = :STAMP, e.NUMERO_DOC_INTERNO = :NUMERO"
               " WHERE e.ACCOUNT = :ACCOUNT AND e.TP_IMPORTATO IS NULL" +
                   QString(kOfGroup),
               {{"STAMP", StampText(when)}, {"NUMERO", numero}, {"GRUPPO", tpGroup}}, on);
}

int StampImportedByHand(const QString& tpGroup, const QDateTime& when, const QString& numero, const QString& mark) {
  Check("NUMERO_DOC_INTERNO", numero, {});
  QVariantMap p{{"STAMP", StampText(when)},
                {"NUMERO", numero},
                {"GRUPPO", tpGroup},
                {"ENTRATA", kCheckIn},
                {"USCITA", kCheckOut},
                {"PRELIEVO", kWithdrawal}};
  NoteEndingWith(mark, p);
  return Write("UPDATE EVENTO e SET e.TP_IMPORTATO = :STAMP, e.NUMERO_DOC_INTERNO = :NUMERO, " +
                   QString(kNoteEndingWith) +
                   " WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO IN (:ENTRATA, :USCITA, :PRELIEVO)"
                   " AND e.NUMERO_DOC_INTERNO IS NULL" +
                   kOfGroup,
               p);
}

int StampInvoiced(const QList<int>& ids, const QString& numero, const QDateTime& when) {
  Check("NUMERO_DOC_INTERNO", numero, {});
  rowtable::Work work({});
  accsql::Statement update(
      "UPDATE EVENTO SET NUMERO_DOC_INTERNO = :NUMERO, TP_IMPORTATO = :STAMP WHERE ACCOUNT = :ACCOUNT AND ID = :ID"
      " AND COALESCE(NUMERO_DOC_INTERNO, '') = ''");
  int n = 0;
  for (int id : ids) n += update.run({{"NUMERO", numero}, {"STAMP", StampText(when)}, {"ID", id}});
  work.commit();
  return n;
}

int ClearImported(const QString& numero, const QString& mark) {
  QVariantMap p{{"NUMERO", numero}};
  QString set = "e.TP_IMPORTATO = NULL, e.NUMERO_DOC_INTERNO = NULL";
  if (!mark.isEmpty()) {
    set += ", " + QString(kNoteEndingWith);
    NoteEndingWith(mark, p);
  }
  return Write("UPDATE EVENTO e SET " + set + " WHERE e.ACCOUNT = :ACCOUNT AND e.NUMERO_DOC_INTERNO = :NUMERO", p);
}

int DetachFromPlanned(int trattamentoProgrammato, const QString& trace) {
  QVariantMap p{{"TP", trattamentoProgrammato}};
  NoteEndingWith(trace, p);
  return Write("UPDATE EVENTO e SET " + QString(kNoteEndingWith) +
                   ", e.TRATTAMENTO_PROGRAMMATO = NULL WHERE e.ACCOUNT = :ACCOUNT"
                   " AND e.TRATTAMENTO_PROGRAMMATO = :TP",
               p);
}

}  // namespace eventrows
