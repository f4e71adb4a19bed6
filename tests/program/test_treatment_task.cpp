// An everyday task on the demonstration installation, done as a person does
// on a 1366×768 laptop: clicks and keys on what the screen shows, no window
// moved or resized by hand. A treatment is recorded in the register; a second
// connection then finds exactly its row, and nothing of account 200 changed.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include "AppSetup.h"
#include "CFP.h"
#include "DBData.h"
#include "DbGrid.h"
#include "Installation.h"
#include "MainMenuSV.h"
#include "Messages.h"
#include "Modules.h"
#include "Schema.h"
#include "ScreenCheck.h"
#include "Season.h"
#include "Startup.h"
#include "Storage.h"
#include "Styles.h"
#include "Subsystems.h"
#include "TestData.h"
#include "VCLCFP.h"
#include "Widgets.h"

namespace {

const QSize kLaptop(1366, 768);

// Controls the task needs that lie outside a 1366×768 screen because of work
// under way elsewhere (the register window's width), as "window / control".
// They are still clicked, so that the rest of the task is tried; the list
// empties as that work is merged.
const QStringList kFuoriSchermoAltrove = {"TfrmMainQDC / btFitoDETT"};

QString Nome(const QWidget* w) {
  return QString(w->window()->metaObject()->className()) + " / " +
         (w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName());
}

// Waits as a person does between two moves, the events going on meanwhile.
void Attendi(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

class Compito : public ::testing::Test {
 protected:
  // Messages: the question about failed checks is answered yes, every text is kept.
  struct Messaggi : plat::ScriptedMessages {
    int MessageDlg(const QString& text, plat::MsgType type, int buttons) override {
      if (text.contains("Vuoi Inserirlo comunque?")) {
        log.append({"dialog", text, type, buttons});
        return plat::mbYes;
      }
      return ScriptedMessages::MessageDlg(text, type, buttons);
    }
  };

  // A click where a person clicks: on a point of the control that shows on
  // the screen, delivered to whatever the screen has there.
  void clicca(QWidget* w, QPoint dove = {}) {
    QApplication::processEvents();
    ASSERT_TRUE(w && w->isVisible()) << (w ? Nome(w).toStdString() : "nessun controllo");
    const QPoint locale = dove.isNull() ? w->rect().center() : dove;
    const QPoint globale = w->mapToGlobal(locale);
    if (!schermo().contains(globale)) {
      fuoriSchermo << Nome(w);
      if (!kFuoriSchermoAltrove.contains(Nome(w)))
        ADD_FAILURE() << Nome(w).toStdString() << " fuori dallo schermo a " << globale.x() << "," << globale.y();
    } else {
      QWidget* sotto = QApplication::widgetAt(globale);
      ASSERT_TRUE(sotto == w || w->isAncestorOf(sotto))
          << Nome(w).toStdString() << " coperto da " << (sotto ? Nome(sotto).toStdString() : "niente");
    }
    QWidget* bersaglio = w->childAt(locale) ? w->childAt(locale) : w;
    const QPoint qui = bersaglio->mapFromGlobal(globale);
    // A click gives the focus to what takes it by clicks, as Qt does for a real one.
    for (QWidget* f = bersaglio; f; f = f->isWindow() ? nullptr : f->parentWidget())
      if (f->focusPolicy() & Qt::ClickFocus) {
        f->setFocus(Qt::MouseFocusReason);
        break;
      }
    for (QEvent::Type t : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, QPointF(qui), QPointF(globale), t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(bersaglio, &e);
    }
    QApplication::processEvents();
  }

  void tasto(Qt::Key k, const QString& testo = {}) {
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    QKeyEvent giu(QEvent::KeyPress, k, Qt::NoModifier, testo), su(QEvent::KeyRelease, k, Qt::NoModifier, testo);
    QApplication::sendEvent(f, &giu);
    QApplication::sendEvent(f, &su);
    QApplication::processEvents();
  }

  // Opens the combo's list and clicks the item that starts with testo.
  void scegli(QComboBox* cb, const QString& testo) {
    clicca(cb);
    QAbstractItemView* lista = cb->view();
    ASSERT_TRUE(lista->isVisible()) << Nome(cb).toStdString();
    QStringList voci;
    for (int i = 0; i < cb->count(); ++i) voci << cb->itemText(i);
    // The other account's names are never offered.
    EXPECT_FALSE(voci.join('|').contains(testsupport::kSeasonMark)) << voci.join('|').toStdString();
    int riga = -1;
    for (int i = 0; i < cb->count(); ++i)
      if (cb->itemText(i).contains(testo)) riga = i;
    ASSERT_GE(riga, 0) << testo.toStdString() << " tra " << voci.join('|').toStdString();
    Attendi(QApplication::doubleClickInterval() + 100);
    const QModelIndex indice = cb->model()->index(riga, cb->modelColumn(), cb->rootModelIndex());
    lista->scrollTo(indice);
    clicca(lista->viewport(), lista->visualRect(indice).center());
    ASSERT_FALSE(lista->isVisible());
    EXPECT_TRUE(cb->currentText().contains(testo)) << cb->currentText().toStdString();
  }

  // Clicks the list's line that starts with testo, then ticks or unticks it with the space bar.
  void spunta(QListWidget* l, const QString& testo) {
    QStringList voci;
    for (int i = 0; i < l->count(); ++i) voci << l->item(i)->text();
    EXPECT_FALSE(voci.join('|').contains(testsupport::kSeasonMark)) << voci.join('|').toStdString();
    QListWidgetItem* voce = nullptr;
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->text().contains(testo)) voce = l->item(i);
    ASSERT_NE(voce, nullptr) << testo.toStdString();
    const Qt::CheckState prima = voce->checkState();
    clicca(l->viewport(), l->visualItemRect(voce).center());
    tasto(Qt::Key_Space, " ");
    EXPECT_NE(voce->checkState(), prima) << testo.toStdString();
  }

  QRect schermo() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

  // The window's frame, title bar included, inside the screen, where it opened.
  void dentroLoSchermo(QWidget* w) {
    const QRect f = w->frameGeometry();
    EXPECT_TRUE(schermo().contains(f)) << Nome(w).toStdString() << " " << f.x() << "," << f.y() << " " << f.width()
                                       << "x" << f.height();
    if (!aperta.contains(Nome(w))) aperta[Nome(w)] = f;
    EXPECT_EQ(f, aperta[Nome(w)]) << Nome(w).toStdString();
  }

  // What the window shows, kept in SCREENCHECK_DIR when given, and what is wrong with it.
  QStringList fotografa(QWidget* w, const QString& nome) {
    QApplication::processEvents();
    if (const QString keep = qEnvironmentVariable("SCREENCHECK_DIR"); !keep.isEmpty())
      w->grab().save(QString("%1/compito-trattamento-%2.png").arg(keep, nome));
    QStringList out;
    for (const testsupport::ScreenFault& f : testsupport::ScreenFaults(w)) out << f.line();
    return out;
  }

  Messaggi msgs;
  QStringList fuoriSchermo;
  QMap<QString, QRect> aperta;
};

// Rows as lines of their columns, for comparing before and after.
QStringList Righe(plat::DbConnection& c, const QString& sql, const QVariantList& valori = {}) {
  QSqlQuery q(c.db());
  q.prepare(sql);
  for (const QVariant& v : valori) q.addBindValue(v);
  EXPECT_TRUE(q.exec()) << sql.toStdString();
  QStringList out;
  while (q.next()) {
    QStringList r;
    for (int i = 0; i < q.record().count(); ++i) r << q.value(i).toString();
    out << r.join('|');
  }
  return out;
}

// Reruns this test in a process of its own whose screen is a laptop's.
void SuUnPortatile(const char* test) {
  QTemporaryDir dir;
  const QString json = dir.filePath("schermo.json");
  QFile f(json);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QString(R"({"windowFrameMargins": true, "screens": [{"name": "portatile", "x": 0, "y": 0,
    "width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
              .arg(kLaptop.width())
              .arg(kLaptop.height())
              .toUtf8());
  f.close();
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The child runs the one test, whatever shard this process is.
  env.remove("GTEST_TOTAL_SHARDS");
  env.remove("GTEST_SHARD_INDEX");
  env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + json);
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + test});
  ASSERT_TRUE(p.waitForFinished(300000)) << "non finito in 5 minuti";
  const QString out = QString::fromUtf8(p.readAll());
  EXPECT_TRUE(p.exitCode() == 0 && out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

TEST_F(Compito, UnTrattamentoRegistratoNelQuadernoSuUnPortatile) {
  if (QGuiApplication::primaryScreen()->size() != kLaptop)
    return SuUnPortatile("Compito.UnTrattamentoRegistratoNelQuadernoSuUnPortatile");

  // The demonstration installation as the program starts on it.
  SetupUserInterface(*qApp);
  ApplyVisualStyle("Onyx Blue");
  QTemporaryDir dir;
  const QString data = dir.filePath("data");
  QDir().mkpath(data);
  testsupport::CopyTemplate(dir, "comuni.fdb", "data/COMUNI.FDB");
  const QString ini = dir.filePath("config/solvarta.ini");
  db::MakeDemo(data, ini);
  qputenv("SOLVARTA_CONFIG", ini.toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", dir.filePath("xdg").toLocal8Bit());
  InstallConfig& cfg = Installation();
  cfg.httpConnectTimeout = 1;
  cfg.httpTimeout = 2;
  SetProgramFolder(QDir(QCoreApplication::applicationDirPath()).filePath(".."));
  QDir::setCurrent(QDir(QCoreApplication::applicationDirPath()).filePath(".."));
  SetShellOpener([](const QUrl&) { return true; });
  plat::SetMessages(&msgs);
  msgs.onUnexpected = [](const QString&) {};
  RegisterSubsystems();
  frmMainMenuSV = new TfrmMainMenuSV;
  MDBData = new TMDBData;
  SupervisorID = "7";
  StartupArgs = {"--supervisor=7", "--account=100"};
  ASSERT_TRUE(frmMainMenuSV->TryConnection(SupervisorID)) << msgs.texts().join(" | ").toStdString();
  MCFP = new TMCFP;
  frmVCLCFP = new TfrmVCLCFP;
  MakeSessionWindows();
  frmMainMenuSV->FormInitialization();

  // Account 200 holds registries numbered as account 100's and rows on them:
  // a list, a stock or a duplicate test reading the other account would show
  // its names or trip on its rows.
  plat::DbConnection& main = MDBData->FDConnection;
  const QString mark = QString(testsupport::kSeasonMark) + " ";
  const QDate oggi = QDate::currentDate();
  const QString chiave = "TR;" + oggi.toString("yyyy-MM-dd") + ";0001";
  for (const auto& [sql, valori] : QList<std::pair<const char*, QVariantList>>{
           {"INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE) VALUES (9001, 200, 'X', ?, ?)", {mark, mark}},
           {"INSERT INTO TIPO_COLTURA (ID, ACCOUNT, NOME, TRATTAMENTI) VALUES (9001, 200, ?, 'TRUE')", {mark}},
           {"INSERT INTO TIPO_TRATTAMENTO (ID, ACCOUNT, NOME) VALUES (9001, 200, ?)", {mark}},
           {"INSERT INTO OPERATORI (ID, ACCOUNT, AZIENDA, COGNOME, NOME, TIPO_OPERATORE, DATA_SCAD_PAT_FITO)"
            " SELECT 9001, 200, AZIENDA, ?, NOME, TIPO_OPERATORE, DATA_SCAD_PAT_FITO FROM OPERATORI"
            " WHERE ACCOUNT = 100 AND COGNOME = 'GIALLI'", {mark}},
           {"INSERT INTO PODERE (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO) SELECT 9001, 200, CODICE, ? || NOME,"
            " AZIENDA, LUOGO FROM PODERE WHERE ACCOUNT = 100 AND NOME = 'PODERE IL POGGIO'", {mark}},
           {"INSERT INTO APPEZZAMENTO (ID, ACCOUNT, CODICE, NOME, AZIENDA, LUOGO, PODERE, TIPO_COLTURA, SUPERFICIE_VITATA)"
            " SELECT 9001, 200, CODICE, ? || NOME, AZIENDA, LUOGO, PODERE, TIPO_COLTURA, SUPERFICIE_VITATA"
            " FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND NOME = 'VIGNA SANGIOVESE'", {mark}},
           {"INSERT INTO FITOFARMACI (ID, ACCOUNT, NUMERO_REGISTRAZIONE, CODICE, DESCRIZIONE, UM_FITO, COSTO,"
            " DATA_SMALTIMENTO_SCORTE) SELECT 9001, 200, NUMERO_REGISTRAZIONE, CODICE, ? || DESCRIZIONE, UM_FITO, COSTO,"
            " DATA_SMALTIMENTO_SCORTE FROM FITOFARMACI WHERE ACCOUNT = 100 AND DESCRIZIONE = 'RAMEOK 20 WG EXTRA'", {mark}},
           {"INSERT INTO FITO_COLTURA (ACCOUNT, FITO_NREG, TIPO_COLTURA, TIPO_COLTURA_ID_COMUNE, DOSE_HA_MAX, UM_FITO)"
            " SELECT 200, FITO_NREG, TIPO_COLTURA, TIPO_COLTURA_ID_COMUNE, DOSE_HA_MAX * 10, UM_FITO FROM FITO_COLTURA"
            " WHERE ACCOUNT = 100", {}},
           {"INSERT INTO TRATTAMENTI (ACCOUNT, DATA, DATA_QDC, AZIENDA_ID, TIPO_COLTURA, FITOFARMACO, PODERI_IDS,"
            " TP_T_RAGGRUPPAMENTO, QTA_TOT, NOME_PRODOTTO, TIPO_TRATTAMENTO) SELECT 200, ?, ?, AZIENDA, TIPO_COLTURA,"
            " (SELECT ID FROM FITOFARMACI WHERE ACCOUNT = 100 AND DESCRIZIONE = 'RAMEOK 20 WG EXTRA'),"
            " '0' || PODERE, ?, 5, ?, 1 FROM APPEZZAMENTO WHERE ACCOUNT = 100 AND NOME = 'VIGNA SANGIOVESE'",
            {oggi, oggi, chiave, mark}},
           {"INSERT INTO DOCUMENTI_GEST (ACCOUNT, AZIENDA, TIPO_DOC, AZIONE, DATA_DOC, QUANTITA_ART, FITO, NOTE)"
            " SELECT 200, AZIENDA_ID, 'CARICO MAG', '- SCARICO', DATA, 1000, FITOFARMACO, NOME_PRODOTTO"
            " FROM TRATTAMENTI WHERE ACCOUNT = 200", {}},
       })
    testsupport::Exec(main, sql, valori);
  CustomCommitTransaction(MDBData->FDTransaction);
  const QString db = main.param("Database");
  plat::DbConnection altra("compito_altra");
  testsupport::ConnectLocal(altra, db);
  const QString tutte = "SELECT * FROM TRATTAMENTI WHERE ACCOUNT = ? ORDER BY ID";
  const QString altre = "SELECT * FROM %1 WHERE ACCOUNT = 200 ORDER BY ID";
  const QStringList tabelle200 = {"TRATTAMENTI", "DOCUMENTI_GEST", "APPEZZAMENTO", "PODERE", "FITOFARMACI", "OPERATORI",
                                  "EVENTO"};
  QMap<QString, QStringList> prima200;
  for (const QString& t : tabelle200) prima200[t] = Righe(altra, altre.arg(t));
  const QStringList prima100 = Righe(altra, tutte, {100});
  ASSERT_FALSE(prima200["TRATTAMENTI"].isEmpty());

  frmMainMenuSV->show();
  QApplication::processEvents();

  // The task, a step at a time: each waits until its window is the one in
  // front, so that the windows the program opens modally are worked in.
  struct Passo {
    const char* nome;
    const char* finestra;  // class of the window in front
    std::function<void(QWidget*)> fai;
  };
  QStringList guasti;
  const QList<Passo> passi = {
      {"quaderno", "TfrmMainMenuSV", [&](QWidget*) { clicca(frmMainMenuSV->imgMod(104)); }},
      {"scheda QDC", "TfrmMainQDC",
       [&](QWidget* w) {
         auto* tabs = w->findChild<QTabWidget*>("pgQDC");
         QTabBar* barra = tabs->tabBar();
         clicca(barra, barra->tabRect(tabs->indexOf(w->findChild<QWidget*>("tsTrattamenti"))).center());
         fotografa(w, "1-quaderno");
       }},
      {"+ dettagli", "TfrmMainQDC", [&](QWidget* w) { clicca(w->findChild<QPushButton*>("btFitoDETT")); }},
      {"nuovo", "TfrmMainQDC",
       [&](QWidget* w) {
         auto* nav = w->findChild<plat::DbNavigator*>("DBNavTrattamenti");
         clicca(nav->button(plat::DbNavigator::nbInsert));
       }},
      {"azienda", "TfrmTrattamentiProgram",
       [&](QWidget* w) {
         dentroLoSchermo(w);
         guasti << fotografa(w, "2-nuovo");
         scegli(w->findChild<QComboBox*>("cbAzienda"), "POGGIOAL");
       }},
      {"coltura", "TfrmTrattamentiProgram", [&](QWidget* w) { scegli(w->findChild<QComboBox*>("cbColtura"), "VITE"); }},
      {"appezzamenti", "TfrmTrattamentiProgram",
       [&](QWidget* w) {
         auto* poderi = w->findChild<QListWidget*>("clbPoderi");
         ASSERT_EQ(poderi->count(), 1);
         EXPECT_EQ(poderi->item(0)->text(), "0230-PODERE IL POGGIO");
         // Both plots come ticked: the buffer one is left out.
         spunta(w->findChild<QListWidget*>("clbAppezza"), "VIGNA MERLOT");
       }},
      {"prodotto", "TfrmTrattamentiProgram",
       [&](QWidget* w) { scegli(w->findChild<QComboBox*>("cbProdotto"), "RAMEOK 20 WG EXTRA"); }},
      {"esecutore", "TfrmTrattamentiProgram",
       [&](QWidget* w) { scegli(w->findChild<QComboBox*>("cbAzCheEsegueTratt"), "AGRISERV"); }},
      {"operatore", "TfrmTrattamentiProgram",
       [&](QWidget* w) {
         spunta(w->findChild<QListWidget*>("clbOperatori"), "PAOLO GIALLI");
       }},
      {"modello", "TfrmTrattamentiProgram",
       [&](QWidget* w) {
         scegli(w->findChild<QComboBox*>("cbModello"), "VIGNETI POGGIO");
         EXPECT_EQ(w->findChild<QLabel*>("lbMancanti")->text(), "");
         dentroLoSchermo(w);
         guasti << fotografa(w, "3-compilato");
       }},
      {"controlla", "TfrmTrattamentiProgram",
       [&](QWidget* w) {
         clicca(w->findChild<QPushButton*>("btControlla"));
         guasti << fotografa(w, "4-controllato");
       }},
      {"salva", "TfrmTrattamentiProgram",
       [&](QWidget* w) {
         clicca(w->findChild<QPushButton*>("btInserisciModifica"));
         dentroLoSchermo(w);
         guasti << fotografa(w, "5-salvato");
       }},
      {"chiudi", "TfrmTrattamentiProgram", [&](QWidget* w) { clicca(w->findChild<QPushButton*>("btChiudi")); }},
      {"fine", "TfrmMainQDC",
       [&](QWidget* w) {
         fotografa(w, "6-quaderno");
         w->close();
       }},
  };
  int prossimo = 0;
  // The window the running step works in: the next waits while it is in front.
  QPointer<QWidget> inCorso;
  QTimer regia;
  regia.setInterval(50);
  // Each step runs outside the timer's slot: a window it opens modally needs the timer again.
  QObject::connect(&regia, &QTimer::timeout, [&] {
    if (prossimo >= passi.size()) return;
    QWidget* davanti = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : frmMainMenuSV;
    if (inCorso && davanti == inCorso) return;
    const Passo& p = passi[prossimo];
    if (!davanti->isVisible() || davanti->metaObject()->className() != QString(p.finestra)) return;
    ++prossimo;
    inCorso = davanti;
    QTimer::singleShot(0, davanti, [&, davanti, p] {
      {
        SCOPED_TRACE(p.nome);
        p.fai(davanti);
      }
      if (inCorso == davanti) inCorso = nullptr;
    });
  });
  // A step that waits for ever would hold its window open: after two minutes
  // every window in front is closed, so that the test ends and says where it stopped.
  QString fermo;
  QTimer guardia;
  guardia.setSingleShot(true);
  QObject::connect(&guardia, &QTimer::timeout, [&] {
    fermo = QString("fermo al passo %1 con %2 davanti: %3")
                .arg(prossimo < passi.size() ? passi[prossimo].nome : "?")
                .arg(QApplication::activeModalWidget() ? QApplication::activeModalWidget()->metaObject()->className() : "")
                .arg(msgs.texts().join(" | "));
    prossimo = passi.size();
    while (QWidget* m = QApplication::activeModalWidget()) m->hide();
  });
  regia.start();
  guardia.start(120000);
  while (prossimo < passi.size() || inCorso) QApplication::processEvents(QEventLoop::AllEvents, 50);
  regia.stop();
  guardia.stop();
  ASSERT_EQ(fermo.toStdString(), "");
  QApplication::processEvents();

  EXPECT_EQ(guasti.join("\n").toStdString(), "");
  EXPECT_EQ(fuoriSchermo.join(", ").toStdString(), kFuoriSchermoAltrove.join(", ").toStdString());
  EXPECT_TRUE(msgs.texts().contains("INSERITO RAMEOK 20 WG EXTRA\r\nINSERIMENTO CONCLUSO"))
      << msgs.texts().join(" | ").toStdString();

  // From another connection: the one new row, as composed; nothing else of
  // either account changed.
  const QStringList dopo100 = Righe(altra, tutte, {100});
  QStringList nuove;
  for (const QString& r : dopo100)
    if (!prima100.contains(r)) nuove << r;
  QStringList sparite;
  for (const QString& r : prima100)
    if (!dopo100.contains(r)) sparite << r;
  EXPECT_EQ(sparite.join("\n").toStdString(), "");
  ASSERT_EQ(nuove.size(), 1) << nuove.join("\n").toStdString();
  // The names of what was chosen, the quantity of the rule's dose at the
  // percentage shown over the one plot left ticked.
  const QStringList riga = Righe(altra,
      "SELECT t.AZIENDA, c.NOME, p.NOME, z.NOME, t.TUTTI_APZ, e.NOME_BREVE, o.NOME || ' ' || o.COGNOME,"
      " t.NOME_OPERATORE, m.NOME, t.TP_T_RAGGRUPPAMENTO, t.CONDIZIONI_CLIMA, f.DESCRIZIONE, t.DATA,"
      " t.SUPERFICIE - z.SUPERFICIE_VITATA, t.QTA_TOT - ROUND(t.DOSE_HA_MAX * t.PERC_FITO_EROGATA / 100 *"
      " z.SUPERFICIE_VITATA / 10000, 2)"
      " FROM TRATTAMENTI t"
      " JOIN TIPO_COLTURA c ON c.ID = t.TIPO_COLTURA AND c.ACCOUNT = t.ACCOUNT"
      " JOIN PODERE p ON p.ID = CAST(t.PODERI_IDS AS INTEGER) AND p.ACCOUNT = t.ACCOUNT"
      " JOIN APPEZZAMENTO z ON z.ID = CAST(t.APPEZZAMENTI_IDS AS INTEGER) AND z.ACCOUNT = t.ACCOUNT"
      " JOIN AZIENDA e ON e.ID = t.AZIENDA_CHE_ESEGUE AND e.ACCOUNT = t.ACCOUNT"
      " JOIN OPERATORI o ON o.ID = CAST(t.OPERATORI_IDS AS INTEGER) AND o.ACCOUNT = t.ACCOUNT"
      " JOIN TIPO_TRATTAMENTO m ON m.ID = t.TIPO_TRATTAMENTO AND m.ACCOUNT = t.ACCOUNT"
      " JOIN FITOFARMACI f ON f.ID = t.FITOFARMACO AND f.ACCOUNT = t.ACCOUNT"
      " WHERE t.ACCOUNT = 100 AND t.ID = ?",
      {nuove.first().section('|', 0, 0)});
  ASSERT_EQ(riga.size(), 1) << nuove.first().toStdString();
  EXPECT_EQ(riga.first().toStdString(),
            ("POGGIOAL|VITE|PODERE IL POGGIO|VIGNA SANGIOVESE|PARZIALE-1-2|AGRISERV|PAOLO GIALLI|PAOLO GIALLI|"
             "VIGNETI POGGIO|" + chiave + "|SOLEGGIATO|RAMEOK 20 WG EXTRA|" + oggi.toString("yyyy-MM-dd") + "|0|0")
                .toStdString());
  for (const QString& t : tabelle200) EXPECT_EQ(Righe(altra, altre.arg(t)), prima200[t]) << t.toStdString();
  altra.Disconnect();

  FreeSessionWindows();
  delete frmVCLCFP;
  frmVCLCFP = nullptr;
  delete frmMainMenuSV;
  frmMainMenuSV = nullptr;
  delete MCFP;
  MCFP = nullptr;
  delete MDBData;
  MDBData = nullptr;
  plat::SetMessages(nullptr);
}

}  // namespace
