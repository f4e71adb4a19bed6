/*
 * Edits one row of SQLVarietaColt through three combos that depend on one another: a crop type
 * refills the varieties, a variety refills the clones, and each choice first clears what hangs on
 * it. The combos only offer items; a choice is written at once to the row's fields, which the
 * bound edits show. FormShow runs the same chain from the stored values, then sets the selections
 * back by exact text. commonCrop_ carries the reference crop from the crop type's handler to the
 * variety's. The close checks read the row, not the widgets.
 */
#include "Coltura.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

#include "CFP.h"
#include "DBData.h"
#include "LandWindowsData.h"
#include "RegistryEdit.h"
#include "Messages.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "ui_Coltura.h"

using namespace reg;
using plat::DbError;
using plat::DbQuery;

namespace {

// The limits handed to TooLongLine: the first serves both the variety and the clone, the second
// the national code.
constexpr int kNomeMax = 128;
constexpr int kCodiceMax = 8;

// A negative index means that the query has no such column; the handlers ask before they write
// CODICE_NAZIONALE.
bool hasField(DbQuery& q, const QString& field) { return q.fieldIndex(field) >= 0; }

}  // namespace

// ---------------------------------------------------------------- rules

VarietyRecord ReadVariety(DbQuery& q) {
  VarietyRecord r;
  r.hasAccount = !q.FieldByName("ACCOUNT").isNull();
  const QVariant tc = q.FieldByName("TIPO_COLTURA").value();
  // A null crop type and a stored 0 both count as none chosen.
  r.tipoColtura = tc.isNull() ? 0 : tc.toInt();
  r.nome = FieldText(q, "NOME_VARIETA");
  r.clone = FieldText(q, "NOME_CLONE");
  r.codiceNazionale = FieldText(q, "CODICE_NAZIONALE");
  return r;
}

// Clone and national code are optional and give no line. A row without account and name gives "-
// Account\r\n- Varietà Coltura\r\n".
QString MissingVarietyInfo(const VarietyRecord& r) {
  QString s;
  if (!r.hasAccount) s += "- Account\r\n";
  if (r.tipoColtura == 0) s += "- Tipo Coltura\r\n";
  if (r.nome.isEmpty()) s += "- Varietà Coltura\r\n";
  return s;
}

namespace {
// Shared by VarietyTextsFit and InvalidVarietyValues, so that the lookup and the message agree on
// what is too long.
QString tooLongLines(const VarietyRecord& r) {
  return TooLongLine(r.nome, kNomeMax, "Varietà Coltura") + TooLongLine(r.clone, kNomeMax, "Clone") +
         TooLongLine(r.codiceNazionale, kCodiceMax, "Codice Nazionale");
}
}  // namespace

bool VarietyTextsFit(const VarietyRecord& r) { return tooLongLines(r).isEmpty(); }

QString InvalidVarietyValues(const VarietyRecord& r, int sameCount) {
  QString s = tooLongLines(r);
  // The duplicate is reported only when every text fits. Name "Merlot", clone "181" and a count of
  // 1 give the quoted text "Merlot 181"; without a clone it is just "Merlot".
  if (s.isEmpty() && !r.nome.isEmpty() && r.tipoColtura != 0 && sameCount > 0)
    s += "- Varietà Coltura: \"" + r.nome + (r.clone.isEmpty() ? QString() : " " + r.clone) +
         "\" è già presente nel Tipo Coltura\r\n";
  return s;
}

// ---------------------------------------------------------------- the editor

