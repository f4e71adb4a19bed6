/*
 * Lets the user edit one work type on the current row of a shared query. FormShow prepares the
 * record and the row length; from then on the switches and combos write their fields into the
 * record, and a dependent type is hidden and emptied when it is no longer asked for. Speed, hours
 * per hectare and row length are tied together by calcolaVelOre: new hours give a new speed, a new
 * speed or row length gives new hours. The row length is held in LungFilari and not in the record,
 * while the time on screen follows the query's signals through showOre.
 */
#include "TipoLavo.h"

#include <QTime>

#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "Messages.h"
#include "RegistriesData.h"
#include "RegistryEdit.h"
#include "ScreenFit.h"
#include "VCLEdit.h"
#include "ui_TipoLavo.h"

using plat::DbError;
using plat::DbQuery;
using namespace reg;

namespace {

// A text that does not read as "hh:mm", such as an empty one or "24:00", gives an invalid QTime,
// so calcolaVelOre tests for the empty text before it comes here.
QTime timeOf(const QString& hhmm) { return QTime::fromString(hhmm, "hh:mm"); }

}  // namespace

// ---------------------------------------------------------------- the editor

TfrmTipoLavo::TfrmTipoLavo(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLTipoLavo")), ui(new Ui::TfrmTipoLavo), q_(*record()) {
  // The widgets exist only after this call; the public pointers below are taken from ui and would
  // be garbage if they were copied earlier.
  ui->setupUi(this);
  setWindowState(FormSize);
  eDescrizione = ui->eDescrizione, cbTipoLavo = ui->cbTipoLavo, eTipoLavo = ui->eTipoLavo;
  tsRichTrattrice = ui->tsRichTrattrice, eRichTrattrice = ui->eRichTrattrice;
  tsRichAttrezzatura = ui->tsRichAttrezzatura, eRichAttrezzatura = ui->eRichAttrezzatura;
  lbTipoAttrezza = ui->lbTipoAttrezza, cbTipoAttrezza = ui->cbTipoAttrezza, eTipoAttrezza = ui->eTipoAttrezza;
  plat::KeepPlaces({ui->lbTipoAttrezza, ui->cbTipoAttrezza, ui->lbTipoProd, ui->cbTipoProd});
  tsRichProd = ui->tsRichProd, eRichProd = ui->eRichProd;
  lbTipoProd = ui->lbTipoProd, cbTipoProd = ui->cbTipoProd, eTipoProd = ui->eTipoProd;
  tsRaccolta = ui->tsRaccolta, eRaccolta = ui->eRaccolta, tsRegistro = ui->tsRegistro, eRegistro = ui->eRegistro;
  cbIva = ui->cbIva, eIva = ui->eIva;
  dbCosto = ui->dbCosto, SpinCosto = ui->SpinCosto, dbPrezzoOra = ui->dbPrezzoOra, SpinPrezzoOra = ui->SpinPrezzoOra;
  dbPrezzoHA = ui->dbPrezzoHA, SpinPrezzoHA = ui->SpinPrezzoHA, dbVelo = ui->dbVelo, SpinVelo = ui->SpinVelo;
  dbOre = ui->dbOre, SpinOre = ui->SpinOre, eLunghezzaFilari = ui->eLunghezzaFilari, SpinFilari = ui->SpinFilari;
  btConferma = ui->btConferma, btAnnulla = ui->btAnnulla;

  // The time and the row length are left out on purpose of layout: ORE_HA is shown as "hh:mm" by
  // showOre, and the row length has no field of its own in the record.
  BindEdits(q_, {{eDescrizione, "NOME"}, {eTipoLavo, "TIPO_LAVORAZIONE"}, {eRichTrattrice, "SOGG_A_TRATTRICE"},
                 {eRichAttrezzatura, "RICH_ATTREZZA"}, {eTipoAttrezza, "TIPO_ATTREZZATURA"},
                 {eRichProd, "RICH_PRODOTTO"}, {eTipoProd, "TIPO_PRODOTTO"}, {eRaccolta, "RICH_INS_QTA"},
                 {eRegistro, "REGISTRO_LAVO"}, {eIva, "ALIVA"}, {dbCosto, "COSTO_HA_STIMATO"},
                 {dbPrezzoOra, "PREZZO_ORA"}, {dbPrezzoHA, "PREZZO_HA"}, {dbVelo, "VELO_HA_STIMATA"}});
  cbTipoAttrezza->addItems(TipiAttrezzatura());
  // Filling an empty combo selects its first item, so the selection is taken away again until
  // FormShow looks up the record's type.
  cbTipoAttrezza->setCurrentIndex(-1);
  ForceUpperCase(eDescrizione);
  InstallDigitKeyFilter(eLunghezzaFilari);

  connect(btConferma, &QPushButton::clicked, this, &QDialog::accept);
  connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
  // The combos are connected through activated, which Qt sends for a choice of the user and not
  // for setCurrentIndex. Showing a record in them therefore does not write it back.
  connect(cbTipoLavo, &QComboBox::activated, this, &TfrmTipoLavo::cbTipoLavoSelect);
  connect(tsRichTrattrice, &plat::ToggleSwitch::clicked, this, &TfrmTipoLavo::tsRichTrattriceClick);
  connect(tsRichAttrezzatura, &plat::ToggleSwitch::clicked, this, &TfrmTipoLavo::tsRichAttrezzaturaClick);
  connect(tsRichProd, &plat::ToggleSwitch::clicked, this, &TfrmTipoLavo::tsRichProdClick);
  connect(tsRaccolta, &plat::ToggleSwitch::clicked, this, &TfrmTipoLavo::tsRaccoltaClick);
  connect(tsRegistro, &plat::ToggleSwitch::clicked, this, &TfrmTipoLavo::tsRegistroClick);
  connect(cbIva, &QComboBox::activated, this, &TfrmTipoLavo::cbIvaSelect);
  connect(cbTipoAttrezza, &QComboBox::activated, this, &TfrmTipoLavo::cbTipoAttrezzaSelect);
  connect(cbTipoProd, &QComboBox::activated, this, &TfrmTipoLavo::cbTipoProdSelect);
  connect(eLunghezzaFilari, &QLineEdit::editingFinished, this, &TfrmTipoLavo::eLunghezzaFilariExit);
  // A speed typed by hand counts once the edit is left with a valid number.
  connect(dbVelo, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also comes when the focus merely passes through. Without the modified flag,
    // tabbing over the speed would recompute the hours of an untouched record.
    if (!dbVelo->isModified()) return;
    dbVelo->setModified(false);
    bool ok = false;
    // The converted value is not used, just whether the text is a number: calcolaVelOre takes the
    // speed from the record.
    plat::FieldValueFromText(dbVelo->text(), QMetaType::Double, &ok);
    if (ok && q_.modified()) calcolaVelOre(dbVelo->objectName());
  });
  // These three amounts stand alone, so they step straight in the record. Speed, hours and row
  // length have their own methods below because each step must also recompute a partner.
  for (auto [sb, edit] : {std::pair{SpinCosto, dbCosto}, std::pair{SpinPrezzoOra, dbPrezzoOra},
                          std::pair{SpinPrezzoHA, dbPrezzoHA}}) {
    connect(sb, &plat::SpinButton::upClick, this, [this, edit] { SpinB_UP(edit, q_, 0.5); });
    connect(sb, &plat::SpinButton::downClick, this, [this, edit] { SpinB_DOWN(edit, q_, 0.5); });
  }
  connect(SpinVelo, &plat::SpinButton::upClick, this, [this] { spinVelo(true); });
  connect(SpinVelo, &plat::SpinButton::downClick, this, [this] { spinVelo(false); });
  connect(SpinOre, &plat::SpinButton::upClick, this, [this] { spinOre(true); });
  connect(SpinOre, &plat::SpinButton::downClick, this, [this] { spinOre(false); });
  connect(SpinFilari, &plat::SpinButton::upClick, this, [this] { spinFilari(true); });
  connect(SpinFilari, &plat::SpinButton::downClick, this, [this] { spinFilari(false); });
  // The hours edit shows hours and minutes of the record, whatever changed them.
  connect(&q_, &DbQuery::fieldChanged, this, &TfrmTipoLavo::showOre);
  connect(&q_, &DbQuery::currentChanged, this, &TfrmTipoLavo::showOre);
  connect(&q_, &DbQuery::dataReset, this, &TfrmTipoLavo::showOre);
  connect(&q_, &DbQuery::rowChanged, this, &TfrmTipoLavo::showOre);
  connect(&q_, &DbQuery::stateChanged, this, &TfrmTipoLavo::showOre);
}

