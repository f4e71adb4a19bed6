// The documents window: a new document and its alerts through the opener, an
// instalment added later, missing information, cancelling, attaching a file
// (uploaded or not), the instalment date by owning table, and a second
// account in the same database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "CFP.h"
#include "DBData.h"
#include "DocumentiSel.h"
#include "Http.h"
#include "Seed.h"
#include "SeedRows.h"
#include "Storage.h"
#include "TestSupport.h"
#include "Widgets.h"

using testsupport::Exec;
using testsupport::Scalar;

namespace {

// The web host: every upload answers as told.
struct FakeHttp : plat::IHttp {
  // Set to false before an upload to make it fail; the error text below then turns up in the
  // message the user sees.
  bool putOk = true;
  // Every URL asked for is kept, in order, whether or not the upload is told to succeed.
  QStringList puts;
  plat::HttpResult Head(const QString&) override { return {}; }
  plat::HttpResult Get(const QString&) override { return {}; }
  plat::HttpResult GetToFile(const QString&, const QString&, qint64, const QDateTime&) override { return {}; }
  plat::HttpResult PutFile(const QString& url, const QString&) override {
    puts << url;
    plat::HttpResult r;
    r.ok = putOk;
    r.status = putOk ? 201 : 500;
    if (!putOk) r.error = "HTTP 500";
    return r;
  }
};

// The members stand in the order of the columns selected in alerts(), which fills them by
// position. The supplier stays a QVariant, so a null is not turned into 0.
struct AlertRow {
  QString tipo;
  double importo;
  int idDocumento;
  QDate scadenza;
  QVariant fornitore;
};

// The window and the tests work on the same query, SQLSelDoc: a test puts it on a new or stored
// row, the window edits that row, and the test reads its fields and then the ALERT table. The
// message double answers the dialogs and records their texts in order.
class DocumentiSelTest : public testsupport::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    SetProgramFolder(dir.filePath("prog"));
    // The override points to a member of this fixture, so TearDown must remove it before the
    // fixture is destroyed. The program folder and URL_Nome are global as well and are reset there
    // too.
    plat::SetHttpOverride(&http);
    URL_Nome = "host.example.it";
    // Only the three types of ATTREZZATURE in account 100 may be offered for that table; the
    // others are there to be left out, by table or by account.
    const struct {
      int id, account;
      const char *nome, *tabella;
    } types[] = {{1033, 100, "ASSICURAZIONE", "ATTREZZATURE"}, {1034, 100, "BOLLO", "ATTREZZATURE"},
                 {1040, 100, "REVISIONE", "ATTREZZATURE"},
                 {2001, 100, "PATENTINO", "OPERATORI"},         {2002, 100, "CONTRATTO", "PODERE"},
                 {3001, 200, "TIPO DI UN ALTRO ACCOUNT", "ATTREZZATURE"}};
    for (const auto& t : types)
      seed::Add(main(), seed::AlertType{.id = t.id, .account = t.account, .name = t.nome, .table = t.tabella});
    // Identifier 501 serves twice in these tests: as the supplier AGRIFORNITURE and as the AZIENDA
    // of the documents.
    const struct {
      int id, account;
      const char* nome;
    } suppliers[] = {{501, 100, "AGRIFORNITURE"}, {502, 100, "MECCANICA BIANCHI"}, {601, 200, "FORNITORE 200"}};
    for (const auto& s : suppliers)
      seed::Add(main(), seed::Party{.id = s.id, .account = s.account, .code = QString("FOR%1").arg(s.id),
          .name = s.nome, .kind = "FOR", .shortName = s.nome});
    // The query belongs to the data module; the fixture only keeps its address.
    q = &data->Q("SQLSelDoc");
    openFor("ATTREZZATURE", 77);
  }
  void TearDown() override {
    plat::SetHttpOverride(nullptr);
    SetProgramFolder({});
    URL_Nome.clear();
    CoreTest::TearDown();
  }

  void openFor(const QString& table, int fromId) {
    // Closed first, then given its new parameters and opened again, so that the rows are those of
    // the record now asked for.
    q->Close();
    q->ParamByName("FROM_TABLE").setAsString(table);
    q->ParamByName("FROM_ID").setAsInteger(fromId);
    CustomOpenQuery(*q);
  }
  // What the opener writes into a new row.
  void insertLikeTheOpener(const QVariant& azienda = 501, const QString& table = "ATTREZZATURE") {
    // The row is left in insert state, not yet posted and without an ID: the tests check which
    // identifier it receives later.
    q->Insert();
    q->FieldByName("ACCOUNT").setValue(100);
    q->FieldByName("AZIENDA").setValue(azienda);
    q->FieldByName("DESCRIZIONE").setValue("Polizza trattrice");
    q->FieldByName("DATA_INSERIMENTO").setValue(QDateTime::currentDateTime());
    q->FieldByName("FROM_TABLE").setValue(table);
    q->FieldByName("FROM_ID").setValue(77);
    q->FieldByName("ANNO").setValue(2026);
  }
  // Runs the opener with the window driven by `drive` once it is on screen.
  void openWindow(const std::function<void(TfrmDocumentiSel&)>& drive, const QString& table = "ATTREZZATURE") {
    // Stays false if no window of the expected class came up, so a test cannot pass with its
    // checks never run.
    bool driven = false;
    // The opener does not return until the window closes, so the driver is queued beforehand and
    // runs from the window's own event loop.
    QTimer::singleShot(0, [&] {
      auto* f = qobject_cast<TfrmDocumentiSel*>(QApplication::activeModalWidget());
      ASSERT_TRUE(f);
      driven = true;
      drive(*f);
      // A driver that leaves the window open would keep the opener from returning and hang the
      // test.
      if (f->isVisible()) f->done(QDialog::Rejected);
    });
    // 10 and 20 are the window's position, 501 the company and 77 the record that owns the
    // document.
    OpenDocumentiSel(nullptr, 10, 20, table, "Polizza trattrice", 501, 77);
    EXPECT_TRUE(driven);
  }
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
  // emitted by hand for the form to react. The text must match the whole item, number included, as
  // in 1033-ASSICURAZIONE.
  static void chooseType(TfrmDocumentiSel& f, const QString& item) {
    const int i = f.cbTipoDoc->findText(item);
    ASSERT_GE(i, 0) << item.toStdString();
    f.cbTipoDoc->setCurrentIndex(i);
    emit f.cbTipoDoc->activated(i);
  }
  static void chooseSupplier(TfrmDocumentiSel& f, const QString& name) {
    const int i = f.cbFornitore->findText(name);
    ASSERT_GE(i, 0) << name.toStdString();
    f.cbFornitore->setCurrentIndex(i);
    emit f.cbFornitore->activated(i);
  }
  // Repeats what a user's pick does, in the same order: the click, the new date, then the calendar
  // closing.
  static void pickDate(plat::DatePicker* dtp, QDate d) {
    emit dtp->clicked();
    dtp->setDate(d);
    emit dtp->closeUp();
  }
  QList<AlertRow> alerts(int account = 100) {
    // A separate query on the same connection and transaction: it sees what the window wrote
    // without moving the window's own query. The order by type puts DOCUMENTO before RATA, and the
    // tests index the list on that basis.
    plat::DbQuery a(&data->FDConnection, &data->FDTransaction);
    a.setSQL("SELECT TIPO_SCADENZA, IMPORTO, ID_DOCUMENTO, DATA_SCADENZA, FORNITORE FROM ALERT"
             " WHERE ACCOUNT = :ACCOUNT ORDER BY TIPO_SCADENZA");
    a.ParamByName("ACCOUNT").setAsInteger(account);
    a.Open();
    QList<AlertRow> r;
    for (a.First(); !a.Eof(); a.Next())
      r.append({a.Fields(0).asString(), a.Fields(1).asFloat(), a.Fields(2).asInteger(), a.Fields(3).asDate(),
                a.Fields(4).value()});
    return r;
  }
  // An increment of 0 reads the generator without advancing it, so the next document is expected
  // to take this value plus one.
  int generator() { return Scalar(main(), "SELECT GEN_ID(GEN_DOCUMENTI_ID, 0) FROM RDB$DATABASE").toInt(); }
  QString sourceFile(const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The content is filler, as only the name and its extension matter to the tests. The file is
    // closed on return, before it is used.
    f.write(QByteArray(2000, 'x'));
    return path;
  }

  FakeHttp http;
  plat::DbQuery* q = nullptr;
};

