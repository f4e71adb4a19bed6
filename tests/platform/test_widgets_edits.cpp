// The platform's bound edits over a real data set: each shows the record and
// writes what is typed, within what its column holds.
#include "WidgetsFixture.h"

using namespace widgets_test;

namespace {

TEST_F(WidgetTest, BoundEditShowsTheRecordAndWritesWhatIsTyped) {
  DbEdit eNome, eData, eImporto;
  eNome.setDataField("NOME");
  eData.setDataField("DATA");
  eImporto.setDataField("IMPORTO");
  for (DbEdit* e : {&eNome, &eData, &eImporto}) e->setDataSource(&q);
  EXPECT_EQ(eNome.text(), "VERDI");
  EXPECT_EQ(eData.text(), "10/01/2026");
  EXPECT_EQ(eImporto.text(), "10,5");
  q.Next();
  EXPECT_EQ(eNome.text(), "BIANCHI");

  eNome.setText("DAL CODICE");  // shown only: the record is not being edited
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  EXPECT_EQ(q.FieldByName("NOME").asString(), "BIANCHI");
  eNome.setText("BIANCHI");
  eNome.end(false);
  typeText(&eNome, "X");
  EXPECT_EQ(q.state(), DbQuery::dsEdit);
  EXPECT_EQ(q.FieldByName("NOME").asString(), "BIANCHIX");
  EXPECT_EQ(eNome.text(), "BIANCHIX");  // not reset by the data set going into Edit
  eData.setText("05/11/2027");          // day first, whatever the server's habits
  eImporto.setText("1234,75");
  q.Post();
  EXPECT_EQ(Scalar(conn, "SELECT DATA FROM PROVA WHERE NOME = 'BIANCHIX'").toDate(), QDate(2027, 11, 5));
  EXPECT_DOUBLE_EQ(Scalar(conn, "SELECT IMPORTO FROM PROVA WHERE NOME = 'BIANCHIX'").toDouble(), 1234.75);

  // A text that is no date stays as typed, the record keeps its date and
  // the save refuses it; emptied, the edit writes null.
  q.Edit();
  eData.setText("31/02/2027");
  EXPECT_EQ(q.FieldByName("DATA").asDate(), QDate(2027, 11, 5));
  emit eData.editingFinished();
  EXPECT_EQ(eData.text(), "31/02/2027");
  EXPECT_THROW(q.Post(), ValueRangeError);
  eData.clear();
  EXPECT_TRUE(q.FieldByName("DATA").isNull());
  q.Cancel();
  EXPECT_EQ(eData.text(), "05/11/2027");

  // A new row: the column's type comes from the table.
  q.Insert();
  EXPECT_EQ(eNome.text(), "");
  eNome.setText("NUOVO");
  eData.setText("01/02/2026");
  q.FieldByName("ACCOUNT").setValue(100);
  q.Post();
  EXPECT_EQ(Scalar(conn, "SELECT DATA FROM PROVA WHERE NOME = 'NUOVO'").toDate(), QDate(2026, 2, 1));
}

// A number edit says what its column holds and keeps every key typed; the
// largest figure typed goes in whole.
TEST_F(WidgetTest, BoundNumberEditTakesWhatItsColumnHolds) {
  DbEdit eImporto, eTipo, eNome;
  eImporto.setDataField("IMPORTO");  // DECIMAL(18,4)
  eTipo.setDataField("TIPO");        // INTEGER
  eNome.setDataField("NOME");        // VARCHAR(60)
  for (DbEdit* e : {&eImporto, &eTipo, &eNome}) e->setDataSource(&q);
  EXPECT_EQ(eImporto.toolTip(),
            QString::fromUtf8("Ammessi numeri da -99.999.999.999.999,9999 a 99.999.999.999.999,9999, con al massimo "
                              "4 decimali"));
  EXPECT_EQ(eTipo.toolTip(), "Ammessi numeri interi da -2.147.483.648 a 2.147.483.647");
  EXPECT_EQ(eNome.toolTip(), "Al massimo 60 caratteri");
  const std::pair<DbEdit*, const char*> pastTheColumn[] = {
      {&eImporto, "99999999999999999999,99"}, {&eImporto, "1,234567"}, {&eTipo, "2147483648"}, {&eTipo, "3,5"}};
  for (const auto& [edit, typed] : pastTheColumn) {
    edit->clear();
    typeText(edit, QString::fromLatin1(typed));
    EXPECT_EQ(edit->text(), QString::fromLatin1(typed));
    EXPECT_FALSE(edit->refusal().isEmpty()) << typed;
  }
  eImporto.clear();
  typeText(&eImporto, "99999999999999,9999");
  EXPECT_TRUE(eImporto.refusal().isEmpty());
  eTipo.clear();
  typeText(&eTipo, "2147483647");
  q.Post();
  DbConnection other("widgets-other");
  ConnectLocal(other, path);
  EXPECT_EQ(Scalar(other, "SELECT CAST(IMPORTO AS VARCHAR(30)) || ' ' || TIPO FROM PROVA WHERE ID = ?",
                   {q.FieldByName("ID").value()})
                .toString(),
            "99999999999999.9999 2147483647");
}

// A surface shows its thousands points while it is only read; typed in, it
// is the plain number again, and what is typed is stored as a number.
TEST_F(WidgetTest, ABoundEditWithADisplayFormatShowsItUnlessTypedIn) {
  Exec(conn, "UPDATE PROVA SET IMPORTO = 12000 WHERE NOME = 'VERDI'");
  q.Refresh();
  QWidget w;
  auto* e = new DbEdit(&w);
  auto* other = new QLineEdit(&w);
  auto* lay = new QVBoxLayout(&w);
  lay->addWidget(e);
  lay->addWidget(other);
  e->setDataField("IMPORTO");
  e->setDataSource(&q);
  e->setDisplayFormat("###,###,###");
  w.show();
  QApplication::setActiveWindow(&w);
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(e->text(), "12.000");
  e->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(e->hasFocus());
  EXPECT_EQ(e->text(), "12000");
  e->selectAll();
  typeText(e, "15500");
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(e->text(), "15.500");
  q.Post();
  EXPECT_DOUBLE_EQ(Scalar(conn, "SELECT IMPORTO FROM PROVA WHERE NOME = 'VERDI'").toDouble(), 15500);
  q.Next();
  EXPECT_EQ(e->text(), "20");  // 20,25 whole, as the format has no decimals
  EXPECT_TRUE(msgs.texts().isEmpty());
}

TEST_F(WidgetTest, BoundMemoCheckBoxAndLookup) {
  DbMemo memo;
  memo.setDataField("NOTE");
  memo.setDataSource(&q);
  DbCheckBox attivo;
  attivo.setDataField("ATTIVO");
  attivo.setDataSource(&q);
  DbQuery tipi(&conn, &trans);
  tipi.setSQL("SELECT ID, DESCRIZIONE FROM TIPI WHERE ACCOUNT = 100 ORDER BY ID");
  tipi.Open();
  DbLookupCombo tipo;
  tipo.setListSource(&tipi);
  tipo.setListField("DESCRIZIONE");
  tipo.setDataField("TIPO");
  tipo.setDataSource(&q);

  EXPECT_TRUE(attivo.isChecked());
  EXPECT_EQ(tipo.currentText(), "UNO");
  q.Next();
  EXPECT_FALSE(attivo.isChecked());
  EXPECT_EQ(tipo.currentText(), "DUE");
  q.Next();
  EXPECT_EQ(tipo.currentIndex(), -1);  // no type
  EXPECT_TRUE(tipo.keyValue().isNull());

  // Code changes nothing while the record is only shown; the user's click does.
  memo.setPlainText("scritto dal codice");
  attivo.setChecked(false);
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  attivo.setChecked(true);
  attivo.click();
  EXPECT_EQ(q.state(), DbQuery::dsEdit);
  memo.selectAll();
  typeText(&memo, "riga uno");
  pressKey(&memo, Qt::Key_Return);
  typeText(&memo, "riga due");
  emit tipo.activated(0);
  EXPECT_EQ(tipi.FieldByName("DESCRIZIONE").asString(), "UNO");
  q.Post();
  EXPECT_EQ(Scalar(conn, "SELECT ATTIVO FROM PROVA WHERE NOME = 'ROSSI'").toString(), "FALSE");
  EXPECT_EQ(Scalar(conn, "SELECT TIPO FROM PROVA WHERE NOME = 'ROSSI'").toInt(), 1);
  EXPECT_EQ(QString::fromUtf8(Scalar(conn, "SELECT NOTE FROM PROVA WHERE NOME = 'ROSSI'").toByteArray()),
            "riga uno\nriga due");

  tipo.setKeyValue(-1);
  EXPECT_EQ(tipo.currentIndex(), -1);
  tipo.setKeyValue(2);
  EXPECT_EQ(tipo.currentText(), "DUE");
  EXPECT_EQ(tipo.listValue("DESCRIZIONE").toString(), "DUE");
}

TEST_F(WidgetTest, BoundComboAndSwitchFollowTheRecordAndWriteOnlyTheUsersChoice) {
  DbComboBox nome;  // texts that are their own values, with an empty item
  nome.setItems({"", "VERDI", "BIANCHI"});
  nome.setDataField("NOME");
  nome.setDataSource(&q);
  DbQuery tipi(&conn, &trans);
  tipi.setSQL("SELECT ID, DESCRIZIONE FROM TIPI WHERE ACCOUNT = 100 ORDER BY ID");
  tipi.Open();
  DbComboBox tipo;  // names shown, identifiers written
  tipo.setItemsFrom(tipi, "ID", "DESCRIZIONE");
  tipo.setDataField("TIPO");
  tipo.setDataSource(&q);
  DbToggleSwitch attivo;
  attivo.setDataField("ATTIVO");
  attivo.setDataSource(&q);

  const struct {
    int nome, tipo;
    bool attivo;
  } rows[] = {{1, 0, true}, {2, 1, false}, {-1, -1, true}};  // ROSSI is no item; no type
  for (const auto& r : rows) {
    SCOPED_TRACE(q.RecNo());
    EXPECT_EQ(nome.currentIndex(), r.nome);
    EXPECT_EQ(tipo.currentIndex(), r.tipo);
    EXPECT_EQ(attivo.isOn(), r.attivo);
    q.Next();
  }
  EXPECT_EQ(tipo.value(), QVariant());

  // Code that shows something leaves the record alone; the user's choices write.
  attivo.setOn(false);
  nome.setCurrentIndex(1);
  EXPECT_EQ(q.state(), DbQuery::dsBrowse);
  attivo.setOn(true);
  attivo.click();
  EXPECT_EQ(q.state(), DbQuery::dsEdit);
  tipo.setCurrentIndex(1);
  emit tipo.activated(1);
  EXPECT_EQ(tipo.value().toInt(), 2);
  nome.setCurrentIndex(2);
  emit nome.activated(2);
  const int id = q.FieldByName("ID").asInteger();
  q.Post();
  const QVariantList got = {Scalar(conn, "SELECT NOME FROM PROVA WHERE ID = ?", {id}),
                            Scalar(conn, "SELECT TIPO FROM PROVA WHERE ID = ?", {id}),
                            Scalar(conn, "SELECT ATTIVO FROM PROVA WHERE ID = ?", {id})};
  EXPECT_EQ(got[0].toString(), "BIANCHI");
  EXPECT_EQ(got[1].toInt(), 2);
  EXPECT_EQ(got[2].toString(), "FALSE");

  // The empty item writes null.
  nome.setCurrentIndex(0);
  emit nome.activated(0);
  q.Post();
  EXPECT_TRUE(Scalar(conn, "SELECT NOME FROM PROVA WHERE ID = ?", {id}).isNull());
  q.First();
  EXPECT_EQ(nome.currentText(), "VERDI");
  EXPECT_TRUE(attivo.isOn());
}

TEST(BoundEdit, MinimumDecimalsPadButNeverHideDigits) {
  struct Case {
    const char* in;
    int decimals;
    const char* out;
  } cases[] = {{"0,3", 2, "0,30"}, {"0", 2, "0,00"}, {"12,345", 2, "12,345"}, {"-1,5", 2, "-1,50"}, {"7,25", 2, "7,25"}};
  for (const Case& c : cases)
    EXPECT_EQ(plat::PadDecimals(QString::fromUtf8(c.in), c.decimals, ","), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace
