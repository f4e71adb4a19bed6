#include "TipoLavo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTime>
#include <QVBoxLayout>
#include <cmath>

#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "Messages.h"
#include "RegistryEdit.h"
#include "VCLEdit.h"

using plat::DbError;
using plat::DbQuery;
using namespace reg;

// ---------------------------------------------------------------- rules

bool IsFixedTipoLavo(int id) { return (id >= 100 && id <= 123) || (id >= 950 && id <= 952); }

double TipoLavoHours(const QString& hhmm) {
  // In whole minutes, so that "01:33" is exactly 93 / 60 and not a float near it.
  const QString t = hhmm.trimmed();
  if (t.isEmpty()) return 0;
  bool okH = false, okM = false;
  const int h = CsvCol(t, ":", 1).trimmed().toInt(&okH);
  const int m = CsvCol(t, ":", 2).trimmed().toInt(&okM);
  return ((okH ? h : 0) * 60 + (okM ? m : 0)) / 60.0;
}

double TipoLavoRowLength(double hours, double speedKmh) {
  // The product first to its sixth decimal, so that a half reads as a half.
  return RoundHalfEven(RoundHalfAwayFromZero(hours * speedKmh * 1000.0, 6), 0);
}

double TipoLavoSpeed(double rowLength, double hours) {
  if (hours <= 0) return 0;
  return RoundHalfAwayFromZero(rowLength / 1000.0 / hours, 2);
}

QString TipoLavoTime(double rowLength, double speedKmh) {
  if (speedKmh <= 0 || rowLength <= 0) return "00:00";
  const double hours = rowLength / 1000.0 / speedKmh;
  if (std::llround(hours * 60.0) >= 24 * 60) return {};
  return SingleToTimeString(float(hours));
}

double StepVelo(double speed, bool up) {
  if (up) return speed >= 30 ? 30 : RoundHalfAwayFromZero(speed + 0.5, 4);
  return speed <= 0 ? 0 : std::max(0.0, RoundHalfAwayFromZero(speed - 0.5, 4));
}

double StepOre(double hours, bool up) {
  if (up) return hours >= 10 ? 10 : RoundHalfAwayFromZero(hours + 0.1, 4);
  return hours <= 0 ? 0 : std::max(0.0, RoundHalfAwayFromZero(hours - 0.1, 4));
}

namespace {

bool isEmpty(DbQuery& q, const char* field) {
  const QVariant v = q.FieldByName(field).value();
  return v.isNull() || plat::FieldEditText(v).trimmed().isEmpty();
}

bool isTrue(DbQuery& q, const char* field) { return q.FieldByName(field).asString().trimmed().toUpper() == "TRUE"; }

QTime timeOf(const QString& hhmm) { return QTime::fromString(hhmm, "hh:mm"); }

QString hhmmOf(const QVariant& v) {
  if (v.isNull()) return {};
  const QTime t = v.typeId() == QMetaType::QTime ? v.toTime() : QTime::fromString(v.toString(), "hh:mm:ss");
  return t.isValid() ? t.toString("hh:mm") : QString();
}

}  // namespace

QString TipoLavoMissing(DbQuery& q) {
  QString lines;
  auto need = [&](bool missing, const char* line) {
    if (missing) lines += QString::fromUtf8(line) + "\r\n";
  };
  need(isEmpty(q, "NOME"), "- Descrizione");
  need(isEmpty(q, "ALIVA"), "- Aliquota Iva");
  need(isEmpty(q, "TIPO_LAVORAZIONE"), "- Tipo Lavorazione");
  need(isTrue(q, "RICH_ATTREZZA") && isEmpty(q, "TIPO_ATTREZZATURA"), "- Tipo Attrezzatura");
  need(isEmpty(q, "SOGG_A_TRATTRICE"), "- Necessita Trattrice");
  need(isTrue(q, "RICH_PRODOTTO") && isEmpty(q, "TIPO_PRODOTTO"), "- Tipo Prodotto");
  need(isEmpty(q, "ORE_HA"), "- Tempo Stimato");
  need(isEmpty(q, "VELO_HA_STIMATA"), "- Velocità Stimata");
  need(isEmpty(q, "COSTO_HA_STIMATO"), "- Costo Ora");
  need(isEmpty(q, "PREZZO_ORA"), "- Prezzo Ora");
  need(isEmpty(q, "PREZZO_HA"), "- Prezzo HA");
  return lines;
}