// The window is opened three times on one document: it is created with one alert, then gets an
// instalment and a second alert, then loses both dates and both alerts.
TEST_F(DocumentiSelTest, NewDocumentWithDueDateAndAmountThenAnInstalment) {
  // Account 200 in the same file: a document of the same record, and an alert
  // already naming the identifier account 100 is about to use.
  seed::Add(main(), seed::Attachment{.account = 200, .company = 601, .table = "ATTREZZATURE", .record = 77,
      .more = {{"DESCRIZIONE", "DOCUMENTO DI UN ALTRO ACCOUNT"}, {"DATA_INSERIMENTO", QDateTime::currentDateTime()}}});
  const int id = generator() + 1;
  seed::AddAlert(main(), 200, {{"ID", 9001}, {"AZIENDA", 601}, {"ID_TIPO_ALERT", 3001}, {"ID_DOCUMENTO", id},
      {"TIPO_SCADENZA", "DOCUMENTO"}, {"IMPORTO", 55}});
  // The other account's document has the same table and record, 77, so a count of 0 shows that the
  // query also filters by account.
  q->Refresh();
  EXPECT_EQ(q->RecordCount(), 0);

  q->Insert();
  QStringList items;
  // Each flag starts as the opposite of what is expected, so a driver that never ran would fail
  // the checks.
  bool rataBefore = true, rataAfter = false;
  openWindow([&](TfrmDocumentiSel& f) {
    EXPECT_EQ(f.lbTable->text(), "ATTREZZATURE");
    EXPECT_EQ(f.lbTitolo->text(), "Carica - Modifica  Documenti");
    EXPECT_EQ(f.pos(), QPoint(10, 20));
    for (int i = 0; i < f.cbTipoDoc->count(); ++i) items << f.cbTipoDoc->itemText(i);
    rataBefore = f.dtpDataScadRata->isVisible();
    EXPECT_TRUE(f.dtpDataScadDocumento->isBlank());
    chooseType(f, "1033-ASSICURAZIONE");
    rataAfter = f.dtpDataScadRata->isVisible();
    pickDate(f.dtpDataScadDocumento, QDate(2026, 9, 30));
    f.eImporto->setText("100");
    // Two choices in a row: the second supplier must replace the first in the description and not
    // be added after it.
    chooseSupplier(f, "MECCANICA BIANCHI");
    chooseSupplier(f, "AGRIFORNITURE");
    f.Button2->click();
  });
  // A blank entry comes first, then the types of this table and account only.
  EXPECT_EQ(items, (QStringList{"", "1033-ASSICURAZIONE", "1034-BOLLO", "1040-REVISIONE"}));
  EXPECT_FALSE(rataBefore);
  EXPECT_TRUE(rataAfter);

  // The refresh after the window stored the row under the identifier the alert names.
  ASSERT_EQ(q->state(), plat::DbQuery::dsBrowse);
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("ID").asInteger(), id);
  EXPECT_EQ(q->FieldByName("ACCOUNT").asInteger(), 100);
  EXPECT_EQ(q->FieldByName("AZIENDA").asInteger(), 501);
  EXPECT_EQ(q->FieldByName("DESCRIZIONE").asString(), "Polizza trattrice  -  AGRIFORNITURE");
  EXPECT_EQ(q->FieldByName("NOME_FORNITORE").asString(), "AGRIFORNITURE");
  EXPECT_EQ(q->FieldByName("TIPO_DOCUMENTO").asString(), "ASSICURAZIONE");
  EXPECT_EQ(q->FieldByName("ID_TIPO_ALERT").asInteger(), 1033);
  EXPECT_EQ(q->FieldByName("FROM_TABLE").asString(), "ATTREZZATURE");
  EXPECT_EQ(q->FieldByName("FROM_ID").asInteger(), 77);
  EXPECT_EQ(q->FieldByName("ANNO").asInteger(), QDate::currentDate().year());
  EXPECT_EQ(q->FieldByName("DATA_SCADENZA").asDate(), QDate(2026, 9, 30));
  // The instalment picker was shown but left blank, and a blank date is stored as null.
  EXPECT_TRUE(q->FieldByName("DATA_SCADENZA_RATA").isNull());
  EXPECT_DOUBLE_EQ(q->FieldByName("IMPORTO").asFloat(), 100);
  EXPECT_EQ(q->FieldByName("FORNITORE").asInteger(), 501);
  EXPECT_DOUBLE_EQ(q->aggregateValue("SUM_IMPORTO").toDouble(), 100);
  QList<AlertRow> a = alerts();
  // With no instalment date there is a single alert, and it carries the whole amount.
  ASSERT_EQ(a.size(), 1);
  EXPECT_EQ(a[0].tipo, "DOCUMENTO");
  EXPECT_DOUBLE_EQ(a[0].importo, 100);
  EXPECT_EQ(a[0].idDocumento, id);
  EXPECT_EQ(a[0].scadenza, QDate(2026, 9, 30));
  EXPECT_EQ(a[0].fornitore.toInt(), 501);
  // Account 200's alert of the same identifier is untouched.
  EXPECT_EQ(Scalar(main(), "SELECT IMPORTO FROM ALERT WHERE ID = 9001").toDouble(), 55);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();

  // Later an instalment date: the amount moves to the instalment.
  openWindow([&](TfrmDocumentiSel& f) {
    EXPECT_EQ(f.cbTipoDoc->currentText(), "1033-ASSICURAZIONE");
    EXPECT_EQ(f.dtpDataScadDocumento->date(), QDate(2026, 9, 30));
    EXPECT_TRUE(f.dtpDataScadRata->isVisible());
    EXPECT_TRUE(f.dtpDataScadRata->isBlank());
    pickDate(f.dtpDataScadRata, QDate(2026, 6, 30));
    f.Button2->click();
  });
  EXPECT_EQ(q->FieldByName("DATA_SCADENZA_RATA").asDate(), QDate(2026, 6, 30));
  a = alerts();
  ASSERT_EQ(a.size(), 2);
  EXPECT_EQ(a[0].tipo, "DOCUMENTO");
  // The document's alert stays for its due date but drops to 0, so the two alerts together still
  // come to 100 and not 200.
  EXPECT_DOUBLE_EQ(a[0].importo, 0);
  EXPECT_EQ(a[1].tipo, "RATA");
  EXPECT_DOUBLE_EQ(a[1].importo, 100);
  EXPECT_EQ(a[1].idDocumento, id);
  EXPECT_EQ(a[1].scadenza, QDate(2026, 6, 30));
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM DOCUMENTI WHERE ACCOUNT = 200").toInt(), 1);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();

  // Both dates cleared with the double click: no alert keeps an old date.
  openWindow([&](TfrmDocumentiSel& f) {
    for (QLabel* lb : {f.lbScadDoc, f.lbScadRata}) {
      QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), lb->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
      // Delivered at once and not queued, so both dates are already blank when the button is
      // clicked.
      QCoreApplication::sendEvent(lb, &dbl);
    }
    f.Button2->click();
  });
  EXPECT_TRUE(q->FieldByName("DATA_SCADENZA").isNull());
  EXPECT_TRUE(q->FieldByName("DATA_SCADENZA_RATA").isNull());
  // The alerts are deleted, not kept with an empty date.
  EXPECT_TRUE(alerts().isEmpty());
  EXPECT_DOUBLE_EQ(Scalar(main(), "SELECT IMPORTO FROM ALERT WHERE ID = 9001").toDouble(), 55);
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

