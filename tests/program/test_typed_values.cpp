// Every value a person can type is stored as typed or refused aloud: in every
// editor, each field that holds a column gets the largest value its column
// holds, one past it, a malformed value and an over-long text, typed key by key
// on a stored record and saved. Each is stored exactly, or refused with a
// message that names the field's caption and nothing is written; never
// silently emptied, cut or rounded. A new record refused keeps what was typed.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTimeEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include "EditorTables.h"
#include "RecordEditor.h"

namespace {

using edtables::EditorTable;
using edtables::Field;

// What a column is, read from the catalogue.
struct Column {
  enum Kind { Text, Whole, Decimal, Float, Date, Time, Timestamp, Other } kind = Other;
  int chars = 0, precision = 0, scale = 0;
  qint64 max = 0;
};

struct Case {
  QString what;   // in the person's words
  QString typed;  // the keys
};

QString Repeat(int n) {
  QString s;
  for (int i = 0; i < n; ++i) s += QChar('1' + i % 9);
  return s;
}

QList<Case> CasesOf(const Column& c) {
  switch (c.kind) {
    case Column::Text:
      if (c.chars <= 0) return {};
      return {{"il testo più lungo", Repeat(c.chars)}, {"un carattere di troppo", Repeat(c.chars + 1)}};
    case Column::Whole:
      return {{"il numero più grande", QString::number(c.max)},
              {"uno oltre il più grande", QString::number(c.max + 1)},
              {"lettere in un numero", "12a"}};
    case Column::Decimal: {
      const int whole = c.precision - c.scale;
      QList<Case> r = {{"il numero più grande", QString(whole, '9') + (c.scale ? "," + QString(c.scale, '9') : "")},
                       {"uno oltre il più grande", "1" + QString(whole, '0')},
                       {"lettere in un numero", "12a"}};
      r << Case{"un decimale di troppo", "1," + QString(c.scale + 1, '1')};
      return r;
    }
    case Column::Float:
      return {{"lettere in un numero", "12a"}};
    case Column::Date:
    case Column::Timestamp:
      return {{"una data lontana", "31/12/2099"},
              {"il 29 febbraio di un anno bisestile", "29/02/2024"},
              {"una data che non esiste", "31/02/2025"}};
    case Column::Time:
      return {{"l'ultimo minuto", "23:59"}, {"un'ora che non esiste", "25:00"}};
    default:
      return {};
  }
}

// A figure as digits with a point and nothing to spare.
QString PlainNumber(QString t) {
  t = t.trimmed().replace(',', '.');
  const bool negative = t.startsWith('-');
  if (negative) t.remove(0, 1);
  while (t.size() > 1 && t.startsWith('0') && t[1] != '.') t.remove(0, 1);
  if (t.contains('.')) {
    while (t.endsWith('0')) t.chop(1);
    if (t.endsWith('.')) t.chop(1);
  }
  return (negative && t != "0" ? "-" : "") + t;
}

// Whether the stored text (as the database casts it) is what was typed.
bool StoredAsTyped(const Column& c, const QString& stored, const QString& typed) {
  switch (c.kind) {
    case Column::Whole:
    case Column::Decimal:
    case Column::Float:
      return PlainNumber(stored) == PlainNumber(typed);
    case Column::Date:
    case Column::Timestamp: {
      const QDate d = QDate::fromString(typed, "dd/MM/yyyy");
      return d.isValid() && stored.startsWith(d.toString("yyyy-MM-dd"));
    }
    case Column::Time:
      return stored.startsWith(typed);
    default:
      return stored.trimmed() == typed;
  }
}

class TypedValues : public EditorTable {
 protected:
  Column columnOf(const QString& table, const QString& column) {
    const plat::ColumnSpec spec = third.columnSpecs(table).value(column);
    Column c;
    c.chars = spec.chars;
    c.precision = spec.precision;
    c.scale = spec.scale;
    c.max = spec.maxUnits;
    switch (spec.kind) {
      case plat::ColumnSpec::Text: c.kind = Column::Text; return c;
      case plat::ColumnSpec::Integer: c.kind = Column::Whole; return c;
      case plat::ColumnSpec::Decimal: c.kind = Column::Decimal; return c;
      case plat::ColumnSpec::Float: c.kind = Column::Float; return c;
      default: break;
    }
    const int type = stored("SELECT f.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS r JOIN RDB$FIELDS f"
                            " ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE WHERE r.RDB$RELATION_NAME = ?"
                            " AND r.RDB$FIELD_NAME = ?",
                            {table, column})
                         .toInt();
    c.kind = type == 12 ? Column::Date : type == 13 ? Column::Time : type == 35 ? Column::Timestamp : Column::Other;
    return c;
  }

