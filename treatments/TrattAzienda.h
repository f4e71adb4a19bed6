#pragma once
// Whose treatment it is: the company (done) or the model (planned) with its
// picture and BIO and SQNPI marks, and the crop with its picture. Its widgets
// stay in the window's form.
#include <QObject>
#include <optional>

#include "TreatmentData.h"

namespace Ui {
class TfrmTrattamentiProgram;
}

class TrattAzienda : public QObject {
  Q_OBJECT
 public:
  TrattAzienda(Ui::TfrmTrattamentiProgram* ui, QObject* parent);

  // The companies, in the list of the treated one and of the executing firm.
  void elencaAziende();
  // The models, in the first list when planned.
  void elencaModelli(bool programmato);
  // The crop types (of the company's plots when one is given), the crop
  // chosen again; false when it is not listed.
  bool elencaColture(std::optional<int> azienda, int coltura);
  // The company's picture, and its marks.
  tdata::Marchi azienda(int id);
  // A model's marks; a model has no picture.
  tdata::Marchi modello(int id);
  void mostraMarchi(bool bio, bool sqnpi);
  void fotoColtura(int coltura);

 private:
  Ui::TfrmTrattamentiProgram* ui;
};
