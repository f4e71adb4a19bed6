/*
 * Computes what the work chart shows from plain values, without touching database or widgets. Work
 * rows become one bar per operator, the bars then receive their levels, and finally each series
 * picks its own label and level out of them. Levels have to be assigned before a series is taken,
 * because they are copied along with the labels. The parsers for ids and chart types answer
 * malformed text with a default instead of an error.
 */
#include "GanttRules.h"

#include <algorithm>

#include <QSet>
#include <QStringList>

namespace gantt {

QString ChartTypeText(const ChartType& t) {
  return QStringList{t.eseguite ? "ESEGUITE" : "PROGRAMMATE", t.conLavo ? "CON_LAVO" : "NO_LAVO",
                     t.azDove ? "AZ_DOVE" : "AZ_CHE"}
      .join('-');
}

// value() gives an empty text for a missing part, so a short or unknown text leaves the flags
// false: "ESEGUITE" alone sets only eseguite. The comparison is case-sensitive.
ChartType ParseChartType(const QString& text) {
  const QStringList p = text.split('-');
  ChartType t;
  t.eseguite = p.value(0).trimmed() == "ESEGUITE";
  t.conLavo = p.value(1).trimmed() == "CON_LAVO";
  t.azDove = p.value(2).trimmed() == "AZ_DOVE";
  return t;
}

QList<int> SplitIds(const QString& list) {
  QList<int> out;
  for (const QString& part : list.split(',')) {
    bool ok = false;
    const int id = part.trimmed().toInt(&ok);
    if (ok && id > 0) out << id;
  }
  return out;
}

bool ListHolds(const QString& list, int id) { return id > 0 && SplitIds(list).contains(id); }

int IdOfText(const QString& text) {
  bool ok = false;
  // Only the part before the first dash is read: "0007-NAME" gives 7, while "-1" leaves an empty
  // part, which is no number and so gives 0.
  const int id = text.section('-', 0, 0).trimmed().toInt(&ok);
  return ok && id > 0 ? id : 0;
}

QString EquipmentLabel(const QString& ids, const QHash<int, QString>& names, const QString& none) {
  QStringList found;
  for (int id : SplitIds(ids)) {
    const auto it = names.constFind(id);
    // Ids without a name are passed over, and two ids with the same name show it once.
    if (it != names.constEnd() && !found.contains(*it)) found << *it;
  }
  if (found.isEmpty()) return none;
  // Sorting makes the label independent of the order of the ids: "7,3" and "3,7" give the same
  // text and so share a level in reorderSL.
  std::sort(found.begin(), found.end());
  return found.join(',');
}

QList<Bar> BuildBars(const QList<SourceRow>& rows, const QHash<int, QString>& operators,
                     const QHash<int, QString>& equipment, bool conLavo) {
  QList<Bar> out;
  for (const SourceRow& r : rows) {
    const int n = r.operatori.isNull() ? 0 : r.operatori.toInt();
    if (n <= 0) continue;
    const QString atr = EquipmentLabel(r.attrezzaturaIds, equipment, kNoAtr);
    const QString tr = EquipmentLabel(r.trattriceIds, equipment, kNoTratt);
    // The i-th name of the list; the list is read as written, blanks kept out.
    QStringList ids;
    // Blanks are dropped before counting: in "5,,8" the second operator is 8.
    for (const QString& s : r.operatoreIds.split(',', Qt::SkipEmptyParts))
      if (!s.trimmed().isEmpty()) ids << s.trimmed();
    for (int i = 0; i < n; ++i) {
      Bar b;
      b.nomech = r.tipoLavo;
      b.start = r.day;
      // A bar covers one day, whatever duration the work has.
      b.end = r.day.addDays(1);
      b.attrezzatura = atr;
      b.trattrici = tr;
      if (!r.operatoreIds.trimmed().isEmpty()) {
        // With more operators than ids the text is empty and id 0 is looked up: 3 operators with
        // "5,8" give a third bar without a name, or with just the work type when conLavo is set. A
        // wholly blank list skips this step, suffix included.
        b.operatori = operators.value(ids.value(i).toInt());
        if (conLavo) b.operatori += " (" + r.tipoLavo + ")";
      }
      out << b;
    }
  }
  return out;
}

namespace {

// Case decides only between texts that are otherwise equal. Without this tie-break "Rossi" and
// "ROSSI" could alternate in the sorted order, and reorderSL, which compares neighbours exactly,
// would give one label several levels.
bool TextLess(const QString& a, const QString& b) {
  const int c = QString::compare(a, b, Qt::CaseInsensitive);
  return c != 0 ? c < 0 : a < b;
}

}  // namespace

void reorderSL(QList<Bar>& bars) {
  using Label = QString Bar::*;
  using Level = int Bar::*;
  const QList<QPair<Label, Level>> passes{{&Bar::nomech, &Bar::level},
                                          {&Bar::operatori, &Bar::levelOp},
                                          {&Bar::attrezzatura, &Bar::levelAtr},
                                          {&Bar::trattrici, &Bar::levelTr}};
  // Only these indices are sorted; the bars keep their places in the list.
  QList<int> order(bars.size());
  for (int i = 0; i < order.size(); ++i) order[i] = i;
  int counter = 1;
  for (const auto& [label, level] : passes) {
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return TextLess(bars[a].*label, bars[b].*label); });
    for (int k = 0; k < order.size(); ++k) {
      // Work types A, A, B get levels 1, 1, 2; the step after the loop then lets the operators
      // start at 3. Without that step the first operator would share level 2 with B.
      if (k > 0 && bars[order[k]].*label != bars[order[k - 1]].*label) ++counter;
      bars[order[k]].*level = counter;
    }
    ++counter;
  }
}