// Defined here and not in the header, where Ui::TfrmTipoLavo is only declared: unique_ptr needs
// the complete type to delete it.
TfrmTipoLavo::~TfrmTipoLavo() = default;

// A record already in insert or change starts from the usual row length; one that is just being
// looked at gets the length its stored speed and hours imply. Both then set the visibility of the
// dependent types from the flags in the record.
void TfrmTipoLavo::FormShow() {
  if (q_.modified()) {
    // The defaults are a new work type's: a stored row opened for change
    // keeps what it holds (a NULL flag is off), so that confirming it
    // untouched writes it back as it was.
    if (q_.state() == DbQuery::dsInsert) {
      // Fills a field only while it is blank, so values put into the new row before the editor
      // opened survive.
      auto setIfBlank = [&](const char* f, const QVariant& v) {
        if (FieldBlank(q_, f)) q_.FieldByName(f).setValue(v);
      };
      setIfBlank("RICH_PRODOTTO", "FALSE");
      setIfBlank("SOGG_A_TRATTRICE", "TRUE");
      setIfBlank("RICH_ATTREZZA", "TRUE");
      setIfBlank("RICH_INS_QTA", "FALSE");
      for (const char* f : {"COSTO_HA_STIMATO", "PREZZO_ORA", "PREZZO_HA"}) setIfBlank(f, 10.0);
      setIfBlank("ALIVA", 10.0);
    }
    if (eLunghezzaFilari->text().isEmpty()) {
      eLunghezzaFilari->setText("3100");
      LungFilari = 3100;
    }
  } else if (!q_.IsEmpty()) {
    const TipoLavoRecord r = ReadTipoLavo(q_);
    const double speed = r.velocita.value_or(0), hours = TipoLavoHours(r.oreHA);
    // Inverse of the rule in calcolaVelOre: "01:33" is 1.55 hours, and at 2 km/h that makes 1.55 *
    // 2 * 1000 = 3100 metres. With no speed or no hours there is nothing to derive and 3070 is
    // taken.
    LungFilari = speed > 0 && hours > 0 ? TipoLavoRowLength(hours, speed) : 3070;
    eLunghezzaFilari->setText(QString::number(LungFilari, 'f', 0));
  }
  if (!q_.IsEmpty()) {
    const TipoLavoRecord r = ReadTipoLavo(q_);
    showAttrezza(r.richAttrezza);
    showProd(r.richProdotto);
  }
  DBEdit_TO_ALL(this);
  // "TRINCIA" is part of three other names: the companion picks the exact one.
  const int exact = cbTipoAttrezza->findText(eTipoAttrezza->text(), Qt::MatchFixedString);
  if (!eTipoAttrezza->text().isEmpty() && exact >= 0) cbTipoAttrezza->setCurrentIndex(exact);
  // The row may have become current before the constructor connected the signals, so the time is
  // shown once by hand.
  showOre();
}