bool DeleteTipoLavo(DbQuery& q) {
  if (!q.Active() || q.IsEmpty()) return false;
  const int id = q.FieldByName("ID").asInteger();
  if (IsFixedTipoLavo(id)) {
    plat::ShowMessage("RECORD NON MODIFICABILE");
    return false;
  }
  try {
    if (idBusy(",,LAVORAZIONI,LAVORAZIONI_PROG", ",,TIPOLAVO,TIPOLAVO", QString::number(id))) return false;
  } catch (const DbError& e) {
    plat::ShowMessage("Errore " + e.text());
    return false;
  }
  return DeleteRecordWithFiles(q, "TIPOLAVO", "Il Tipo Lavorazione " + q.FieldByName("NOME").asString());
}

const QStringList& TipiAttrezzatura() {
  static const QStringList items = {
      "",
      "ABBACCHIATORE", "ACCESSORI", "ANDANATORE", "ARATRO", "ATOMIZZATORE", "AUTOMEZZO", "BARRA DISERBO",
      "BOTTE DISERBO", "CARRO MISCELATORE", "CIMATRICE", "CIPPATRICE", "COCLEA", "DECESPUGLIATORE",
      "DEFOGLIATRICE", "ERPICE", "ESCAVATORE", "ESSICCATOIO", "ESTIRPATORE", "FALCIATRICE", "FRANGIZOLLE",
      "FRANTOIO", "FRESATRICE", "GENERICA", "IMPOLVERATRICE", "INTERCEPPO", "IRRIGATORE", "IRRORATRICE",
      "LEGATRICE", "MIETILEGATRICE", "MIETITREBBIATRICE", "MOTOCOLTIVATORE", "MULETTO", "MULINO",
      "RACCOGLI-IMBALLATRICE", "RIMORCHIO AGRICOLO", "ROTOPRESSA", "RULLO COMPATTATORE", "SARCHIATRICE",
      "SCARIFICATORE", "SCAVAPATATE", "SCAVA-RACCOGLIPATATE", "SEMINATRICE", "SGRANATRICE", "SPANDICONCIME",
      "SPANDILETAME", "SPANDIVOLTAFIENO", "SPOLLONATRICE", "TAGLIAERBA", "TRAPIANTATRICE", "TRATTORE",
      "TREBBIATRICE", "TRINCIA", "TRINCIAFORAGGI", "TRINCIASARMENTI", "TRINCIASTOCCHI-SARMENTI", "VANGATRICE",
      "VASCA VENDEMMIA", "VENDEMMIATRICE"};
  return items;
}

// ---------------------------------------------------------------- the editor

namespace {

plat::DbEdit* dbEdit(QWidget* owner, DbQuery& q, const char* name, const char* field, bool hidden = false) {
  auto* e = new plat::DbEdit(owner);
  e->setObjectName(name);
  e->setDataSource(&q);
  e->setDataField(field);
  if (hidden) e->setVisible(false);
  return e;
}

plat::ToggleSwitch* toggle(QWidget* owner, const char* name) {
  auto* t = new plat::ToggleSwitch(owner);
  t->setObjectName(name);
  return t;
}

QComboBox* combo(QWidget* owner, const char* name, const QStringList& items) {
  auto* c = new QComboBox(owner);
  c->setObjectName(name);
  c->addItems(items);
  c->setCurrentIndex(-1);
  return c;
}

plat::SpinButton* spin(QWidget* owner, const char* name) {
  auto* s = new plat::SpinButton(owner);
  s->setObjectName(name);
  return s;
}

QWidget* withSpin(QWidget* owner, QWidget* edit, QWidget* sb) {
  auto* w = new QWidget(owner);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(edit, 1);
  l->addWidget(sb);
  return w;
}

}  // namespace

