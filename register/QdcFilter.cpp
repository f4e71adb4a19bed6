/*
 * Turns a register selection into filter texts for the two list views and into a bound SQL
 * condition, and folds treatment rows into the grouped view. QdcDetailFilter and QdcSintFilter
 * share commonParts and periodParts, while QdcWhere states the detail view's choices again with
 * parameters, so a rule changed in one must be changed in the other or the two would pick
 * different rows. For the grouped view, the rows of QdcSintSQL pass through SintFolder's start,
 * add and finish, with takeDone collecting finished days in between. The remaining functions
 * supply the texts and conditions of the choice lists.
 */
#include "QdcFilter.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "CFP.h"
#include "CFPText.h"

namespace {

QString dateLiteral(const QDate& d) { return "'" + d.toString("dd/MM/yyyy") + "'"; }

// The two ways a list may write an identifier: "0012" and "12".
QStringList idForms(int id) {
  // Pads to four digits, so 12 gives "0012" and "12". From 1000 upwards both forms are the same
  // text and a single one is returned, which spares the callers duplicate alternatives.
  const QString padded = QString("%1").arg(id, 4, 10, QChar('0'));
  const QString plain = QString::number(id);
  return padded == plain ? QStringList{plain} : QStringList{padded, plain};
}

// False when the text before the dash is not a number. Callers turn that into " AND FALSE": an
// item that cannot be read selects no rows instead of dropping its condition and selecting them
// all.
bool codeOf(const QString& item, int* id) {
  bool ok = false;
  *id = QdcItemCode(item).toInt(&ok);
  return ok;
}

// Company, crop, operator and place: the parts both views share.
QString commonParts(const QdcSelection& s, const QString& operatoriCol, const QString& luoghiCol) {
  QString f;
  if (s.azienda.isValid() && !s.azienda.isNull() && !s.azienda.toString().isEmpty())
    f += " AND AZIENDA_ID = " + QString::number(s.azienda.toInt());
  int id = 0;
  if (!s.coltura.trimmed().isEmpty()) f += codeOf(s.coltura, &id) ? " AND TIPO_COLTURA = " + QString::number(id) : " AND FALSE";
  if (!s.operatore.trimmed().isEmpty())
    f += codeOf(s.operatore, &id) ? " AND " + IdListFilter(operatoriCol, id) : " AND FALSE";
  if (!s.luogo.trimmed().isEmpty()) f += codeOf(s.luogo, &id) ? " AND " + IdListFilter(luoghiCol, id) : " AND FALSE";
  return f;
}

// Both ends are inclusive, and an invalid date leaves its side of the period open.
QString periodParts(const QString& col, const QdcSelection& s) {
  QString f;
  if (s.da.isValid()) f += " AND " + col + " >= " + dateLiteral(s.da);
  if (s.a.isValid()) f += " AND " + col + " <= " + dateLiteral(s.a);
  return f;
}

// Membership in SQL: the list with commas around, blanks and quotes dropped.
QString sqlIdList(const QString& col, int id, const QString& name, QVariantMap& params) {
  // The added commas let one pattern find the identifier at the start, middle or end. A list
  // "0012, 15" becomes ",0012,15,", which "%,0012,%" matches for 12, while ",112," matches neither
  // form of 12.
  const QString list = "(',' || REPLACE(REPLACE(" + col + ", ' ', ''), '\"', '') || ',')";
  QStringList alts;
  const QStringList forms = idForms(id);
  for (int i = 0; i < forms.size(); ++i) {
    // One parameter per written form: QF_OP with 12 gives QF_OP0 and QF_OP1. The name passed in
    // must differ between lists of the same statement, or the second insert would overwrite the
    // first.
    const QString p = name + QString::number(i);
    alts << list + " LIKE :" + p;
    params.insert(p, "%," + forms[i] + ",%");
  }
  return "(" + alts.join(" OR ") + ")";
}

}  // namespace