TEST_F(DocumentiSelTest, MissingTypeKeepsTheWindowOpenAndCancelAsks) {
  q->Insert();
  QStringList afterOk;
  openWindow([&](TfrmDocumentiSel& f) {
    // The answers are used in the order the dialogs appear: OK to the missing information, No to
    // the first cancel, Yes to the second.
    msgs.dialogAnswers = {plat::mbOK, plat::mbNo, plat::mbYes};
    f.eImporto->setText("40");
    f.Button2->click();
    EXPECT_TRUE(f.isVisible());
    f.Button1->click();  // No: still open, the typing kept
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.eImporto->text(), "40");
    f.Button1->click();  // Yes
    EXPECT_FALSE(f.isVisible());
  });
  // Only the type is listed as missing, because the opener had already supplied the description
  // and the company.
  EXPECT_EQ(msgs.texts(),
            (QStringList{"Attenzione, ci sono delle informazioni mancanti \r\n- Tipo Documento\r\n",
                         "Vuoi DAVVERO ANNULLARE le modifiche effettuate ai DOCUMENTI?",
                         "Vuoi DAVVERO ANNULLARE le modifiche effettuate ai DOCUMENTI?"}));
  // Agreeing to cancel drops the inserted row: nothing is stored and no alert is written.
  EXPECT_EQ(q->state(), plat::DbQuery::dsBrowse);
  EXPECT_EQ(q->RecordCount(), 0);
  EXPECT_EQ(Scalar(main(), "SELECT COUNT(*) FROM DOCUMENTI").toInt(), 0);
  EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(DocumentiSelTest, AttachedFileSharesTheIdentifierOfRowAndAlerts) {
  const int before = generator();
  insertLikeTheOpener();
  {
    // Built without the opener so that the button's handler can be called directly and its result
    // checked. The inner block destroys the window before the refresh.
    TfrmDocumentiSel f;
    f.lbTable->setText("ATTREZZATURE");
    f.show();
    chooseType(f, "1033-ASSICURAZIONE");
    pickDate(f.dtpDataScadDocumento, QDate(2026, 10, 15));
    msgs.files = {sourceFile("polizza.pdf")};
    EXPECT_TRUE(f.btCaricaDocClick());
    // The upload has already given the row its identifier, since the file's name is built from it.
    const int id = q->FieldByName("ID").asInteger();
    EXPECT_EQ(id, before + 1);
    EXPECT_EQ(msgs.texts(), (QStringList{"CARICA DOCUMENTO", "Immagine Caricata",
                                         "Inserimento ASSICURAZIONE Effettuato con Successo."}));
    // The path depends on account, table, company, identifier and extension, so a file saved under
    // another number would not be found here.
    const QString cached = getFileNameEPathImgDB(100, "DOCUMENTI", 501, id, "pdf", "IMG1");
    EXPECT_TRUE(QFile::exists(cached)) << cached.toStdString();
    ASSERT_EQ(http.puts.size(), 1);
    // The uploaded name is that of the cached file in lower case.
    EXPECT_TRUE(http.puts[0].endsWith("/account/100/storage/" + QFileInfo(cached).fileName().toLower()))
        << http.puts[0].toStdString();
    EXPECT_EQ(q->FieldByName("CARICATO_FILE").asString(), "TRUE");
    // The field keeps the dot, while the path helper above takes the extension without it.
    EXPECT_EQ(q->FieldByName("FORMATO_FILE").asString(), ".pdf");
    EXPECT_EQ(f.eFormatoFile->text(), ".pdf");
    f.done(QDialog::Accepted);
    EXPECT_FALSE(f.isVisible());
  }
  q->Refresh();  // the opener's refresh
  ASSERT_EQ(q->RecordCount(), 1);
  EXPECT_EQ(q->FieldByName("ID").asInteger(), before + 1);
  // The generator moved by one only: the row, the file and the alert share a number, where a
  // second draw would have left it at before + 2.
  EXPECT_EQ(generator(), before + 1);
  const QList<AlertRow> a = alerts();
  ASSERT_EQ(a.size(), 1);
  EXPECT_EQ(a[0].idDocumento, before + 1);
}

