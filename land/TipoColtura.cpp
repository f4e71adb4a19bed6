#include "TipoColtura.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <climits>
#include <cmath>

#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "RegistryEdit.h"
#include "Messages.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "ui_TipoColtura.h"

using namespace reg;
using plat::DbError;
using plat::DbQuery;

namespace {

constexpr int kNomeMax = 128;
// Spacings in centimetres: the spin buttons stop at 10000.
constexpr double kSpacingMin = 1;
constexpr double kSpacingMax = 10000;

bool layoutOn(DbQuery& q) { return FieldText(q, "HA_SESTO_IMP").toUpper() != "FALSE"; }

}  // namespace

// ---------------------------------------------------------------- rules

std::optional<int> PerHectare(double aCm, double bCm) {
  if (!(aCm > 0) || !(bCm > 0)) return std::nullopt;
  const double n = 1e8 / (aCm * bCm);
  if (!std::isfinite(n) || n > double(INT_MAX) - 1) return std::nullopt;
  return int(RoundHalfEven(n, 0));
}

LayoutCounts ComputeLayoutCounts(const PlantingLayout& layout) {
  LayoutCounts r;
  if (!layout.plantSpacing || !layout.rowSpacing) return r;
  const std::optional<int> plants = PerHectare(*layout.plantSpacing, *layout.rowSpacing);
  if (!plants) return r;
  r.computed = true;
  r.plants = plants;
  std::array<int, 3> c{0, 0, 0};
  std::array<bool, 3> set{false, false, false};
  for (int k = 0; k < 3; ++k) {
    if (layout.objects[k].trimmed().isEmpty() || !layout.objectSpacing[k]) continue;
    const std::optional<int> n = PerHectare(*layout.rowSpacing, *layout.objectSpacing[k]);
    if (!n) continue;
    c[k] = *n;
    set[k] = true;
  }
  const std::array<int, 3> counts{c[0], c[1] - c[0], c[2] - *plants - c[0] - c[1]};
  for (int k = 0; k < 3; ++k)
    if (set[k]) r.objects[k] = std::max(0, counts[k]);
  return r;
}

PlantingLayout LayoutOf(DbQuery& q) {
  PlantingLayout l;
  l.plantSpacing = FieldNumber(q, "DISTANZA_PIANTE");
  l.rowSpacing = FieldNumber(q, "DISTANZA_FILARI");
  for (int k = 0; k < 3; ++k) {
    const QString n = QString::number(k + 1);
    l.objects[k] = FieldText(q, "DESCRIZIONE" + n);
    l.objectSpacing[k] = FieldNumber(q, "DISTANZA" + n);
  }
  return l;
}

void ApplyLayoutCounts(DbQuery& q) {
  if (!layoutOn(q)) return;
  const LayoutCounts c = ComputeLayoutCounts(LayoutOf(q));
  if (!c.computed) return;
  SetField(q, "N_PIANTE_HA", CountOrNull(c.plants));
  // A kind without object or spacing has no count: a stale one would be read as true.
  for (int k = 0; k < 3; ++k) SetField(q, "N_DESC" + QString::number(k + 1), CountOrNull(c.objects[k]));
}

void ClearLayout(DbQuery& q) {
  SetField(q, "HA_SESTO_IMP", "FALSE");
  SetField(q, "TIPO_IMPIANTO", "NO SESTO");
  for (const char* f : {"DISTANZA_FILARI", "DISTANZA_PIANTE", "N_PIANTE_HA", "DESCRIZIONE1", "DESCRIZIONE2",
                        "DESCRIZIONE3", "DISTANZA1", "DISTANZA2", "DISTANZA3", "N_DESC1", "N_DESC2", "N_DESC3"})
    SetField(q, QString::fromLatin1(f), QVariant());
}

void SetNewCropTypeDefaults(DbQuery& q) {
  SetField(q, "ACCOUNT", AccountUtente);
  SetField(q, "TIPO_IMPIANTO", "RETTANGOLO");
  SetField(q, "DISTANZA_FILARI", 290.0);
  SetField(q, "DISTANZA_PIANTE", 110.0);
  SetField(q, "SUPERFICIE_CAT_VIT_NO", "COLTIVATA");
  SetField(q, "HA_SESTO_IMP", "TRUE");
  SetField(q, "TRATTAMENTI", "TRUE");
  ApplyLayoutCounts(q);
}

CropTypeRecord ReadCropType(DbQuery& q) {
  CropTypeRecord r;
  r.nome = FieldText(q, "NOME");
  r.superficie = FieldText(q, "SUPERFICIE_CAT_VIT_NO");
  r.tipoImpianto = FieldText(q, "TIPO_IMPIANTO");
  r.sestoImp = FieldText(q, "HA_SESTO_IMP");
  r.hasAccount = !q.FieldByName("ACCOUNT").isNull();
  r.layout = LayoutOf(q);
  return r;
}