TfrmTipoLavo::TfrmTipoLavo(QWidget* parent) : QDialog(parent), q_(MDBData->Q("SQLTipoLavo")) {
  setObjectName("frmTipoLavo");
  setWindowTitle("Tipo Lavorazione");
  setWindowState(FormSize);

  eDescrizione = dbEdit(this, q_, "eDescrizione", "NOME");
  ForceUpperCase(eDescrizione);
  cbTipoLavo = combo(this, "cbTipoLavo", {"MANUALE", "MECCANICA", "GENERICA"});
  eTipoLavo = dbEdit(this, q_, "eTipoLavo", "TIPO_LAVORAZIONE", true);
  tsRichTrattrice = toggle(this, "tsRichTrattrice");
  eRichTrattrice = dbEdit(this, q_, "eRichTrattrice", "SOGG_A_TRATTRICE", true);
  tsRichAttrezzatura = toggle(this, "tsRichAttrezzatura");
  eRichAttrezzatura = dbEdit(this, q_, "eRichAttrezzatura", "RICH_ATTREZZA", true);
  lbTipoAttrezza = new QLabel("Tipo Attrezzatura", this);
  lbTipoAttrezza->setObjectName("lbTipoAttrezza");
  cbTipoAttrezza = combo(this, "cbTipoAttrezza", TipiAttrezzatura());
  eTipoAttrezza = dbEdit(this, q_, "eTipoAttrezza", "TIPO_ATTREZZATURA", true);
  tsRichProd = toggle(this, "tsRichProd");
  eRichProd = dbEdit(this, q_, "eRichProd", "RICH_PRODOTTO", true);
  lbTipoProd = new QLabel("Tipo Prodotto", this);
  lbTipoProd->setObjectName("lbTipoProd");
  cbTipoProd = combo(this, "cbTipoProd", {"FITOFARMACO", "FERTILIZZANTE"});
  eTipoProd = dbEdit(this, q_, "eTipoProd", "TIPO_PRODOTTO", true);
  tsRaccolta = toggle(this, "tsRaccolta");
  eRaccolta = dbEdit(this, q_, "eRaccolta", "RICH_INS_QTA", true);
  tsRegistro = toggle(this, "tsRegistro");
  eRegistro = dbEdit(this, q_, "eRegistro", "REGISTRO_LAVO", true);
  cbIva = combo(this, "cbIva", {"04", "10", "22"});
  eIva = dbEdit(this, q_, "eIva", "ALIVA", true);
  dbCosto = dbEdit(this, q_, "dbCosto", "COSTO_HA_STIMATO");
  SpinCosto = spin(this, "SpinCosto");
  dbPrezzoOra = dbEdit(this, q_, "dbPrezzoOra", "PREZZO_ORA");
  SpinPrezzoOra = spin(this, "SpinPrezzoOra");
  dbPrezzoHA = dbEdit(this, q_, "dbPrezzoHA", "PREZZO_HA");
  SpinPrezzoHA = spin(this, "SpinPrezzoHA");
  dbVelo = dbEdit(this, q_, "dbVelo", "VELO_HA_STIMATA");
  SpinVelo = spin(this, "SpinVelo");
  dbOre = new QLineEdit(this);
  dbOre->setObjectName("dbOre");
  dbOre->setReadOnly(true);
  SpinOre = spin(this, "SpinOre");
  eLunghezzaFilari = new QLineEdit(this);
  eLunghezzaFilari->setObjectName("eLunghezzaFilari");
  SpinFilari = spin(this, "SpinFilari");
  for (QLineEdit* e : {static_cast<QLineEdit*>(dbCosto), static_cast<QLineEdit*>(dbPrezzoOra),
                       static_cast<QLineEdit*>(dbPrezzoHA), static_cast<QLineEdit*>(dbVelo)})
    InstallFloatKeyFilter(e);
  InstallDigitKeyFilter(eLunghezzaFilari);

  btConferma = new QPushButton("Conferma", this);
  btConferma->setObjectName("btConferma");
  btAnnulla = new QPushButton("Annulla", this);
  btAnnulla->setObjectName("btAnnulla");

  auto* grid = new QGridLayout;
  int r = 0;
  auto row = [&](const QString& caption, QWidget* w) {
    grid->addWidget(new QLabel(caption, this), r, 0);
    grid->addWidget(w, r++, 1);
  };
  row("Descrizione", eDescrizione);
  row("Tipo Lavorazione", cbTipoLavo);
  row("Serve Trattrice ?", tsRichTrattrice);
  row("Serve Attrezzatura ?", tsRichAttrezzatura);
  grid->addWidget(lbTipoAttrezza, r, 0);
  grid->addWidget(cbTipoAttrezza, r++, 1);
  row("Usa Prodotti ?", tsRichProd);
  grid->addWidget(lbTipoProd, r, 0);
  grid->addWidget(cbTipoProd, r++, 1);
  row("E' unaRaccolta ?", tsRaccolta);
  row("Registro Lavorazioni", tsRegistro);
  row("Iva %", cbIva);
  row("Costo Ora", withSpin(this, dbCosto, SpinCosto));
  row("Prezzo Ora", withSpin(this, dbPrezzoOra, SpinPrezzoOra));
  row("Prezzo HA", withSpin(this, dbPrezzoHA, SpinPrezzoHA));
  row("m Filare/HA", withSpin(this, eLunghezzaFilari, SpinFilari));
  row("Velocità Km/h", withSpin(this, dbVelo, SpinVelo));
  row("Ore/HA", withSpin(this, dbOre, SpinOre));
  auto* hidden = new QHBoxLayout;
  for (QWidget* w : {eTipoLavo, eRichTrattrice, eRichAttrezzatura, eTipoAttrezza, eRichProd, eTipoProd, eRaccolta,
                     eRegistro, eIva})
    hidden->addWidget(w);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btConferma);
  buttons->addWidget(btAnnulla);
  auto* lay = new QVBoxLayout(this);
  lay->addLayout(grid);
  lay->addLayout(hidden);
  lay->addLayout(buttons);

  connect(btConferma, &QPushButton::clicked, this, &QDialog::accept);
  connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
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
    if (!dbVelo->isModified()) return;
    dbVelo->setModified(false);
    bool ok = false;
    plat::FieldValueFromText(dbVelo->text(), QMetaType::Double, &ok);
    if (ok && q_.modified()) calcolaVelOre(dbVelo->objectName());
  });
  connect(SpinCosto, &plat::SpinButton::upClick, this, [this] { SpinB_UP(dbCosto, q_, 0.5); });
  connect(SpinCosto, &plat::SpinButton::downClick, this, [this] { SpinB_DOWN(dbCosto, q_, 0.5); });
  connect(SpinPrezzoOra, &plat::SpinButton::upClick, this, [this] { SpinB_UP(dbPrezzoOra, q_, 0.5); });
  connect(SpinPrezzoOra, &plat::SpinButton::downClick, this, [this] { SpinB_DOWN(dbPrezzoOra, q_, 0.5); });
  connect(SpinPrezzoHA, &plat::SpinButton::upClick, this, [this] { SpinB_UP(dbPrezzoHA, q_, 0.5); });
  connect(SpinPrezzoHA, &plat::SpinButton::downClick, this, [this] { SpinB_DOWN(dbPrezzoHA, q_, 0.5); });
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

