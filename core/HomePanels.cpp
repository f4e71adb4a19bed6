/*
 * Reads the figures of the home page's panels from the main database and shapes them into chart
 * bars or coloured text lines. A panel usually has a statement function, a loader that runs it
 * through PanelQuery, and, for text panels, a function that turns the rows into lines. PlotAreas
 * is read once and can be handed to several loaders; a loader given none reads its own.
 * PanelConnection redirects the queries of its thread while it lives, so it must exist before a
 * loader is called. Most loaders and line builders rely on the row order their statement sets.
 */
#include "HomePanels.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "AccountSql.h"
#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "DbQuery.h"
#include "Options.h"
#include "ReseAppoRows.h"
#include "VCLGrid.h"

using plat::DbQuery;

namespace {

// Null means no redirection: PanelDatabase and PanelTransaction then fall back to MDBData's own.
// Being per thread, a redirection made on one thread does not touch queries on another.
thread_local plat::DbConnection* t_conn = nullptr;
thread_local plat::DbTransaction* t_tr = nullptr;

// A read-only query on the main database with the account bound.
struct PanelQuery {
  DbQuery q;
  // Connection and transaction are picked here, once: a PanelConnection made afterwards does not
  // move a query that already exists.
  PanelQuery(const QString& sql, int account)
      : q(&PanelDatabase(), &PanelTransaction()) {
    accsql::Prepare(q, account, sql);
  }
  DbQuery* operator->() { return &q; }
};

// Whole numbers lose their decimals, others get two: 12.0 gives "12", 12.5 gives "12.50".
QString numberText(double v) { return QString::number(v, 'f', v == qlonglong(v) ? 0 : 2); }

}  // namespace

// Keeps the pointers in force until now, so that redirections can be nested. Only addresses are
// stored: conn and tr must outlive this object.
PanelConnection::PanelConnection(plat::DbConnection& conn, plat::DbTransaction& tr) : conn_(t_conn), tr_(t_tr) {
  t_conn = &conn;
  t_tr = &tr;
}

// Puts back what the constructor found. Nested objects must therefore end in reverse order, and on
// the thread that made them, since the pointers belong to the thread.
PanelConnection::~PanelConnection() {
  t_conn = conn_;
  t_tr = tr_;
}

plat::DbConnection& PanelDatabase() { return t_conn ? *t_conn : MDBData->FDConnection; }
plat::DbTransaction& PanelTransaction() { return t_tr ? *t_tr : MDBData->FDTransaction; }

// ---------------------------------------------------------------- layout

const QStringList& HomePanelNamesBySlot() {
  // Index = the panel's own slot; the monitoring panel carries tag 6, costs 7.
  static const QStringList names = {"COMUNICAZIONI", "SUPERFICI", "ALERT TRATTAMENTI", "RACCOLTO", "SCADENZE",
                                    "LAVORAZIONI",   "MONITORAGGI", "COSTI",           "BILANCIO"};
  return names;
}

// Only slots 1 to 8 have an option; any other number gives an empty name, which HomeLayout never
// places.
QString DefaultHomePanel(int slot) {
  return slot >= 1 && slot <= 8 ? OptionDefault("cbH" + QString::number(slot)).toString() : QString();
}

// Works in two steps: first it settles for each panel the slot it stands in and whether it is
// shown, then it fills the slots. If slot 1 is set to "COSTI" and slot 7 is unset with "COSTI" as
// its default, the panel appears in slot 1 and slot 7 stays empty. A panel named in two slots
// stands in the later one.
QVector<QString> HomeLayout(const QList<QVariant>& options) {
  QHash<QString, int> where;  // panel → slot it stands in
  for (int s = 1; s <= 8; ++s) where.insert(HomePanelNamesBySlot()[s], s);
  QSet<QString> shown;
  for (int s = 1; s <= 8; ++s) {
    // Options count from 0, slots from 1. A list shorter than eight gives a null value here, which
    // reads as unset.
    const QVariant o = options.value(s - 1);
    if (o.isNull()) {
      // Unset: the slot's own panel shows wherever it stands now.
      shown.insert(DefaultHomePanel(s));
      continue;
    }
    const QString name = o.toString();
    // An empty or unknown name is still a choice: the slot's default is not marked as shown,
    // unlike for an unset slot.
    if (name.isEmpty() || !HomePanelNamesBySlot().contains(name)) continue;
    where[name] = s;
    shown.insert(name);
  }
  // Nine entries so that the slot number is the index; entry 0 stays empty.
  QVector<QString> layout(9);
  for (const QString& p : shown) {
    // A name without a slot, such as an empty default, gives 0 and is left out by the range check.
    const int s = where.value(p);
    if (s >= 1 && s <= 8) layout[s] = p;
  }
  return layout;
}

QColor HeaderColor() { return QColor(31, 193, 150); }
QColor ItemColor() { return QColor(255, 251, 240); }
QColor NothingColor() { return QColor(173, 255, 47); }

// ---------------------------------------------------------------- plots

QString PlotAreasStatement() {
  // The three sums are the whole area, the plots above 10 not sold by :data, and the plots never
  // sold. IIF yields NULL rather than 0 for a plot that does not count, so a group without such
  // plots sums to NULL and LoadPlotAreas can tell it from a real area.
  return
      // Grouped by place and variety: a few rows whatever the plots, each
      // panel adding up the ones it counts.
      "SELECT a.LUOGO, a.VARIETA_COLTURA, SUM(a.SUPERFICIE_VITATA),"
      " SUM(IIF(a.SUPERFICIE_VITATA > 10 AND (a.DATA_VENDITA IS NULL OR a.DATA_VENDITA > :data),"
      " a.SUPERFICIE_VITATA, NULL)),"
      " SUM(IIF(a.DATA_VENDITA IS NULL, a.SUPERFICIE_VITATA, NULL)) "
      "FROM APPEZZAMENTO a WHERE a.ACCOUNT = :ACCOUNT GROUP BY 1, 2";
}