QString MissingCropTypeInfo(const CropTypeRecord& r, bool commonCropChosen, bool areaBasisChosen) {
  QString s;
  if (!commonCropChosen) s += "- Tipo di Coltura Comune\r\n";
  if (!areaBasisChosen) s += "- Tipo di Superficie\r\n";
  if (r.nome.isEmpty()) s += "- Descrizione\r\n";
  if (r.superficie.isEmpty()) s += "- Tipo Superficie\r\n";
  if (!r.hasAccount) s += "- Account\r\n";
  if (r.sestoImp.toUpper() == "TRUE") {
    if (r.tipoImpianto.isEmpty()) s += "- Tipo di Impianto\r\n";
    if (!r.layout.rowSpacing) s += "- Distanza tra Filari\r\n";
    if (!r.layout.plantSpacing) s += "- Distanza tra le Piante\r\n";
  }
  return s;
}

QString InvalidCropTypeValues(const CropTypeRecord& r, int sameNameCount) {
  QString s = TooLongLine(r.nome, kNomeMax, "Descrizione");
  const std::pair<const char*, std::optional<double>> spacings[] = {
      {"Distanza tra le Piante", r.layout.plantSpacing}, {"Distanza tra Filari", r.layout.rowSpacing},
      {"Distanza 1", r.layout.objectSpacing[0]},         {"Distanza 2", r.layout.objectSpacing[1]},
      {"Distanza 3", r.layout.objectSpacing[2]}};
  for (const auto& [label, d] : spacings)
    if (d && !(*d >= kSpacingMin && *d <= kSpacingMax))
      s += "- " + QString::fromLatin1(label) + ": da 1 a 10000 cm\r\n";
  if (!r.nome.isEmpty() && r.nome.size() <= kNomeMax && sameNameCount > 0)
    s += "- Descrizione: esiste già un Tipo Coltura \"" + r.nome + "\"\r\n";
  return s;
}

// ---------------------------------------------------------------- the editor

TfrmTipoColtura::TfrmTipoColtura(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLTipoColtura")), q_(*record()), ui(new Ui::TfrmTipoColtura) {
  ui->setupUi(this);
  setCloseRules({.checkUnchanged = true, .closeButtonConfirms = true});
  eDescrizione = ui->eDescrizione, tsSesto = ui->tsSesto, eSesto = ui->eSesto;
  gbTipoImpianto = ui->gbTipoImpianto, cbTipoImpianto = ui->cbTipoImpianto, eTipoImpianto = ui->eTipoImpianto;
  eDistPiante = ui->eDistPiante, sbDistPiante = ui->sbDistPiante, eDistFilari = ui->eDistFilari;
  sbFilari = ui->sbFilari, eNPiante = ui->eNPiante;
  gbDesc = {ui->gbDesc1, ui->gbDesc2, ui->gbDesc3};
  cbDesc = {ui->cbDesc1, ui->cbDesc2, ui->cbDesc3};
  eDesc = {ui->eDesc1, ui->eDesc2, ui->eDesc3};
  eDist = {ui->eDist1, ui->eDist2, ui->eDist3};
  sb = {ui->sb1, ui->sb2, ui->sb3};
  eNDesc = {ui->eNDesc1, ui->eNDesc2, ui->eNDesc3};
  cbTipoSuperficie = ui->cbTipoSuperficie, eTipoSuperficie = ui->eTipoSuperficie;
  tsTratta = ui->tsTratta, eTratta = ui->eTratta, cbTipoColturaCOM = ui->cbTipoColturaCOM;
  imgColtura = ui->imgColtura, btCaricaImg = ui->btCaricaImg, Button2 = ui->Button2, Button1 = ui->Button1;

  BindEdits(q_, {{eDescrizione, "NOME"}, {eSesto, "HA_SESTO_IMP"}, {eTipoImpianto, "TIPO_IMPIANTO"},
                 {eDistPiante, "DISTANZA_PIANTE"}, {eDistFilari, "DISTANZA_FILARI"}, {eNPiante, "N_PIANTE_HA"},
                 {eDesc[0], "DESCRIZIONE1"}, {eDesc[1], "DESCRIZIONE2"}, {eDesc[2], "DESCRIZIONE3"},
                 {eDist[0], "DISTANZA1"}, {eDist[1], "DISTANZA2"}, {eDist[2], "DISTANZA3"},
                 {eNDesc[0], "N_DESC1"}, {eNDesc[1], "N_DESC2"}, {eNDesc[2], "N_DESC3"},
                 {eTipoSuperficie, "SUPERFICIE_CAT_VIT_NO"}, {eTratta, "TRATTAMENTI"}});
  cbTipoColturaCOM->setKeyField("ID");
  cbTipoColturaCOM->setListField("DESCRIZIONE");
  cbTipoColturaCOM->setListSource(&MDBData->Q("SQLTipoColturaCOM"));
  cbTipoColturaCOM->setDataSource(&q_);
  cbTipoColturaCOM->setDataField("ID_TIPO_COLTURA_COMUNE");
  for (QLineEdit* e : {static_cast<QLineEdit*>(eDistPiante), static_cast<QLineEdit*>(eDistFilari),
                       static_cast<QLineEdit*>(eDist[0]), static_cast<QLineEdit*>(eDist[1]),
                       static_cast<QLineEdit*>(eDist[2])})
    InstallFloatKeyFilter(e);

  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  connect(tsSesto, &plat::ToggleSwitch::clicked, this, &TfrmTipoColtura::tsSestoClick);
  connect(tsTratta, &plat::ToggleSwitch::clicked, this, &TfrmTipoColtura::tsTrattaClick);
  connect(cbTipoImpianto, &QComboBox::activated, this, &TfrmTipoColtura::cbTipoImpiantoSelect);
  connect(cbTipoSuperficie, &QComboBox::activated, this, &TfrmTipoColtura::cbTipoSuperficieSelect);
  for (int k = 0; k < 3; ++k) {
    connect(cbDesc[k], &QComboBox::activated, this, [this, k] { cbDescSelect(k + 1); });
    plat::DbEdit* e = eDist[k];
    connect(e, &QLineEdit::editingFinished, this, [this, e] { DistanceChanged(e); });
    connect(sb[k], &plat::SpinButton::upClick, this, [this, e] { SpinStep(e, true); });
    connect(sb[k], &plat::SpinButton::downClick, this, [this, e] { SpinStep(e, false); });
  }
  connect(eDistPiante, &QLineEdit::editingFinished, this, [this] { DistanceChanged(eDistPiante); });
  connect(eDistFilari, &QLineEdit::editingFinished, this, [this] { DistanceChanged(eDistFilari); });
  connect(sbDistPiante, &plat::SpinButton::upClick, this, [this] { SpinStep(eDistPiante, true); });
  connect(sbDistPiante, &plat::SpinButton::downClick, this, [this] { SpinStep(eDistPiante, false); });
  connect(sbFilari, &plat::SpinButton::upClick, this, [this] { SpinStep(eDistFilari, true); });
  connect(sbFilari, &plat::SpinButton::downClick, this, [this] { SpinStep(eDistFilari, false); });
  connect(btCaricaImg, &QPushButton::clicked, this, &TfrmTipoColtura::btCaricaImgClick);
}