TfrmColtura::TfrmColtura(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLVarietaColt")), q_(*record()), ui(new Ui::TfrmColtura) {
  ui->setupUi(this);
  setCloseRules({.checkUnchanged = true, .closeButtonConfirms = true});
  cbTipoColtura = ui->cbTipoColtura, eTipoColturaID = ui->eTipoColturaID;
  cbVarietaColtura = ui->cbVarietaColtura, eVarietaColtura = ui->eVarietaColtura;
  eCodNazionale = ui->eCodNazionale, cbClone = ui->cbClone, eClone = ui->eClone;
  eAccountColtura = ui->eAccountColtura, Button2 = ui->Button2, Button1 = ui->Button1;
  // Variety, code and clone come from the common list only (read-only in the layout).
  BindEdits(q_, {{eTipoColturaID, "TIPO_COLTURA"}, {eVarietaColtura, "NOME_VARIETA"},
                 {eCodNazionale, "CODICE_NAZIONALE"}, {eClone, "NOME_CLONE"}, {eAccountColtura, "ACCOUNT"}});

  connect(cbTipoColtura, &QComboBox::activated, this, &TfrmColtura::cbTipoColturaSelect);
  connect(cbVarietaColtura, &QComboBox::activated, this, &TfrmColtura::cbVarietaColturaSelect);
  connect(cbClone, &QComboBox::activated, this, &TfrmColtura::cbCloneSelect);
  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmColtura::~TfrmColtura() = default;

// commonCrop is an id of the common lists (TC_COMUNE), not the account's TIPO_COLTURA;
// CommonCropOf turns the second into the first.
void TfrmColtura::FillVarieties(int commonCrop) {
  Fill_CB_CLB_3Fields(nullptr, cbVarietaColtura, "VARIETA_COLTURA", "CODICE_VARIETA", "NOME_VARIETA", "",
                      CommonCropVarietiesWhere(), "", "COMUNE", {{"TC_COMUNE", commonCrop}});
}

// The name is matched anywhere in NOME_VARIETA: "Pinot" also brings the clones listed under "Pinot
// Nero".
void TfrmColtura::FillClones(const QString& varietyName) {
  Fill_CB_CLB_3Fields(nullptr, cbClone, "VARIETA_COLTURA", "NOME_CLONE", "", "", "NOME_VARIETA LIKE :NOME_VARIETA",
                      "", "COMUNE", {{"NOME_VARIETA", "%" + varietyName + "%"}});
}

void TfrmColtura::ShowCurrentChoices() {
  const QString nome = FieldText(q_, "NOME_VARIETA");
  int v = -1;
  // Stops at the first exact match. With an empty name or no match v stays -1, which leaves the
  // combo without a selection.
  for (int i = 0; i < cbVarietaColtura->count() && v < 0; ++i)
    if (!nome.isEmpty() && ItemName(cbVarietaColtura->itemText(i)) == nome) v = i;
  const QString clone = FieldText(q_, "NOME_CLONE");
  int c = -1;
  for (int i = 0; i < cbClone->count() && c < 0; ++i)
    if (cbClone->itemText(i).trimmed() == clone) c = i;
  const QSignalBlocker b1(cbVarietaColtura), b2(cbClone);
  cbVarietaColtura->setCurrentIndex(v);
  cbClone->setCurrentIndex(c);
}

void TfrmColtura::FormShow() {
  Guard([&] {
    FillCB3Fields(cbTipoColtura, "TIPO_COLTURA", "ID", "NOME", "", "", "");
    DbQuery& com = MDBData->Q("SQLVarietaColCOM");
    if (!com.Active()) CustomOpenQuery(com);
  });
  Guard([&] {
    const QVariant tc = q_.FieldByName("TIPO_COLTURA").value();
    // A row without a crop type, such as a new one, has no reference crop yet, so varieties and
    // clones are not filled until one is chosen.
    if (!tc.isNull()) {
      SelectItemById(cbTipoColtura, tc.toInt());
      commonCrop_ = CommonCropOf(tc.toInt());
      FillVarieties(commonCrop_);
      const QString nome = FieldText(q_, "NOME_VARIETA");
      if (!nome.isEmpty()) FillClones(nome);
    }
  });
  DBEdit_TO_ALL(this);
  // The companions pick the last item containing the text; the exact one is wanted.
  ShowCurrentChoices();
}

void TfrmColtura::cbTipoColturaSelect() {
  Guard([&] {
    if (!StartEditing()) return;
    {
      const QSignalBlocker b1(cbVarietaColtura), b2(cbClone);
      cbVarietaColtura->clear();
      cbClone->clear();
    }
    // Both belong to the former crop type. Picking the same type again clears them too, as
    // activated fires even when the index does not change.
    SetField(q_, "NOME_VARIETA", QVariant());
    SetField(q_, "NOME_CLONE", QVariant());
    // A code without its variety would name another one.
    if (hasField(q_, "CODICE_NAZIONALE")) SetField(q_, "CODICE_NAZIONALE", QVariant());
    const int id = ItemId(cbTipoColtura->currentText());
    if (id > 0) {
      // Kept for cbVarietaColturaSelect, which looks up the national code by this crop and the
      // variety's name.
      commonCrop_ = CommonCropOf(id);
      FillVarieties(commonCrop_);
      SetField(q_, "TIPO_COLTURA", id);
    } else {
      commonCrop_ = 0;
      SetField(q_, "TIPO_COLTURA", QVariant());
    }
  });
}

void TfrmColtura::cbVarietaColturaSelect() {
  Guard([&] {
    if (!StartEditing()) return;
    {
      const QSignalBlocker b(cbClone);
      cbClone->clear();
    }
    // A clone is tied to its variety, so it goes before the new name is known.
    SetField(q_, "NOME_CLONE", QVariant());
    const QString item = cbVarietaColtura->currentIndex() >= 0 ? cbVarietaColtura->currentText() : QString();
    const QString nome = ItemName(item);
    if (!nome.isEmpty()) {
      FillClones(nome);
      SetField(q_, "NOME_VARIETA", nome);
      // The code as the common list writes it, not as the item pads it.
      if (hasField(q_, "CODICE_NAZIONALE"))
        SetField(q_, "CODICE_NAZIONALE", TextOrNull(NationalCodeOf(commonCrop_, nome)));
    } else {
      SetField(q_, "NOME_VARIETA", QVariant());
      if (hasField(q_, "CODICE_NAZIONALE")) SetField(q_, "CODICE_NAZIONALE", QVariant());
    }
  });
}

void TfrmColtura::cbCloneSelect() {
  Guard([&] {
    if (!StartEditing()) return;
    // Trimmed, the form in which ShowCurrentChoices compares the items when the row is opened
    // again.
    SetField(q_, "NOME_CLONE", TextOrNull(cbClone->currentText().trimmed()));
  });
}

QString TfrmColtura::MissingInfo() { return MissingVarietyInfo(ReadVariety(q_)); }

QString TfrmColtura::InvalidValues() {
  const VarietyRecord r = ReadVariety(q_);
  int same = 0;
  // Without a crop type and a name there is nothing to compare, and a text that is too long is
  // reported by itself; in these cases the count stays 0.
  if (VarietyTextsFit(r) && !r.nome.isEmpty() && r.tipoColtura != 0) {
    const QVariant id = q_.FieldByName("ID").value();
    // The row's own id goes along so that it is not counted as its own duplicate; a row that has
    // none yet passes -1.
    same = SameVarieties(r.tipoColtura, r.nome, r.clone, id.isNull() ? -1 : id.toInt());
  }
  return InvalidVarietyValues(r, same);
}