PlotAreas LoadPlotAreas(int account, int year) {
  // Plots sold after the chosen year's end were still the estate's in that year.
  PanelQuery q(PlotAreasStatement(), account);
  // The comparison is strict: for 2023 a plot sold on 1 January 2024 still counts, one sold on 31
  // December 2023 does not. Only the counted sum depends on the year.
  q->ParamByName("data").setAsDate(QDate(year, 12, 31));
  q->Open();
  // Added up in ten-thousandths, the column's scale, so that the totals are
  // the server's own sums and a place of 10.0001 m² stays above 10.
  QHash<int, qint64> all, counted, unsold;
  // A null sum creates no entry, so a missing key means that no plot counted; LoadSuperfici and
  // plannedHarvest test for exactly that. 10.0001 is held as 100001.
  auto add = [&](QHash<int, qint64>& into, int key, int field) {
    if (!q->Fields(field).isNull()) into[key] += qRound64(q->Fields(field).asFloat() * 10000);
  };
  for (q->First(); !q->Eof(); q->Next()) {
    // A group without a place is left out of the two sums by place, but its variety still counts
    // below.
    if (!q->Fields(0).isNull()) {
      add(all, q->Fields(0).asInteger(), 2);
      add(counted, q->Fields(0).asInteger(), 3);
    }
    // The same variety comes back once per place, and its areas add up here.
    if (!q->Fields(1).isNull()) add(unsold, q->Fields(1).asInteger(), 4);
  }
  auto areas = [](const QHash<int, qint64>& sums) {
    QHash<int, double> r;
    for (auto it = sums.begin(); it != sums.end(); ++it) r.insert(it.key(), it.value() / 10000.0);
    return r;
  };
  return {areas(all), areas(counted), areas(unsold)};
}

// ---------------------------------------------------------------- area donut

QString SuperficiStatement() {
  return "SELECT NOME_BREVE, ID FROM LUOGO WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE";
}

// When areas is given it must belong to the same account and year, as nothing here checks it.
// Merging compares a row only with the slice before it, so it needs the statement's order by short
// name.
QList<ChartBar> LoadSuperfici(int account, int year, const PlotAreas* areas) {
  PlotAreas read;
  if (!areas) read = LoadPlotAreas(account, year);
  // The reference points into read or into the caller's areas, so read has to live as long as the
  // loop.
  const QHash<int, double>& counted = (areas ? areas : &read)->countedByPlace;
  PanelQuery q(SuperficiStatement(), account);
  q->Open();
  // Places sharing a short name share a slice; places without a counted plot
  // stay out.
  QList<ChartBar> r;
  bool open = false, openNull = false;
  QString name;
  for (q->First(); !q->Eof(); q->Next()) {
    const auto area = counted.constFind(q->Fields(1).asInteger());
    // Skipped before the name is remembered, so a place without area between two of the same short
    // name does not split their slice.
    if (area == counted.constEnd()) continue;
    const bool isNull = q->Fields(0).isNull();
    const QString n = q->Fields(0).asString();
    // Null names form one slice of their own, kept apart from an empty text. Two places of the
    // same name with 0.1 and 0.2 become 1000 + 2000 = 3000, that is 0.3.
    if (open && isNull == openNull && (isNull || CompareAsServer(n, name) == 0)) {
      // In ten-thousandths, as the server adds decimals.
      r.last().value = (qRound64(r.last().value * 10000) + qRound64(*area * 10000)) / 10000.0;
      continue;
    }
    r.append({int(r.size()) + 1, n, *area, {}});
    open = true;
    openNull = isNull;
    name = n;
  }
  return r;
}

// ---------------------------------------------------------------- treatment alerts

QString AlertTrattaStatement() {
  // Both limits in HAVING are strict and apply to the latest end of the place and adversity group,
  // not to single treatments. The order by end date is what AlertTrattaLines needs to open one
  // heading per date.
  return
      // A treatment's cover ends after the longest cover of its product's
      // crops: taken once per product, not with a row per crop per treatment.
      "SELECT t.NOME_LUOGHI, t.AVVERSITA, MAX(DATEADD(DAY, fc.TEMPO, t.DATA)) AS DATA_FINE_COP "
      "FROM TRATTAMENTI t JOIN FITOFARMACI f ON f.ID = t.FITOFARMACO AND f.ACCOUNT = t.ACCOUNT "
      "JOIN (SELECT FITO_NREG, MAX(TEMPO_DI_COPERTURA) AS TEMPO FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT "
      "GROUP BY FITO_NREG) fc ON fc.FITO_NREG = f.NUMERO_REGISTRAZIONE "
      "WHERE t.ACCOUNT = :ACCOUNT AND t.DATA >= :dal AND t.DATA <= :al "
      "GROUP BY t.NOME_LUOGHI, t.AVVERSITA "
      "HAVING MAX(DATEADD(DAY, fc.TEMPO, t.DATA)) > :dmin "
      "AND MAX(DATEADD(DAY, fc.TEMPO, t.DATA)) < :dmax "
      "ORDER BY 3, 1";
}