TfrmTipoColtura::~TfrmTipoColtura() = default;

int TfrmTipoColtura::StoredId() {
  if (!q_.Active() || q_.IsEmpty()) return 0;
  const QVariant id = q_.FieldByName("ID").value();
  return id.isNull() ? 0 : std::max(0, id.toInt());
}

namespace {
// The combo follows its field: the item equal to the text, else the empty
// item, else no choice.
void showChoice(QComboBox* cb, const QString& value) {
  int i = cb->findText(value);
  if (i < 0) i = cb->findText(QString());
  const QSignalBlocker block(cb);
  cb->setCurrentIndex(i);
}
}  // namespace

void TfrmTipoColtura::FormShow() {
  Guard([&] {
    DbQuery& com = MDBData->Q("SQLTipoColturaCOM");
    if (!com.Active()) CustomOpenQuery(com);
  });
  btCaricaImg->setVisible(StoredId() > 0);
  Guard([&] {
    if (q_.state() == DbQuery::dsInsert)
      SetNewCropTypeDefaults(q_);
    else if (StoredId() > 0)
      loadImgNAME(imgColtura, {}, QString::number(StoredId()), "TC");
  });
  DBEdit_TO_ALL(this);
  UpdateControls();
}

void TfrmTipoColtura::UpdateControls() {
  if (!q_.Active() || q_.IsEmpty()) return;
  const bool on = layoutOn(q_);
  const QString layout = FieldText(q_, "TIPO_IMPIANTO");
  showChoice(cbTipoImpianto, layout);
  for (int k = 0; k < 3; ++k) showChoice(cbDesc[k], FieldText(q_, "DESCRIZIONE" + QString::number(k + 1)));
  {
    const QSignalBlocker b1(tsSesto), b2(tsTratta);
    tsSesto->setOn(on);
    tsTratta->setOn(FieldText(q_, "TRATTAMENTI").toUpper() == "TRUE" || FieldText(q_, "TRATTAMENTI") == "1");
  }
  tsSesto->setText(on ? "SI" : "NO");
  tsTratta->setText(tsTratta->isOn() ? "SI" : "NO");

  const bool spacings = on && layout != "NO SESTO";
  cbTipoImpianto->setEnabled(on);
  eDistPiante->setEnabled(spacings);
  sbDistPiante->setEnabled(spacings);
  eDistFilari->setEnabled(spacings && layout != "QUADRO");
  sbFilari->setEnabled(spacings && layout != "QUADRO");
  for (int k = 0; k < 3; ++k) {
    gbDesc[k]->setVisible(on);
    const bool chosen = !cbDesc[k]->currentText().isEmpty();
    eDist[k]->setEnabled(chosen);
    sb[k]->setEnabled(chosen);
  }
}