// The flags are stored as the texts TRUE and FALSE. This changes the record alone; a caller that
// was not started by the switch itself must also call setOn.
void TfrmTipoLavo::setFlag(const QString& field, bool on) { q_.FieldByName(field).setValue(on ? "TRUE" : "FALSE"); }

// The record must already be in insert or change, which the callers see to before they come here.
void TfrmTipoLavo::clearType(const char* field, QComboBox* cb) {
  q_.FieldByName(field).clear();
  cb->setCurrentIndex(-1);
}

void TfrmTipoLavo::showAttrezza(bool on) {
  lbTipoAttrezza->setVisible(on);
  cbTipoAttrezza->setVisible(on);
}

void TfrmTipoLavo::showProd(bool on) {
  lbTipoProd->setVisible(on);
  cbTipoProd->setVisible(on);
}

void TfrmTipoLavo::showOre() {
  // The signals also arrive while the query is closed, empty or open without the ORE_HA column,
  // and reading the record would then have no field to read. In those cases the edit is simply
  // emptied.
  const QString t =
      q_.Active() && !q_.IsEmpty() && q_.fieldIndex("ORE_HA") >= 0 ? ReadTipoLavo(q_).oreHA : QString();
  // Several signals can follow a single change; the text is set only when it differs.
  if (dbOre->text() != t) dbOre->setText(t);
}