QString QdcItemCode(const QString& item) { return item.section('-', 0, 0).trimmed(); }

// The cut to ten comes before the trim, as in QdcSintSQL. "VERDERAME 20 (FI)" is cut to "VERDERAME
// " and ends as "VERDERAME"; trimming first could give a text that PRODOTTI does not hold.
QString QdcProdottoNome(const QString& text) { return text.section('(', 0, 0).left(10).trimmed(); }

QdcProdotto QdcProdottoKind(const QString& text) {
  if (text.contains("(FI)")) return QdcProdotto::Fito;
  if (text.contains("(FE)")) return QdcProdotto::Ferti;
  return QdcProdotto::None;
}

int QdcProdottoId(const QString& text, int key) {
  // Takes off the offset that QdcFitoFertiSQL adds to fertilisers: 10012 with "(FE)" is row 12.
  // The suffix decides, not the size of the key, so text and key must come from the same item.
  return QdcProdottoKind(text) == QdcProdotto::Ferti ? key - 10000 : key;
}

// DATA_QDC needs both flags; the grouped view filters on DATA whatever the toggle says. QdcWhere
// asks here too, so its period falls on the same column as the detail view's.
QString QdcDetailDateColumn(const QdcSelection& s) { return s.dettaglio && s.dataQdc ? "DATA_QDC" : "DATA"; }

QString QdcLimitiFilter(const QVariant& codNazionaleComune, const QVariant& indicazioneDiPericolo) {
  QString f = "TRUE ";
  if (!codNazionaleComune.isNull()) f += " AND COD_NAZIONALE_COMUNE = " + FilterQuote(codNazionaleComune.toString());
  if (!indicazioneDiPericolo.isNull())
    f += " AND INDICAZIONE_DI_PERICOLO = " + QString::number(indicazioneDiPericolo.toInt());
  // The bare "TRUE " means that neither condition was added. It is returned as an empty text so
  // that the caller can tell there is nothing to filter.
  return f == "TRUE " ? QString() : f;
}

// Four alternatives per written form: the identifier alone, first, last or in the middle of the
// list. For 12 that makes eight, for 1200 four. The outer brackets keep the ORs together when the
// text follows an " AND ".
QString IdListFilter(const QString& column, int id) {
  QStringList alts;
  for (const QString& v : idForms(id))
    alts << column + " = '" + v + "'" << column + " LIKE '" + v + ",%'" << column + " LIKE '%," + v + "'"
         << column + " LIKE '%," + v + ",%'";
  return "(" + alts.join(" OR ") + ")";
}

QString QdcDetailFilter(const QdcSelection& s) {
  QString f = "TRUE " + commonParts(s, "OPERATORI_IDS", "LUOGHI_IDS");
  if (s.dettaglio) {
    if (!s.principioAttivo.isEmpty()) f += " AND PRINCIPIO_ATTIVO = " + FilterQuote(s.principioAttivo);
    if (!s.avversita.isEmpty()) f += " AND AVVERSITA = " + FilterQuote(s.avversita);
  }
  if (!s.prodottoText.isEmpty()) {
    switch (QdcProdottoKind(s.prodottoText)) {
      case QdcProdotto::Fito:
        f += " AND FITOFARMACO = " + QString::number(QdcProdottoId(s.prodottoText, s.prodottoKey));
        break;
      case QdcProdotto::Ferti:
        f += " AND FERTILIZZANTE = " + QString::number(QdcProdottoId(s.prodottoText, s.prodottoKey));
        break;
      // An item with neither suffix adds no condition, so the product does not narrow the list.
      case QdcProdotto::None:
        break;
    }
  }
  return f + periodParts(QdcDetailDateColumn(s), s);
}

