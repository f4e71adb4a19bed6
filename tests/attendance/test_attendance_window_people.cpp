// The operators' and firms' tab of both attendance windows: opening defaults,
// filters, deletion guards, pictures and sorting.
#include "AttendanceWindowFixture.h"

using namespace attendance_window_test;

namespace {

// Runs both windows against seeded rows, then reads the outcome back from the widgets, the
// messages collected in msgs and SQL counts. Rows a list must show at opening are written before
// its window is built. Rows that only a deletion check looks at are changed while the window stays
// open. Within a test, steps build on the filter, sort order and selection left by the step
// before, so they cannot be reordered freely. Fixtures that alter global state, such as the
// program folder, the default locale or a cached picture, undo it in a destructor, which also runs
// when an ASSERT leaves the test early.
TEST_F(AttendanceWindowTest, OpeningDefaults) {
  TfrmMainRisorseUmane emp;
  TfrmTerzisti terz;
  auto* pc = C<QTabWidget>(&emp, "pcRisorseUmane");
  // Compares the caption of the current tab, not its index, so a tab inserted before it does not
  // break the check.
  EXPECT_EQ(pc->tabText(pc->currentIndex()), "Entrate Uscite");
  // The hours tab opens with its month shown, not only after a reset.
  EXPECT_EQ(C<QLabel>(&emp, "lbMeseAnno")->text(), "FEBBRAIO  2028");
  auto* pc2 = C<QTabWidget>(&terz, "PageControl1");
  EXPECT_EQ(pc2->tabText(pc2->currentIndex()), "Lavorazioni Parti Terze da APP");
  // The casts give both pointers one type; the braced list could not be deduced from two different
  // classes.
  for (TfrmAttendance* w : {static_cast<TfrmAttendance*>(&emp), static_cast<TfrmAttendance*>(&terz)}) {
    for (const char* n : {"dtpDaData", "dtpDaDataDET", "dtpDaDataPR"})
      EXPECT_EQ(C<QDateEdit>(w, n)->date(), QDate(2028, 2, 1)) << n;
    // The pairs run from the first to the last day of the month: 2028 is a leap year, so February
    // ends on the 29th.
    for (const char* n : {"dtpAData", "dtpADataDET", "dtpADataPR"})
      EXPECT_EQ(C<QDateEdit>(w, n)->date(), QDate(2028, 2, 29)) << n;
    EXPECT_EQ(C<QDateEdit>(w, "dtpDataLOC")->date(), kDay);
    auto* mese = C<QComboBox>(w, "cbMese");
    // The item index is the month less one: 0 is January and 11 is December, while the text
    // carries the two-digit month itself.
    EXPECT_EQ(mese->itemText(0), "01- GENNAIO");
    EXPECT_EQ(mese->itemText(11), "12- DICEMBRE");
    EXPECT_EQ(mese->currentText(), "02- FEBBRAIO");
    for (const char* n : {"cbAnno", "cbAnnoDET"}) {
      auto* anno = C<QComboBox>(w, n);
      // Years run downwards, the current one first, so index 0 is 2028 and the last item is 2020.
      EXPECT_EQ(anno->itemText(0), "2028");
      EXPECT_EQ(anno->itemText(anno->count() - 1), "2020");
      EXPECT_EQ(anno->currentText(), "2028");
    }
    EXPECT_FALSE(w->fgVisualizzaDett());
    // The clockings open on every event and on the presence chart, both shown checked.
    EXPECT_TRUE(C<QRadioButton>(w, "rbTuttiDET")->isChecked());
    EXPECT_TRUE(C<QRadioButton>(w, "rbPresenza")->isChecked());
    // Two periods, never side by side unnamed: the list's in its filter with
    // its caption, the presence chart's in the chart's own box.
    auto* chartBox = C<QWidget>(w, "gbPresenze");
    for (const char* n : {"dtpDaDataPR", "dtpADataPR"}) EXPECT_TRUE(chartBox->isAncestorOf(C<QWidget>(w, n))) << n;
    for (const char* n : {"dtpDaDataDET", "dtpADataDET"}) EXPECT_FALSE(chartBox->isAncestorOf(C<QWidget>(w, n))) << n;
    QStringList captions;
    for (QLabel* l : C<QWidget>(w, "TabSheet2")->findChildren<QLabel*>()) captions << l->text();
    // QStringList::contains compares whole entries and respects case, so "al" is not satisfied by
    // "Dal", nor by "a Data".
    for (const char* c : {"Dal", "al", "Da Data", "a Data"}) EXPECT_TRUE(captions.contains(c)) << c;
  }
  // In this combo box the employees' window shortens the month names, while the contractors'
  // window spells them out.
  EXPECT_EQ(C<QComboBox>(&emp, "cbMeseDET")->itemText(0), "01- GEN");
  EXPECT_EQ(C<QComboBox>(&emp, "cbMeseDET")->currentText(), "02- FEB");
  EXPECT_EQ(C<QComboBox>(&terz, "cbMeseDET")->itemText(11), "12- DICEMBRE");
  // A month chosen sets the pair to that month.
  auto* mese = C<QComboBox>(&emp, "cbMese");
  mese->setCurrentIndex(0);
  // Qt emits activated only for a user's choice; setCurrentIndex alone does not, so the signal is
  // sent by hand. The end date then moves from 29 February to 31 January.
  emit mese->activated(0);
  EXPECT_EQ(C<QDateEdit>(&emp, "dtpAData")->date(), QDate(2028, 1, 31));
}

TEST_F(AttendanceWindowTest, OperatorFilterAndReset) {
  TfrmMainRisorseUmane w;
  auto* g = C<QTableWidget>(&w, "DBGOperatori");
  EXPECT_EQ(Column(g, 0), QStringList({"BIANCHI", "ROSSI"}));  // active: end today or unset
  C<QRadioButton>(&w, "rbNonAttiviOPE")->setChecked(true);
  EXPECT_EQ(Column(g, 0), QStringList({"NERI"}));
  C<QRadioButton>(&w, "rbTuttiOPE")->setChecked(true);
  EXPECT_EQ(Column(g, 0), QStringList({"BIANCHI", "NERI", "ROSSI"}));
  auto* stab = C<QComboBox>(&w, "cbStabilimento");
  // Items carry the record's id as their data, so the choice is made by id 7 and does not depend
  // on the order of the list.
  stab->setCurrentIndex(stab->findData(7));
  emit stab->activated(stab->currentIndex());
  EXPECT_EQ(Column(g, 0), QStringList({"ROSSI"}));
  auto* tipo = C<QComboBox>(&w, "cbTipoOPE");
  // The type matches on part of the text and regardless of case: "dip" finds "DIP DETERMINATO".
  // Unlike the combo boxes above, setEditText is enough for the list to follow, with no activated
  // signal.
  tipo->setEditText("dip");
  EXPECT_EQ(Column(g, 0), QStringList({"ROSSI"}));
  stab->setCurrentIndex(0);
  emit stab->activated(0);
  // With the plant filter gone, "dip" still applies and brings back BIANCHI, but not NERI, whose
  // type differs.
  EXPECT_EQ(Column(g, 0), QStringList({"BIANCHI", "ROSSI"}));
  // The apostrophe checks that typed text containing a quote still filters correctly and does not
  // break the query or filter expression.
  tipo->setEditText("L'ALTRO");
  EXPECT_EQ(Column(g, 0), QStringList({"NERI"}));
  auto* az = C<QComboBox>(&w, "cbFilterByAziendaOPE");
  PickCompany(az, 30);
  // Filters combine: NERI matches the type but not company 30, so nothing is left.
  EXPECT_EQ(g->rowCount(), 0);
  C<QRadioButton>(&w, "rbNonAttiviOPE")->setChecked(true);
  // The reset clears company and type but keeps the chosen state. With "rbNonAttiviOPE" still on,
  // only NERI is listed; a reset to active would give BIANCHI and ROSSI.
  C<QToolButton>(&w, "imgResetOPE")->click();
  EXPECT_EQ(az->currentIndex(), 0);
  EXPECT_TRUE(tipo->currentText().isEmpty());
  EXPECT_TRUE(C<QRadioButton>(&w, "rbNonAttiviOPE")->isChecked());
  EXPECT_EQ(Column(g, 0), QStringList({"NERI"}));
}

TEST_F(AttendanceWindowTest, DeletionGuard) {
  // OPERATORE_IDS holds comma-separated ids padded to four digits, so "0003" is BIANCHI (3) and
  // "0013" is NERI (13).
  workseed::Planned(100, {{"ID", 1}, {"OPERATORE_IDS", "0003,0007"}});
  workseed::Planned(100, {{"ID", 2}, {"OPERATORE_IDS", "0013,0030"}});
  // Account 200 naming 100's free operator 13 does not block it.
  workseed::Planned(200, {{"ID", 3}, {"OPERATORE_IDS", "0013"}});
  workseed::Hours(200, {{"ID", 900}, {"OPERATORE", 13}, {"DATA", kDay}});
  TfrmMainRisorseUmane w;
  C<QRadioButton>(&w, "rbTuttiOPE")->setChecked(true);
  auto* g = C<QTableWidget>(&w, "DBGOperatori");
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c : {Case{"ROSSI", "Record non Cancellabile xchè abilitato APP."},
                        Case{"BIANCHI", "ID movimentato.\r\nEliminazione Impossibile."}}) {
    ASSERT_TRUE(SelectRow(g, c.name));
    msgs.clear();
    w.DBNavOperatoriBeforeAction();
    // Comparing the whole list, not just the last text, shows that a refusal gives one message and
    // puts no other before or after it.
    EXPECT_EQ(msgs.texts(), QStringList({c.message})) << c.name;
  }
  EXPECT_EQ(g->rowCount(), 3);
  // Hours rows of the operator also refuse.
  Exec(main(), "DELETE FROM LAVORAZIONI_PROG WHERE ID = 1");
  ASSERT_TRUE(SelectRow(g, "BIANCHI"));
  // The planned row naming operator 3 is already deleted, so these hours alone must cause the
  // refusal. Each ground is tested by itself this way; leaving an earlier one in place would hide
  // a broken later check.
  workseed::Hours(100, {{"ID", 901}, {"OPERATORE", 3}, {"DATA", kDay}});
  msgs.clear();
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  // So does a document line naming the operator: the registries' same rule.
  Exec(main(), "DELETE FROM ORE_OPERATORI WHERE ID = 901");
  documentrows::DocumentRow line{.operatore = 3};
  documentrows::Write(line);
  msgs.clear();
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(msgs.texts(), QStringList{"ID movimentato.\r\nEliminazione Impossibile."});
  // The row is counted in the table as well, since a message alone would not prove that nothing
  // was deleted.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OPERATORI WHERE ID = 3"), 1);
  // A free operator: No keeps it, Yes removes it.
  Exec(main(), "DELETE FROM LAVORAZIONI_PROG WHERE ID = 2");
  // The planned row of account 100 naming 13 is gone, but account 200's planned row and hours
  // still name that number. The deletion below therefore succeeds only if the check is limited to
  // the account.
  ASSERT_TRUE(SelectRow(g, "NERI"));
  // dialogAnswers scripts the reply to the confirmation, so it has to be set before the action
  // that asks.
  msgs.dialogAnswers = {plat::mbNo};
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OPERATORI WHERE ID = 13"), 1);
  msgs.dialogAnswers = {plat::mbYes};
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM OPERATORI WHERE ID = 13"), 0) << msgs.texts().join("|").toStdString();
  // The list is refilled after the deletion: every state is still selected, so NERI is missing
  // because the row is gone and not because of a filter.
  EXPECT_EQ(Column(g, 0), QStringList({"BIANCHI", "ROSSI"}));
}