void TfrmTipoColtura::tsSestoClick() {
  Guard([&] {
    if (!StartEditing()) {
      UpdateControls();
      return;
    }
    if (tsSesto->isOn()) {
      SetField(q_, "HA_SESTO_IMP", "TRUE");
      // "NO SESTO" contradicts a layout: the user chooses one again.
      if (FieldText(q_, "TIPO_IMPIANTO") == "NO SESTO") SetField(q_, "TIPO_IMPIANTO", QVariant());
      ApplyLayoutCounts(q_);
    } else {
      ClearLayout(q_);
    }
  });
  UpdateControls();
}

void TfrmTipoColtura::cbTipoImpiantoSelect() {
  Guard([&] {
    if (!StartEditing()) return;
    const QString layout = cbTipoImpianto->currentText();
    SetField(q_, "TIPO_IMPIANTO", TextOrNull(layout));
    if (layout == "QUADRO") SetField(q_, "DISTANZA_FILARI", q_.FieldByName("DISTANZA_PIANTE").value());
    ApplyLayoutCounts(q_);
  });
  UpdateControls();
}

void TfrmTipoColtura::cbDescSelect(int k) {
  const QString n = QString::number(k);
  Guard([&] {
    if (!StartEditing()) return;
    const QString kind = cbDesc[k - 1]->currentText();
    SetField(q_, "DESCRIZIONE" + n, TextOrNull(kind));
    if (kind.isEmpty()) {
      SetField(q_, "DISTANZA" + n, QVariant());
      SetField(q_, "N_DESC" + n, QVariant());
    }
    ApplyLayoutCounts(q_);
  });
  UpdateControls();
}

void TfrmTipoColtura::cbTipoSuperficieSelect() {
  Guard([&] {
    if (!StartEditing()) return;
    SetField(q_, "SUPERFICIE_CAT_VIT_NO", TextOrNull(cbTipoSuperficie->currentText()));
  });
}

void TfrmTipoColtura::tsTrattaClick() {
  Guard([&] {
    if (!StartEditing()) return;
    SetField(q_, "TRATTAMENTI", tsTratta->isOn() ? "TRUE" : "FALSE");
  });
  UpdateControls();
}

void TfrmTipoColtura::DistanceChanged(plat::DbEdit* edit) {
  Guard([&] {
    if (edit == eDistPiante && FieldText(q_, "TIPO_IMPIANTO") == "QUADRO")
      SetField(q_, "DISTANZA_FILARI", q_.FieldByName("DISTANZA_PIANTE").value());
    ApplyLayoutCounts(q_);
  });
}

void TfrmTipoColtura::SpinStep(plat::DbEdit* edit, bool up) {
  if (up)
    SpinB_UP(edit, q_, 10);
  else
    SpinB_DOWN(edit, q_, 10);
  DistanceChanged(edit);
}

void TfrmTipoColtura::btCaricaImgClick() {
  const int id = StoredId();
  if (id <= 0) return;
  const QString file =
      plat::Msg().OpenFileDialog("CARICA IMMAGINE", "Immagini|*.jpg; *.jpeg; *.bmp;*.png", GalleryChoiceFolder("Colture"));
  if (file.isEmpty()) return;
  StoreGalleryPicture(file, "COLTURA", "TC_" + QString::number(id), "210x150");
  loadImgNAME(imgColtura, {}, QString::number(id), "TC");
}

QString TfrmTipoColtura::MissingInfo() {
  return MissingCropTypeInfo(ReadCropType(q_), cbTipoColturaCOM->currentIndex() >= 0,
                             !cbTipoSuperficie->currentText().isEmpty());
}

QString TfrmTipoColtura::InvalidValues() {
  const CropTypeRecord r = ReadCropType(q_);
  int same = 0;
  if (!r.nome.isEmpty()) {
    const QVariant id = q_.FieldByName("ID").value();
    same = int(getValueFieldsWhere("COUNT", "ID", "TIPO_COLTURA", " AND UPPER(TRIM(NOME)) = :NOME AND ID <> :ID",
                                   {{"NOME", r.nome.toUpper()}, {"ID", id.isNull() ? -1 : id.toInt()}}));
  }
  return InvalidCropTypeValues(r, same);
}