void TfrmTipoLavo::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_) return;
  shown_ = true;
  FormShow();
}

void TfrmTipoLavo::FormShow() {
  try {
    if (q_.modified()) {
      auto empty = [&](const char* f) { return isEmpty(q_, f); };
      auto field = [&](const char* f) { return q_.FieldByName(f); };
      if (empty("ACCOUNT")) field("ACCOUNT").setValue(AccountUtente);
      if (empty("RICH_PRODOTTO")) field("RICH_PRODOTTO").setValue("FALSE");
      if (empty("SOGG_A_TRATTRICE")) field("SOGG_A_TRATTRICE").setValue("TRUE");
      if (empty("RICH_ATTREZZA")) field("RICH_ATTREZZA").setValue("TRUE");
      if (empty("RICH_INS_QTA")) field("RICH_INS_QTA").setValue("FALSE");
      for (const char* f : {"COSTO_HA_STIMATO", "PREZZO_ORA", "PREZZO_HA"})
        if (empty(f)) field(f).setValue(10.0);
      if (eLunghezzaFilari->text().isEmpty()) {
        eLunghezzaFilari->setText("3100");
        LungFilari = 3100;
      }
      if (empty("ALIVA")) field("ALIVA").setValue(10.0);
    } else if (!q_.IsEmpty()) {
      const double speed = q_.FieldByName("VELO_HA_STIMATA").asFloat();
      const double hours = TipoLavoHours(hhmmOf(q_.FieldByName("ORE_HA").value()));
      LungFilari = speed > 0 && hours > 0 ? TipoLavoRowLength(hours, speed) : 3070;
      eLunghezzaFilari->setText(QString::number(LungFilari, 'f', 0));
    }
    if (!q_.IsEmpty()) {
      showAttrezza(isTrue(q_, "RICH_ATTREZZA"));
      showProd(isTrue(q_, "RICH_PRODOTTO"));
    }
  } catch (const DbError& e) {
    plat::ShowMessage("Errore " + e.text());
  }
  DBEdit_TO_ALL(this);
  // "TRINCIA" is part of three other names: the companion picks the exact one.
  const int exact = cbTipoAttrezza->findText(eTipoAttrezza->text(), Qt::MatchFixedString);
  if (!eTipoAttrezza->text().isEmpty() && exact >= 0) cbTipoAttrezza->setCurrentIndex(exact);
  showOre();
}