QString QdcSintFilter(const QdcSelection& s) {
  // The grouped rows carry the full place and operator lists in hidden columns.
  QString f = "TRUE " + commonParts(s, "OPERATORI_IDS", "LUOGHI_IDS_TUTTI");
  if (!s.prodottoText.isEmpty()) {
    const QString nome = QdcProdottoNome(s.prodottoText);
    // An empty name would give the pattern "%%", which filters nothing useful, so the condition is
    // left out. The match is on the shortened name: products that share their first ten characters
    // are found together.
    if (!nome.isEmpty()) f += " AND PRODOTTI LIKE " + FilterQuote("%" + nome + "%");
  }
  return f + periodParts("DATA", s);
}

// Values are bound under names starting with QF_, which the statement receiving this text must not
// use for anything else. The text begins with " AND " or is empty, so it has to follow an existing
// condition.
SqlCondition QdcWhere(const QdcSelection& s) {
  SqlCondition c;
  if (s.azienda.isValid() && !s.azienda.isNull() && !s.azienda.toString().isEmpty()) {
    c.text += " AND AZIENDA_ID = :QF_AZIENDA";
    c.params.insert("QF_AZIENDA", s.azienda.toInt());
  }
  int id = 0;
  if (!s.coltura.trimmed().isEmpty()) {
    if (codeOf(s.coltura, &id)) {
      c.text += " AND TIPO_COLTURA = :QF_COLTURA";
      c.params.insert("QF_COLTURA", id);
    } else {
      c.text += " AND FALSE";
    }
  }
  if (s.dettaglio) {
    if (!s.principioAttivo.isEmpty()) {
      c.text += " AND PRINCIPIO_ATTIVO = :QF_PA";
      c.params.insert("QF_PA", s.principioAttivo);
    }
    if (!s.avversita.isEmpty()) {
      c.text += " AND AVVERSITA = :QF_AVV";
      c.params.insert("QF_AVV", s.avversita);
    }
  }
  if (!s.operatore.trimmed().isEmpty())
    c.text += codeOf(s.operatore, &id) ? " AND " + sqlIdList("OPERATORI_IDS", id, "QF_OP", c.params) : " AND FALSE";
  if (!s.luogo.trimmed().isEmpty())
    c.text += codeOf(s.luogo, &id) ? " AND " + sqlIdList("LUOGHI_IDS", id, "QF_LU", c.params) : " AND FALSE";
  // No test for an empty text is needed, since it has neither suffix and falls under None. The two
  // kinds can share QF_PROD because one branch at most runs.
  switch (QdcProdottoKind(s.prodottoText)) {
    case QdcProdotto::Fito:
      c.text += " AND FITOFARMACO = :QF_PROD";
      c.params.insert("QF_PROD", QdcProdottoId(s.prodottoText, s.prodottoKey));
      break;
    case QdcProdotto::Ferti:
      c.text += " AND FERTILIZZANTE = :QF_PROD";
      c.params.insert("QF_PROD", QdcProdottoId(s.prodottoText, s.prodottoKey));
      break;
    case QdcProdotto::None:
      break;
  }
  const QString col = QdcDetailDateColumn(s);
  if (s.da.isValid()) {
    c.text += " AND " + col + " >= :QF_DA";
    c.params.insert("QF_DA", s.da);
  }
  if (s.a.isValid()) {
    c.text += " AND " + col + " <= :QF_A";
    c.params.insert("QF_A", s.a);
  }
  return c;
}

