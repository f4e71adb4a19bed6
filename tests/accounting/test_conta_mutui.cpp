// The loans tab and the financial plan offscreen on a copied template: storing
// loans, leases, pre-amortisation and single amounts, rents from the rented
// plots, the list with payments, date shifts and deletion, the plan's chart
// and table, over two accounts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QChartView>

#include "AccountingFixture.h"
#include "ChartLook.h"
#include "ContaMutui.h"
#include "ContaPianoFinanziario.h"
#include "Seed.h"
#include "StatsPageCheck.h"
#include "DbGrid.h"
#include "MainContabilita.h"
#include "MutuiData.h"
#include "Report.h"
#include "Widgets.h"

namespace {

// The labels drawn left of the chart's plot: its value axis as a person reads it.
QStringList ValueAxisTexts(QChartView* view) {
  QStringList shown;
  const QRectF plot = view->chart()->plotArea();
  for (QGraphicsItem* item : view->scene()->items()) {
    auto* text = dynamic_cast<QGraphicsTextItem*>(item);
    if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
    const QRectF at = text->sceneBoundingRect();
    if (at.right() <= plot.left() + 1 && at.bottom() >= plot.top() - at.height() && at.top() <= plot.bottom())
      shown << text->toPlainText();
  }
  return shown;
}

class MutuiTest : public AccountingFixture {
 protected:
  void SetUp() override {
    AccountingFixture::SetUp();
    FixContaToday(QDate(2024, 3, 15));
    for (int acc : {100, 200}) {
      const int o = off(acc);
      seed::Add(main(), seed::MainAccount{.id = acc});
      seed::Add(main(), seed::Party{.id = 7 + o, .account = acc, .code = "B1",
          .name = acc == 100 ? "BANCA DEL COLLE" : "BANCA 200", .kind = "FOR",
          .shortName = acc == 100 ? "BANCA" : "BANCA2"});
      seed::Add(main(), seed::Company{.id = 8 + o, .account = acc, .code = "AZ2",
          .name = acc == 100 ? "TENUTA PIANO" : "PIANO 200", .shortName = acc == 100 ? "PIANO" : "PIANO2",
          .kind = "PROPRIA"});
    }
  }
  void TearDown() override {
    w.reset();
    FixContaToday({});
    AccountingFixture::TearDown();
  }
  void Open() {
    w = std::make_unique<TfrmMainContabilita>();
    w->show();
    m = w->findChild<TContaMutui*>();
    ASSERT_NE(m, nullptr);
  }
  TContaPianoFinanziario* Plan() {
    C<QTabWidget>("PageControl1")->setCurrentWidget(C<QWidget>("TabSheet2"));
    return w->findChild<TContaPianoFinanziario*>();
  }
  // The refresh as a person finds it: the one button captioned "AGGIORNA" on its page.
  static QToolButton* Aggiorna(QWidget* page) {
    QList<QToolButton*> found;
    for (QToolButton* b : page->findChildren<QToolButton*>())
      if (b->text() == "AGGIORNA") found << b;
    EXPECT_EQ(found.size(), 1);
    return found.value(0);
  }
  template <class T>
  T* C(const char* name) {
    T* c = w->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Pick(const char* name, const QString& text) {
    auto* cb = C<QComboBox>(name);
    const int i = cb->findText(text);
    ASSERT_GE(i, 0) << name << " " << text.toStdString();
    cb->setCurrentIndex(i);
    emit cb->activated(i);
  }
  void Type(const char* name, const QString& text) {
    auto* e = C<QLineEdit>(name);
    e->setText(text);
    emit e->editingFinished();
  }
  // The head of a schedule: farm, description, kind, counterparty.
  void Head(const QString& tipo, const QString& descr, const QString& azienda = "COLLE") {
    C<QPushButton>("btNuovoML")->click();
    Pick("cbAziendaML", azienda);
    Type("eDescML", descr);
    Pick("cbTipoML", tipo);
    Pick("cbCliForML", "BANCA DEL COLLE");
  }
  void Mutuo(const QString& descr = "Mutuo trattore", const QString& tasso = "6") {
    Head("MUTUO", descr);
    Type("eImportoTotML", "10000");
    Type("ePercIntML", tasso);
    C<plat::DatePicker>("dtpDataInizioML")->setDate(QDate(2024, 1, 31));
    Type("eDurataAnniML", "1");
    Pick("cbPeriodicitaML", "Mensile");
  }
  void Inserisci(QList<int> answers = {plat::mbYes}) {
    msgs.dialogAnswers = answers;
    C<QPushButton>("btInserisciML")->click();
  }
  int Rows(const QString& where = "1 = 1", int account = 100) {
    return Value("SELECT COUNT(*) FROM PIANO_FINANZIARIO WHERE ACCOUNT = ? AND " + where, {account}).toInt();
  }
  QString LastMessage() {
    for (int i = int(msgs.log.size()) - 1; i >= 0; --i)
      if (msgs.log[i].kind == "message") return msgs.log[i].text;
    return {};
  }
  QString LastDialog() {
    for (int i = int(msgs.log.size()) - 1; i >= 0; --i)
      if (msgs.log[i].kind == "dialog") return msgs.log[i].text;
    return {};
  }
  // A stored schedule of the account, written as the panel writes it.
  QString Store(int account, const QString& tipo, const QString& descr, int n, const QDate& start, double rata,
                int azienda = 1, const QString& cd = "DEBITO") {
    const int acc = AccountUtente;
    AccountUtente = account;
    conta::InputML in;
    in.tipo = tipo;
    in.creditoDebito = cd;
    in.rata = QString::number(rata);
    in.totale = QString::number(rata * n);
    in.nRate = QString::number(n);
    in.anni = "1";
    in.rateAnno = "12";
    in.inizio = start;
    in.importoUnico = QString::number(rata);
    in.dataUnica = start;
    conta::TestaML t;
    t.azienda = azienda + off(account);
    t.cliFor = 7 + off(account);
    t.descrizione = descr;
    t.tipoInserimento = tipo;
    const QString ndi = QString::number(getUniqueID());
    conta::ScriviPianoML(ndi, t, conta::CalcolaPianoML(in));
    AccountUtente = acc;
    return ndi;
  }
  QString Print(const QString& tpl, const QString& pipeline, plat::DbQuery& q) {
    plat::Report rep;
    EXPECT_TRUE(rep.LoadTemplate("Reports\\" + tpl)) << rep.LastError().toStdString();
    rep.SetPipeline(pipeline, &q);
    const QString pdf = dir.filePath(tpl + ".pdf");
    EXPECT_TRUE(rep.PrintToPdf(pdf)) << rep.LastError().toStdString();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
  }
  // A left click on a row of a grid, as the mouse gives it.
  static void ClickRow(QAbstractItemView* v, int row) {
    int col = 0;
    auto* t = qobject_cast<QTableView*>(v);
    while (t && t->isColumnHidden(col)) ++col;
    const QPoint at = v->visualRect(v->model()->index(row, col)).center();
    const QPoint global = v->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &release);
  }
  std::unique_ptr<TfrmMainContabilita> w;
  TContaMutui* m = nullptr;
};

TEST_F(MutuiTest, LoanOfTheExampleIsStoredAfterTheQuestion) {
  Open();
  Mutuo();
  EXPECT_EQ(C<QSpinBox>("seNRateML")->value(), 12);
  EXPECT_EQ(C<QLineEdit>("eImportoRataML")->text(), "860,66");
  Inserisci();
  EXPECT_TRUE(LastDialog().startsWith("VUOI INSERIRE QUESTO ** MUTUO **")) << LastDialog().toStdString();
  EXPECT_EQ(LastMessage(), "Inserimento di Mutuo trattore Concluso.");
  ASSERT_EQ(Rows(), 12);
  const QString ndi = C<QLineEdit>("enDocIntML")->text();
  EXPECT_FALSE(ndi.isEmpty());
  EXPECT_EQ(C<QPushButton>("btInserisciML")->text(), "MODIFICA");
  EXPECT_EQ(C<QLabel>("lbProgML")->text(), "INS. Mutuo trattore OK");
  auto row = [&](int n, const QString& field) {
    return Value("SELECT " + field + " FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100 AND NUMERO_RATA = ?",
                 {QString::number(n)});
  };
  EXPECT_EQ(row(1, "DES_RATA").toString(), "001/012");
  EXPECT_EQ(row(12, "DES_RATA").toString(), "012/012");
  EXPECT_NEAR(row(1, "RATA_MAX_IMP").toDouble(), 860.66, 0.005);
  EXPECT_NEAR(row(1, "RATA_INTERESSI").toDouble(), 50.00, 1e-6);
  EXPECT_NEAR(row(1, "RATA_CAPITALE").toDouble(), 810.66, 0.005);
  EXPECT_NEAR(row(12, "IMPORTO_RESIDUO").toDouble(), 0, 0.01);
  EXPECT_EQ(row(12, "TIPO_SCADENZA").toString(), "DEBITO");
  EXPECT_EQ(row(2, "DATA_SCADENZA").toDate(), QDate(2024, 2, 29));
  EXPECT_EQ(row(1, "DATA_FINE").toDate(), QDate(2025, 1, 31));
  EXPECT_EQ(row(1, "NUMERO_DOC_INTERNO").toString(), ndi);
  EXPECT_EQ(row(1, "NUMERO_PAGAMENTI_ANNO").toInt(), 12);
  EXPECT_EQ(row(1, "PERIODICITA").toString(), "Mensile");

  // The same loan again looks stored already; No writes nothing.
  Mutuo("Mutuo bis");
  Inserisci({plat::mbNo});
  EXPECT_TRUE(LastDialog().startsWith("SEMBRA CHE SIA GIA' STATO INSERITO QUESTO ** MUTUO **"));
  EXPECT_TRUE(LastDialog().endsWith("VUOI INSERIRLO COMUNQUE ?"));
  EXPECT_EQ(Rows(), 12);
}

TEST_F(MutuiTest, PanelShowsWhatEachKindNeeds) {
  Open();
  struct Case {
    const char *tipo, *cd;
    bool info, valori, unica, riscatto, nRate, piuUna, interessi;
  } cases[] = {
      {"MUTUO", "", true, true, false, false, false, true, true},
      {"LEASING", "", true, true, false, true, true, false, true},
      {"IMPORTO + RATE", "", false, false, false, false, true, false, false},
      {"IMPORTO + RATE", "CREDITO", true, true, false, false, true, false, false},
      {"IMPORTO 1 RATA", "DEBITO", true, false, true, false, true, false, false},
      {"PRE AMM.TO", "", true, true, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    Head(c.tipo, "Voce");
    if (*c.cd) Pick("cbCreditoDebitoML", c.cd);
    EXPECT_EQ(C<QWidget>("gbInfoML")->isVisibleTo(m), c.info) << c.tipo << c.cd;
    EXPECT_EQ(C<QWidget>("gbValoriML")->isVisibleTo(m), c.valori) << c.tipo << c.cd;
    EXPECT_EQ(C<QWidget>("gbValoriUnicaRataML")->isVisibleTo(m), c.unica) << c.tipo << c.cd;
    EXPECT_EQ(C<QWidget>("btInserisciML")->isVisibleTo(m), c.info) << c.tipo << c.cd;
    if (!c.valori) continue;
    EXPECT_EQ(C<QWidget>("eRiscattoML")->isVisibleTo(m), c.riscatto) << c.tipo;
    EXPECT_EQ(C<QWidget>("seNRateML")->isVisibleTo(m), c.nRate) << c.tipo;
    EXPECT_EQ(C<QWidget>("cbPiuUnaRataML")->isVisibleTo(m), c.piuUna) << c.tipo;
    EXPECT_EQ(C<QWidget>("ePercIntML")->isVisibleTo(m), c.interessi) << c.tipo;
    EXPECT_EQ(C<QLineEdit>("eImportoTotML")->isReadOnly(), QString(c.tipo) != "MUTUO") << c.tipo;
  }
  // Tab runs through what is typed, past the derived amounts.
  Mutuo();
  EXPECT_EQ(testsupport::Joined(testsupport::TabChain(w.get(), C<QWidget>("cbAziendaML")).mid(0, 21)),
            "cbAziendaML eDescML cbTipoML cbCliForML cbAtrML cbPodereML dtpDataDocML eNDocML cbTipoDocML eImportoTotML "
            "ePercIntML eDurataAnniML cbPeriodicitaML dtpDataInizioML cbFineMeseML cbPiuUnaRataML btVisualizzaML "
            "btInserisciML btNuovoML cbAziendaFML cbTipoMLF");
  // Without a counterparty nothing can be entered yet.
  Head("MUTUO", "Voce");
  Pick("cbCliForML", "");
  EXPECT_FALSE(C<QWidget>("gbValoriML")->isVisibleTo(m));
}

TEST_F(MutuiTest, PlusOneRateMissingRateAndNonNumbers) {
  Open();
  Mutuo("Mutuo 13", "");
  EXPECT_EQ(C<QLineEdit>("eImportoRataML")->text(), "833,33");  // C / N without a rate
  Inserisci({});
  EXPECT_EQ(LastMessage(), "Informazioni Mancanti \r\n- Percentuale Interesse Annuo\r\n");
  EXPECT_EQ(Rows(), 0);

  Type("ePercIntML", "6");
  C<QCheckBox>("cbPiuUnaRataML")->click();
  EXPECT_EQ(C<QLineEdit>("eImportoRataML")->text(), ftos(conta::RataMutuo(10000, 6, 12, 13)));
  Inserisci();
  EXPECT_EQ(Rows(), 13);
  // Loaded again and saved: still 13, the extra one not added twice.
  EXPECT_TRUE(C<QCheckBox>("cbPiuUnaRataML")->isChecked());
  Inserisci();
  EXPECT_TRUE(LastDialog().startsWith("VUOI MODIFICARE"));
  EXPECT_EQ(Rows(), 13);
  EXPECT_NEAR(Value("SELECT MAX(IMPORTO_RATA) FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100").toDouble(),
              conta::RataMutuo(10000, 6, 12, 13), 1e-6);

  struct Bad {
    const char *edit, *text;
  } bad[] = {{"eImportoTotML", "dieci"}, {"ePercIntML", "6%"}, {"eImportoTotML", "1,2,3"}};
  for (const Bad& b : bad) {
    Mutuo("Mutuo errato");
    C<QLineEdit>(b.edit)->setText(b.text);
    Inserisci({});
    EXPECT_TRUE(LastMessage().contains("non è un numero")) << b.text;
    EXPECT_EQ(Rows("DESCRIZIONE = 'Mutuo errato'"), 0);
  }
}

TEST_F(MutuiTest, LeasingPreAmortisationAndSingleAmount) {
  Open();
  Head("LEASING", "Leasing vendemmiatrice");
  Type("eImportoRataML", "500");
  C<plat::DatePicker>("dtpDataInizioML")->setDate(QDate(2024, 1, 10));
  Type("eDurataAnniML", "1");
  Pick("cbPeriodicitaML", "Mensile");
  Type("eRiscattoML", "1000");
  EXPECT_EQ(C<QLineEdit>("eImportoTotML")->text(), "6.000,00");
  EXPECT_EQ(C<QLabel>("lbRiscattoML")->text(), "Ultima Rata");
  C<QPushButton>("btVisualizzaML")->click();
  const QStringList preview = C<QTextEdit>("mmAmmortamento")->toPlainText().split('\n');
  EXPECT_TRUE(preview.last().startsWith("RISCATTO\t10/12/2024")) << preview.last().toStdString();
  EXPECT_EQ(C<QPushButton>("btVisualizzaML")->text(), "NASCONDI");
  EXPECT_EQ(Rows(), 0);
  Inserisci();
  EXPECT_EQ(Rows("RATA_FINALE = 1000"), 12);
  EXPECT_NEAR(Value("SELECT MAX(IMPORTO_INIZIALE) FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100").toDouble(), 6000, 1e-9);

  Head("PRE AMM.TO", "Preammortamento");
  EXPECT_EQ(C<QLabel>("lbRiscattoML")->text(), "Prima Rate se <>");
  Type("eImportoRataML", "100");
  Type("eDurataAnniML", "1");
  Pick("cbPeriodicitaML", "Trimestrale");
  Type("eRiscattoML", "37,50");
  EXPECT_EQ(C<QLineEdit>("eImportoTotML")->text(), "337,50");
  Inserisci();
  EXPECT_NEAR(Value("SELECT SUM(IMPORTO_RATA) FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100 AND TIPO_INSERIMENTO ="
                    " 'PRE AMM.TO'")
                  .toDouble(),
              337.5, 1e-9);
  EXPECT_NEAR(Value("SELECT IMPORTO_RATA FROM PIANO_FINANZIARIO WHERE ACCOUNT = 100 AND TIPO_INSERIMENTO ="
                    " 'PRE AMM.TO' AND NUMERO_RATA = '1'")
                  .toDouble(),
              37.5, 1e-9);
  EXPECT_EQ(Rows("TIPO_INSERIMENTO = 'PRE AMM.TO' AND RATA_CAPITALE = 0 AND RATA_INTERESSI = IMPORTO_RATA"), 4);

  Head("IMPORTO 1 RATA", "Contributo");
  EXPECT_FALSE(C<QWidget>("gbValoriUnicaRataML")->isVisibleTo(m));
  Pick("cbCreditoDebitoML", "CREDITO");
  EXPECT_TRUE(C<QWidget>("gbValoriUnicaRataML")->isVisibleTo(m));
  Type("eImportoScadUnicaML", "250");
  C<plat::DatePicker>("dtpDataScadUnicaML")->setDate(QDate(2024, 6, 30));
  Inserisci();
  EXPECT_EQ(Rows("TIPO_INSERIMENTO = 'IMPORTO 1 RATA' AND DES_RATA = '001/001' AND RATA_INTERESSI = 0 AND"
                 " IMPORTO_RESIDUO = 0 AND TIPO_SCADENZA = 'CREDITO' AND DATA_FINE = '2024-06-30'"),
            1);
}

TEST_F(MutuiTest, ModificationKeepsPaymentsAndShorteningRemovesTheRest) {
  Open();
  Mutuo();
  Inserisci();
  const QString ndi = C<QLineEdit>("enDocIntML")->text();
  Exec("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = '2024-02-01' WHERE NUMERO_RATA = '1'");
  Type("eDescML", "Mutuo trattore nuovo");
  Inserisci();
  EXPECT_TRUE(LastDialog().startsWith("VUOI MODIFICARE QUESTO ** MUTUO **"));
  EXPECT_EQ(LastMessage(), "Modifica a Mutuo trattore nuovo Conclusa.");
  EXPECT_EQ(Rows("DESCRIZIONE = 'Mutuo trattore nuovo' AND NUMERO_DOC_INTERNO = '" + ndi + "'"), 12);
  EXPECT_EQ(Value("SELECT DATA_PAGAMENTO FROM PIANO_FINANZIARIO WHERE NUMERO_RATA = '1'").toDate(), QDate(2024, 2, 1));

  // Shorter: the instalments above the new count go, in the same write.
  Exec("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = '2024-02-01' WHERE NUMERO_RATA = '11'");
  EXPECT_EQ(conta::RatePagateOltre(ndi, 6), 1);
  conta::InputML in;
  in.tipo = "MUTUO";
  in.totale = "10000";
  in.tasso = "6";
  in.nRate = "6";
  in.rateAnno = "12";
  in.inizio = QDate(2024, 1, 31);
  conta::TestaML t;
  t.azienda = 1;
  t.descrizione = "Mutuo corto";
  t.tipoInserimento = "MUTUO";
  conta::ScriviPianoML(ndi, t, conta::CalcolaPianoML(in));
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + ndi + "'"), 6);
  EXPECT_EQ(Rows("DESCRIZIONE = 'Mutuo corto'"), 6);
}