// With today at 20 June, dmin is 21 May and dmax 25 June, so the groups kept end from 22 May to 24
// June.
QList<AlertTrattaRow> LoadAlertTratta(int account, const QDate& today) {
  const QDate dmin = today.addDays(-30);
  // Only a treatment whose cover ends after dmin can make its group's end fall
  // in the window: none begun before dmin less the longest cover can, so the
  // year's earlier treatments need not be read.
  PanelQuery longest("SELECT MAX(TEMPO_DI_COPERTURA) FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT", account);
  longest->Open();
  // MAX without GROUP BY returns one row even when the table has none for the account, so the null
  // test is the one that catches that case. Without any cover time no end date can be computed.
  if (longest->IsEmpty() || longest->Fields(0).isNull()) return {};
  // With dmin 21 May and a longest cover of 21 days, reading starts on 30 April; a treatment of
  // that day ends on 21 May, already outside the strict limit. Early in the year 1 January is the
  // later date and wins.
  const QDate dal = std::max(QDate(today.year(), 1, 1), dmin.addDays(-longest->Fields(0).asInteger()));
  PanelQuery SQLAlertTratta(AlertTrattaStatement(), account);
  SQLAlertTratta->ParamByName("dal").setAsDate(dal);
  SQLAlertTratta->ParamByName("al").setAsDate(QDate(today.year(), 12, 31));
  SQLAlertTratta->ParamByName("dmin").setAsDate(dmin);
  SQLAlertTratta->ParamByName("dmax").setAsDate(today.addDays(5));
  SQLAlertTratta->Open();
  QList<AlertTrattaRow> r;
  for (SQLAlertTratta->First(); !SQLAlertTratta->Eof(); SQLAlertTratta->Next())
    r.append({SQLAlertTratta->FieldByName("DATA_FINE_COP").asDate(),
              SQLAlertTratta->FieldByName("NOME_LUOGHI").asString(),
              SQLAlertTratta->FieldByName("AVVERSITA").asString()});
  return r;
}

// Counts whole days from today to the end: an end three days ahead gives 3, one three days past
// gives -3 and reads "Scaduto da gg 3".
QString DescDeltaScadenza2(const QDate& fineCop, const QDate& today) {
  const qint64 d = today.daysTo(fineCop);
  if (d == 0) return "Scade Oggi ";
  if (d > 0 && d <= 15) return "In Scad. fra gg " + QString::number(d);
  if (d > 15) return "Scade fra gg " + QString::number(d);
  return "Scaduto da gg " + QString::number(-d);
}

QList<RichLine> AlertTrattaLines(const QList<AlertTrattaRow>& rows, const QDate& today) {
  if (rows.isEmpty()) return {{"NESSUN TRATTAMENTO IN SCAD.  A 5 GG", NothingColor(), true}};
  QList<RichLine> out;
  // A date that stands for no heading yet, so that the first row opens one.
  QDate prev(2000, 1, 1);
  for (const AlertTrattaRow& r : rows) {
    // Only the previous row's date is compared: rows not sorted by date would repeat their
    // headings.
    if (r.fineCop != prev) {
      out.append({"", ItemColor(), false});
      out.append({r.fineCop.toString("dd/MM/yyyy") + "   " + r.avversita, HeaderColor(), true});
      out.append({DescDeltaScadenza2(r.fineCop, today), HeaderColor(), false});
      out.append({"", ItemColor(), false});
      prev = r.fineCop;
    }
    out.append({r.luoghi, ItemColor(), false});
  }
  return out;
}

// ---------------------------------------------------------------- deadlines

namespace {

// Alerts grouped by table and kind on the client, in one pass: sorting every
// alert on its wide texts took the server seconds at 100 000 alerts.
class DeadlineFolder : public plat::RowFolder {
 public:
  // Clears what an earlier run left and names the three columns that take the place of the
  // statement's own; LoadScadenze reads these by position.
  QStringList start(const QStringList&) override {
    groups_.clear();
    index_.clear();
    return {"TIPO_ALERT", "N", "DESCRIZIONE_AGG"};
  }
  // Reads the row by position: table, kind, description, in the order ScadenzeStatement selects
  // them.
  void add(const QVariantList& row) override {
    // The null flags are part of the key because a null turns into an empty text, and the two must
    // stay separate groups.
    Key k{row.at(0).isNull(), row.at(0).toString(), row.at(1).isNull(), row.at(1).toString()};
    auto it = index_.constFind(k);
    if (it == index_.constEnd()) {
      // The key is copied into the index before it is moved into the group; the other way round
      // would index an emptied key. The size before the append is the new group's position.
      // Positions are kept rather than pointers, since the vector moves its elements as it grows.
      it = index_.insert(k, int(groups_.size()));
      groups_.push_back({std::move(k)});
    }
    Group& g = groups_[*it];
    // Counts every alert, also one with a null or repeated description, so N can exceed the number
    // of texts listed.
    ++g.count;
    if (!row.at(2).isNull()) g.keep(row.at(2).toString());
  }
  std::vector<QVariantList> finish() override {
    // Nulls first, as the server sorts them ascending.
    auto cmp = [](bool an, const QString& a, bool bn, const QString& b) {
      // A null against a text gives -1 and comes first; two nulls give 0, and the next criterion
      // decides.
      if (an || bn) return int(bn) - int(an);
      return CompareAsServer(a, b);
    };
    // Sorting moves the groups, so the positions in index_ no longer hold after this; add must not
    // be called again before start.
    std::sort(groups_.begin(), groups_.end(), [&](const Group& x, const Group& y) {
      if (const int c = cmp(x.key.fromNull, x.key.from, y.key.fromNull, y.key.from)) return c < 0;
      return cmp(x.key.tipoNull, x.key.tipo, y.key.tipoNull, y.key.tipo) < 0;
    });
    std::vector<QVariantList> out;
    for (Group& g : groups_) {
      // Only the first 500 characters are shown.
      QString joined;
      for (const QString& d : g.descs) {
        if (joined.size() > 500) break;
        // Compares addresses, not texts, to recognise the first element: an empty first
        // description is still followed by its separator.
        if (&d != &*g.descs.begin()) joined += '@';
        joined += d;
      }
      // Kind "REVISIONE" with the texts "a" and "b" becomes "REVISIONE@@a@b"; the doubled sign
      // gives DeadlineHintLines a blank line under the title. The table is a grouping key only, so
      // one kind from two tables gives two rows.
      out.push_back({g.key.tipo, g.count, (g.key.tipo + "@@" + joined.left(500)).left(600)});
    }
    groups_.clear();
    index_.clear();
    return out;
  }

