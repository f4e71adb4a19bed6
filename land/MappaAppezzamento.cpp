/*
 * Shows the web page of one plot's outline in a modal window and, at the close, fetches map
 * pictures again if the drawn surface has changed. OpenMappaAppezzamento fills the window's public
 * fields and then runs it; the first show event reads the place name, writes the captions and
 * loads the page. Closing goes through done, which compares the stored surface with the one given
 * at opening. The fields must therefore be set before the window is shown.
 */
#include "MappaAppezzamento.h"

#include <QShowEvent>
#include <QWebEngineView>

#include "CFP.h"
#include "DBData.h"
#include "Installation.h"
#include "LandWindowsData.h"
#include "Messages.h"
#include "RecordEditor.h"
#include "WebLookups.h"
#include "ui_MappaAppezzamento.h"

using plat::DbQuery;

// Trailing slashes are cut from the host so that the path does not start with a double one. An
// empty host still gives a URL, which callers detect by its empty host().
QUrl VerticiUrl(const QString& appezzaID) {
  QString host = URL_Nome.trimmed();
  while (host.endsWith('/')) host.chop(1);
  return QUrl(Installation().storageScheme + "://" + host + "/account/" + QString::number(AccountUtente) +
              "/vertici/appezzamenti/" + appezzaID.trimmed());
}

const QString kNoWebAddress =
    "Nessun indirizzo web configurato per questo account: la mappa dell'appezzamento non si può mostrare.";

// Only the blanks around the name are ignored: lower-case "explorer" selects the second browser.
bool UsesExplorer(const QString& webNavigator) { return webNavigator.trimmed() == "EXPLORER"; }

TfrmMappaAppezzamento::TfrmMappaAppezzamento(QWidget* parent)
    : QDialog(parent), ui(new Ui::TfrmMappaAppezzamento) {
  ui->setupUi(this);
  setWindowState(Qt::WindowMaximized);
  wbVertici_Explorer = ui->wbVertici_Explorer, wbVertici_Edge = ui->wbVertici_Edge;
  lbInfo = ui->lbInfo, lbCaption = ui->lbCaption;
  // Out of sight until their page has loaded.
  for (QWebEngineView* w : {wbVertici_Explorer, wbVertici_Edge}) {
    w->hide();
    // The outcome of the load is ignored on purpose: after a failure the view appears too and can
    // show its error page.
    connect(w, &QWebEngineView::loadFinished, this, [w](bool) { w->show(); });
  }
}

TfrmMappaAppezzamento::~TfrmMappaAppezzamento() = default;

QWebEngineView* TfrmMappaAppezzamento::browser() const {
  return UsesExplorer(webNavigator) ? wbVertici_Explorer : wbVertici_Edge;
}

// Qt sends a show event again when a window is restored or shown anew; the flag keeps the page
// from loading twice.
void TfrmMappaAppezzamento::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TfrmMappaAppezzamento::FormShow() {
  RecordEditor::Guard([&] { CustomOpenQuery(MDBData->Q("SQLVertice")); });
  if (appezzaID.trimmed().isEmpty()) {
    plat::ShowMessage("ID Appezzamento Mancante");
    return;
  }
  RecordEditor::Guard([&] { luogoNome = PlotPlaceName(appezzaID.toInt()); });
  setWindowTitle("APPEZZAMENTO  " + appezzaID + " - " + appezzaNome);
  lbCaption->setText("LOCALITA' " + luogoNome.toUpper() + "    -   PODERE " + podereNome.toUpper() +
                     "    -   APP. " + appezzaNome.toUpper());
  // Without a host the address reads "https:///account/..." and the browser shows its own error page.
  if (VerticiUrl(appezzaID).host().isEmpty()) {
    lbInfo->setText(kNoWebAddress);
    plat::ShowMessage(kNoWebAddress);
    return;
  }
  browser()->load(VerticiUrl(appezzaID));
}

void TfrmMappaAppezzamento::refreshPictures() {
  if (appezzaID.trimmed().isEmpty()) return;
  double now = 0;
  QString azienda, luogo;
  RecordEditor::Guard([&] {
    DbQuery& shared = MDBData->Q("SQLAppezzamento");
    // A plot still being edited keeps its pending change for its editor's checks.
    if (shared.Active() && !shared.modified()) {
      shared.Refresh();
      shared.Locate("ID", appezzaID.toInt());
    }
    const std::optional<PlotDrawn> d = ReadPlotDrawn(appezzaID.toInt());
    if (!d) return;
    now = d->superficieDisegnata;
    azienda = d->azienda;
    luogo = d->luogo;
  });
  // Any difference counts, however small: 1250 at opening and 1250.5 now fetches plot, estate and
  // place pictures in turn, while equal values fetch none.
  if (now == superficieDisegnata) return;
  lbInfo->setText("CARICO APPEZZAMENTO");
  RecordEditor::Guard([&] { loadImgDaMaps("APPEZZAMENTO", azienda, appezzaID, false); });
  lbInfo->setText("CARICO PODERE");
  RecordEditor::Guard([&] { loadImgDaMaps("PODERE", azienda, podereID, false); });
  lbInfo->setText("CARICO LUOGO");
  RecordEditor::Guard([&] { loadImgDaMaps("LUOGO", "0", luogo, true); });
  lbInfo->setText("CARICO IMG COMPLETATO");
}

// Accepting, rejecting and closing a QDialog all end here. The pictures are fetched before the
// base call, while the window is still up to show the progress texts, and closed_ keeps a second
// call from repeating the work.
void TfrmMappaAppezzamento::done(int r) {
  if (!closed_) {
    closed_ = true;
    refreshPictures();
  }
  QDialog::done(r);
}

void OpenMappaAppezzamento(QWidget* owner, int plot, double superficieDisegnata) {
  TfrmMappaAppezzamento w(owner);
  RecordEditor::Guard([&] {
    // A plot not found leaves appezzaID empty, which the test after this block turns into a
    // message.
    const std::optional<PlotMapHead> h = ReadPlotMapHead(plot);
    if (!h) return;
    w.appezzaID = h->id;
    w.appezzaNome = h->nome;
    w.podereID = h->podere;
    w.podereNome = h->podereNome;
    w.LAT = h->lat;
    w.LNG = h->lng;
  });
  // The caller's figure is the baseline that refreshPictures compares with at the close.
  w.superficieDisegnata = superficieDisegnata;
  // A window that could only stay empty is not opened: the person is told why.
  if (w.appezzaID.trimmed().isEmpty()) {
    plat::ShowMessage("ID Appezzamento Mancante");
    return;
  }
  // FormShow makes the same two checks, for a window shown without this function.
  if (VerticiUrl(w.appezzaID).host().isEmpty()) {
    plat::ShowMessage(kNoWebAddress);
    return;
  }
  w.exec();
}