TEST_F(MutuiTest, ShorterScheduleAsksFirstWhenARemovedInstalmentIsPaid) {
  Open();
  Mutuo();
  Inserisci();
  const QString ndi = C<QLineEdit>("enDocIntML")->text();
  Exec("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = '2024-02-01' WHERE NUMERO_RATA IN ('2', '11')");
  // The count is locked on a loaded schedule; set it as the code would.
  C<QSpinBox>("seNRateML")->setValue(6);
  Inserisci({plat::mbYes, plat::mbNo});
  EXPECT_TRUE(LastDialog().contains("1 RISULTANO GIA' PAGATE")) << LastDialog().toStdString();
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + ndi + "'"), 12);
  Inserisci({plat::mbYes, plat::mbYes});
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + ndi + "'"), 6);
  EXPECT_EQ(Rows("DATA_PAGAMENTO IS NOT NULL"), 1);  // the second instalment keeps its payment
}

TEST_F(MutuiTest, FailedWriteLeavesTheOldRows) {
  const QString ndi = Store(100, "IMPORTO + RATE", "Rate", 12, {2024, 1, 31}, 100);
  conta::InputML in;
  in.tipo = "IMPORTO + RATE";
  in.creditoDebito = "DEBITO";
  in.rata = "50";
  in.totale = "650";
  in.nRate = "13";
  in.rateAnno = "12";
  in.inizio = QDate(2024, 1, 31);
  conta::PianoML p = conta::CalcolaPianoML(in);
  p.rate.last().des = QString(100, 'x');  // the 13th cannot be stored
  conta::TestaML t;
  t.azienda = 1;
  t.descrizione = "Rate riscritte";
  t.tipoInserimento = "IMPORTO + RATE";
  EXPECT_THROW(conta::ScriviPianoML(ndi, t, p), plat::DbError);
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + ndi + "' AND DESCRIZIONE = 'Rate' AND IMPORTO_RATA = 100"), 12);

  // Rents: the old ones stay when the new ones cannot be written.
  conta::GruppoAffitto g;
  g.azienda = 1;
  g.nomePodere = "Poggio";
  g.periodicita = "ANNUALE";
  g.primoPag = QDate(2023, 3, 1);
  g.fine = QDate(2025, 3, 1);
  g.rata = 10;
  conta::RigeneraAffitti(0, {g});
  EXPECT_EQ(Rows("TIPO_INSERIMENTO = 'AFFITTI PASSIVI'"), 3);
  conta::GruppoAffitto lungo = g;
  lungo.nomePodere = QString(130, 'p');
  EXPECT_THROW(conta::RigeneraAffitti(0, {g, lungo}), plat::DbError);
  EXPECT_EQ(Rows("TIPO_INSERIMENTO = 'AFFITTI PASSIVI'"), 3);
  EXPECT_EQ(Value("SELECT COUNT(DISTINCT NUMERO_DOC_INTERNO) FROM PIANO_FINANZIARIO WHERE TIPO_INSERIMENTO ="
                  " 'AFFITTI PASSIVI'")
                .toInt(),
            1);
  // A missing due date is refused before anything is written.
  p.rate.last().des = "013/013";
  p.rate.last().scadenza = QDate();
  EXPECT_THROW(conta::ScriviPianoML(ndi, t, p), plat::DbError);
  EXPECT_EQ(Rows("DATA_SCADENZA < '2000-01-01'"), 0);
}