void TfrmTipoLavo::cbTipoLavoSelect(int index) {
  const QString choice = index >= 0 ? cbTipoLavo->itemText(index) : QString();
  Guard([&] {
    // A new row gets its CODICE from the first three letters of the choice, "MECCANICA" giving
    // "MEC", and choosing again while inserting asks for another code. A stored row keeps its code
    // and only has to enter change.
    if (q_.state() == DbQuery::dsInsert && !choice.isEmpty())
      q_.FieldByName("CODICE").setValue(GetCodice("TIPOLAVO", choice.left(3), "CODICE"));
    else if (!StartEditing())
      return;
    // Work by hand or of a general kind needs neither tractor nor equipment, so both flags go off
    // and the equipment type is emptied. "MECCANICA" sets both on and leaves the type to be
    // chosen; other choices leave the flags as they are.
    if (choice == "MANUALE" || choice == "GENERICA") {
      setFlag("SOGG_A_TRATTRICE", false);
      setFlag("RICH_ATTREZZA", false);
      tsRichTrattrice->setOn(false);
      tsRichAttrezzatura->setOn(false);
      clearType("TIPO_ATTREZZATURA", cbTipoAttrezza);
      showAttrezza(false);
    } else if (choice == "MECCANICA") {
      setFlag("SOGG_A_TRATTRICE", true);
      setFlag("RICH_ATTREZZA", true);
      tsRichTrattrice->setOn(true);
      tsRichAttrezzatura->setOn(true);
      showAttrezza(true);
    }
    q_.FieldByName("TIPO_LAVORAZIONE").setValue(TextOrNull(choice));
  });
}

void TfrmTipoLavo::tsRichTrattriceClick() {
  if (!StartEditing()) return;
  setFlag("SOGG_A_TRATTRICE", tsRichTrattrice->isOn());
  // Read after setFlag, so the test sees the switch's new value. When the equipment combo is
  // hidden its type is emptied too, and no unseen value stays in the record.
  const TipoLavoRecord r = ReadTipoLavo(q_);
  if (!r.tipoLavorazione.isEmpty() && !r.soggATrattrice.isEmpty() && r.richAttrezza) {
    showAttrezza(true);
  } else {
    showAttrezza(false);
    clearType("TIPO_ATTREZZATURA", cbTipoAttrezza);
  }
}

void TfrmTipoLavo::tsRichAttrezzaturaClick() {
  if (!StartEditing()) return;
  const bool on = tsRichAttrezzatura->isOn();
  setFlag("RICH_ATTREZZA", on);
  // TipoLavoMissing asks for an equipment type only while the flag is on; emptying it here keeps
  // flag and type in step.
  if (!on) clearType("TIPO_ATTREZZATURA", cbTipoAttrezza);
  showAttrezza(on);
}

void TfrmTipoLavo::tsRichProdClick() {
  if (!StartEditing()) return;
  const bool on = tsRichProd->isOn();
  setFlag("RICH_PRODOTTO", on);
  if (!on) clearType("TIPO_PRODOTTO", cbTipoProd);
  showProd(on);
}

void TfrmTipoLavo::tsRaccoltaClick() {
  if (StartEditing()) setFlag("RICH_INS_QTA", tsRaccolta->isOn());
}

void TfrmTipoLavo::tsRegistroClick() {
  if (StartEditing()) setFlag("REGISTRO_LAVO", tsRegistro->isOn());
}

void TfrmTipoLavo::cbIvaSelect(int index) {
  if (index < 0 || !StartEditing()) return;
  // The rate is the item's own text read as a number, so the items of this combo must be bare
  // figures without a percent sign.
  q_.FieldByName("ALIVA").setValue(cbIva->itemText(index).toDouble());
}

void TfrmTipoLavo::cbTipoAttrezzaSelect(int index) {
  if (!StartEditing()) return;
  q_.FieldByName("TIPO_ATTREZZATURA").setValue(TextOrNull(index >= 0 ? cbTipoAttrezza->itemText(index) : QString()));
}

void TfrmTipoLavo::cbTipoProdSelect(int index) {
  if (!StartEditing()) return;
  q_.FieldByName("TIPO_PRODOTTO").setValue(TextOrNull(index >= 0 ? cbTipoProd->itemText(index) : QString()));
}