TEST_F(AttendanceWindowTest, ContractorDeletionGuard) {
  Exec(main(), "CREATE EXCEPTION EX_ATT32 'azienda bloccata'");
  // The trigger makes the database itself refuse to delete firm 32. The window's own checks let
  // that firm through, so this is how the test reaches the error path after a Yes.
  Exec(main(), "CREATE TRIGGER TRG_ATT32 FOR AZIENDA BEFORE DELETE AS BEGIN IF (OLD.ID = 32) THEN "
               "EXCEPTION EX_ATT32; END");
  workseed::ContractorDay(100, {{"ID", 1}, {"AZIENDA_CHE_ESEGUE", 30}, {"DATA_ESEC_PREVISTA", kDay}});
  TfrmTerzisti w;
  auto* g = C<QTableWidget>(&w, "DBGAziende");
  EXPECT_EQ(Column(g, 0), QStringList({"TERZO", "TERZOAPP", "TERZOBLOCCATO"}));
  ASSERT_TRUE(SelectRow(g, "TERZOAPP"));
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(msgs.last(), "Record non Cancellabile xchè abilitato APP.");
  ASSERT_TRUE(SelectRow(g, "TERZO"));
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(msgs.last(), "ID movimentato.\r\nEliminazione Impossibile.");
  ASSERT_TRUE(SelectRow(g, "TERZOBLOCCATO"));
  msgs.dialogAnswers = {plat::mbYes};
  w.DBNavOperatoriBeforeAction();
  // The message is a fixed first line followed by the database's text, hence a prefix check here
  // and a search for the exception's own word below.
  EXPECT_TRUE(msgs.last().startsWith("Errore Cancellazione azienda\r\n")) << msgs.last().toStdString();
  EXPECT_TRUE(msgs.last().contains("bloccata"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM AZIENDA WHERE ID = 32"), 1);
  // After the failed deletion the firm must stay in the list as well as in the table.
  EXPECT_EQ(g->rowCount(), 3);
  // Free once its work is gone.
  Exec(main(), "DELETE FROM LAVORAZIONI");
  // The hours booked on firm 30 are cleared together with its planned work, so that nothing refers
  // to it at the second attempt.
  Exec(main(), "DELETE FROM ORE_OPERATORI WHERE ACCOUNT = 100 AND AZIENDA = 30");
  ASSERT_TRUE(SelectRow(g, "TERZO"));
  msgs.dialogAnswers = {plat::mbYes};
  w.DBNavOperatoriBeforeAction();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM AZIENDA WHERE ID = 30"), 0);
  // Removing firm 30 must leave firm 1030 alone.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM AZIENDA WHERE ID = 1030"), 1);
}

// A picture written to the local cache for a test, removed however the test ends.
struct CachedPicture {
  // Works out the path once, at construction, so the program folder must already be set. The
  // picture is one flat colour, which lets a single pixel identify it later.
  CachedPicture(const QString& table, int azienda, int id, const QColor& colour)
      : path(getFileNameEPathImgDB(100, table, azienda, id, "png", "IMG1")) {
    // QImage::save does not create folders, so without this the save fails in a fresh cache.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(colour);
    ok = img.save(path, "PNG");
  }
  // Uses the stored path, so the right file goes even if the program folder has changed meanwhile.
  // Keep one object per path: a copy would remove the file when it is destroyed.
  ~CachedPicture() { QFile::remove(path); }
  QString path;
  // Stays false when the save fails. The test asserts it afterwards, because a fatal gtest
  // assertion cannot be used in a constructor.
  bool ok = false;
};

TEST_F(AttendanceWindowTest, FirstTabShowsThePhotoOrTheLogoOfTheCurrentRow) {
  // ROSSI and BIANCHI have a picture format, only ROSSI's file exists; the
  // firm TERZO has its logo, TERZOAPP none.
  Exec(main(), "UPDATE OPERATORI SET FORMATO_FILE = 'png' WHERE ID IN (1, 3) AND ACCOUNT = 100");
  // A cache of this test's own: other tests delete firms with their pictures.
  SetProgramFolder(dir.filePath("Programma"));
  struct Restore {
    ~Restore() { SetProgramFolder({}); }
  } restore;
  // The arguments are firm 3 and operator 1, ROSSI; a firm's logo, below, uses the firm's id for
  // both.
  const CachedPicture photo("OPERATORI", 3, 1, Qt::blue);
  const CachedPicture logo("AZIENDA", 30, 30, Qt::red);
  ASSERT_TRUE(photo.ok && logo.ok);

  TfrmMainRisorseUmane emp;
  TfrmTerzisti terz;
  // NERI's employment ended yesterday: the default "Attivi" would hide it.
  C<QRadioButton>(&emp, "rbTuttiOPE")->setChecked(true);
  struct Case {
    TfrmAttendance* w;
    const char *grid, *img, *row;
    QColor colour;  // invalid: no picture
  };
  // Rows with and without a picture alternate, so a picture left over from the previous row is
  // caught, and so is a label that stays empty once cleared.
  const Case cases[] = {
      {&emp, "DBGOperatori", "imgOperatore", "ROSSI", Qt::blue},
      {&emp, "DBGOperatori", "imgOperatore", "BIANCHI", QColor()},  // format without a file
      {&emp, "DBGOperatori", "imgOperatore", "ROSSI", Qt::blue},
      {&emp, "DBGOperatori", "imgOperatore", "NERI", QColor()},  // no format
      {&terz, "DBGAziende", "imgAzienda", "TERZO", Qt::red},
      {&terz, "DBGAziende", "imgAzienda", "TERZOAPP", QColor()},
      {&terz, "DBGAziende", "imgAzienda", "TERZO", Qt::red},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    auto* g = C<QTableWidget>(c.w, c.grid);
    auto* img = C<QLabel>(c.w, c.img);
    ASSERT_TRUE(SelectRow(g, c.row));
    if (!c.colour.isValid()) {
      EXPECT_TRUE(img->pixmap().isNull());
      continue;
    }
    ASSERT_FALSE(img->pixmap().isNull());
    EXPECT_EQ(img->pixmap().toImage().pixelColor(0, 0), c.colour);
  }
  // Ended yesterday: the whole row red; ending today: not.
  auto* g = C<QTableWidget>(&emp, "DBGOperatori");
  ASSERT_TRUE(SelectRow(g, "NERI"));
  for (int c = 0; c < g->columnCount(); ++c)
    EXPECT_EQ(g->item(g->currentRow(), c)->foreground().color(), att::kRed) << c;
  ASSERT_TRUE(SelectRow(g, "BIANCHI"));
  EXPECT_NE(g->item(g->currentRow(), 0)->foreground().color(), att::kRed);
  // A missing picture is an ordinary case: it empties the label without showing any message.
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
}

TEST_F(AttendanceWindowTest, NewContractorOpensTheCompanyEditorAsTerzista) {
  TfrmTerzisti w;
  auto* g = C<QTableWidget>(&w, "DBGAziende");
  // Whatever goes wrong inside, no editor is left open to hang the test.
  QTimer guard;
  guard.setSingleShot(true);
  // Runs inside the editor's own event loop, the only place where code can still act while the
  // click on "btNuovo" is waiting.
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << "editor still open";
      // The qualified call runs QDialog's own done and bypasses any override, so nothing in the
      // editor can keep it open.
      d->QDialog::done(QDialog::Rejected);
    }
  });
  guard.start(15000);
  bool ran = false;
  QString kind, editorKind;
  // Queued before the click and run once the editor's event loop starts. Capturing locals by
  // reference works because the click does not return until the editor closes.
  QTimer::singleShot(0, [&] {
    auto* f = dynamic_cast<TfrmAzienda*>(QApplication::activeModalWidget());
    if (!f) {
      ADD_FAILURE() << "no company editor";
      return;
    }
    ran = true;
    plat::DbQuery& q = MDBData->Q("SQLAziendeTERZISTE");
    // Read before any field is written, so it shows the kind preset for the new record and not
    // something the test typed.
    kind = q.FieldByName("TIPO_AZIENDA").asString();
    editorKind = f->daCHI;
    q.FieldByName("NOME").setValue("NUOVO TERZISTA SRL");
    q.FieldByName("NOME_BREVE").setValue("NUOVOTER");
    q.FieldByName("COD_NAZIONALE_COMUNE").setValue("Z999");
    q.FieldByName("EMAIL").setValue("nuovo@example.it");
    q.FieldByName("PEC").setValue("nuovo@pec.it");
    q.FieldByName("PARTITA_IVA").setValue("00743110157");
    q.FieldByName("CODICE_FISCALE").setValue("00743110157");
    q.FieldByName("CODICE_SDI").setValue("ABCDEFG");
    // No question is scripted: a check that fails shows its box and keeps
    // the editor open, which the test reports and closes.
    C<QPushButton>(f, "Button2")->click();
    // The click is handled synchronously: an editor still visible here has refused to save. It is
    // closed by force so that the outer click can return, and the collected messages say why.
    if (f->isVisible()) {
      ADD_FAILURE() << "editor kept open: " << msgs.texts().join("|").toStdString();
      f->QDialog::done(QDialog::Rejected);
    }
  });
  C<QPushButton>(&w, "btNuovo")->click();
  // Stopped at once, so that it cannot fire later and close some other dialog.
  guard.stop();
  // Fails when the queued step found no editor; kind and editorKind would then still be empty.
  ASSERT_TRUE(ran);
  EXPECT_EQ(kind, "TERZISTA");
  EXPECT_EQ(editorKind, "TERZISTA");
  EXPECT_EQ(Scalar(main(), "SELECT TIPO_AZIENDA FROM AZIENDA WHERE ACCOUNT = 100 AND NOME_BREVE = 'NUOVOTER'")
                .toString(),
            "TERZISTA")
      << msgs.texts().join("|").toStdString();
  EXPECT_TRUE(Column(g, 0).contains("NUOVOTER"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM AZIENDA WHERE NOME_BREVE = 'NUOVOTER'"), 1);
}

TEST_F(AttendanceWindowTest, FirstTabListsEveryColumnOfPeopleAndFirms) {
  // The app's user name and password come from UTENTE, the other columns from OPERATORI or
  // AZIENDA, so a row shows whole only if the two are joined correctly.
  Exec(main(), "UPDATE UTENTE SET UTENTE_APP = 'rossi.app', PASSWD = 'pw-rossi' WHERE ID = 40 AND ACCOUNT = 100");
  Exec(main(), "UPDATE UTENTE SET UTENTE_APP = 'terzo.app', PASSWD = 'pw-terzo' WHERE ID = 41 AND ACCOUNT = 100");
  Exec(main(), "UPDATE OPERATORI SET TELEFONO = '0123', DATA_NASCITA = '1980-05-04', DATA_SCAD_PAT_FITO = '2029-01-31',"
               " PATENTI = 'B' WHERE ID = 1 AND ACCOUNT = 100");
  Exec(main(), "UPDATE AZIENDA SET TELEFONO = '0456', LEGALE_RAPPRESENTANTE = 'Mario Terzi', LOCALITA = 'ALBA',"
               " PROVINCIA = 'CN' WHERE ID = 31 AND ACCOUNT = 100");
  TfrmMainRisorseUmane emp;
  TfrmTerzisti terz;
  struct Case {
    TfrmAttendance* w;
    const char *grid, *row;
    QStringList titles, values;
  };
  const Case cases[] = {
      {&emp,
       "DBGOperatori",
       "ROSSI",
       {"Cognome", "Nome", "Azienda", "Stabilimento", "Tipo Operatore", "Telefono", "UserName APP", "Pwd APP",
        "Data Nascita", "Scad.Pat.Fito", "Patenti"},
       {"ROSSI", "N", "CASA", "Cascina", "DIP DETERMINATO", "0123", "rossi.app", "pw-rossi", "04/05/1980",
        "31/01/2029", "B"}},
      {&terz,
       "DBGAziende",
       "TERZOAPP",
       {"Azienda", "Paese", "Prov.", "Telefono", "Titolare", "UserName APP", "Pwd APP"},
       {"TERZOAPP", "ALBA", "CN", "0456", "Mario Terzi", "terzo.app", "pw-terzo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    auto* g = C<QTableWidget>(c.w, c.grid);
    QStringList titles, values;
    for (int col = 0; col < g->columnCount(); ++col) titles << g->horizontalHeaderItem(col)->text();
    // Whole lists are compared, so a column missing, added or moved fails here before its values
    // are read.
    EXPECT_EQ(titles, c.titles);
    ASSERT_TRUE(SelectRow(g, c.row));
    for (int col = 0; col < g->columnCount(); ++col) values << g->item(g->currentRow(), col)->text();
    // Dates are shown day first: '1980-05-04' as stored reads "04/05/1980".
    EXPECT_EQ(values, c.values);
  }
}

TEST_F(AttendanceWindowTest, OperatorBoxFollowsTheCurrentOperator) {
  Exec(main(), "UPDATE OPERATORI SET RETRIBUZIONE_ORA = 12.5, COSTO_ORA = 18.25, PREZZO_ORA = 25,"
               " DATA_SCAD_ASS_CONTRATTO = '2028-12-31' WHERE ID = 1 AND ACCOUNT = 100");
  TfrmMainRisorseUmane w;
  auto* g = C<QTableWidget>(&w, "DBGOperatori");
  // The order matters: the expected lists below follow it box by box, and their length of eight
  // comes from here.
  const QStringList boxes = {"eCognome", "eNome",      "eQualifica", "eRetribuzione",
                             "eCosto",   "eAziendaOPE", "ePrezzo",    "eScadContratto"};
  auto shown = [&] {
    QStringList out;
    for (const QString& b : boxes) {
      auto* e = C<QLineEdit>(&w, b);
      EXPECT_TRUE(e->isReadOnly()) << b.toStdString();
      out << e->text();
    }
    return out;
  };
  // Amounts are expected in the default locale with two decimals, so 12.5 reads "12,50" or "12.50"
  // depending on the machine.
  const QLocale l;
  ASSERT_TRUE(SelectRow(g, "ROSSI"));
  EXPECT_EQ(shown(), QStringList({"ROSSI", "N", "DIP DETERMINATO", l.toString(12.5, 'f', 2), l.toString(18.25, 'f', 2),
                                  "CASA", l.toString(25.0, 'f', 2), "31/12/2028"}));
  // A row without the figures leaves no trace of the previous one.
  ASSERT_TRUE(SelectRow(g, "BIANCHI"));
  // Amounts that are not set give empty boxes, not a formatted zero.
  EXPECT_EQ(shown(), QStringList({"BIANCHI", "N", "DIP INDETERMINATO", "", "", "CASA", "", ""}));
  // An empty list empties the box.
  auto* az = C<QComboBox>(&w, "cbFilterByAziendaOPE");
  PickCompany(az, 30);
  ASSERT_EQ(g->rowCount(), 0);
  EXPECT_EQ(shown(), QStringList(8, QString()));
  TfrmTerzisti t;
  // This window is never shown, so isVisible would be false for all its widgets; isHidden is true
  // only for one hidden explicitly.
  EXPECT_TRUE(C<QGroupBox>(&t, "gbOperatore")->isHidden());
}

TEST_F(AttendanceWindowTest, TitleClicksSortTheListsByValue) {
  // Birth dates whose text order is not their order in time; NERI has none.
  Exec(main(), "UPDATE OPERATORI SET DATA_NASCITA = '1990-01-15' WHERE ID = 1 AND ACCOUNT = 100");
  Exec(main(), "UPDATE OPERATORI SET DATA_NASCITA = '1985-06-20' WHERE ID = 3 AND ACCOUNT = 100");
  // A third hours row earlier in the month.
  workseed::Hours(100, {{"ID", 502}, {"OPERATORE", 3}, {"DATA", QDate(2028, 2, 3)}, {"TIPOLAVO", 110},
      {"ORE_GIORNO_TOT", QTime(9, 0)}, {"AZIENDA_CHE_ESEGUE", 3}, {"AZIENDA", 3}});
  for (auto [id, note] : {std::pair{500, "Zeta"}, {501, "àrea"}, {502, "alba"}})
    Exec(main(), "UPDATE ORE_OPERATORI SET NOTE = ? WHERE ID = ? AND ACCOUNT = 100", {QString::fromUtf8(note), id});
  // The program's locale, whatever the system's.
  const QLocale saved;
  // Set before the window is built and its lists are sorted, since the expected order of the notes
  // depends on Italian collation.
  QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
  struct Restore {
    QLocale l;
    ~Restore() { QLocale::setDefault(l); }
  } restore{saved};
  TfrmMainRisorseUmane w;
  w.resize(1500, 900);
  w.show();
  C<QRadioButton>(&w, "rbTuttiOPE")->setChecked(true);
  auto* ops = C<QTableWidget>(&w, "DBGOperatori");
  EXPECT_EQ(Column(ops, 0), QStringList({"BIANCHI", "NERI", "ROSSI"}));
  ClickTitle(ops, Col(ops, "Data Nascita"));
  // The missing date comes first, then 1985 before 1990. Sorted as text, "15/01/1990" would come
  // before "20/06/1985" and put ROSSI ahead of BIANCHI.
  EXPECT_EQ(Column(ops, 0), QStringList({"NERI", "BIANCHI", "ROSSI"}));
  ClickTitle(ops, 0);
  // The first click on a new column sorts it ascending, the second reverses it, so the surnames
  // end up descending.
  ClickTitle(ops, 0);
  EXPECT_EQ(Column(ops, 0), QStringList({"ROSSI", "NERI", "BIANCHI"}));
  // The row chosen after sorting is the one acted on, and its colour went with it.
  ASSERT_TRUE(SelectRow(ops, "NERI"));
  // The id must be read from the sorted row: an index into the order of loading would name another
  // operator.
  EXPECT_EQ(w.currentId(), 13);
  EXPECT_EQ(ops->item(ops->currentRow(), 1)->foreground().color(), att::kRed);
  // Filled again, the list keeps the order chosen.
  C<QRadioButton>(&w, "rbAttiviOPE")->setChecked(true);
  EXPECT_EQ(Column(ops, 0), QStringList({"ROSSI", "BIANCHI"}));

  auto* hours = C<QTableView>(&w, "dbg1");
  const int data = Col(hours, "Data"), tipo = Col(hours, "Tipo");
  // Before any title is clicked, the hours run from the latest day to the earliest.
  EXPECT_EQ(Column(hours, data), QStringList({"10/02/2028", "09/02/2028", "03/02/2028"}));
  C<QPushButton>(&w, "btDettagli")->click();  // shows "Check"
  struct Case {
    const char* title;
    QStringList ascending;  // of the dates
  } cases[] = {
      {"Data", {"03/02/2028", "09/02/2028", "10/02/2028"}},
      // The notes in the language's order, where plain character order reads "Zeta", "alba", "àrea".
      {"Check", {"03/02/2028", "09/02/2028", "10/02/2028"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ClickTitle(hours, Col(hours, c.title));
    // The dates identify the rows even when another column is sorted: "alba" is 3 February, "àrea"
    // the 9th and "Zeta" the 10th. Plain character order would give the 10th, 3rd and 9th.
    EXPECT_EQ(Column(hours, data), c.ascending);
    // The hour kind's colour stays on its row.
    ASSERT_EQ(Text(hours, 1, tipo), "FER");
    // The row of 9 February is the middle one of three in either direction, so its kind and colour
    // are looked for at index 1.
    EXPECT_EQ(Fg(hours, 1, tipo), att::kYellow);
    ClickTitle(hours, Col(hours, c.title));
    EXPECT_EQ(Column(hours, data), QStringList(c.ascending.rbegin(), c.ascending.rend()));
  }

  auto* ev = C<QTableView>(&w, "dbgEventi");
  const int ora = Col(ev, "Ora");
  ClickTitle(ev, ora);
  EXPECT_EQ(Column(ev, ora), QStringList({"07:30", "12:10", "15:00"}));
  // The lime colour must have moved to the top together with the 07:30 event.
  EXPECT_EQ(Fg(ev, 0, Col(ev, "Entrata - Uscita")), att::kLime);
}

}  // namespace