TEST_F(MutuiTest, RentsFromTheRentedPlots) {
  seed::Add(main(), seed::Estate{.id = 20, .account = 100, .code = "P1", .name = "Poggio", .company = 1, .place = 1});
  seed::Add(main(), seed::Estate{.id = 21, .account = 100, .code = "P2", .name = "Valle", .company = 8, .place = 1});
  seed::Add(main(), seed::Estate{.id = 1020, .account = 200, .code = "P1", .name = "Altro", .company = 1001,
      .place = 1});
  auto plot = [&](int id, int acc, int az, int pod, double imp, QVariant forn, const QString& per, QDate from,
                  QDate to) {
    seed::Add(main(), seed::Plot{.id = id, .account = acc, .code = "A", .name = "App", .company = az, .estate = pod,
        .more = {{"TIPO_POSSESSO", "AFFITTO"}, {"IMPORTO_A_PAGARE", imp}, {"FORNITORE", forn},
        {"DATA_PRIMO_PAG", from}, {"PERIODICITA_PAGAMENTO", per}, {"DATA_SCAD_CONTR_MUTUO", to}}});
  };
  plot(30, 100, 1, 20, 700, 7, "ANNUALE", {2023, 3, 1}, {2025, 3, 1});
  plot(31, 100, 1, 20, 500, 7, "ANNUALE", {2023, 3, 1}, {2025, 3, 1});
  plot(32, 100, 8, 21, 100, QVariant(QMetaType::fromType<int>()), "MENSILE", {2021, 3, 1}, {2023, 3, 1});
  plot(1030, 200, 1001, 1020, 999, 1007, "ANNUALE", {2023, 3, 1}, {2025, 3, 1});
  Open();
  C<QPushButton>("btNuovoML")->click();
  Pick("cbTipoML", "AFFITTI PASSIVI");
  EXPECT_TRUE(C<QPushButton>("btInserisciML")->isVisibleTo(m));
  C<QPushButton>("btVisualizzaML")->click();
  const QString preview = C<QTextEdit>("mmAmmortamento")->toPlainText();
  EXPECT_TRUE(preview.contains("AFFITTO - BANCA - Poggio\nImporto Totale 3.600,00\n")) << preview.toStdString();
  EXPECT_TRUE(preview.contains("003/003\t\t01/03/2025")) << preview.toStdString();
  EXPECT_EQ(Rows(), 0);
  Inserisci();
  EXPECT_TRUE(LastDialog().startsWith("VUOI INSERIRE - MODIFICARE GLI AFFITTI DI TUTTE LE AZIENDE ?\r\n\r\nNOTA:"));
  EXPECT_EQ(LastMessage(), "Inserimento AFFITTI PASSIVI Concluso.");
  EXPECT_EQ(Rows("DESCRIZIONE = 'AFFITTO - BANCA - Poggio' AND IMPORTO_RATA = 1200 AND IMPORTO_INIZIALE = 3600"
                 " AND NUMERO_PAGAMENTI_ANNO = 1 AND PERIODICITA = 'Annua' AND CLI_FOR = 7"),
            3);
  for (int y : {2023, 2024, 2025})
    EXPECT_EQ(Rows(QString("DESCRIZIONE = 'AFFITTO - BANCA - Poggio' AND DATA_SCADENZA = '%1-03-01'").arg(y)), 1);
  // Without a supplier no counterparty is written; monthly counts months.
  EXPECT_EQ(Rows("DESCRIZIONE = 'AFFITTO - No For - Valle' AND CLI_FOR IS NULL AND PERIODICITA = 'Mensile'"), 25);
  EXPECT_EQ(Rows("1 = 1", 200), 0);

  // Again for one farm: its rents are rewritten, the other farm's stay.
  Exec("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = DATA_SCADENZA WHERE AZIENDA = 8");
  Pick("cbAziendaML", "COLLE");
  Inserisci();
  EXPECT_TRUE(LastDialog().startsWith("VUOI INSERIRE - MODIFICARE GLI AFFITTI DELL'AZIENDA ** COLLE ?"));
  EXPECT_EQ(Rows("AZIENDA = 1"), 3);
  EXPECT_EQ(Rows("AZIENDA = 8 AND DATA_PAGAMENTO IS NOT NULL"), 25);

  // A plot without its first payment is said, not dated in 1858.
  plot(33, 100, 1, 20, 300, 7, "ANNUALE", QDate(), {2025, 3, 1});
  Inserisci();
  EXPECT_TRUE(msgs.texts().join("|").contains("non inseriti:\r\n- AFFITTO - BANCA - Poggio"));
  EXPECT_EQ(Rows("DATA_SCADENZA < '2000-01-01'"), 0);
  EXPECT_EQ(Rows("AZIENDA = 1"), 3);

  // No rented plot.
  Exec("DELETE FROM APPEZZAMENTO WHERE ACCOUNT = 100");
  Inserisci();
  EXPECT_EQ(LastMessage(), "Nessun Record Trovato");
  // The schedules list shows schedules without a counterparty too.
  C<QToolButton>("imgResetFML")->click();
  EXPECT_EQ(m->SQLMutuiSint.RecordCount(), 1);
}

