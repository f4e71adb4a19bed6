/*
 * Edits one crop type directly on the current record of SQLTipoColtura. A layout choice runs one
 * path: StartEditing, write the chosen value to its field, let ApplyLayoutCounts recompute the
 * counts per hectare from the fields, then UpdateControls redraws combos, switches and enabled
 * states from the record. The record holds the state and the controls follow it, so a refused edit
 * is undone on screen by that last redraw. At closing, MissingInfo and InvalidValues read the
 * record into a CropTypeRecord and leave the judgement to the rule functions.
 */
#include "TipoColtura.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "CFP.h"
#include "DBData.h"
#include "LandWindowsData.h"
#include "RegistryEdit.h"
#include "Messages.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "ui_TipoColtura.h"

using namespace reg;
using plat::DbError;
using plat::DbQuery;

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

  // The combos for layout, object kinds and area basis and the two switches are not in this list:
  // their handlers write the same fields by hand. A field renamed here must be renamed in those
  // handlers too.
  BindEdits(q_, {{eDescrizione, "NOME"}, {eSesto, "HA_SESTO_IMP"}, {eTipoImpianto, "TIPO_IMPIANTO"},
                 {eDistPiante, "DISTANZA_PIANTE"}, {eDistFilari, "DISTANZA_FILARI"}, {eNPiante, "N_PIANTE_HA"},
                 {eDesc[0], "DESCRIZIONE1"}, {eDesc[1], "DESCRIZIONE2"}, {eDesc[2], "DESCRIZIONE3"},
                 {eDist[0], "DISTANZA1"}, {eDist[1], "DISTANZA2"}, {eDist[2], "DISTANZA3"},
                 {eNDesc[0], "N_DESC1"}, {eNDesc[1], "N_DESC2"}, {eNDesc[2], "N_DESC3"},
                 {eTipoSuperficie, "SUPERFICIE_CAT_VIT_NO"}, {eTratta, "TRATTAMENTI"}});
  // The list shows DESCRIZIONE but the record receives the ID of the chosen row, in
  // ID_TIPO_COLTURA_COMUNE.
  cbTipoColturaCOM->setKeyField("ID");
  cbTipoColturaCOM->setListField("DESCRIZIONE");
  cbTipoColturaCOM->setListSource(&MDBData->Q("SQLTipoColturaCOM"));
  cbTipoColturaCOM->setDataSource(&q_);
  cbTipoColturaCOM->setDataField("ID_TIPO_COLTURA_COMUNE");

  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  connect(tsSesto, &plat::ToggleSwitch::clicked, this, &TfrmTipoColtura::tsSestoClick);
  connect(tsTratta, &plat::ToggleSwitch::clicked, this, &TfrmTipoColtura::tsTrattaClick);
  // activated is emitted for a choice made by the user, not for setCurrentIndex, so UpdateControls
  // can move the combos without running these handlers again.
  connect(cbTipoImpianto, &QComboBox::activated, this, &TfrmTipoColtura::cbTipoImpiantoSelect);
  connect(cbTipoSuperficie, &QComboBox::activated, this, &TfrmTipoColtura::cbTipoSuperficieSelect);
  for (int k = 0; k < 3; ++k) {
    // The arrays count from 0 and the database fields from 1, hence k + 1.
    connect(cbDesc[k], &QComboBox::activated, this, [this, k] { cbDescSelect(k + 1); });
    plat::DbEdit* e = eDist[k];
    // editingFinished comes on Return or when the focus leaves, so the counts are not recomputed
    // at each keystroke. e is captured by value because it goes out of scope with the loop pass.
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

// Defined here because the unique_ptr can delete Ui::TfrmTipoColtura only where that type is
// complete; the header merely declares it.
TfrmTipoColtura::~TfrmTipoColtura() = default;

// 0 stands for "no usable ID": data set closed or empty, ID null or negative. Callers test for a
// value above 0 before touching the gallery picture.
int TfrmTipoColtura::StoredId() {
  if (!q_.Active() || q_.IsEmpty()) return 0;
  const QVariant id = q_.FieldByName("ID").value();
  return id.isNull() ? 0 : std::max(0, id.toInt());
}

namespace {
// The combo follows its field: the item equal to the text, else the empty
// item, else no choice.
void showChoice(QComboBox* cb, const QString& value) {
  // findText gives -1 when nothing matches; if the empty item is missing as well, that -1 reaches
  // setCurrentIndex and clears the choice.
  int i = cb->findText(value);
  if (i < 0) i = cb->findText(QString());
  const QSignalBlocker block(cb);
  cb->setCurrentIndex(i);
}
}  // namespace

// The order matters: the lookup list is opened and the defaults of a new record are written before
// the controls are filled from the fields.
void TfrmTipoColtura::FormShow() {
  Guard([&] {
    DbQuery& com = MDBData->Q("SQLTipoColturaCOM");
    // The query belongs to MDBData, not to this window, so one that is already open is used as it
    // is.
    if (!com.Active()) CustomOpenQuery(com);
  });
  // The picture's name is built from the ID, so there is nothing to attach it to until the record
  // has one.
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
  const bool on = LayoutOn(q_);
  const QString layout = FieldText(q_, "TIPO_IMPIANTO");
  showChoice(cbTipoImpianto, layout);
  for (int k = 0; k < 3; ++k) showChoice(cbDesc[k], FieldText(q_, "DESCRIZIONE" + QString::number(k + 1)));
  {
    // Positions set from the record must not pass for clicks of the user, so the signals of both
    // switches are held until the end of the block.
    const QSignalBlocker b1(tsSesto), b2(tsTratta);
    tsSesto->setOn(on);
    // "TRUE" in any case and "1" both show as on; an empty field shows as off, whereas an empty
    // HA_SESTO_IMP counts as on in LayoutOn.
    tsTratta->setOn(FieldText(q_, "TRATTAMENTI").toUpper() == "TRUE" || FieldText(q_, "TRATTAMENTI") == "1");
  }
  tsSesto->setText(on ? "SI" : "NO");
  tsTratta->setText(tsTratta->isOn() ? "SI" : "NO");

  const bool spacings = on && layout != "NO SESTO";
  cbTipoImpianto->setEnabled(on);
  eDistPiante->setEnabled(spacings);
  sbDistPiante->setEnabled(spacings);
  // In a square layout the row spacing is a copy of the plant spacing, so only the latter can be
  // edited.
  eDistFilari->setEnabled(spacings && layout != "QUADRO");
  sbFilari->setEnabled(spacings && layout != "QUADRO");
  for (int k = 0; k < 3; ++k) {
    gbDesc[k]->setVisible(on);
    // Read from the combo, so the showChoice calls above must come first. A kind that is not in
    // the list shows as no choice and leaves its spacing disabled.
    const bool chosen = !cbDesc[k]->currentText().isEmpty();
    eDist[k]->setEnabled(chosen);
    sb[k]->setEnabled(chosen);
  }
}

void TfrmTipoColtura::tsSestoClick() {
  Guard([&] {
    // The switch has already moved when this runs; if editing is refused, UpdateControls puts it
    // back to the stored state.
    if (!StartEditing()) {
      UpdateControls();
      return;
    }
    if (tsSesto->isOn()) {
      SetField(q_, "HA_SESTO_IMP", "TRUE");
      // "NO SESTO" contradicts a layout: the user chooses one again.
      if (FieldText(q_, "TIPO_IMPIANTO") == "NO SESTO") SetField(q_, "TIPO_IMPIANTO", QVariant());
      // After ClearLayout the spacings are empty, so this writes no counts until both have been
      // entered again.
      ApplyLayoutCounts(q_);
    } else {
      ClearLayout(q_);
    }
  });
  UpdateControls();
}

void TfrmTipoColtura::cbTipoImpiantoSelect() {
  Guard([&] {
    // This return leaves only the lambda: UpdateControls below still runs and restores the combo.
    if (!StartEditing()) return;
    const QString layout = cbTipoImpianto->currentText();
    SetField(q_, "TIPO_IMPIANTO", TextOrNull(layout));
    // Copied before the count, which must see the square grid: with plants at 110 cm the rows also
    // become 110, giving 100,000,000 / 12,100, that is 8264 plants.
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
    // The count is emptied here and not left to ApplyLayoutCounts, which writes nothing while a
    // plant or row spacing is missing.
    if (kind.isEmpty()) {
      SetField(q_, "DISTANZA" + n, QVariant());
      SetField(q_, "N_DESC" + n, QVariant());
    }
    // The other kinds are recounted too, since the counts of kinds 2 and 3 depend on the kinds
    // before them.
    ApplyLayoutCounts(q_);
  });
  UpdateControls();
}

// The area basis enters neither the counts nor the enabled states, so nothing is recomputed or
// redrawn.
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

// Serves typed and stepped values alike. The counts come from the fields of q_, not from the text
// of the edit, so the new value must be in its field by now.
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
  // Called after the step so that the counts use the stepped value.
  DistanceChanged(edit);
}

// Stores the chosen file as "TC_" plus the ID, for example TC_42, and reloads it at once. No field
// of q_ is written, so the picture is not among the pending changes of the record.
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
  // The two combo states are passed separately because CropTypeRecord carries only field values.
  return MissingCropTypeInfo(ReadCropType(q_), cbTipoColturaCOM->currentIndex() >= 0,
                             !cbTipoSuperficie->currentText().isEmpty());
}

QString TfrmTipoColtura::InvalidValues() {
  const CropTypeRecord r = ReadCropType(q_);
  int same = 0;
  // A name wider than its column matches none: the rule reports its length.
  if (!r.nome.isEmpty() && FitsColumn("TIPO_COLTURA", "NOME", r.nome)) {
    const QVariant id = q_.FieldByName("ID").value();
    // The record's own ID is passed so that it does not count as its own duplicate; -1 stands for
    // a record that has no ID yet.
    same = SameCropTypeNames(r.nome, id.isNull() ? -1 : id.toInt());
  }
  return InvalidCropTypeValues(r, same);
}