 private:
  struct Key {
    bool fromNull;
    QString from;
    bool tipoNull;
    QString tipo;
    // Equality and qHash cover the same four fields; a field added to one must be added to the
    // other, or equal keys could miss each other in index_.
    bool operator==(const Key&) const = default;
    friend size_t qHash(const Key& k, size_t seed = 0) { return qHashMulti(seed, k.fromNull, k.from, k.tipoNull, k.tipo); }
  };
  // Distinct texts in the server's order; equal as the server sees them
  // (trailing blanks) but different texts both kept, as a set of texts does.
  struct ServerOrder {
    bool operator()(const QString& a, const QString& b) const {
      const int c = CompareAsServer(a, b);
      return c != 0 ? c < 0 : a < b;
    }
  };
  struct Group {
    Key key;
    int count = 0;
    // Only the descriptions that can reach the hint: a text stays while the
    // texts before it join to at most 500 characters. Keeping every distinct
    // text of 100 000 alerts cost more than reading them.
    std::set<QString, ServerOrder> descs{};
    qsizetype chars = 0;  // the kept texts joined with '@'
    // Keeps the smallest set of leading texts whose joined length passes 500, whatever order the
    // alerts arrive in. The rule after each call is that without its last text the set joins to at
    // most 500 characters.
    void keep(const QString& d) {
      // Once the kept texts pass 500, one that sorts after the last of them cannot reach the hint.
      if (!descs.empty() && chars > 500 && ServerOrder()(*descs.rbegin(), d)) return;
      // A text already kept must not be added to chars a second time.
      if (!descs.insert(d).second) return;
      chars += d.size() + (descs.size() > 1 ? 1 : 0);
      // Texts of 300 and 250 join to 551 and both stay, since 300 remains without the last. A text
      // of 100 between them makes 652, and one of 150 before the last makes 803; without the last
      // that leaves 552, so the last is dropped. The next would leave 451, and the loop stops.
      while (descs.size() > 1) {
        const QString& last = *descs.rbegin();
        if (chars - last.size() - 1 <= 500) break;
        // last refers into the set, so its length is taken off before the element is erased.
        chars -= last.size() + 1;
        descs.erase(std::prev(descs.end()));
      }
    }
  };
  std::vector<Group> groups_;
  QHash<Key, int> index_;
};

}  // namespace

QString ScadenzeStatement() {
  // Overdue alerts are included, as there is no lower limit on the date. In SQL a null ATTIVO or
  // DATA_SCADENZA fails its comparison, so those rows stay out as well. No order is asked for,
  // because DeadlineFolder sorts its groups.
  return
      "SELECT FROM_TABLE, TIPO_ALERT, DESCRIZIONE FROM ALERT WHERE ACCOUNT = :ACCOUNT AND ATTIVO <> 'FALSE' "
      "AND DATA_SCADENZA <= :dmax";
}

QList<ChartBar> LoadScadenze(int account, const QDate& today) {
  PanelQuery q(ScadenzeStatement(), account);
  // From here on the fields are the folder's TIPO_ALERT, N and DESCRIZIONE_AGG, not the columns of
  // the statement.
  q->setRowFolder(std::make_shared<DeadlineFolder>());
  q->ParamByName("dmax").setAsDate(today.addDays(15));
  q->Open();
  QList<ChartBar> r;
  for (q->First(); !q->Eof(); q->Next()) {
    const QString tipo = q->Fields(0).asString();
    // The bar's label has room for five characters; the full kind is the first piece of the hint.
    r.append({int(r.size()) + 1, tipo.left(5), double(q->Fields(1).asInteger()), q->Fields(2).asString()});
  }
  return r;
}

// Undoes the joining of DeadlineFolder. "REVISIONE@@a@b" gives a red title, a blank line, " - a",
// " - b" and a closing blank line. At most 20 lines come out, each piece cut to 25 characters.
QList<RichLine> DeadlineHintLines(const QString& descrizioneAgg) {
  const QStringList parts = descrizioneAgg.split('@');
  QList<RichLine> out;
  QString prev;
  for (int i = 0; i < 20; ++i) {
    const QString piece = parts.value(i).left(25);
    // Reading past the last piece yields empty text, so two empty pieces running mark the end,
    // while a single one is a blank line.
    if (i > 0 && piece.isEmpty() && prev.isEmpty()) break;
    if (i == 0)
      out.append({piece, QColor(255, 0, 0), true});
    else if (piece.isEmpty())
      out.append({"", ItemColor(), false});
    else
      out.append({" - " + piece, ItemColor(), false});
    prev = piece;
  }
  return out;
}

// ---------------------------------------------------------------- work done