TEST_F(MutuiTest, ListBalancesStrikeThroughAndOtherAccount) {
  const QString a = Store(100, "IMPORTO + RATE", "Rate vecchie", 3, {2023, 1, 10}, 100);
  const QString b = Store(100, "IMPORTO + RATE", "Rate nuove", 12, {2024, 1, 10}, 50);
  Store(200, "IMPORTO + RATE", "Rate altro account", 12, {2024, 1, 10}, 70);
  Exec(
      "UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = DATA_SCADENZA WHERE NUMERO_DOC_INTERNO = ? AND NUMERO_RATA"
      " IN ('1', '2')",
      {b});
  Open();
  EXPECT_EQ(m->SQLMutuiSint.RecordCount(), 2);
  C<QCheckBox>("cbVediSaldiML")->click();
  Aggiorna(m)->click();
  const QString info = C<QTextEdit>("reInfoML")->toPlainText();
  EXPECT_TRUE(info.contains(" - C.INIZIALE\t" + FormatSx("900,00", 15))) << info.toStdString();
  EXPECT_TRUE(info.contains(" - C.PAGATO..\t" + FormatSx("100,00", 15)));
  EXPECT_TRUE(info.contains(" - R.NON PAG.\t" + FormatSx("800,00", 15)));
  auto* grid = C<plat::DbGrid>("dbgML");
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", a));
  const int row = m->SQLMutuiSint.RecNo() - 1;
  for (int i = 0; i < grid->columnCount(); ++i) {
    if (grid->Columns(i).title() != "Data Fine") continue;
    plat::GridCell c = grid->cellAt(row, i);
    grid->runDrawHook(c);
    EXPECT_EQ(c.fontColor, QColor(0, 255, 0));
    EXPECT_TRUE(c.option.font.strikeOut());
  }
  C<QComboBox>("cbCreditoDebitoFML")->setCurrentIndex(0);
  C<QToolButton>("imgFiltraML")->click();
  EXPECT_TRUE(C<QTextEdit>("reInfoML")->toPlainText().contains("SELEZIONA DEBITO O CREDITO"));
}