  // The column as stored on each row of the record that holds the field.
  QStringList storedTexts(const editors::Editor& e, const Field& f, const QVariant& key) {
    QString own = e.writes.first().table + " WHERE ACCOUNT = 100 AND " + e.writes.first().key + " = ?";
    QString where;
    for (const editors::Rows& r : e.writes)
      if (r.table == f.table)
        where = r.key + (r.from.isEmpty() ? QString(" = ?") : " IN (SELECT " + r.from + " FROM " + own + ")");
    if (where.isEmpty()) return {};
    QSqlQuery q(third.db());
    q.prepare("SELECT CAST(" + f.column + " AS VARCHAR(8191)) FROM " + f.table + " WHERE ACCOUNT = 100 AND " + where +
              (f.row.isEmpty() ? QString() : " AND (" + f.row + ")") + " ORDER BY 1");
    q.bindValue(0, key);
    q.exec();
    QStringList r;
    while (q.next()) r << q.value(0).toString();
    return r;
  }

  // Whether a message names the field as the person reads it.
  bool named(const Field& f) const {
    const QString caption = edtables::Plain(f.caption);
    if (caption.isEmpty()) return false;
    for (const QString& t : msgs.texts())
      if (edtables::Plain(t).contains(caption)) return true;
    return false;
  }
};

// One field's case: what is typed, and what came of it.
struct Trial {
  const Field* field;
  Column column;
  Case c;
  QString shown;       // as the field showed it once typed
  QStringList was;     // the column as stored before
  QStringList stored;  // the column as stored afterwards
};

// Whether the field showed what was typed (a date or a time in its own format).
bool ShownAsTyped(const Column& c, const QString& shown, const QString& typed) {
  switch (c.kind) {
    case Column::Whole:
    case Column::Decimal:
    case Column::Float:
      return PlainNumber(shown) == PlainNumber(QString(typed).remove('.'));
    default:
      return shown.trimmed() == typed.trimmed() || shown.startsWith(typed);
  }
}

TEST_P(TypedValues, EachValueIsStoredAsTypedOrRefusedNamingItsField) {
  const editors::Editor& e = editor();
  if (e.save.isEmpty() || e.writes.isEmpty()) GTEST_SKIP() << "non salva";
  table_ = "digitati";
  QElapsedTimer clock;
  clock.start();
  const QVariantList ks = keys(e);
  if (ks.isEmpty()) GTEST_SKIP() << "nessun record dimostrativo";
  // The newest record: the first ones are often the system's own, kept as they are.
  const QVariant key = ks.last();
  QList<Field> fields;
  QSet<QString> pickers;  // date fields: they take a day's digits, never a text
  withEditor(e, key, [&](QWidget* ed) {
    fields = edtables::FieldsOf(e, ed);
    for (const Field& f : fields)
      if (qobject_cast<QDateTimeEdit*>(f.control)) pickers.insert(f.name);
  });
  QList<QList<Trial>> rounds;  // the n-th case of every field together
  int cases = 0, saves = 0;
  for (const Field& field : fields) {
    if (field.column.isEmpty() || !field.problem.isEmpty()) continue;
    const Column column = columnOf(field.table, field.column);
    // A day picked for a text column ("dd/mm"): no text a person could type there.
    if (column.kind == Column::Text && pickers.contains(field.name)) continue;
    const QList<Case> cs = CasesOf(column);
    for (int i = 0; i < cs.size(); ++i) {
      if (rounds.size() <= i) rounds.append(QList<Trial>());
      rounds[i] << Trial{&field, column, cs[i], {}, {}, {}};
      ++cases;
    }
  }
  auto asTyped = [](const Trial& t) {
    return !t.stored.isEmpty() &&
           std::all_of(t.stored.begin(), t.stored.end(), [&](const QString& s) { return StoredAsTyped(t.column, s, t.c.typed); });
  };
  auto report = [&](const Trial& t) {
    const bool unchanged = t.stored == t.was;
    const QString seen = QString("%1 \"%2\" in %3 [%4]: mostrato \"%5\", salvato \"%6\"")
                             .arg(t.c.what, t.c.typed.size() > 40 ? t.c.typed.left(12) + "…" : t.c.typed,
                                  t.field->name, t.field->caption, t.shown.size() > 40 ? t.shown.left(12) + "…" : t.shown,
                                  t.stored.join(", ").left(60));
    // A shared control's fault shows in every editor: known by its class and the case.
    const QStringList alias = {QString::fromLatin1(t.field->control ? t.field->control->metaObject()->className() : "") +
                               "/" + t.c.what};
    if (named(*t.field) && unchanged) return;
    if (named(*t.field)) {
      if (!unchanged) fault("digitati", t.field->name, "rifiutato ma scritto: " + seen + " | " + messages(), alias);
      return;
    }
    fault("digitati", t.field->name,
          (unchanged ? "ignorato senza avviso: " : "cambiato senza avviso: ") + seen + " | " + messages(), alias);
  };
  // Fields typed together on one opening of the editor and saved once. A
  // field refused by name holds the others back: they are typed again
  // together without it. What still cannot be told apart is typed alone.
  std::function<void(QList<Trial>)> run = [&](QList<Trial> trials) {
    if (trials.isEmpty()) return;
    for (Trial& t : trials) t.was = storedTexts(e, *t.field, key);
    msgs.clear();
    ++saves;
    withEditor(e, key, [&](QWidget* ed) {
      for (Trial& t : trials) {
        QWidget* control = ed->findChild<QWidget*>(t.field->name);
        if (!control || !edtables::IsEditable(control)) continue;
        edtables::Type(control, t.c.typed);
        t.shown = edtables::Shown(control);
      }
      press(ed, e.save);
    });
    QList<Trial> again;
    for (Trial& t : trials) {
      t.stored = storedTexts(e, *t.field, key);
      if (asTyped(t)) continue;
      // Alone, refused by name, or cut or changed as it was typed: its own
      // outcome. Otherwise another field may have caused it: typed again.
      if (trials.size() == 1 || named(*t.field) || !ShownAsTyped(t.column, t.shown, t.c.typed))
        report(t);
      else
        again << t;
    }
    if (again.size() < trials.size()) return run(again);
    for (const Trial& t : again) run({t});
  };
  for (const QList<Trial>& round : rounds) run(round);
  checkKnownFaultsShown("digitati");
  std::cout << "[ TEMPO ] " << e.name.toStdString() << ": " << cases << " casi con " << saves << " salvataggi in "
            << clock.elapsed() << " ms" << std::endl;
}

// A new record refused (a text too long for its column, letters in a number,
// or what the record still lacks) stays in its editor: the window open, every
// field showing what was typed, and no row written.
TEST_P(TypedValues, ARefusedNewRecordStaysInTheEditorWithWhatWasTyped) {
  const editors::Editor& e = editor();
  if (!e.openNew || e.save.isEmpty() || e.writes.isEmpty()) GTEST_SKIP() << "non inserisce";
  table_ = "nuovo";
  const editors::Rows& own = e.writes.first();
  const QString count = "SELECT COUNT(*) FROM " + own.table + " WHERE ACCOUNT = 100";
  const int before = stored(count).toInt();
  msgs.clear();
  struct Typed {
    QPointer<QWidget> control;
    QString name, shown;
  };
  QList<Typed> typed;
  bool open = false;
  withEditor(e, QVariant(), [&](QWidget* ed) {
    QPointer<QWidget> window(ed);
    bool text = false, number = false;
    for (const Field& f : edtables::FieldsOf(e, ed)) {
      if (f.table != own.table || !f.problem.isEmpty() || !f.row.isEmpty()) continue;
      const Column c = columnOf(f.table, f.column);
      QString value;
      if (c.kind == Column::Text && c.chars > 0 && !text) value = Repeat(c.chars + 1), text = true;
      else if ((c.kind == Column::Whole || c.kind == Column::Decimal) && !number) value = "12a", number = true;
      if (value.isEmpty()) continue;
      edtables::Type(f.control, value);
      typed << Typed{f.control, f.name, edtables::Shown(f.control)};
    }
    if (typed.isEmpty()) return;
    press(ed, e.save);
    open = window && window->isVisible();
    for (Typed& t : typed) {
      if (!open || !t.control) continue;
      if (edtables::Shown(t.control) != t.shown)
        fault("nuovo", t.name,
              "rifiutato il nuovo record, il campo non mostra più quanto scritto: \"" + t.shown.left(20) + "\" ora \"" +
                  edtables::Shown(t.control).left(20) + "\" | " + messages());
    }
  });
  if (typed.isEmpty()) GTEST_SKIP() << "nessun campo di testo o numero nel nuovo record";
  const int after = stored(count).toInt();
  // Accepted, what it stored is the other test's; refused, it must say so and stay.
  if (after == before && messages().isEmpty()) fault("nuovo", "nuovo", "il nuovo record non è salvato e non dice perché");
  if (after == before && !open)
    fault("nuovo", "nuovo", "rifiutato il nuovo record, l'editor si chiude e perde quanto scritto | " + messages());
  checkKnownFaultsShown("nuovo");
}

INSTANTIATE_TEST_SUITE_P(Editors, TypedValues, ::testing::ValuesIn(edtables::EditorNames()), edtables::ParamName);

}  // namespace