TEST_F(DocumentiSelTest, FailedUploadIsReportedAndTheFileIsNotMarkedLoaded) {
  insertLikeTheOpener();
  TfrmDocumentiSel f;
  f.lbTable->setText("ATTREZZATURE");
  f.show();
  chooseType(f, "1034-BOLLO");
  http.putOk = false;
  msgs.files = {sourceFile("bollo.jpg")};
  EXPECT_FALSE(f.btCaricaDocClick());
  // The host's error is shown between the file dialog's title and the two closing messages.
  EXPECT_EQ(msgs.texts(), (QStringList{"CARICA DOCUMENTO", "Errore Carico file \r\nHTTP 500", "Immagine NON Caricata",
                                       "Inserimento BOLLO NON Effettuato."}));
  // The flag is text: a failed upload leaves the word FALSE, and the format stays null.
  EXPECT_EQ(q->FieldByName("CARICATO_FILE").asString(), "FALSE");
  EXPECT_TRUE(q->FieldByName("FORMATO_FILE").isNull());

  // Without a company nothing is asked.
  q->FieldByName("AZIENDA").clear();
  msgs.clear();
  msgs.dialogAnswers = {plat::mbOK};
  EXPECT_FALSE(f.btCaricaDocClick());
  // The file dialog's title is absent, so the company is checked before a file is asked for.
  EXPECT_EQ(msgs.texts(),
            QStringList{"Attenzione, ci sono delle informazioni mancanti \r\n- Azienda di Riferimento\r\n"});
  // A cancelled file dialog changes nothing.
  q->FieldByName("AZIENDA").setValue(501);
  msgs.clear();
  msgs.files = {""};
  EXPECT_FALSE(f.btCaricaDocClick());
  EXPECT_EQ(msgs.texts(), QStringList{"CARICA DOCUMENTO"});
  EXPECT_EQ(q->FieldByName("CARICATO_FILE").asString(), "FALSE");
}