TEST_F(MutuiTest, PaymentsShiftsAndDeletion) {
  const QString a = Store(100, "IMPORTO + RATE", "Rate A", 12, {2024, 1, 31}, 100, 1);
  const QString b = Store(100, "IMPORTO + RATE", "Rate B", 12, {2024, 1, 31}, 100, 8);
  const QString o = Store(200, "IMPORTO + RATE", "Rate 200", 12, {2024, 1, 31}, 100, 1);
  Open();
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", a));
  C<QPushButton>("btDettagliML")->click();
  EXPECT_EQ(C<QPushButton>("btDettagliML")->text(), "-  DETTAGLI");
  EXPECT_EQ(m->SQLMutuoDett.RecordCount(), 12);

  // "Rate Fino a Data", farm A only, every document.
  C<QRadioButton>("rbRateFinoaDataML")->click();
  C<QRadioButton>("rbTuttiDocML")->click();
  EXPECT_FALSE(C<QPushButton>("btSpostaDateML")->isVisibleTo(m));
  Pick("cbAziendaMLFM", "COLLE");
  C<plat::DatePicker>("dtpDataPagML")->setDate(QDate(2024, 4, 30));
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>("Button1")->click();
  EXPECT_TRUE(LastDialog().contains("TUTTE LE SCADENZE FINO A DATA 30.04.2024?"));
  EXPECT_EQ(Rows("DATA_PAGAMENTO IS NOT NULL"), 4);
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + a + "' AND DATA_PAGAMENTO = DATA_SCADENZA"), 4);

  // "Tutte le Rate", every farm and kind, paid on their own due dates.
  C<QRadioButton>("rbRateTutteML")->click();
  C<QComboBox>("cbAziendaMLFM")->setCurrentIndex(0);
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>("Button1")->click();
  EXPECT_EQ(Rows("DATA_PAGAMENTO = DATA_SCADENZA"), 24);
  EXPECT_EQ(Rows("DATA_PAGAMENTO IS NOT NULL", 200), 0);

  // "Rata Selezionata": the picked date, no question.
  C<QRadioButton>("rbrataSelML")->click();
  C<QRadioButton>("rbDocSelML")->click();
  C<QRadioButton>("rbNonPagatoML")->click();
  const int asked = int(msgs.log.size());
  C<QPushButton>("Button1")->click();
  EXPECT_EQ(msgs.log.size(), asked);
  EXPECT_EQ(Rows("DATA_PAGAMENTO IS NULL"), 1);
  C<QRadioButton>("rbPagatoML")->click();
  C<plat::DatePicker>("dtpDataPagML")->setDate(QDate(2024, 5, 5));
  C<QPushButton>("Button1")->click();
  EXPECT_EQ(msgs.log.size(), asked);
  EXPECT_EQ(Rows("DATA_PAGAMENTO = '2024-05-05'"), 1);

  // Shift: bad number, bad date, then -12 months from 1 March and +1 from the start.
  msgs.inputs = {"x"};
  C<QPushButton>("btSpostaDateML")->click();
  EXPECT_EQ(LastMessage(), "Numero non valido.");
  msgs.inputs = {"1", "31/02/2024"};
  C<QPushButton>("btSpostaDateML")->click();
  EXPECT_EQ(LastMessage(), "Data non valida.");
  const QString ndiDett = m->SQLMutuoDett.FieldByName("NUMERO_DOC_INTERNO").asString();
  msgs.inputs = {"-12", "01/03/2024"};
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>("btSpostaDateML")->click();
  EXPECT_EQ(LastMessage(), "Spostamento Completato");
  auto due = [&](const QString& ndi, int n, int account = 100) {
    return Value(
               "SELECT DATA_SCADENZA FROM PIANO_FINANZIARIO WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = ? AND"
               " NUMERO_RATA = ?",
               {account, ndi, QString::number(n)})
        .toDate();
  };
  EXPECT_EQ(due(ndiDett, 3), QDate(2023, 3, 31));
  EXPECT_EQ(due(ndiDett, 2), QDate(2024, 2, 29));
  EXPECT_EQ(due(o, 3, 200), QDate(2024, 3, 31));
  msgs.inputs = {"1", "31/01/2024"};
  msgs.dialogAnswers = {plat::mbYes};
  C<QPushButton>("btSpostaDateML")->click();
  EXPECT_EQ(due(ndiDett, 1), QDate(2024, 2, 29));

  // Deletion asks, then removes every instalment, paid ones too.
  C<QPushButton>("btDettagliML")->click();
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", b));
  msgs.dialogAnswers = {plat::mbNo};
  C<plat::DbNavigator>("dbNavML")->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(LastDialog(), "SEI SICURO DI VOLER ELIMINARE Rate B?");
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + b + "'"), 12);
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", b));
  msgs.dialogAnswers = {plat::mbYes};
  C<plat::DbNavigator>("dbNavML")->BtnClick(plat::DbNavigator::nbDelete);
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + b + "'"), 0);
  EXPECT_EQ(Rows("1 = 1", 200), 12);
}