bool TfrmTipoLavo::startEdit() {
  if (q_.modified()) return true;
  try {
    q_.Edit();
  } catch (const DbError& e) {
    plat::ShowMessage(e.text());
    return false;
  }
  return true;
}

void TfrmTipoLavo::setFlag(const QString& field, bool on) { q_.FieldByName(field).setValue(on ? "TRUE" : "FALSE"); }

void TfrmTipoLavo::showAttrezza(bool on) {
  lbTipoAttrezza->setVisible(on);
  cbTipoAttrezza->setVisible(on);
}

void TfrmTipoLavo::showProd(bool on) {
  lbTipoProd->setVisible(on);
  cbTipoProd->setVisible(on);
}

void TfrmTipoLavo::showOre() {
  const QString t = q_.Active() && !q_.IsEmpty() && q_.fieldIndex("ORE_HA") >= 0
                        ? hhmmOf(q_.FieldByName("ORE_HA").value())
                        : QString();
  if (dbOre->text() != t) dbOre->setText(t);
}

void TfrmTipoLavo::cbTipoLavoSelect(int index) {
  const QString choice = index >= 0 ? cbTipoLavo->itemText(index) : QString();
  try {
    if (q_.state() == DbQuery::dsInsert && !choice.isEmpty())
      q_.FieldByName("CODICE").setValue(GetCodice("TIPOLAVO", choice.left(3), "CODICE"));
    else if (!startEdit())
      return;
    if (choice == "MANUALE" || choice == "GENERICA") {
      setFlag("SOGG_A_TRATTRICE", false);
      setFlag("RICH_ATTREZZA", false);
      tsRichTrattrice->setOn(false);
      tsRichAttrezzatura->setOn(false);
      q_.FieldByName("TIPO_ATTREZZATURA").clear();
      cbTipoAttrezza->setCurrentIndex(-1);
      showAttrezza(false);
    } else if (choice == "MECCANICA") {
      setFlag("SOGG_A_TRATTRICE", true);
      setFlag("RICH_ATTREZZA", true);
      tsRichTrattrice->setOn(true);
      tsRichAttrezzatura->setOn(true);
      showAttrezza(true);
    }
    q_.FieldByName("TIPO_LAVORAZIONE").setValue(choice.isEmpty() ? QVariant() : QVariant(choice));
  } catch (const DbError& e) {
    plat::ShowMessage("Errore " + e.text());
  }
}

