#pragma once
// TfrmConfermaTRProgrammato: records a planned treatment as done on the plots
// actually treated, one TRATTAMENTI row per product and company-and-place.
// The opener sets idColtura, idTipoTratta, idsFITO, idsFERTI, iFito, iFerti,
// the summary, the model's name and the date (also as Qt properties).
#include <QDate>
#include <QList>
#include <QString>
#include <QTimer>
#include <memory>

#include "DbQuery.h"
#include "PlotPicker.h"
#include "RecordEditor.h"

namespace Ui {
class TfrmConfermaTRProgrammato;
}

class TfrmConfermaTRProgrammato : public RecordEditor {
  Q_OBJECT
  Q_PROPERTY(QString idColtura MEMBER idColtura)
  Q_PROPERTY(QString idTipoTratta MEMBER idTipoTratta)
  Q_PROPERTY(QString idsFITO MEMBER idsFITO)
  Q_PROPERTY(QString idsFERTI MEMBER idsFERTI)
  Q_PROPERTY(int iFito MEMBER iFito)
  Q_PROPERTY(int iFerti MEMBER iFerti)
  Q_PROPERTY(QString riepilogo WRITE setRiepilogo READ riepilogo)
  Q_PROPERTY(QString modello WRITE setModello READ modello)
  Q_PROPERTY(QDate data WRITE setData READ data)
 public:
  explicit TfrmConfermaTRProgrammato(QWidget* parent = nullptr);
  ~TfrmConfermaTRProgrammato() override;

  QString idColtura, idTipoTratta, idsFITO, idsFERTI;
  int iFito = 0, iFerti = 0;
  int idAzienda = 0;
  // The estates and plots chosen, with the buffer choice.
  plat::PlotPicker* picker_ = nullptr;
  double areaMq = 0, filariM = 0;
  plat::DbQuery SQLGiaInseriti;

  void setRiepilogo(const QString& t);
  QString riepilogo() const;
  void setModello(const QString& t);
  QString modello() const;
  void setData(const QDate& d);
  QDate data() const;

  void cbCondizioniSelect();

  void cbAziendaSelect();
  void clbPoderiClickCheck();
  void clbAppezzaClickCheck();
  void rbBufferClick(const QString& modo);
  void cbAzCheEsegueTrattSelect();
  void UpdatePlantationArea();
  bool VerificaInfo(bool mostra);
  void btInserisciModificaClick();
  void btGiaInseritiClick();
  // Done rows of the account with a plant protection product, in the year of
  // the date and on the crop, newest first.
  void FiltraGiaInseriti();

 protected:
  void FormShow() override;
  bool CancelQuery() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void regolaMagazzino();
  QList<int> spuntati(class QListWidget* clb) const;

  std::unique_ptr<Ui::TfrmConfermaTRProgrammato> ui;
  class QScrollArea* modulo_ = nullptr;  // the form, scrolling above the buttons
  QTimer tmrAlertBt;
};

void RegisterConfermaTRProgrammato();