// "ESEGUI" rebuilds the list: the panel must stay on the schedule whose
// instalments are listed, so that MODIFICA rewrites that one.
TEST_F(MutuiTest, AfterEseguiThePanelShowsTheScheduleOfTheListedInstalments) {
  const QString a = Store(100, "IMPORTO + RATE", "Rate A", 12, {2024, 1, 31}, 100, 1);
  const QString b = Store(100, "IMPORTO + RATE", "Rate B", 12, {2024, 1, 31}, 100, 8);
  const QString o = Store(200, "IMPORTO + RATE", "Rate 200", 12, {2024, 1, 31}, 100, 1);
  Exec("UPDATE PIANO_FINANZIARIO SET DURATA_ANNI = 1");  // as the panel stores them
  Open();
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", b));
  const int rowB = m->SQLMutuiSint.RecNo() - 1;
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", a));
  const int rowA = m->SQLMutuiSint.RecNo() - 1;
  ASSERT_NE(rowA, rowB);
  ClickRow(C<plat::DbGrid>("dbgML"), rowB);
  ASSERT_EQ(C<QLineEdit>("enDocIntML")->text(), b);
  C<QPushButton>("btDettagliML")->click();
  auto* dett = C<plat::DbGrid>("dbgDettML");
  ClickRow(dett, 4);
  ASSERT_EQ(m->SQLMutuoDett.FieldByName("NUMERO_RATA").asString(), "5");
  C<plat::DatePicker>("dtpDataPagML")->setDate(QDate(2024, 6, 3));
  C<QPushButton>("Button1")->click();

  EXPECT_EQ(m->SQLMutuoDett.FieldByName("NUMERO_DOC_INTERNO").asString(), b);
  EXPECT_EQ(m->SQLMutuiSint.FieldByName("NUMERO_DOC_INTERNO").asString(), b);
  EXPECT_EQ(C<QLineEdit>("enDocIntML")->text(), b);
  EXPECT_EQ(C<QLineEdit>("eDescML")->text(), "Rate B");
  EXPECT_EQ(Rows("DATA_PAGAMENTO IS NOT NULL"), 1);
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + b + "' AND NUMERO_RATA = '5' AND DATA_PAGAMENTO = '2024-06-03'"), 1);

  // A change in the panel reaches the schedule shown, and only it.
  Type("eDescML", "Rate B corrette");
  Inserisci();
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + b + "' AND DESCRIZIONE = 'Rate B corrette'"), 12)
      << LastDialog().toStdString() << "|" << LastMessage().toStdString();
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + a + "' AND DESCRIZIONE = 'Rate A'"), 12);
  EXPECT_EQ(Rows("NUMERO_DOC_INTERNO = '" + o + "' AND DESCRIZIONE = 'Rate 200' AND DATA_PAGAMENTO IS NULL", 200),
            12);
}

// Open instalments of the documents count with the schedules: listed under
// their party, or only in the balance when the party is gone.
TEST_F(MutuiTest, PlanCountsTheDocumentsOpenInstalmentsOfItsAccount) {
  auto scad = [&](int acc, const char* ndi, int cliFor, const char* due, const char* kind, double amount,
                  QVariant paid) {
    rates(acc, ndi,
          {{.azienda = 1 + off(acc), .tipoScadenza = kind, .numeroDoc = 12, .dataDoc = {2024, 2, 1}, .cliFor = cliFor,
            .dataScadenza = QDate::fromString(due, Qt::ISODate), .dataPagamento = paid.toDate(), .importoRata = amount}});
  };
  scad(100, "7001", 2, "2024-05-15", "CREDITO", 700, QVariant());
  scad(100, "7002", 2, "2024-05-20", "CREDITO", 50, QDate(2024, 5, 20));  // paid
  scad(100, "7003", 4242, "2024-05-10", "DEBITO", 40, QVariant());        // party gone
  scad(200, "7001", 2 + off(200), "2024-05-15", "CREDITO", 9999, QVariant());
  Open();
  TContaPianoFinanziario* pf = Plan();
  ASSERT_NE(pf, nullptr);
  C<QRadioButton>("rbGrafico")->click();
  C<QLineEdit>("eLiquiditaPF")->setText("0");
  Aggiorna(pf)->click();
  ASSERT_EQ(pf->SQLPF.size(), 13);
  EXPECT_DOUBLE_EQ(pf->SQLPF[5].crediti, 700);
  EXPECT_DOUBLE_EQ(pf->SQLPF[5].debiti, 40);
  EXPECT_DOUBLE_EQ(pf->SQLPF[12].deltaProg, 660);

  C<QRadioButton>("rbTabella")->click();
  C<QToolButton>("imgEseguiChPF")->click();
  plat::DbQuery& t = pf->SQLPFTabella;
  ASSERT_TRUE(t.Locate("DESCRIZIONE", "ROSSI"));
  EXPECT_DOUBLE_EQ(t.FieldByName("IMPORTO_RATA").asFloat(), 700);
  EXPECT_DOUBLE_EQ(t.FieldByName("DELTA").asFloat(), 660);  // after the unlisted debit
  int listed = 0;
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("TIPO_SCADENZA").asString() != "SALDO") ++listed;
  EXPECT_EQ(listed, 1);
}