QString LavorazioniStatement() {
  // The kinds 905 to 908 are left out here because MsgStatement shows them as messages. Several
  // events of the same day, work and place become one row.
  return
      // The ten days' events made distinct first, then named: joined event
      // by event, the engine read the ten days' events once per place.
      "SELECT x.GIORNO, x.TIPO_LAVORAZIONE, tl.NOME AS LAVORAZIONE, x.LUOGO, l.NOME_BREVE AS NOME_LUOGO "
      "FROM (SELECT DISTINCT CAST(e.DATA_EVENTO AS DATE) AS GIORNO, e.TIPO_LAVORAZIONE, e.LUOGO FROM EVENTO e "
      "WHERE e.ACCOUNT = :ACCOUNT AND e.DATA_ELIMINAZIONE IS NULL AND e.DATA_EVENTO > :dmin "
      "AND e.TIPO_EVENTO NOT IN (905, 906, 907, 908)) x "
      "JOIN TIPOLAVO tl ON tl.ID = x.TIPO_LAVORAZIONE AND tl.ACCOUNT = :ACCOUNT "
      "JOIN LUOGO l ON l.ID = x.LUOGO AND l.ACCOUNT = :ACCOUNT "
      "ORDER BY 1 DESC, 5, 3";
}

// A place shows only when its plots add up to more than 10; one without plots reads as 0 and is
// skipped. byPlace does not depend on the year, so areas read for another year serve as well.
QList<LavorazioneRow> LoadLavorazioni(int account, const QDate& today, const PlotAreas* areas) {
  PlotAreas read;
  if (!areas) read = LoadPlotAreas(account, today.year());
  const QHash<int, double>& planted = (areas ? areas : &read)->byPlace;
  PanelQuery q(LavorazioniStatement(), account);
  // The limit is midnight and the comparison strict: on 20 June, events later than 10 June 00:00
  // are read.
  q->ParamByName("dmin").setValue(QDateTime(today.addDays(-10), QTime(0, 0)));
  q->Open();
  QList<LavorazioneRow> r;
  for (q->First(); !q->Eof(); q->Next())
    if (planted.value(q->FieldByName("LUOGO").asInteger()) > 10)
      r.append({q->FieldByName("GIORNO").asDate(), q->FieldByName("NOME_LUOGO").asString(),
                q->FieldByName("LAVORAZIONE").asString()});
  return r;
}

QList<RichLine> LavorazioniLines(const QList<LavorazioneRow>& rows) {
  if (rows.isEmpty()) return {{"NESSUNA LAVORAZIONE EFFETTUATA", NothingColor(), true}};
  QList<RichLine> out;
  QDate prev(2000, 1, 1);
  for (const LavorazioneRow& r : rows) {
    // Relies on the statement's order by day, newest first; each change of day opens a new
    // heading.
    if (r.day != prev) {
      out.append({"", ItemColor(), false});
      out.append({r.day.toString("dd/MM/yyyy"), HeaderColor(), true});
      out.append({"", ItemColor(), false});
      prev = r.day;
    }
    out.append({r.luogo + " -> " + r.lavorazione, ItemColor(), false});
  }
  return out;
}

// ---------------------------------------------------------------- monitoring

QString MonitoraggiStatement() {
  // The outer sum brings together the places of a kind, and kinds that share a name. A report
  // without a matching place or kind drops out through the joins. Ordering by the first five
  // letters keeps bars with the same short label side by side.
  return
      // Counted per kind and place first, then named: joined report by
      // report, the engine looked every report's kind and place up.
      "SELECT te.NOME, SUM(x.N) AS N_EVENTI FROM (SELECT e.TIPO_EVENTO, e.LUOGO, COUNT(*) AS N FROM EVENTO e "
      "WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO > 990 AND e.DATA_LAVORAZIONE IS NULL GROUP BY 1, 2) x "
      "JOIN TIPO_EVENTO te ON te.ID = x.TIPO_EVENTO AND te.ACCOUNT = :ACCOUNT "
      "JOIN LUOGO l ON l.ID = x.LUOGO AND l.ACCOUNT = :ACCOUNT "
      "GROUP BY te.NOME ORDER BY SUBSTRING(te.NOME FROM 1 FOR 5), te.NOME";
}

QList<ChartBar> LoadMonitoraggi(int account) {
  PanelQuery q(MonitoraggiStatement(), account);
  q->Open();
  QList<ChartBar> r;
  // Bars are numbered here, not by a generator every user shares.
  for (q->First(); !q->Eof(); q->Next()) {
    const QString name = q->Fields(0).asString();
    const int n = q->Fields(1).asInteger();
    // Labels of five letters can coincide, so the hint carries the count and the full name.
    r.append({int(r.size()) + 1, name.left(5), double(n), QString::number(n) + " - " + name});
  }
  return r;
}

// ---------------------------------------------------------------- costs

QString CostiRicaviStatement() {
  // The months come from the operators' hours, so a month without any has no row. The treatments
  // are summed by a range counted from :dal: for month 3 of 2024 it runs from 1 March up to, but
  // not including, 1 April.
  return
      // Date ranges rather than the year and month of each row: the index on
      // account and date serves them.
      "SELECT m.MESE, m.COSTO_OPERATORI, (SELECT SUM(t.COSTO_FITO_UM * t.QTA_TOT) FROM TRATTAMENTI t "
      "WHERE t.ACCOUNT = :ACCOUNT AND t.DATA >= DATEADD(MONTH, m.MESE - 1, CAST(:dal AS DATE)) "
      "AND t.DATA < DATEADD(MONTH, m.MESE, CAST(:dal AS DATE))) "
      "AS COSTO_FITO FROM (SELECT EXTRACT(MONTH FROM o.DATA) AS MESE, SUM(o.COSTO_GG) AS COSTO_OPERATORI "
      "FROM ORE_OPERATORI o WHERE o.ACCOUNT = :ACCOUNT AND o.DATA >= :dal AND o.DATA < :al "
      "GROUP BY 1) m ORDER BY 1";
}