// SintFolder reads these columns by position, so their order must stay that of its In enumeration.
// The left joins keep treatments whose company, crop or type has no matching row; their names then
// come out null.
QString QdcSintSQL(bool alongIndex) {
  return "SELECT a.DATA, a.DATA_QDC, a.MESE, a.TIPO_COLTURA, a.AZIENDA_ID, az.NOME_BREVE, az.COLORE,"
         " tc.NOME AS NOME_COLTURA, a.TIPO_TRATTAMENTO, m.NOME AS NOME_TIPO_TRATTA, a.TP_T_RAGGRUPPAMENTO,"
         " a.SUPERFICIE, a.COSTO_TOTALE, a.NOME_OPERATORE, a.LUOGHI_IDS, a.NOME_LUOGHI, a.AVVERSITA,"
         " TRIM(SUBSTRING(a.NOME_PRODOTTO FROM 1 FOR 10)) AS PRODOTTO, a.OPERATORI_IDS"
         " FROM TRATTAMENTI a"
         " LEFT JOIN AZIENDA az ON az.ID = a.AZIENDA_ID AND az.ACCOUNT = a.ACCOUNT"
         " LEFT JOIN TIPO_COLTURA tc ON tc.ID = a.TIPO_COLTURA AND tc.ACCOUNT = a.ACCOUNT"
         " LEFT JOIN TIPO_TRATTAMENTO m ON m.ID = a.TIPO_TRATTAMENTO AND m.ACCOUNT = a.ACCOUNT"
         " WHERE a.ACCOUNT = :ACCOUNT" +
         QString(alongIndex ? " ORDER BY a.ACCOUNT DESC, a.DATA DESC" : "");
}

namespace {

// A sum to four decimals as the server gives it. Sixteenths under 1e10 have
// at most fourteen digits, all of them exact: rounding leaves them as they are.
double roundSum(double v) {
  // 12.0625 times 16 is 193, a whole number, and is returned untouched. 0.1 times 16 is 1.6, so it
  // goes through the rounding.
  if (v != 0 && std::fabs(v) < 1e10 && std::trunc(v * 16) == v * 16) return v;
  return RoundHalfEven(v, 4);
}

// Groups rows by Key while they are read and turns the groups into output rows in fold. Day by
// day, it holds one day's groups at a time and hands over the earlier rows through takeDone;
// otherwise everything waits for finish.
class SintFolder : public plat::RowFolder {
 public:
  // dayByDay: the rows come a day at a time.
  explicit SintFolder(bool dayByDay) : dayByDay_(dayByDay) {}

  // Input columns, in the statement's order.
  enum In { Data, DataQdc, MeseT, Coltura, Azienda, NomeBreve, Colore, NomeColtura, TipoTr, NomeTipoTr, Raggr,
            Superficie, Costo, Operatore, LuoghiIds, NomeLuoghi, Avversita, Prodotto, OperatoriIds, InCount };

  QStringList start(const QStringList&) override {
    groups_.clear();
    index_.clear();
    last_ = -1;
    done_.clear();
    // fold writes its values in exactly this order. The place identifiers appear twice, as the
    // short LUOGHI_IDS and the longer LUOGHI_IDS_TUTTI.
    return {"DATA", "DATA_QDC", "MESE", "TIPO_COLTURA", "AZIENDA_ID", "NOME_BREVE", "COLORE", "NOME_COLTURA",
            "TIPO_TRATTAMENTO", "NOME_TIPO_TRATTA", "TP_T_RAGGRUPPAMENTO", "SUPERFICIE", "COSTO_TR",
            "NOME_OPERATORE", "LUOGHI_IDS", "NOME_LUOGHI", "AVVERSITA", "PRODOTTI", "LUOGHI_IDS_TUTTI",
            "OPERATORI_IDS"};
  }