TEST_F(MutuiTest, PlanChartTableLiquidityAndPrints) {
  Store(100, "IMPORTO 1 RATA", "Debito", 1, {2024, 3, 20}, 200);
  {
    conta::InputML in;
    in.tipo = "IMPORTO 1 RATA";
    in.creditoDebito = "CREDITO";
    in.importoUnico = "500";
    in.dataUnica = QDate(2024, 3, 10);
    conta::TestaML t;
    t.azienda = 1;
    t.descrizione = "Credito";
    t.tipoInserimento = "IMPORTO 1 RATA";
    conta::ScriviPianoML("9001", t, conta::CalcolaPianoML(in));
    in.dataUnica = QDate(2024, 4, 10);
    conta::ScriviPianoML("9002", t, conta::CalcolaPianoML(in));
  }
  Exec("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = '2024-04-10' WHERE NUMERO_DOC_INTERNO = '9002'");
  Store(200, "IMPORTO 1 RATA", "Altro account", 1, {2024, 3, 20}, 999);
  Open();
  TContaPianoFinanziario* pf = Plan();
  ASSERT_NE(pf, nullptr);
  // Every day from 2000 to 2100, once.
  EXPECT_EQ(Value("SELECT MIN(DATA) FROM CALENDARIO").toDate(), QDate(2000, 1, 1));
  EXPECT_EQ(Value("SELECT MAX(DATA) FROM CALENDARIO").toDate(), QDate(2100, 12, 31));
  EXPECT_EQ(Value("SELECT COUNT(*) FROM CALENDARIO").toInt(), 36890);
  EXPECT_EQ(C<QComboBox>("cbAnnoPF")->itemText(1), "2025");  // next year's plan too
  EXPECT_EQ(C<QComboBox>("cbAnnoPF")->itemText(C<QComboBox>("cbAnnoPF")->count() - 1), "2020");
  C<QRadioButton>("rbGrafico")->click();
  C<QLineEdit>("eLiquiditaPF")->setText("0");
  C<QToolButton>("imgEseguiChPF")->click();
  ASSERT_EQ(pf->SQLPF.size(), 13);
  EXPECT_DOUBLE_EQ(pf->SQLPF[3].crediti, 500);
  EXPECT_DOUBLE_EQ(pf->SQLPF[3].debiti, 200);
  EXPECT_DOUBLE_EQ(pf->SQLPF[3].delta, 300);
  EXPECT_DOUBLE_EQ(pf->SQLPF[12].deltaProg, 300);
  EXPECT_EQ(pf->titoloChart, "PIANO FINANZIARIO      DI TUTTE LE AZIENDE      SALDO AL 31.12.2024 € 300,00");
  // As drawn: the title is rich text, and keeps its runs of spaces between the parts.
  EXPECT_EQ(ShownChartTitle(C<QChartView>("dbcPF")->chart()), pf->titoloChart);

  C<QRadioButton>("rbTabella")->click();
  C<QToolButton>("imgEseguiChPF")->click();
  plat::DbQuery& t = pf->SQLPFTabella;
  ASSERT_EQ(t.RecordCount(), 4);
  ASSERT_TRUE(t.Locate("DESCRIZIONE", "Debito"));
  EXPECT_DOUBLE_EQ(t.FieldByName("DELTA").asFloat(), 300);
  ASSERT_TRUE(t.Locate("DESCRIZIONE", "Credito"));
  EXPECT_DOUBLE_EQ(t.FieldByName("DELTA").asFloat(), 500);
  t.Last();
  EXPECT_EQ(t.FieldByName("TIPO_SCADENZA").asString(), "SALDO");

  // Liquidity of a farm stored under its id; the farms' sum with none.
  Pick("cbAziendaPF", "COLLE");
  C<QLineEdit>("eLiquiditaPF")->setText("1.000");
  emit C<QLineEdit>("eLiquiditaPF")->editingFinished();
  EXPECT_EQ(
      stof(Value("SELECT PARAM_VALUE FROM OPZIONI WHERE ACCOUNT = 100 AND PARAM_NAME = 'Liquidita_1'").toString()),
      1000);
  Pick("cbAziendaPF", "PIANO");
  C<QLineEdit>("eLiquiditaPF")->setText("250");
  emit C<QLineEdit>("eLiquiditaPF")->editingFinished();
  Pick("cbAziendaPF", "");
  C<QToolButton>("imgEseguiChPF")->click();
  EXPECT_EQ(C<QLineEdit>("eLiquiditaPF")->text(), "1.250,00");

  // Opening rows with the farm: nothing before D0, L 1000.
  Pick("cbAziendaPF", "COLLE");
  C<QToolButton>("imgEseguiChPF")->click();
  ASSERT_TRUE(t.Locate("DESCRIZIONE", "Saldo Iniziale"));
  EXPECT_DOUBLE_EQ(t.FieldByName("DELTA").asFloat(), 0);
  ASSERT_TRUE(t.Locate("DESCRIZIONE", "Disponibilità"));
  EXPECT_DOUBLE_EQ(t.FieldByName("DELTA").asFloat(), 1000);

  // A month without a year leaves the period as it was.
  Pick("cbAnnoPF", "");
  Pick("cbMesePF", "02- FEBBRAIO");
  EXPECT_FALSE(LastMessage().isEmpty());
  EXPECT_EQ(C<plat::DatePicker>("dtpDaDataPF")->date(), QDate(2024, 1, 1));
  Pick("cbAnnoPF", "2024");
  EXPECT_EQ(C<plat::DatePicker>("dtpADataPF")->date(), QDate(2024, 2, 29));

  // Nothing in a period: no row to print.
  C<plat::DatePicker>("dtpDaDataPF")->setDate(QDate(2150, 1, 1));
  C<plat::DatePicker>("dtpADataPF")->setDate(QDate(2150, 12, 31));
  pf->miStampaPFDETTClick();
  EXPECT_EQ(LastMessage(), "Nessun Record Trovato");
  pf->miStampaPFMeseClick();
  EXPECT_EQ(LastMessage(), "Nessun Record Trovato");
}

