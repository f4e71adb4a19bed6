#pragma once
// The settings window: window and icon styles, the eight home panels, the
// weather place and day, attendance tolerances, mail and certified-mail
// settings, the human-resources protection, the account password, and the
// alignment of record pictures from the storage.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QComboBox;
struct InstallConfig;

namespace Ui {
class TfrmImpostazioni;
}

// ---- rules, plain values
// The choices of every cbH combo: an empty item, then the panels by name.
const QStringList& HomePanelChoices();
// The default panel of a position (1..8): the panel whose own tag it is.
QString DefaultHomePanelAt(int pos);
// "IMGH_" + panel + ".png"; the treatment alerts use "ALERT_TRATTAMENTI".
QString HomePanelImageName(const QString& panel);
// The other position (1..8) already showing text, 0 when none.
int PanelUsedAt(const QStringList& texts, int pos, const QString& text);
QString PanelUsedMessage(int otherPos);
// A tolerance after one step of 5 minutes up or down; below 5 it is empty.
QString ToleranceAfterSpin(const QString& text, bool up);
// The rounding help of the attendance rules, by the switch.
QStringList RoundingHelpLines(bool nearest);
struct PecPreset {
  QString caption;
  QString host;
  QString port;
  QString dest;
  enum Kind { Clear, Certified, Separator, Ordinary } kind = Clear;
};
// The sixteen items of the certified-mail presets, from the installation.
QList<PecPreset> PecPresets(const InstallConfig& cfg);
// The item a style combo shows: the stored choice, else the style in use (the
// icon styles are in use as their first letter); empty when none matches.
QString ShownStyleItem(const QStringList& items, const QVariant& stored, const QString& inUse);
// The code and table of an item of the picture alignment ("170 - LUOGO").
QPair<QString, QString> AlignItemCodeTable(const QString& item);

class TfrmImpostazioni : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmImpostazioni(QWidget* parent = nullptr);
  ~TfrmImpostazioni() override;

  // ---- handlers
  void FormShow();
  void FormClose();
  void salvaImpostazioniHOME(QComboBox* cb);
  void loadHome(const QString& mode);  // "DEFAULT", "VUOTI", "PERSONALIZZATI"
  void setInfoRU();
  void tsRUVisibiliClick();
  void tsArrotondaClick();
  void tsVisSTDemoClick();
  void cbFilterByLuogoClick();
  void cbGGMeteoSelect();
  void cbPECPresetSelect(int index);
  void eMailAccountExit();
  void ePECAccountExit();
  void ePWDRisorseUmaneExit();
  void eServer_PasswordEnter();
  void eServer_PasswordExit();
  void SpinButton1Click(bool up);
  void SpinButton2Click(bool up);
  void Button3Click();
  void getImgsFromSTORAGE(const QString& table);

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void done(int r) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QVariant option(const QString& name, bool thisPc = false);
  void setOption(const QString& name, const QVariant& value, bool thisPc = false);
  void loadHomeImage(int pos, const QString& panel);
  void loadPlaces();
  void loadAccountRow();

  std::unique_ptr<Ui::TfrmImpostazioni> ui;
  QString pcName;
  QString oldPassword;
  QVariant pendingPassword;  // the account password to store when the window closes
  bool closed = false;
  bool aligning = false;
};