QList<CostiRow> LoadCostiRicavi(int account, int year) {
  PanelQuery SQLCostiRicavi(CostiRicaviStatement(), account);
  SQLCostiRicavi->ParamByName("dal").setAsDate(QDate(year, 1, 1));
  // The end is the first day of the next year and is excluded, which also takes in any time of day
  // on 31 December.
  SQLCostiRicavi->ParamByName("al").setAsDate(QDate(year + 1, 1, 1));
  SQLCostiRicavi->Open();
  static const QStringList months = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU",
                                     "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
  QList<CostiRow> r;
  for (SQLCostiRicavi->First(); !SQLCostiRicavi->Eof(); SQLCostiRicavi->Next()) {
    const int m = SQLCostiRicavi->Fields(0).asInteger();
    r.append({m, months.value(m - 1), SQLCostiRicavi->Fields(1).asFloat(), SQLCostiRicavi->Fields(2).asFloat()});
  }
  return r;
}

// ---------------------------------------------------------------- messages

QString MsgStatement() {
  // LoadMsg reads these columns by position. Newest messages come first, and MsgLines needs that
  // order for its day headings.
  return
      "SELECT e.DATA_EVENTO, e.TIPO_EVENTO, e.NOTE, u.NOME, te.COLOR FROM EVENTO e "
      "JOIN UTENTE u ON u.ID = e.UTENTE AND u.ACCOUNT = e.ACCOUNT JOIN TIPO_EVENTO te ON te.ID = e.TIPO_EVENTO"
      " AND te.ACCOUNT = e.ACCOUNT "
      "WHERE e.ACCOUNT = :ACCOUNT AND e.TIPO_EVENTO IN (905, 906, 907, 908) AND e.NOTE IS NOT NULL AND e.NOTE <> '' "
      "AND e.DATA_EVENTO > :dmin ORDER BY e.DATA_EVENTO DESC, te.COLOR";
}

QList<MsgRow> LoadMsg(int account, const QDateTime& now) {
  PanelQuery q(MsgStatement(), account);
  q->ParamByName("dmin").setValue(now.addDays(-20));
  q->Open();
  QList<MsgRow> r;
  for (q->First(); !q->Eof(); q->Next()) {
    const QDateTime at = q->Fields(0).asDateTime();
    // The name, field 3, goes before the note, field 2. A null colour stays null so that
    // MessageColorName can tell it from a text.
    r.append({at.date(), at.time().toString("hh:mm:ss").left(5), q->Fields(1).asInteger(), q->Fields(3).asString(),
              q->Fields(2).asString(), q->Fields(4).isNull() ? QVariant() : QVariant(q->Fields(4).asString())});
  }
  return r;
}

// The order of the steps matters. "orange" is replaced before the prefix is added, as "clorange"
// would no longer match; blue is tested after it, so that "Blue" and "clBlue" both become
// "clAqua". "Red" becomes "clRed", and null becomes "clCream".
QString MessageColorName(const QVariant& color) {
  QString c = color.isNull() ? QString("clCream") : color.toString().trimmed();
  if (c.compare("orange", Qt::CaseInsensitive) == 0) c = "$008CFF";
  if (!c.startsWith('$') && !c.startsWith("cl", Qt::CaseInsensitive)) c = "cl" + c;
  if (c.compare("clblue", Qt::CaseInsensitive) == 0) c = "clAqua";
  return c;
}

// A name that cannot be turned into a colour gets the ordinary item background instead of an
// invalid colour.
QColor MessageColor(const QVariant& color) {
  bool ok = false;
  const QColor c = StringToColor(MessageColorName(color), &ok);
  return ok ? c : ItemColor();
}

QList<RichLine> MsgLines(const QList<MsgRow>& rows) {
  QList<RichLine> out;
  QDate prev(2000, 1, 1);
  for (const MsgRow& r : rows) {
    if (r.data != prev) {
      out.append({r.data.toString("dd/MM/yyyy"), HeaderColor(), true});
      prev = r.data;
    }
    out.append({"", ItemColor(), false});
    const QColor c = MessageColor(r.color);
    // Kind 905 is a message from the named user and reads "--> 09:15  DA  " plus the name; the
    // other kinds go to the user and read "<-- 09:15  PER  ".
    const bool fromUser = r.tipo == 905;
    out.append({QString(fromUser ? "--> " : "<-- ") + r.ora.left(5) + (fromUser ? "  DA  " : "  PER  ") + r.nome + "\r\n",
                c, false});
    out.append({r.note, c, false});
  }
  return out;
}

// ---------------------------------------------------------------- harvest

QString HarvestStatement(bool planned) {
  // The two statements do not share a column order: the planned one starts with the variety, the
  // delivered one with the disciplinare. Each has its own reading loop, so a changed column must
  // be followed there.
  return planned
             // Every disciplinare of the year, those of a variety not found
             // too: their price counts in the planned revenue, though the
             // chart has no bar for them. The variety's unsold area comes
             // from the plots' areas.
             ? "SELECT v.NOME_VARIETA, d.NOME, d.RESA_QLI_HA_TOTALE, d.VARIETA_COLTURA, d.EURO_AVG_QLE_HA, v.ID "
               "FROM DISCIPLINARE d LEFT JOIN VARIETA_COLTURA v ON v.ID = d.VARIETA_COLTURA AND v.ACCOUNT = d.ACCOUNT "
               "WHERE d.ACCOUNT = :ACCOUNT AND d.ANNO_DISCIPLINARE = :anno ORDER BY v.NOME_VARIETA, d.NOME"
             // From the year's disciplinari to their deliveries: from the
             // deliveries, the engine read the account's every delivery once
             // per variety.
             : "SELECT d.NOME, SUBSTRING(v.NOME_VARIETA FROM 1 FOR 5) AS NOME_VARIETA, SUM(r.QLI_CONSEGNATI) AS RESATOT "
               "FROM DISCIPLINARE d JOIN RACCOLTA r ON r.ACCOUNT = d.ACCOUNT AND r.DISCIPLINARE = d.ID"
               " JOIN VARIETA_COLTURA v ON v.ID = r.VARIETA_COLTURA AND v.ACCOUNT = r.ACCOUNT "
               "WHERE d.ACCOUNT = :ACCOUNT AND d.ANNO_DISCIPLINARE = :anno GROUP BY 1, 2 ORDER BY 2, 1";
}

