#pragma once
// The outline map of one plot: the account's web page where the outline is
// drawn, shown in an embedded browser. Closing after the page changed the
// drawn surface fetches the map pictures of the plot, its estate and place.
#include <QDialog>
#include <QLabel>
#include <QString>
#include <QUrl>
#include <memory>

class QWebEngineView;

namespace Ui {
class TfrmMappaAppezzamento;
}

// "<scheme>://<host>/account/<account>/vertici/appezzamenti/<plot>"
QUrl VerticiUrl(const QString& appezzaID);
// Which browser shows the page: "EXPLORER" the first, anything else the second.
bool UsesExplorer(const QString& webNavigator);

class TfrmMappaAppezzamento : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmMappaAppezzamento(QWidget* parent = nullptr);
  ~TfrmMappaAppezzamento() override;

  // Set by the opener before the window is shown.
  QString appezzaID, appezzaNome, podereID, podereNome;
  double LAT = 0, LNG = 0, superficieDisegnata = 0;
  // The plot's place name, read by the window.
  QString luogoNome;

  QWebEngineView *wbVertici_Explorer, *wbVertici_Edge;
  QLabel *lbInfo, *lbCaption;

  // The browser that shows the page.
  QWebEngineView* browser() const;

  void done(int r) override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FormShow();
  void refreshPictures();
  std::unique_ptr<Ui::TfrmMappaAppezzamento> ui;
  bool shown_ = false;
  bool closed_ = false;
};

// Opens the outline map of a plot modally; the drawn surface at opening is
// compared at the close. A plot not found or an account without a web
// address is told, and no window opens.
void OpenMappaAppezzamento(QWidget* owner, int plot, double superficieDisegnata);