TEST_F(DocumentiSelTest, InstalmentDateByOwningTableAndBlankedDates) {
  struct Case {
    QString table;
    int tipo;
    bool rata;
  };
  // The table decides first: none for OPERATORI and HARDWARE, shown for PODERE and LUOGO. For
  // ATTREZZATURE it depends on the type: 1034 has an instalment, 1040 does not. A tipo of 0 leaves
  // the type unset.
  const QList<Case> cases = {{"OPERATORI", 2001, false}, {"HARDWARE", 0, false}, {"ATTREZZATURE", 1040, false},
                             {"ATTREZZATURE", 1034, true}, {"PODERE", 2002, true},   {"LUOGO", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table.toStdString() + " " + std::to_string(c.tipo));
    openFor(c.table, 77);
    insertLikeTheOpener(501, c.table);
    if (c.tipo) q->FieldByName("ID_TIPO_ALERT").setValue(c.tipo);
    TfrmDocumentiSel f;
    f.lbTable->setText(c.table);
    f.show();
    EXPECT_EQ(f.FromTable, c.table);
    EXPECT_EQ(f.FromID, "77");
    EXPECT_EQ(f.dtpDataScadRata->isVisible(), c.rata);
    // Index 0 is the blank entry, so a stored type must select an item after it.
    EXPECT_EQ(f.cbTipoDoc->currentIndex() > 0, c.tipo > 0);
    // The inserted row is dropped before the next case closes and reopens the query.
    q->Cancel();
  }

  // A blanked due date is stored as null and writes no alert.
  openFor("ATTREZZATURE", 77);
  insertLikeTheOpener();
  TfrmDocumentiSel f;
  f.lbTable->setText("ATTREZZATURE");
  f.show();
  chooseType(f, "1033-ASSICURAZIONE");
  pickDate(f.dtpDataScadDocumento, QDate(2026, 11, 1));
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), f.lbScadDoc->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(f.lbScadDoc, &dbl);
  EXPECT_TRUE(f.dtpDataScadDocumento->isBlank());
  EXPECT_TRUE(q->FieldByName("DATA_SCADENZA").isNull());
  // Accepting keeps the document itself: after the refresh there is one row, and still no alert
  // because it has no due date.
  f.done(QDialog::Accepted);
  q->Refresh();
  EXPECT_EQ(q->RecordCount(), 1);
  EXPECT_TRUE(alerts().isEmpty());
  EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
}

