// An unchanged save changes nothing: every stored record of the demonstration
// installation, opened in its own editor and saved as it was shown (or with
// only its note changed), leaves every column of every row it writes as it was,
// read from another connection; only the columns its entry says a save stamps
// may differ, and no table gains or loses rows.
#include <gtest/gtest.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "EditorTables.h"
#include "RecordEditor.h"

namespace {

using edtables::EditorTable;
using edtables::Row;

class UnchangedSave : public EditorTable {};

// A note changed by its last letter, within its length.
QString OtherNote(const QString& note) {
  if (note.trimmed().isEmpty()) return "NOTA";
  QString n = note;
  n[n.size() - 1] = n.back() == 'X' ? 'Y' : 'X';
  return n;
}

// As the program compares what it read with what is stored: an empty text is
// no text, trailing blanks do not count, and a figure is its value (a double
// carries no more than its fifteen digits).
bool Same(const QVariant& a, const QVariant& b) {
  const auto blank = [](const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); };
  if (blank(a) || blank(b)) return blank(a) == blank(b);
  if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double) {
    const double x = a.toDouble(), y = b.toDouble();
    return std::abs(x - y) <= 1e-9 * std::max({1.0, std::abs(x), std::abs(y)});
  }
  return a == b || a.toString().trimmed() == b.toString().trimmed();
}

// A value as the failure shows it: a figure with all its digits, a null as such.
QString Text(const QVariant& v) {
  if (v.isNull()) return "(null)";
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 17);
  return "\"" + v.toString() + "\"";
}

TEST_P(UnchangedSave, LeavesEveryColumnOfEveryRowItWritesAsItWas) {
  const editors::Editor& e = editor();
  if (e.save.isEmpty() || e.writes.isEmpty()) GTEST_SKIP() << "non salva";
  table_ = "invariato";
  QElapsedTimer clock;
  clock.start();
  const QVariantList ks = keys(e);
  if (ks.isEmpty()) fault("invariato", "dimostrazione", "nessun record dimostrativo da salvare");
  // A stamp of column "*" stands for rows the save adds or removes in its table.
  auto stamped = [&](const QString& table, const QString& column) {
    for (const editors::Stamp& s : e.stamps)
      if (s.table == table && (s.column == column || s.column == "*")) return true;
    return false;
  };
  for (const QVariant& key : ks) {
    SCOPED_TRACE(e.name.toStdString() + " " + key.toString().toStdString());
    const QMap<QString, QList<Row>> before = rowsOf(e, key);
    const QMap<QString, int> countsBefore = counts();
    msgs.clear();
    QString noteColumn, typedNote;
    bool stayedOpen = false;
    withEditor(e, key, [&](QWidget* ed) {
      QPointer<QWidget> editorWindow(ed);
      if (!e.note.isEmpty()) {
        QWidget* note = editors::FindPath(ed, e.note);
        EXPECT_NE(note, nullptr) << e.note.toStdString();
        if (note) {
          for (const edtables::Field& f : edtables::FieldsOf(e, ed))
            if (f.control == note) noteColumn = f.column;
          typedNote = OtherNote(edtables::Shown(note));
          edtables::Type(note, typedNote);
        }
      }
      press(ed, e.save);
      // An editor of a list's record closes once the record is accepted.
      auto* re = qobject_cast<RecordEditor*>(editorWindow.data());
      stayedOpen = re && re->isVisible() && re->record();
    });
    if (stayedOpen) fault("invariato", "salvataggio", "rifiutato su " + key.toString() + ": " + messages());
    const QMap<QString, QList<Row>> after = rowsOf(e, key);
    for (auto t = before.cbegin(); t != before.cend(); ++t) {
      const QList<Row>& was = t.value();
      const QList<Row>& now = after.value(t.key());
      if (was.size() != now.size()) {
        fault("invariato", t.key(),
              QString("righe di %1: %2 prima, %3 dopo").arg(key.toString()).arg(was.size()).arg(now.size()));
        continue;
      }
      for (int r = 0; r < was.size(); ++r)
        for (auto c = was[r].cbegin(); c != was[r].cend(); ++c) {
          const QVariant v = now[r].value(c.key());
          if (c.key() == noteColumn && t.key() == e.writes.first().table) {
            if (v.toString().trimmed() != typedNote.trimmed())
              fault("invariato", t.key() + "." + c.key(),
                    "la nota scritta non è salvata su " + key.toString() + ": " + v.toString());
            continue;
          }
          if (!Same(c.value(), v) && !stamped(t.key(), c.key()))
            fault("invariato", t.key() + "." + c.key(),
                  QString("su %1: %2 prima, %3 dopo").arg(key.toString(), Text(c.value()), Text(v)));
        }
    }
    const QMap<QString, int> countsAfter = counts();
    for (auto c = countsBefore.cbegin(); c != countsBefore.cend(); ++c)
      if (countsAfter.value(c.key()) != c.value() && !stamped(c.key(), "*"))
        fault("invariato", c.key(),
              QString("righe dell'account dopo il salvataggio di %1: %2 prima, %3 dopo")
                  .arg(key.toString())
                  .arg(c.value())
                  .arg(countsAfter.value(c.key())));
  }
  checkKnownFaultsShown("invariato");
  std::cout << "[ TEMPO ] " << e.name.toStdString() << ": " << ks.size() << " record in " << clock.elapsed() << " ms"
            << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Editors, UnchangedSave, ::testing::ValuesIn(edtables::EditorNames()), edtables::ParamName);

}  // namespace