namespace {

// The planned bars, and the revenue of the same rows when asked: the area of
// the variety's unsold plots in hectares by the yield and the price per
// quintal, as the balance's own statement computes it.
QList<ChartBar> plannedHarvest(int account, int year, const PlotAreas* areas, double* revenue) {
  PlotAreas read;
  if (!areas) read = LoadPlotAreas(account, year);
  const QHash<int, double>& unsold = (areas ? areas : &read)->unsoldByVariety;
  PanelQuery q(HarvestStatement(true), account);
  q->ParamByName("anno").setAsInteger(year);
  q->Open();
  QList<ChartBar> r;
  for (q->First(); !q->Eof(); q->Next()) {
    // A variety without unsold plots has no area, as a sum of no rows.
    const auto area = q->Fields(3).isNull() ? unsold.constEnd() : unsold.constFind(q->Fields(3).asInteger());
    // Takes the area as 0 for the bar when there is none; the revenue test below still looks at
    // area itself to tell the two apart.
    const double sup = area == unsold.constEnd() ? 0 : *area;
    // A row with a missing factor adds nothing, as a null product is ignored by SUM. 25000 m² at
    // 90 quintals per hectare and 50 euros give 2.5 * 90 * 50 = 11250. The value is only added to,
    // so the caller must start it at 0.
    if (revenue && !q->Fields(2).isNull() && area != unsold.constEnd() && !q->Fields(4).isNull())
      *revenue += sup / 10000.0 * q->Fields(2).asFloat() * q->Fields(4).asFloat();
    // Stands after the revenue on purpose: a disciplinare whose variety is not found counts there
    // but gets no bar.
    if (q->Fields(5).isNull()) continue;
    // The same 25000 m² at 90 quintals per hectare give a bar of 225, shown in the hint as
    // "225.00".
    const double resa = sup / 10000.0 * q->Fields(2).asFloat();
    r.append({int(r.size()) + 1, q->Fields(0).asString().left(5), resa,
              " QLI  " + QString::number(resa, 'f', 2) + "  DI  " + q->Fields(1).asString()});
  }
  return r;
}

}  // namespace

QList<ChartBar> LoadRaccolta(int account, int year, bool planned) {
  QList<ChartBar> r;
  if (planned) {
    r = plannedHarvest(account, year, nullptr, nullptr);
  } else {
    PanelQuery q(HarvestStatement(false), account);
    q->ParamByName("anno").setAsInteger(year);
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
      const double sum = q->Fields(2).asFloat();
      r.append({int(r.size()) + 1, q->Fields(1).asString(), sum,
                " QLI " + numberText(sum) + "  DI  " + q->Fields(0).asString()});
    }
  }
  return r;
}

// ---------------------------------------------------------------- balance

QString BalanceStatement(bool planned) {
  // Each row is a letter, an amount and a second amount that only 'F' fills. There is one 'R' row
  // per disciplinare, added up by readBalance. The third column is cast because this SELECT leads
  // the union and a bare NULL has no type.
  const QString revenue =
      planned ? "SELECT 'R', CAST((SELECT SUM(a.SUPERFICIE_VITATA) FROM APPEZZAMENTO a WHERE a.ACCOUNT = d.ACCOUNT "
                "AND a.DATA_VENDITA IS NULL AND a.VARIETA_COLTURA = d.VARIETA_COLTURA) AS DOUBLE PRECISION) / 10000 "
                "* d.RESA_QLI_HA_TOTALE * d.EURO_AVG_QLE_HA, CAST(NULL AS DOUBLE PRECISION) FROM DISCIPLINARE d "
                "WHERE d.ACCOUNT = :ACCOUNT AND d.ANNO_DISCIPLINARE = :anno "
              : "SELECT 'R', CAST((SELECT SUM(r.QLI_CONSEGNATI) FROM RACCOLTA r WHERE r.ACCOUNT = d.ACCOUNT "
                "AND r.DISCIPLINARE = d.ID) AS DOUBLE PRECISION) * d.EURO_AVG_QLE_HA, CAST(NULL AS DOUBLE PRECISION) "
                "FROM DISCIPLINARE d WHERE d.ACCOUNT = :ACCOUNT AND d.ANNO_DISCIPLINARE = :anno ";
  return revenue + "UNION ALL " + BalanceCostsStatement();
}

