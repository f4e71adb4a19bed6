#include "TipoColtura.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <climits>
#include <cmath>

#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "RegistryEdit.h"
#include "Messages.h"
#include "Storage.h"
#include "VCLEdit.h"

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

namespace {
QLabel* caption(const QString& t, QWidget* parent) { return new QLabel(t, parent); }
}  // namespace

plat::DbEdit* TfrmTipoColtura::Edit(const QString& field, const QString& name, QWidget* parent) {
  auto* e = new plat::DbEdit(parent);
  e->setObjectName(name);
  e->setDataSource(&q_);
  e->setDataField(field);
  return e;
}

TfrmTipoColtura::TfrmTipoColtura(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLTipoColtura")), q_(*record()) {
  setCloseRules({.checkUnchanged = true, .closeButtonConfirms = true});
  setObjectName("frmTipoColtura");
  setWindowTitle("Tipo Coltura");
  auto* main = new QVBoxLayout(this);

  auto* top = new QGridLayout;
  top->addWidget(caption("Descrizione", this), 0, 0);
  eDescrizione = Edit("NOME", "eDescrizione", this);
  top->addWidget(eDescrizione, 0, 1, 1, 3);
  top->addWidget(caption("HA UN SESTO DI IMPIANTO", this), 1, 0);
  tsSesto = new plat::ToggleSwitch(this);
  tsSesto->setObjectName("tsSesto");
  top->addWidget(tsSesto, 1, 1);
  eSesto = Edit("HA_SESTO_IMP", "eSesto", this);
  eSesto->setVisible(false);
  main->addLayout(top);

  gbTipoImpianto = new QGroupBox("Tipo di Impianto", this);
  gbTipoImpianto->setObjectName("gbTipoImpianto");
  auto* gi = new QGridLayout(gbTipoImpianto);
  cbTipoImpianto = new QComboBox(gbTipoImpianto);
  cbTipoImpianto->setObjectName("cbTipoImpianto");
  cbTipoImpianto->addItems({"", "QUADRO", "RETTANGOLO", "NO SESTO"});
  eTipoImpianto = Edit("TIPO_IMPIANTO", "eTipoImpianto", gbTipoImpianto);
  eTipoImpianto->setVisible(false);
  gi->addWidget(cbTipoImpianto, 0, 0, 1, 3);
  eDistPiante = Edit("DISTANZA_PIANTE", "eDistPiante", gbTipoImpianto);
  sbDistPiante = new plat::SpinButton(gbTipoImpianto);
  sbDistPiante->setObjectName("sbDistPiante");
  gi->addWidget(eDistPiante, 1, 0);
  gi->addWidget(sbDistPiante, 1, 1);
  gi->addWidget(caption("cm tra Piante", gbTipoImpianto), 1, 2);
  eDistFilari = Edit("DISTANZA_FILARI", "eDistFilari", gbTipoImpianto);
  sbFilari = new plat::SpinButton(gbTipoImpianto);
  sbFilari->setObjectName("sbFilari");
  gi->addWidget(eDistFilari, 2, 0);
  gi->addWidget(sbFilari, 2, 1);
  gi->addWidget(caption("cm tra Filari", gbTipoImpianto), 2, 2);
  eNPiante = Edit("N_PIANTE_HA", "eNPiante", gbTipoImpianto);
  eNPiante->setReadOnly(true);
  gi->addWidget(eNPiante, 3, 0);
  gi->addWidget(caption("N. Piante Ha", gbTipoImpianto), 3, 2);
  main->addWidget(gbTipoImpianto);

  auto* objects = new QHBoxLayout;
  const QStringList kinds[3] = {{"", "Pali Principali"}, {"", "Paline"}, {"", "Pali Principali", "Paline"}};
  for (int k = 0; k < 3; ++k) {
    const QString n = QString::number(k + 1);
    gbDesc[k] = new QGroupBox("Distanze tra (cm)", this);
    gbDesc[k]->setObjectName("gbDesc" + n);
    auto* g = new QGridLayout(gbDesc[k]);
    cbDesc[k] = new QComboBox(gbDesc[k]);
    cbDesc[k]->setObjectName("cbDesc" + n);
    cbDesc[k]->addItems(kinds[k]);
    eDesc[k] = Edit("DESCRIZIONE" + n, "eDesc" + n, gbDesc[k]);
    eDesc[k]->setVisible(false);
    eDist[k] = Edit("DISTANZA" + n, "eDist" + n, gbDesc[k]);
    sb[k] = new plat::SpinButton(gbDesc[k]);
    sb[k]->setObjectName("sb" + n);
    eNDesc[k] = Edit("N_DESC" + n, "eNDesc" + n, gbDesc[k]);
    eNDesc[k]->setReadOnly(true);
    g->addWidget(cbDesc[k], 0, 0, 1, 2);
    g->addWidget(eDist[k], 1, 0);
    g->addWidget(sb[k], 1, 1);
    g->addWidget(eNDesc[k], 2, 0);
    g->addWidget(caption("N. Ha", gbDesc[k]), 2, 1);
    objects->addWidget(gbDesc[k]);
  }
  main->addLayout(objects);

  auto* bottom = new QGridLayout;
  bottom->addWidget(caption("Tipo Superficie x  Area", this), 0, 0);
  cbTipoSuperficie = new QComboBox(this);
  cbTipoSuperficie->setObjectName("cbTipoSuperficie");
  cbTipoSuperficie->addItems({"COLTIVATA", "CATASTALE", "NON CALCOLATA"});
  cbTipoSuperficie->setCurrentIndex(-1);
  eTipoSuperficie = Edit("SUPERFICIE_CAT_VIT_NO", "eTipoSuperficie", this);
  eTipoSuperficie->setVisible(false);
  bottom->addWidget(cbTipoSuperficie, 0, 1);
  bottom->addWidget(caption("SOGGETTA A TRATTAMENTI", this), 1, 0);
  tsTratta = new plat::ToggleSwitch(this);
  tsTratta->setObjectName("tsTratta");
  eTratta = Edit("TRATTAMENTI", "eTratta", this);
  eTratta->setVisible(false);
  bottom->addWidget(tsTratta, 1, 1);
  bottom->addWidget(caption("Tipo di Coltura Comune", this), 2, 0);
  cbTipoColturaCOM = new plat::DbLookupCombo(this);
  cbTipoColturaCOM->setObjectName("cbTipoColturaCOM");
  cbTipoColturaCOM->setKeyField("ID");
  cbTipoColturaCOM->setListField("DESCRIZIONE");
  cbTipoColturaCOM->setListSource(&MDBData->Q("SQLTipoColturaCOM"));
  cbTipoColturaCOM->setDataSource(&q_);
  cbTipoColturaCOM->setDataField("ID_TIPO_COLTURA_COMUNE");
  bottom->addWidget(cbTipoColturaCOM, 2, 1);
  imgColtura = new QLabel(this);
  imgColtura->setObjectName("imgColtura");
  imgColtura->setFixedSize(210, 150);
  imgColtura->setScaledContents(true);
  bottom->addWidget(imgColtura, 0, 2, 3, 1);
  btCaricaImg = new QPushButton("CARICA IMMAGINE", this);
  btCaricaImg->setObjectName("btCaricaImg");
  bottom->addWidget(btCaricaImg, 3, 2);
  main->addLayout(bottom);

  auto* buttons = new QHBoxLayout;
  Button2 = new QPushButton("Conferma", this);
  Button2->setObjectName("Button2");
  Button1 = new QPushButton("Annulla", this);
  Button1->setObjectName("Button1");
  Button2->setAutoDefault(false);
  Button1->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);
  main->addLayout(buttons);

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
