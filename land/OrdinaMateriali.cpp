/*
 * Works out how many rolls of wire each of seven lines needs, from the metres of rows, the wire's
 * metres per kilogram and the roll weight. The constructor fills the combos, takes the shared
 * totals as starting values and ties both combos of a line to calcolaRotoli. That method updates
 * its own line and then has the summary rebuilt from all the lines. The results live only in the
 * window's widgets.
 */
#include "OrdinaMateriali.h"

#include <QEvent>

#include "CFP.h"
#include "DBData.h"
#include "FilariRules.h"
#include "Messages.h"
#include "ui_OrdinaMateriali.h"

namespace {
// Leaving a combo counts as choosing in it.
class LeaveFilter : public QObject {
 public:
  // The combo passed as parent owns the filter, so both are destroyed together.
  LeaveFilter(QObject* parent, std::function<void()> fn) : QObject(parent), fn_(std::move(fn)) {}
  // The event is only observed: the base call returns false, and the combo still handles its own
  // loss of focus.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusOut) fn_();
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> fn_;
};
}  // namespace

TfrmOrdinaMateriali::TfrmOrdinaMateriali(QWidget* parent)
    : RecordEditor(parent, nullptr), ui(new Ui::TfrmOrdinaMateriali) {
  ui->setupUi(this);
  setWindowState(FormSize);
  eMLunghezzaFilari = ui->eMLunghezzaFilari, eNFilari = ui->eNFilari, eNPiante = ui->eNPiante;
  eNTestate = ui->eNTestate, eNPali = ui->eNPali, eNTondini = ui->eNTondini, reRiepilogo = ui->reRiepilogo;
  // Widgets are found by name with a number starting at 1, so index 0 is cbDiametro1. The form
  // must hold all four widgets for each of the kLines numbers, since the pointers are used without
  // a test.
  for (int i = 0; i < kLines; ++i) {
    const QString n = QString::number(i + 1);
    cbDiametro[i] = findChild<QComboBox*>("cbDiametro" + n);
    cbRotolodaKg[i] = findChild<QComboBox*>("cbRotolodaKg" + n);
    eSviluppo[i] = findChild<QLineEdit*>("eSviluppo" + n);
    eNRotoli[i] = findChild<QLineEdit*>("eNRotoli" + n);
    cbDiametro[i]->addItems(WireDiameters());
    cbRotolodaKg[i]->addItems(WireRollWeights());
    cbRotolodaKg[i]->setCurrentText("50");
    for (QComboBox* cb : {cbDiametro[i], cbRotolodaKg[i]}) {
      // Unlike a change of index, activated comes only from the user, so filling the combos by
      // code starts no calculation.
      connect(cb, &QComboBox::activated, this, [this, i] { calcolaRotoli(i); });
      cb->installEventFilter(new LeaveFilter(cb, [this, i] { calcolaRotoli(i); }));
    }
  }
  // The shared totals of the data module, 0 unless a caller set them.
  eNFilari->setText(QString::number(MDBData->NumeroFilariDB));
  eNPiante->setText(QString::number(MDBData->NumeroPianteFilariDB));
  eMLunghezzaFilari->setText(ftos(MDBData->lunghezzaFilariDB));
}

TfrmOrdinaMateriali::~TfrmOrdinaMateriali() = default;

void TfrmOrdinaMateriali::calcolaRotoli(int line) {
  if (line < 0 || line >= kLines) return;
  const QString diam = cbDiametro[line]->currentText().trimmed();
  if (diam.isEmpty()) return;
  const int perKg = WireMetersPerKg(diam);
  // A known diameter overwrites the metres per kilogram; for an unknown one the value typed in the
  // field stays and is used below.
  if (perKg > 0) eSviluppo[line]->setText(QString::number(perKg));
  const QString kg = cbRotolodaKg[line]->currentText().trimmed();
  // Without a roll weight there is nothing to divide into, so the count is cleared and the summary
  // follows.
  if (kg.isEmpty()) {
    eNRotoli[line]->clear();
  } else {
    const std::optional<double> metres = ReadDecimal(eMLunghezzaFilari->text());
    const std::optional<double> sviluppo = ReadDecimal(eSviluppo[line]->text());
    // An unreadable number is reported and ends the method, leaving the roll count and the summary
    // as they were.
    if (!metres) {
      plat::ShowMessage("'" + eMLunghezzaFilari->text() + "' non è un numero valido: m. Filari");
      return;
    }
    if (!sviluppo || *sviluppo <= 0) {
      plat::ShowMessage("'" + eSviluppo[line]->text() + "' non è un numero valido: Sviluppo m x Kg");
      return;
    }
    // The metres per kilogram are cut to a whole number: 12.7 counts as 12.
    const std::optional<double> rolls = WireRolls(*metres, int(*sviluppo), kg);
    if (rolls)
      eNRotoli[line]->setText(WireRollsText(*rolls));
    else
      eNRotoli[line]->clear();
  }
  rebuildSummary();
}

// All lines are passed on, empty ones included, as the texts now on screen.
void TfrmOrdinaMateriali::rebuildSummary() {
  QList<WireLine> lines;
  for (int i = 0; i < kLines; ++i)
    lines << WireLine{cbDiametro[i]->currentText(), cbRotolodaKg[i]->currentText(), eNRotoli[i]->text()};
  reRiepilogo->setPlainText(WireSummary(lines));
}