void TfrmTipoLavo::tsRichTrattriceClick() {
  if (!startEdit()) return;
  setFlag("SOGG_A_TRATTRICE", tsRichTrattrice->isOn());
  if (!isEmpty(q_, "TIPO_LAVORAZIONE") && !isEmpty(q_, "SOGG_A_TRATTRICE") && isTrue(q_, "RICH_ATTREZZA")) {
    showAttrezza(true);
  } else {
    showAttrezza(false);
    q_.FieldByName("TIPO_ATTREZZATURA").clear();
    cbTipoAttrezza->setCurrentIndex(-1);
  }
}

void TfrmTipoLavo::tsRichAttrezzaturaClick() {
  if (!startEdit()) return;
  const bool on = tsRichAttrezzatura->isOn();
  setFlag("RICH_ATTREZZA", on);
  if (!on) {
    q_.FieldByName("TIPO_ATTREZZATURA").clear();
    cbTipoAttrezza->setCurrentIndex(-1);
  }
  showAttrezza(on);
}

void TfrmTipoLavo::tsRichProdClick() {
  if (!startEdit()) return;
  const bool on = tsRichProd->isOn();
  setFlag("RICH_PRODOTTO", on);
  if (!on) {
    q_.FieldByName("TIPO_PRODOTTO").clear();
    cbTipoProd->setCurrentIndex(-1);
  }
  showProd(on);
}

void TfrmTipoLavo::tsRaccoltaClick() {
  if (startEdit()) setFlag("RICH_INS_QTA", tsRaccolta->isOn());
}

void TfrmTipoLavo::tsRegistroClick() {
  if (startEdit()) setFlag("REGISTRO_LAVO", tsRegistro->isOn());
}

void TfrmTipoLavo::cbIvaSelect(int index) {
  if (index < 0 || !startEdit()) return;
  q_.FieldByName("ALIVA").setValue(cbIva->itemText(index).toDouble());
}

void TfrmTipoLavo::cbTipoAttrezzaSelect(int index) {
  if (!startEdit()) return;
  const QString t = index >= 0 ? cbTipoAttrezza->itemText(index) : QString();
  q_.FieldByName("TIPO_ATTREZZATURA").setValue(t.isEmpty() ? QVariant() : QVariant(t));
}

void TfrmTipoLavo::cbTipoProdSelect(int index) {
  if (!startEdit()) return;
  const QString t = index >= 0 ? cbTipoProd->itemText(index) : QString();
  q_.FieldByName("TIPO_PRODOTTO").setValue(t.isEmpty() ? QVariant() : QVariant(t));
}