// The branch is chosen by a case-sensitive search in the object name: "Ore" for the hours, "Velo"
// or "Filari" for speed and row length. Renaming one of these controls in the form can silently
// stop the calculation, since a name without a match does nothing.
void TfrmTipoLavo::calcolaVelOre(const QString& sender) {
  if (!q_.Active() || q_.IsEmpty()) return;
  Guard([&] {
    if (sender.contains("Ore")) {
      if (!StartEditing()) return;
      const double hours = TipoLavoHours(ReadTipoLavo(q_).oreHA);
      // With 3100 metres and 1.55 hours this stores 2 km/h; with no hours it stores 0.
      q_.FieldByName("VELO_HA_STIMATA").setValue(TipoLavoSpeed(LungFilari, hours));
    } else if (sender.contains("Velo") || sender.contains("Filari")) {
      if (!StartEditing()) return;
      const QString t = TipoLavoTime(LungFilari, ReadTipoLavo(q_).velocita.value_or(0));
      // An empty result means a day or more, as with 3100 metres at 0.1 km/h, which is 31 hours.
      // The old time is removed so that it does not stand beside a speed it no longer fits, and
      // TipoLavoMissing then reports it. A missing speed counts as 0 and gives "00:00", not this
      // case.
      if (t.isEmpty()) {
        q_.FieldByName("ORE_HA").clear();
        plat::ShowMessage("Velocità troppo bassa: il Tempo Stimato supera le 24 ore per HA");
      } else {
        q_.FieldByName("ORE_HA").setValue(timeOf(t));
      }
    }
  });
}

void TfrmTipoLavo::spinVelo(bool up) {
  if (!q_.Active() || q_.IsEmpty() || !StartEditing()) return;
  const double v = q_.FieldByName("VELO_HA_STIMATA").asFloat();
  q_.FieldByName("VELO_HA_STIMATA").setValue(StepVelo(v, up));
  calcolaVelOre(SpinVelo->objectName());
}

void TfrmTipoLavo::spinOre(bool up) {
  if (!q_.Active() || q_.IsEmpty() || !StartEditing()) return;
  // The step starts from the stored whole minutes: 0.1 hours is 6 minutes, so "01:33" goes up to
  // "01:39". The new speed follows from that time.
  const double h = StepOre(TipoLavoHours(ReadTipoLavo(q_).oreHA), up);
  q_.FieldByName("ORE_HA").setValue(timeOf(SingleToTimeString(float(h))));
  calcolaVelOre(SpinOre->objectName());
}

void TfrmTipoLavo::spinFilari(bool up) {
  if (up) {
    SpinB_UPEdit(eLunghezzaFilari, 100);
  } else {
    SpinB_DOWNEdit(eLunghezzaFilari, 100);
    // No negative metres of row.
    if (stof(eLunghezzaFilari->text()) < 0) eLunghezzaFilari->clear();
  }
  LungFilari = stof(eLunghezzaFilari->text());
  // The length has just been taken over, so leaving the edit later must not handle it a second
  // time.
  eLunghezzaFilari->setModified(false);
  calcolaVelOre(SpinFilari->objectName());
}

void TfrmTipoLavo::eLunghezzaFilariExit() {
  if (!eLunghezzaFilari->isModified()) return;
  // Cleared before the message below: its window takes the focus, and a second editingFinished
  // would otherwise show it again.
  eLunghezzaFilari->setModified(false);
  const QString t = eLunghezzaFilari->text().trimmed();
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || v <= 0) {
    plat::ShowMessage("'" + eLunghezzaFilari->text() + "' non è un valore valido");
    // Puts back the last accepted length, so edit and LungFilari agree; zero and negative lengths
    // are refused like unreadable text.
    eLunghezzaFilari->setText(QString::number(LungFilari, 'f', 0));
    return;
  }
  LungFilari = v;
  calcolaVelOre(eLunghezzaFilari->objectName());
}

// The check reads the record and not the widgets, so what counts is what would be stored.
QString TfrmTipoLavo::MissingInfo() { return TipoLavoMissing(ReadTipoLavo(q_)); }

// The map gives the field names the wording TipoLavoMissing uses for them, so COSTO_HA_STIMATO
// appears as "Costo Ora" in both messages.
QString TfrmTipoLavo::InvalidValues() {
  static const QHash<QString, QString> labels = {
      {"NOME", "Descrizione"}, {"ALIVA", "Aliquota Iva"}, {"COSTO_HA_STIMATO", "Costo Ora"},
      {"PREZZO_ORA", "Prezzo Ora"}, {"PREZZO_HA", "Prezzo HA"}, {"VELO_HA_STIMATA", "Velocità Stimata"}};
  return InvalidValueLines(q_, labels);
}