const char* SeriesTitle(int series) {
  static const char* titles[kSeriesCount] = {"Lavorazioni", "Operatori", "Trattrici", "Attrezzatura"};
  return series >= 0 && series < kSeriesCount ? titles[series] : "";
}

QList<SeriesBar> SeriesOf(const QList<Bar>& bars, int series) {
  QList<SeriesBar> out;
  for (const Bar& b : bars) {
    SeriesBar s;
    s.start = b.start;
    s.end = b.end;
    switch (series) {
      case kLavorazioni: s.label = b.nomech, s.level = b.level; break;
      case kOperatori: s.label = b.operatori, s.level = b.levelOp; break;
      case kTrattrici: s.label = b.trattrici, s.level = b.levelTr; break;
      // Machines, and also any index outside the enum.
      default: s.label = b.attrezzatura, s.level = b.levelAtr; break;
    }
    // Bars that differ only in another series' label fall together: three operators on one work
    // give three operator bars but a single work type bar. The search is linear, so the cost grows
    // with the square of the distinct bars.
    if (!out.contains(s)) out << s;
  }
  // Uses the comparison of reorderSL, so levels assigned there also rise along this list.
  std::stable_sort(out.begin(), out.end(), [](const SeriesBar& a, const SeriesBar& b) {
    if (a.label != b.label) return TextLess(a.label, b.label);
    return a.start < b.start;
  });
  return out;
}

Range AxisRange(const QDate& daData, const QDate& aData) { return {daData.addDays(-2), aData.addDays(10)}; }

QString NoRowsInfo(bool eseguite, const QDate& daData, const QDate& aData) {
  // Names the widened axis range, unlike ChartTitle: a start on the 10th is shown as the 8th.
  const Range r = AxisRange(daData, aData);
  return QString(eseguite ? "NESSUNA LAVORAZIONE EFFETTUATA   da Data " : "NESSUNA LAVORAZIONE PROGRAMMATA  da Data ") +
         r.from.toString("dd.MM.yyyy") + " a Data " + r.to.toString("dd.MM.yyyy");
}

QString ChartTitle(bool eseguite, const QDate& daData, const QDate& aData, const QString& company,
                   const QString& crop) {
  return QString(eseguite ? "LAVORAZIONI EFFETTUATE     da Data " : "LAVORAZIONI PROGRAMMATE     da Data ") +
         daData.toString("dd.MM.yyyy") + " a Data " + aData.toString("dd.MM.yyyy") + "     Azienda: " +
         (company.isEmpty() ? QString("TUTTE") : company.toUpper()) + "     Coltura: " +
         (crop.isEmpty() ? QString("TUTTE") : crop.toUpper());
}

}  // namespace gantt