  void add(const QVariantList& row) override {
    // The joined names follow from the identifiers: the key leaves them out.
    // Built without text conversions: it is made once per treatment read.
    Key key;
    for (int i = 0; i < Key::kParts; ++i) {
      const QVariant& v = row.at(kKeyCols[i]);
      if (v.isNull()) {
        // The bit sets a null apart from a real 0 or an empty text, which would leave the same
        // values in n and s.
        key.nulls |= 1u << i;
        continue;
      }
      switch (v.typeId()) {
        case QMetaType::QDate:
          key.n[i] = v.toDate().toJulianDay();
          break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
          key.n[i] = v.toLongLong();
          break;
        default: {
          // Trailing blanks do not part a group.
          QString t = v.toString();
          qsizetype n = t.size();
          while (n > 0 && t.at(n - 1) == QChar(' ')) --n;
          if (n != t.size()) t.truncate(n);
          key.s[i] = std::move(t);
        }
      }
    }
    // The rows come a day at a time, and the day is part of the key: a new
    // day finishes every group held.
    if (dayByDay_ && !groups_.empty() && groups_.front().key.compare(key, 0) != 0) fold(done_);
    // A treatment's rows mostly come one after the other: its group is the last one.
    if (last_ < 0 || !(groups_[size_t(last_)].key == key)) {
      // Indexed by the key's hash alone: groups sharing one are chained.
      const size_t h = qHash(key);
      // Looks up the newest group with this hash and follows sameHash to older ones until the
      // whole key is equal. Two keys with the same hash therefore never merge.
      const auto it = index_.constFind(h);
      const int head = it == index_.constEnd() ? -1 : *it;
      int gi = head;
      while (gi >= 0 && !(groups_[size_t(gi)].key == key)) gi = groups_[size_t(gi)].sameHash;
      if (gi < 0) {
        gi = int(groups_.size());
        // The first row is kept whole because fold takes the key columns and joined names from it.
        // The new group points to the old head of its chain and then replaces it in the index.
        groups_.push_back(Group{row, {0, 0}, {false, false}, {}, key, head});
        groups_.back().values.reserve(kLists);
        index_.insert(h, gi);
      }
      last_ = gi;
    }
    Group& g = groups_[size_t(last_)];
    for (int i = 0; i < 2; ++i) {
      // Relies on Costo coming right after Superficie in the enumeration.
      const QVariant& v = row.at(Superficie + i);
      if (v.isNull()) continue;
      g.sum[i] += v.toDouble();
      // Remembers that a value was seen: a group with nothing but nulls gets a null sum, not 0.
      g.summed[i] = true;
    }
    for (int i = 0; i < kLists; ++i) {
      const QVariant& v = row.at(kListCols[i]);
      if (!v.isNull()) g.values.emplace_back(i, v.toString());
    }
  }

  // The last day has no following row to close it, so its groups are folded here, behind any
  // finished rows not yet taken.
  std::vector<QVariantList> finish() override {
    fold(done_);
    return std::exchange(done_, {});
  }

  bool givesDoneRows() const override { return dayByDay_; }
  std::vector<QVariantList> takeDone() override { return std::exchange(done_, {}); }