// The plan's tab, first clicked, shows the plan of its opening choices (the table) with its
// filters at the top; the chart of the same choices has its bars in view.
TEST_F(MutuiTest, PlanTabShowsTheTableWhenFirstClickedWithItsFiltersOnTop) {
  Store(100, "IMPORTO + RATE", "Rate", 3, {2024, 4, 30}, 200);
  Store(200, "IMPORTO 1 RATA", "Altro account", 1, {2024, 3, 20}, 999);
  Open();
  w->resize(1400, 850);
  QCoreApplication::processEvents();
  auto* page = C<QWidget>("TabSheet2");
  auto* pf = w->findChild<TContaPianoFinanziario*>();
  auto* grid = C<plat::DbGrid>("dbgPFT");
  EXPECT_FALSE(pf->SQLPFTabella.Active());  // nothing read while the tab is not looked at
  testsupport::ClickTab(C<QTabWidget>("PageControl1"), page);
  ASSERT_TRUE(grid->isVisible());
  QStringList rows;
  plat::DbQuery& t = pf->SQLPFTabella;
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("TIPO_SCADENZA").asString() != "SALDO") rows << t.FieldByName("DESCRIZIONE").asString();
  EXPECT_EQ(rows, (QStringList{"Rate", "Rate", "Rate"}));
  EXPECT_GE(grid->model()->rowCount(), 3);
  EXPECT_GT(grid->height(), page->height() / 2);
  EXPECT_LT(grid->columnWidth(0), grid->width() / 3);  // columns as designed, not one spread over the grid
  EXPECT_LE(testsupport::GapBetween(C<QWidget>("lbDaDataPF"), C<QWidget>("dtpDaDataPF")), 12);
  EXPECT_LT(testsupport::TopOnPage(C<QWidget>("dtpDaDataPF"), page), 120);
  const QString keep = qEnvironmentVariable("SCREENCHECK_DIR");
  if (!keep.isEmpty()) w->grab().save(keep + "/piano-tabella.png");

  C<QRadioButton>("rbGrafico")->click();
  Aggiorna(pf)->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(grid->isVisible());
  EXPECT_GE(testsupport::PointsInView(C<QChartView>("dbcPF")), 13);
  EXPECT_LT(testsupport::TopOnPage(C<QWidget>("dtpDaDataPF"), page), 120);
  // The amounts' axis reads as Italian whole euros, as on the other charts.
  const QStringList amounts = ValueAxisTexts(C<QChartView>("dbcPF"));
  ASSERT_GE(amounts.size(), 2);
  static const QRegularExpression whole("^-?\\d{1,3}(\\.\\d{3})*$");
  for (const QString& a : amounts) EXPECT_TRUE(whole.match(a).hasMatch()) << amounts.join('|').toStdString();
  if (!keep.isEmpty()) w->grab().save(keep + "/piano-grafico.png");
}

TEST_F(MutuiTest, ListPrintsWithoutRows) {
  Store(200, "IMPORTO + RATE", "Rate altro account", 3, {2024, 1, 31}, 777);
  Open();
  EXPECT_EQ(m->SQLMutuiSint.RecordCount(), 0);
  EXPECT_TRUE(C<QTextEdit>("reInfoML")->toPlainText().contains("NESSUN CAPITALE IN SOSPESO"));
  m->miMutuiClick();
  EXPECT_EQ(LastMessage(), "Nessun Record Trovato");
  m->miDettMutuoSelClick();
  EXPECT_EQ(LastMessage(), "Nessun Record Trovato");
}

TEST_F(MutuiTest, PrintsOfTheListOneScheduleAndThePlan) {
  const QString a = Store(100, "IMPORTO + RATE", "Rate trattore", 3, {2024, 1, 31}, 100);
  Store(200, "IMPORTO + RATE", "Rate altro account", 3, {2024, 1, 31}, 777);
  Exec("UPDATE PIANO_FINANZIARIO SET DATA_PAGAMENTO = DATA_SCADENZA WHERE ACCOUNT = 100 AND NUMERO_RATA = '1'");
  Open();
  C<QCheckBox>("cbVediSaldiML")->click();
  C<QToolButton>("imgFiltraML")->click();
  const QString list = Print("RiepilogoMutui.rtm", "dbpMutuiSint", m->SQLMutuiSint);
  EXPECT_TRUE(list.contains("Rate trattore")) << list.toStdString();
  EXPECT_TRUE(list.contains("TOTALE 300,00 100,00 200,00")) << list.toStdString();
  EXPECT_FALSE(list.contains("altro account"));
  ASSERT_TRUE(m->SQLMutuiSint.Locate("NUMERO_DOC_INTERNO", a));
  C<QPushButton>("btDettagliML")->click();
  const QString dett = Print("MutuoDettaglio.rtm", "dbpMutuoDett", m->SQLMutuoDett);
  EXPECT_TRUE(dett.contains("002/003 29/02/2024 100,00 100,00 0,00 100,00")) << dett.toStdString();
  EXPECT_TRUE(dett.contains("Pagato 100,00 Da pagare 200,00")) << dett.toStdString();

  TContaPianoFinanziario* pf = Plan();
  C<QLineEdit>("eLiquiditaPF")->setText("");
  pf->filtraTablePF("STAMPA");
  const QString table = Print("PianoFinanziarioDettaglio.rtm", "dbpPFT", pf->SQLPFTabella);
  EXPECT_TRUE(table.contains("PIANO FINANZIARIO") || table.contains("TUTTE LE AZIENDE")) << table.toStdString();
  EXPECT_TRUE(table.contains("31/03/2024 COLLE Rate trattore DEBITO 100,00 -200,00")) << table.toStdString();
  pf->filtraChartPF("STAMPA");
  plat::DbQuery q(&main(), &data->FDTransaction);
  pf->ApriRighePF(q);
  EXPECT_EQ(q.RecordCount(), 13);
  const QString months = Print("PianoFinanziarioMese.rtm", "dbpPF", q);
  EXPECT_TRUE(months.contains("DI TUTTE LE AZIENDE SALDO AL 31.12.2024 € -200,00")) << months.toStdString();
  EXPECT_TRUE(months.contains("3 2024 0,00 100,00 -100,00 -200,00")) << months.toStdString();
}

}  // namespace