void TfrmTipoLavo::calcolaVelOre(const QString& sender) {
  if (!q_.Active() || q_.IsEmpty()) return;
  try {
    if (sender.contains("Ore")) {
      if (!startEdit()) return;
      const double hours = TipoLavoHours(hhmmOf(q_.FieldByName("ORE_HA").value()));
      q_.FieldByName("VELO_HA_STIMATA").setValue(TipoLavoSpeed(LungFilari, hours));
    } else if (sender.contains("Velo") || sender.contains("Filari")) {
      if (!startEdit()) return;
      const QVariant v = q_.FieldByName("VELO_HA_STIMATA").value();
      const double speed = v.isNull() ? 0 : v.toDouble();
      const QString t = TipoLavoTime(LungFilari, speed);
      if (t.isEmpty()) {
        q_.FieldByName("ORE_HA").clear();
        plat::ShowMessage("Velocità troppo bassa: il Tempo Stimato supera le 24 ore per HA");
      } else {
        q_.FieldByName("ORE_HA").setValue(timeOf(t));
      }
    }
  } catch (const DbError& e) {
    plat::ShowMessage("Errore " + e.text());
  }
}

void TfrmTipoLavo::spinVelo(bool up) {
  if (!q_.Active() || q_.IsEmpty() || !startEdit()) return;
  const double v = q_.FieldByName("VELO_HA_STIMATA").asFloat();
  q_.FieldByName("VELO_HA_STIMATA").setValue(StepVelo(v, up));
  calcolaVelOre(SpinVelo->objectName());
}

void TfrmTipoLavo::spinOre(bool up) {
  if (!q_.Active() || q_.IsEmpty() || !startEdit()) return;
  const double h = StepOre(TipoLavoHours(hhmmOf(q_.FieldByName("ORE_HA").value())), up);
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
  eLunghezzaFilari->setModified(false);
  calcolaVelOre(SpinFilari->objectName());
}

void TfrmTipoLavo::eLunghezzaFilariExit() {
  if (!eLunghezzaFilari->isModified()) return;
  eLunghezzaFilari->setModified(false);
  const QString t = eLunghezzaFilari->text().trimmed();
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || v <= 0) {
    plat::ShowMessage("'" + eLunghezzaFilari->text() + "' non è un valore valido");
    eLunghezzaFilari->setText(QString::number(LungFilari, 'f', 0));
    return;
  }
  LungFilari = v;
  calcolaVelOre(eLunghezzaFilari->objectName());
}

void TfrmTipoLavo::done(int r) {
  if (FormCloseQuery(r)) QDialog::done(r);
}

bool TfrmTipoLavo::FormCloseQuery(int result) {
  if (!q_.Active() || !q_.modified()) return true;
  if (result != QDialog::Accepted) {
    if (!AskCancelChanges()) return false;
    q_.Cancel();
    return true;
  }
  if (RejectInvalidEdits(this)) return false;
  const QString missing = TipoLavoMissing(q_);
  if (!missing.isEmpty()) {
    ShowMissingInfo(missing);
    return false;
  }
  static const QHash<QString, QString> labels = {
      {"NOME", "Descrizione"}, {"ALIVA", "Aliquota Iva"}, {"COSTO_HA_STIMATO", "Costo Ora"},
      {"PREZZO_ORA", "Prezzo Ora"}, {"PREZZO_HA", "Prezzo HA"}, {"VELO_HA_STIMATA", "Velocità Stimata"}};
  const QString invalid = InvalidValueLines(q_, labels);
  if (!invalid.isEmpty()) {
    ShowInvalidValues(invalid);
    return false;
  }
  try {
    // The code is not shown: a new record's code taken meanwhile by another
    // record is replaced.
    const QString prefix = q_.FieldByName("TIPO_LAVORAZIONE").asString().left(3);
    const QString code = q_.FieldByName("CODICE").asString().trimmed();
    const QVariantMap params{{"CODICE", code}, {"ID", q_.FieldByName("ID").asInteger()}};
    if (code.isEmpty() ||
        (q_.state() == DbQuery::dsInsert &&
         getValueFieldsWhere("COUNT", "ID", "TIPOLAVO", " AND CODICE = :CODICE AND ID <> :ID", params) > 0))
      q_.FieldByName("CODICE").setValue(GetCodice("TIPOLAVO", prefix, "CODICE"));
  } catch (const DbError& e) {
    plat::ShowMessage("Errore " + e.text());
    return false;
  }
  return true;
}