// Usable alone or after the revenue part. The rents have no date condition, so they are the same
// for every year. A treatment with both a product and a fertiliser counts in both sums.
QString BalanceCostsStatement() {
  // Products and fertilisers come from one pass over the year's treatments.
  return "SELECT 'A', CAST(SUM(IMPORTO_A_PAGARE) AS DOUBLE PRECISION), NULL FROM APPEZZAMENTO "
         "WHERE ACCOUNT = :ACCOUNT AND TIPO_POSSESSO = 'AFFITTO' AND DATA_VENDITA IS NULL "
         "UNION ALL SELECT 'O', CAST(SUM(COSTO_GG) AS DOUBLE PRECISION), NULL FROM ORE_OPERATORI "
         "WHERE ACCOUNT = :ACCOUNT AND DATA >= :dal AND DATA < :al "
         "UNION ALL SELECT 'F', CAST(SUM(IIF(FITOFARMACO IS NOT NULL, COSTO_FITO_UM * QTA_TOT, NULL)) AS "
         "DOUBLE PRECISION), CAST(SUM(IIF(FERTILIZZANTE IS NOT NULL, COSTO_FITO_UM * QTA_TOT, NULL)) AS "
         "DOUBLE PRECISION) FROM TRATTAMENTI WHERE ACCOUNT = :ACCOUNT AND DATA >= :dal AND DATA < :al "
         "UNION ALL SELECT 'M', CAST(SUM(IMPORTO_E_IMPOSTA_ART) AS DOUBLE PRECISION), NULL FROM DOCUMENTI_GEST "
         "WHERE ACCOUNT = :ACCOUNT AND ATTREZZATURA IS NOT NULL AND DATA_DOC >= :dal AND DATA_DOC < :al";
}

namespace {

BalanceSums readBalance(const QString& sql, int account, int year) {
  PanelQuery q(sql, account);
  // BalanceCostsStatement alone has no :anno parameter, so it is bound only where the text
  // contains it; :dal and :al are in both.
  if (sql.contains(":anno")) q->ParamByName("anno").setAsInteger(year);
  q->ParamByName("dal").setAsDate(QDate(year, 1, 1));
  q->ParamByName("al").setAsDate(QDate(year + 1, 1, 1));
  q->Open();
  BalanceSums s;
  auto add = [&](double& into, int field) {
    // A sum over no rows is null and adds nothing.
    if (!q->Fields(field).isNull()) into += q->Fields(field).asFloat();
  };
  for (q->First(); !q->Eof(); q->Next()) {
    // Taking the first character is possible because each SELECT of the union supplies a literal
    // letter.
    switch (q->Fields(0).asString().at(0).toLatin1()) {
      case 'R': add(s.revenue, 1); break;
      case 'A': add(s.rents, 1); break;
      case 'O': add(s.operators, 1); break;
      case 'F':
        add(s.fito, 1);
        add(s.ferti, 2);
        break;
      case 'M': add(s.maintenance, 1); break;
      default: break;
    }
  }
  return s;
}

}  // namespace

BalanceSums LoadBalanceSums(int account, int year, bool planned) {
  return readBalance(BalanceStatement(planned), account, year);
}

// For planned figures a single pass over the disciplinari gives both bars and revenue, and only
// the costs are read in addition. areas is used in that case alone; delivered figures do not
// depend on it.
HarvestAndBalance LoadHarvestAndBalance(int account, int year, bool planned, const PlotAreas* areas) {
  if (!planned) return {LoadRaccolta(account, year, false), LoadBalanceSums(account, year, false)};
  HarvestAndBalance r;
  double revenue = 0;
  r.bars = plannedHarvest(account, year, areas, &revenue);
  r.sums = readBalance(BalanceCostsStatement(), account, year);
  // The costs statement returns no 'R' row, so the revenue is filled in afterwards.
  r.sums.revenue = revenue;
  return r;
}

QList<BalanceRow> BalanceRows(const BalanceSums& s, bool planned) {
  // Taken from the unrounded sums: with revenue 100.6 and rents 50.4 the rows show 101 and 50, and
  // the delta 50.2 shows as 50, not 51. Costs above the revenue make it negative.
  const double delta = s.revenue - s.rents - s.operators - s.fito - s.maintenance - s.ferti;
  auto whole = [](double v) { return qlonglong(RoundHalfEven(v, 0)); };
  return {{1, planned ? "€ PREVISTI" : "€ CONSEGNATI", whole(s.revenue)},
          {2, "DELTA", whole(delta)},
          {3, "AFFITTI", whole(s.rents)},
          {4, "OPERATORI", whole(s.operators)},
          {5, "FITO", whole(s.fito)},
          {6, "FERTI", whole(s.ferti)},
          {7, "MANUTENZIONI", whole(s.maintenance)}};
}

// Only label and amount are stored, the label cut to 24 characters. The row's own number is not,
// so the order of this list is all that LoadBilancio can get back.
void WriteBalanceRows(int account, const QList<BalanceRow>& rows) {
  // The table's generator numbers the rows, in the rows' order.
  std::vector<reseapporows::ReseAppoRow> out;
  for (const BalanceRow& r : rows) {
    reseapporows::ReseAppoRow w;
    w.disciplinare = r.label.left(24);
    w.eurAvgQle = double(r.amount);
    out.push_back(w);
  }
  reseapporows::Replace(out, account);
}

// Shows the stored rows without computing the balance again, so WriteBalanceRows has to run first
// for new figures. Bars are numbered from 1 here, since the IDs serve only for the order.
QList<ChartBar> LoadBilancio(int account) {
  PanelQuery SQLBilancio(
      "SELECT ID, DISCIPLINARE, EUR_AVG_QLE FROM DISCIPLINARE_RESE_APPO WHERE ACCOUNT = :ACCOUNT ORDER BY ID", account);
  SQLBilancio->Open();
  QList<ChartBar> r;
  for (SQLBilancio->First(); !SQLBilancio->Eof(); SQLBilancio->Next())
    r.append({int(r.size()) + 1, SQLBilancio->Fields(1).asString(), SQLBilancio->Fields(2).asFloat(), {}});
  return r;
}