// These rules are free functions, so they need neither the fixture nor a database.
TEST(DocumentiSelRules, SupplierInTheDescriptionAndMissingData) {
  struct Case {
    const char *descrizione, *fornitore, *atteso;
  };
  // The supplier follows a dash with two spaces on each side, and whatever stood there is
  // replaced: A gives way to B, and an empty name removes the ending. The single-spaced dash in
  // "Polizza - rinnovo" belongs to the description and stays.
  const Case cases[] = {{"Polizza", "A", "Polizza  -  A"},
                        {"Polizza  -  A", "B", "Polizza  -  B"},
                        {"Polizza  -  A", "", "Polizza"},
                        {"Polizza", "", "Polizza"},
                        {"Polizza - rinnovo", "C", "Polizza - rinnovo  -  C"}};
  for (const Case& c : cases) EXPECT_EQ(DescrizioneConFornitore(c.descrizione, c.fornitore), c.atteso) << c.atteso;

  EXPECT_EQ(DocumentoMancanti("", "", QVariant(), true),
            "- Tipo Documento\r\n- Descrizione\r\n- Azienda di Riferimento\r\n");
  // With the last argument false a null company is not reported; with true, as above, it is.
  EXPECT_EQ(DocumentoMancanti("BOLLO", "x", QVariant(), false), "");
  EXPECT_EQ(DocumentoMancanti("BOLLO", "x", 5, true), "");
  // 1035 is the last type checked that has an instalment and 1036 has none; 33 shows that the
  // whole number counts, not its last digits.
  EXPECT_TRUE(TipoConRata(1033));
  EXPECT_TRUE(TipoConRata(1035));
  EXPECT_FALSE(TipoConRata(1036));
  EXPECT_FALSE(TipoConRata(33));
}

TEST_F(DocumentiSelTest, TabFollowsTheLayoutWithOrWithoutTheInstalmentDate) {
  // The order is split where the instalment date belongs, between the due date and the amount, so
  // each case only states whether that field is in the chain.
  const QStringList head = {"cbTipoDoc", "eDescrizione", "dtpDataScadDocumento"};
  const QStringList tail = {"eImporto", "cbFornitore", "eNote", "eFormatoFile", "btCaricaDoc", "Button2", "Button1"};
  const struct {
    const char* table;
    QStringList rata;
  } cases[] = {{"OPERATORI", {}}, {"PODERE", {"dtpDataScadRata"}}};
  // OPERATORI hides the instalment date and PODERE shows it, so Tab must skip the field in the
  // first case and stop on it in the second.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    openFor(c.table, 77);
    insertLikeTheOpener(501, c.table);
    TfrmDocumentiSel f;
    f.lbTable->setText(c.table);
    f.show();
    EXPECT_EQ(testsupport::Joined(testsupport::TabChain(&f, f.cbTipoDoc)),
              testsupport::Joined(head + c.rata + tail));
    q->Cancel();
  }
}

}  // namespace
