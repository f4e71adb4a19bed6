#pragma once
// The report designer: a template's bands on its page at scale, each item
// drawn where it prints; items are placed with the mouse and the arrow keys
// and edited in a panel, fields are added from the lent pipelines, bands and
// groups added and removed, every change undone and redone, previewed over
// the lent pipelines and saved. ReportDesigner is the component a report
// module holds to open it.
#include <QDialog>
#include <QJsonObject>
#include <QRectF>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "ReportDesign.h"
#include "ReportDesignCanvas.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QUndoStack;

namespace plat {

class DbQuery;
class Report;

class TfrmReportDesigner : public QDialog, public DesignPageSource {
  Q_OBJECT
 public:
  // pipelinesFrom lends its open pipelines to the preview and their fields to
  // the list; the ones it lacks print one row of field names.
  explicit TfrmReportDesigner(const QString& fileName, const Report* pipelinesFrom = nullptr,
                              QWidget* parent = nullptr);
  ~TfrmReportDesigner() override;

  QString fileName;
  DesignCanvas* canvas = nullptr;
  QScrollArea* scrollPage = nullptr;
  QPushButton *btSalva = nullptr, *btAnteprima = nullptr, *btAnnulla = nullptr, *btRipeti = nullptr,
              *btNuovoTesto = nullptr, *btElimina = nullptr, *btAggiungiFascia = nullptr, *btRimuoviFascia = nullptr,
              *btAggiungiGruppo = nullptr, *btRimuoviGruppo = nullptr, *btAggiungiCampo = nullptr, *btChiudi = nullptr;
  QComboBox* cbZoom = nullptr;
  QLabel* lbElemento = nullptr;
  QLabel* lbStato = nullptr;
  QComboBox* cbFasciaElemento = nullptr;
  QLineEdit* edTesto = nullptr;
  QComboBox* cbCampo = nullptr;
  QComboBox* cbFunzione = nullptr;
  QLineEdit* edFormato = nullptr;
  QFontComboBox* cbCarattere = nullptr;
  QDoubleSpinBox* spDimensione = nullptr;
  QCheckBox *chGrassetto = nullptr, *chCorsivo = nullptr, *chSottolineato = nullptr;
  QComboBox* cbAllineamento = nullptr;
  QDoubleSpinBox *spX = nullptr, *spY = nullptr, *spW = nullptr, *spH = nullptr;
  QLabel* lbFascia = nullptr;
  QDoubleSpinBox* spAltezza = nullptr;
  QCheckBox *chNuovaPagina = nullptr, *chRipetiIntestazione = nullptr;
  QListWidget* lstCampi = nullptr;

  // The template as edited.
  const QJsonObject& root() const override { return root_; }
  const rpt::Template* parsed() const override { return tpl_.get(); }
  const QList<rpt::DesignBand>& bands() const override { return bands_; }
  bool isModified() const;
  // The columns of a pipeline the designer has open; empty when it has none.
  QStringList pipelineColumns(const QString& pipeline) const;
  // While an item is dragged: the items of its band it overlaps, and itself (empty: none).
  const QList<int>& overlapping() const override { return overlapping_; }
  void showOverlap(int band, int item) override;

  int selectedBand() const override { return band_; }
  int selectedItem() const override { return item_; }
  void select(int band, int item) override;
  rpt::JsonPath itemPath(int band, int item) const override;
  QJsonObject itemJson(int band, int item) const override;
  double bandWidthMm(int band) const override;
  // The parsed band and item (nullptr when none), and the item's box in mm.
  const rpt::Band* parsedBand(int band) const override;
  const rpt::Item* parsedItem(int band, int item) const override;
  QRectF itemBoxMm(int band, int item) const override;

  // An edit of the whole template, undoable; refused with a message when the
  // template would no longer print.
  bool apply(const QJsonObject& next, const QString& what) override;
  // The same, with the band and item chosen after it.
  bool apply(const QJsonObject& next, const QString& what, int band, int item);
  // Shows a template while the mouse is dragging, without an undo step.
  bool showDragged(const QJsonObject& next) override;
  // The template as the undo stack sets it.
  void setRoot(const QJsonObject& next, int band, int item);

  void btSalvaClick();
  bool save();
  void btAnteprimaClick();
  void addField(const QString& field);
  void moveSelected(double dx, double dy) override;
  void resizeSelected(double dw, double dh) override;
  void deleteSelected() override;

 protected:
  void reject() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void buildWindow();
  void buildPanel(QWidget* panel);
  void connectPanel();
  void refreshPanel();
  void refreshFields();
  void setItemKey(const rpt::JsonPath& key, const QJsonValue& value, const QString& what);
  void setGroupKey(const char* key, bool on, const QString& what);
  void setBox(rpt::BoxSide side, double value);
  void addItem(const QJsonObject& item, const QString& what);
  void addBand();
  void addBand(const QString& key);
  void removeBand();
  void addGroup();
  void removeGroup();
  void moveToBand(int to);
  QString chosenField(const QString& caption, const QString& prompt);
  QJsonObject readTemplate() const;
  bool confirmClose();
  void openLentPipelines();
  void markTitle();
  void setZoom(const QString& text);

  static constexpr const char* kPageWidth = "Larghezza pagina";
  const Report* source_;
  QJsonObject root_;
  std::shared_ptr<rpt::Template> tpl_;
  QList<rpt::DesignBand> bands_;
  int band_ = -1, item_ = -1;
  QUndoStack* undo_ = nullptr;
  bool refreshing_ = false;
  QList<int> overlapping_;
  // The lent queries the designer opened itself, closed when it goes.
  QList<DbQuery*> opened_;
};

// The end-user designer of a report: opens on the template loaded into its
// report, whose pipelines feed the preview and the field list. The window
// comes up centred and keeps its size in the ini file. A template that does
// not parse opens in the text editor, to be mended.
class ReportDesigner {
 public:
  QString Caption = "ReportBuilder";
  Report* report = nullptr;
  QString iniFile;
  // The window while it is shown (null otherwise).
  QDialog* form() const { return form_; }

  // Closed like a dialog: the window's result.
  int ShowModal(QWidget* parent = nullptr);

 private:
  QDialog* form_ = nullptr;
};

}  // namespace plat