 private:
  // The groups held, made into rows in the list's order at the end of out.
  void fold(std::vector<QVariantList>& out) {
    // Sorts positions instead of the groups themselves, which are heavier to move.
    std::vector<int> order(groups_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    // On the key made while reading: the joined names follow from the
    // identifiers before them, so they never decide the order.
    std::sort(order.begin(), order.end(), [this](int x, int y) {
      const Key& a = groups_[x].key;
      const Key& b = groups_[y].key;
      // Latest date first, nulls last; then the grouping columns.
      if (const int c = a.compare(b, 0)) return c > 0;
      for (int i = 1; i < Key::kParts; ++i)
        if (const int c = a.compare(b, i)) return c < 0;
      return false;
    });
    // The month shown is taken from DATA. The MESE column read from the server helps to part the
    // groups but is not given out.
    static const QStringList mesi = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU",
                                     "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
    out.reserve(out.size() + order.size());
    std::vector<QString> v;
    for (int gi : order) {
      Group& g = groups_[gi];
      const QVariantList& f = g.first;
      const QDate data = f.at(Data).toDate();
      QString lists[kLists];
      bool present[kLists];
      for (int i = 0; i < kLists; ++i) {
        v.clear();
        for (const auto& [list, t] : g.values)
          if (list == i) v.push_back(t);
        present[i] = !v.empty();
        // Sorting brings equal texts together, which std::unique needs. Whole texts are compared:
        // "0012" and "0012,0015" both stay, so 0012 can appear twice in the joined list.
        std::sort(v.begin(), v.end(), [](const QString& a, const QString& b) { return CompareAsServer(a, b) < 0; });
        v.erase(std::unique(v.begin(), v.end(), [](const QString& a, const QString& b) { return CompareAsServer(a, b) == 0; }),
                v.end());
        qsizetype size = qsizetype(v.size());
        for (const QString& t : v) size += t.size();
        lists[i].reserve(size);
        for (size_t k = 0; k < v.size(); ++k) {
          if (k) lists[i] += ',';
          lists[i] += v[k];
        }
      }
      // A list without values becomes a null text, not an empty one. A cut may fall inside an
      // identifier, which is why QdcSintFilter matches places on the longer copy.
      auto cut = [&](int i, int n) { return present[i] ? QVariant(lists[i].left(n)) : QVariant(QMetaType::fromType<QString>()); };
      auto sum = [&g](int i) {
        return g.summed[i] ? QVariant(roundSum(g.sum[i])) : QVariant(QMetaType::fromType<double>());
      };
      out.push_back({f.at(Data), f.at(DataQdc),
                     f.at(Data).isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(mesi.value(data.month() - 1)),
                     f.at(Coltura), f.at(Azienda), f.at(NomeBreve), f.at(Colore), f.at(NomeColtura), f.at(TipoTr),
                     f.at(NomeTipoTr), f.at(Raggr), sum(0), sum(1), cut(0, 260), cut(1, 260), cut(2, 260),
                     cut(3, 260), cut(4, 260), cut(1, 4000), cut(5, 4000)});
      // Releases the group's row and texts as soon as its output exists, so that both are not held
      // for the whole day or list.
      g = Group{};
    }
    // These go together: index_ and last_ hold positions in groups_ and would point at nothing
    // once it is empty.
    groups_.clear();
    index_.clear();
    last_ = -1;
  }

  // Data must stay first, as add and fold take part 0 for the day. The number of entries must
  // equal Key::kParts.
  static constexpr int kKeyCols[] = {Data, DataQdc, MeseT, Coltura, Azienda, TipoTr, Raggr};
  // Each part fills either n or s and leaves the other at its default, so comparing both is enough
  // whatever the column's type.
  struct Key {
    static constexpr int kParts = 7;
    std::array<qint64, kParts> n{};
    std::array<QString, kParts> s;
    unsigned nulls = 0;
    bool operator==(const Key&) const = default;
    // Part i as the server orders it: nulls first; a part is either a
    // number (dates as days) or a text.
    int compare(const Key& o, int i) const {
      const bool an = nulls & (1u << i), bn = o.nulls & (1u << i);
      // With a null on one side the result is -1 when it is this key's and 1 when it is the
      // other's; two nulls give 0.
      if (an || bn) return int(bn) - int(an);
      if (n[i] != o.n[i]) return n[i] < o.n[i] ? -1 : 1;
      return CompareAsServer(s[i], o.s[i]);
    }
    friend size_t qHash(const Key& k, size_t seed = 0) {
      seed = qHashRange(k.n.begin(), k.n.end(), seed);
      return qHashMulti(qHashRange(k.s.begin(), k.s.end(), seed), k.nulls);
    }
  };
  static constexpr int kLists = 6;
  static constexpr int kListCols[kLists] = {Operatore, LuoghiIds, NomeLuoghi, Avversita, Prodotto, OperatoriIds};
  struct Group {
    QVariantList first;
    double sum[2] = {0, 0};
    bool summed[2] = {false, false};
    std::vector<std::pair<int, QString>> values;  // list, text, as read
    Key key;
    int sameHash;  // the group made before with the same hash, or -1
  };
  std::vector<Group> groups_;
  QHash<size_t, int> index_;
  int last_ = -1;
  std::vector<QVariantList> done_;  // rows of finished days, not yet taken
  bool dayByDay_;
};

}  // namespace

// Must get the same value as QdcSintSQL. With true and unordered rows, each change of day would
// close the groups, and one group could come out as several rows.
std::shared_ptr<plat::RowFolder> QdcSintFolder(bool alongIndex) { return std::make_shared<SintFolder>(alongIndex); }

QStringList QdcDistinctTexts(std::vector<QString> values) {
  // Stable: of texts the server holds equal, the first read stands for them.
  std::stable_sort(values.begin(), values.end(),
                   [](const QString& a, const QString& b) { return CompareAsServer(a, b) < 0; });
  values.erase(std::unique(values.begin(), values.end(),
                           [](const QString& a, const QString& b) { return CompareAsServer(a, b) == 0; }),
               values.end());
  return QStringList(values.begin(), values.end());
}

namespace {
// Texts as the server compares them: trailing blanks do not count.
QString senzaBlankFinali(QString t) {
  qsizetype n = t.size();
  while (n > 0 && t.at(n - 1) == QChar(' ')) --n;
  t.truncate(n);
  return t;
}
}  // namespace

// Blanks at the end are dropped for the lookup alone; the text listed is the one read. An
// ingredient counts when its row also has a product, the same test as QdcPrincipiUsatiWhere.
QdcDetailLists QdcDetailFilterLists(const plat::DbQuery& righe, const QStringList& ammesse) {
  QSet<QString> ammessa;
  for (const QString& a : ammesse) ammessa.insert(senzaBlankFinali(a));
  const int fito = righe.fieldIndex("FITOFARMACO"), pa = righe.fieldIndex("PRINCIPIO_ATTIVO"),
            avv = righe.fieldIndex("AVVERSITA");
  std::vector<QString> principi, avversita;
  for (int r = 0; r < righe.sourceRowCount(); ++r) {
    const QVariant p = righe.sourceValueAt(r, pa);
    if (!p.isNull() && !righe.sourceValueAt(r, fito).isNull()) principi.push_back(p.toString());
    const QVariant a = righe.sourceValueAt(r, avv);
    if (!a.isNull() && ammessa.contains(senzaBlankFinali(a.toString()))) avversita.push_back(a.toString());
  }
  return {QdcDistinctTexts(std::move(principi)), QdcDistinctTexts(std::move(avversita))};
}

QString QdcAziendeSQL() { return "SELECT ID, NOME_BREVE FROM AZIENDA WHERE ACCOUNT = :ACCOUNT ORDER BY NOME_BREVE"; }

QString QdcColtureTrattateWhere() { return "ID IN (SELECT TIPO_COLTURA FROM TRATTAMENTI WHERE ACCOUNT = :ACC_T)"; }

QString QdcAvversitaColtureWhere() { return "AVVERSITA IN (SELECT AVVERSITA FROM FITO_COLTURA WHERE ACCOUNT = :ACC_T)"; }

QString QdcPrincipiUsatiWhere() { return "FITOFARMACO IS NOT NULL AND PRINCIPIO_ATTIVO IS NOT NULL"; }

QString QdcOperatoriAttiviWhere() { return "DATA_FINE_RAPPORTO IS NULL"; }

// The casts give both halves one text type, and ORDER BY 2 sorts the joined result by description.
// UNION ALL suffices, as the suffixes already keep the halves apart.
QString QdcFitoFertiSQL() {
  return "SELECT ID, CAST(DESCRIZIONE || ' (FI)' AS VARCHAR(140)) AS DESCRIZIONE FROM FITOFARMACI"
         " WHERE ACCOUNT = :ACCOUNT"
         " UNION ALL SELECT ID + 10000, CAST(DESCRIZIONE || ' (FE)' AS VARCHAR(140)) FROM FERTILIZZANTI"
         " WHERE ACCOUNT = :ACCOUNT ORDER BY 2";
}
