// The catalogue of editors is whole: every record editor of the sources and
// every module that opens an editor is in it, and every control a person types
// in, in every editor, is bound to its column or declared with it (or with the
// reason it holds none), so that the tables of cases reach every field.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include "EditorTables.h"
#include "Modules.h"
#include "Subsystems.h"

namespace {

using edtables::EditorTable;

// Modules whose opener shows a list or a main window, not one record's editor.
const QMap<QString, QString> kNotEditors = {
    {"TfrmImpostazioni", "le impostazioni di questo computer"},
    {"TfrmAnagrafiche", "l'elenco delle anagrafiche"},
    {"TfrmMainMenuTerreni", "l'elenco dei terreni"},
    {"TfrmAziendaList", "l'elenco delle aziende"},
    {"TfrmMainQDC", "il registro dei trattamenti"},
    {"TfrmMainContabilita", "la contabilità"},
    {"TfrmMainRisorseUmane", "le presenze dei dipendenti"},
    {"TfrmTerzisti", "le ore dei terzisti"},
    {"TfrmMeteo", "le letture delle stazioni meteo"},
    {"TfrmControlloVisivo", "le telecamere"},
    {"TfrmSegnalazioniAPP", "le segnalazioni dall'app"},
};

// Each class of the sources that derives from RecordEditor.
QStringList RecordEditorClasses() {
  const QDir root(SOLVARTA_SOURCE_DIR);
  const QStringList apart = {"build", "db", "bench", "tests", ".git"};
  static const QRegularExpression derived(R"(class\s+(\w+)\s*:\s*public\s+RecordEditor\b)");
  QStringList out;
  QDirIterator it(root.path(), {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString rel = root.relativeFilePath(it.next());
    if (apart.contains(rel.section('/', 0, 0))) continue;
    QFile f(it.filePath());
    if (!f.open(QIODevice::ReadOnly)) continue;
    for (const QRegularExpressionMatch& m : derived.globalMatch(QString::fromUtf8(f.readAll())))
      out << m.captured(1);
  }
  out.sort();
  return out;
}

TEST(EditorCatalogue, EveryRecordEditorAndEveryEditorModuleHasItsEntry) {
  RegisterSubsystems();
  QSet<QString> windows, modules;
  for (const editors::Editor& e : editors::Editors()) {
    windows.insert(e.window);
    for (const QString& m : e.modules) modules.insert(m);
    EXPECT_TRUE(e.open || (e.writes.isEmpty() && e.openNew)) << e.name.toStdString() << ": non dice come si apre";
  }
  const QStringList classes = RecordEditorClasses();
  EXPECT_GE(classes.size(), 20);
  for (const QString& c : classes)
    EXPECT_TRUE(windows.contains(c)) << c.toStdString() << ": editor senza voce nel catalogo";
  for (const QString& m : ModuleFactoryNames())
    EXPECT_TRUE(modules.contains(m)) << m.toStdString() << ": fabbrica di un editor senza voce nel catalogo";
  for (const QString& m : ModuleOpenerNames())
    EXPECT_TRUE(modules.contains(m) || kNotEditors.contains(m))
        << m.toStdString() << ": apertura senza voce nel catalogo né tra le finestre che non sono editor";
}

class EditorFields : public EditorTable {};

// The editor opened on its first record (or a new one when the installation
// has none): every field a person types in holds a known column with a
// caption beside it, and what the entry names is there.
TEST_P(EditorFields, EveryTypedControlHoldsItsColumnAndShowsItsCaption) {
  const editors::Editor& e = editor();
  table_ = "catalogo";
  const QVariantList ks = keys(e);
  if (!e.writes.isEmpty() && ks.isEmpty())
    fault("catalogo", "dimostrazione", "nessun record dimostrativo: le tabelle lo aprono solo nuovo");
  QStringList names;
  const bool opened = withEditor(e, ks.value(0), [&](QWidget* ed) {
    for (const edtables::Field& f : edtables::FieldsOf(e, ed)) {
      names << f.name;
      if (qEnvironmentVariableIsSet("EDITOR_SURVEY"))
        std::cout << "  " << f.name.toStdString() << " [" << f.caption.toStdString() << "] " << f.table.toStdString()
                  << "." << f.column.toStdString() << " " << f.problem.toStdString() << f.reason.toStdString()
                  << std::endl;
      EXPECT_TRUE(f.problem.isEmpty()) << f.name.toStdString() << " [" << f.caption.toStdString()
                                       << "]: " << f.problem.toStdString();
      if (!f.column.isEmpty()) {
        EXPECT_TRUE(third.tableColumns(f.table).contains(f.column))
            << f.name.toStdString() << ": " << f.table.toStdString() << "." << f.column.toStdString()
            << " non è una colonna";
        if (f.caption.isEmpty()) fault("catalogo", f.name, "nessuna etichetta accanto: un rifiuto non può nominarlo");
      }
    }
    EXPECT_NE(editors::FindPath(ed, e.save), nullptr) << "nessun pulsante " << e.save.toStdString();
    for (const editors::Control& c : e.controls)
      EXPECT_NE(ed->findChild<QWidget*>(c.name), nullptr) << c.name.toStdString() << ": dichiarato ma assente";
  });
  EXPECT_TRUE(opened);
  (void)names;
  checkKnownFaultsShown("catalogo");
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorFields, ::testing::ValuesIn(edtables::EditorNames()),
                         edtables::ParamName);

}  // namespace
