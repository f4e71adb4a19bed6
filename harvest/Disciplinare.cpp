/*
 * Lets the user edit one row of the SQLDisciplinare query in a dialog, with totals and a
 * simulation that follow the typing. The constructor wires the widgets, then FormShow fills the
 * lists from the row. Handlers write the user's choices into the query q_, and calcola reads its
 * figures back from there, not from the widgets, so a value must be stored before calcola is
 * called. The arithmetic and the rules themselves are in the harvest functions; this class gathers
 * their input and shows their results. InvalidValues and MissingInfo supply the messages about
 * values that are wrong or absent.
 */
#include "Disciplinare.h"

#include <QComboBox>
#include <QDate>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

#include "CFP.h"
#include "CFPText.h"
#include "DBData.h"
#include "HarvestData.h"
#include "HarvestRules.h"
#include "RaccoltaData.h"
#include "RegistryEdit.h"
#include "TypedValue.h"
#include "VCLEdit.h"
#include "ui_Disciplinare.h"

using plat::DbQuery;
using namespace reg;

// The base class is built first, so record() can already be used to bind q_ to the same query. The
// widget pointers are plain copies of those setupUi creates, hence they are assigned only after it
// has run.
TfrmDisciplinare::TfrmDisciplinare(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLDisciplinare")), ui(new Ui::TfrmDisciplinare), q_(*record()) {
  ui->setupUi(this);
  setWindowState(FormSize);
  eDescrizione = ui->eDescrizione, eAccount = ui->eAccount, eAnnoDisciplinare = ui->eAnnoDisciplinare;
  eTipoColtura = ui->eTipoColtura, eVarietaColtura = ui->eVarietaColtura;
  cbAnno = ui->cbAnno, cbTipoColtura = ui->cbTipoColtura, cbVarietaColtura = ui->cbVarietaColtura;
  cbDenConsBase = ui->cbDenConsBase, cbDenConsSupero = ui->cbDenConsSupero, lbVarietaColtura = ui->lbVarietaColtura;
  eConsorzio = ui->eConsorzio, eDenominazione = ui->eDenominazione, eResaAnno = ui->eResaAnno;
  eResaAnno1 = ui->eResaAnno1, eResaAnno2 = ui->eResaAnno2, eEuroQle = ui->eEuroQle;
  eConsorzioSupero = ui->eConsorzioSupero, eDenominazioneSupero = ui->eDenominazioneSupero;
  eResaSupero = ui->eResaSupero, eResaSupero1 = ui->eResaSupero1, eResaSupero2 = ui->eResaSupero2;
  eEuroQleSupero = ui->eEuroQleSupero, eResaTotale = ui->eResaTotale, eResaTotale1 = ui->eResaTotale1;
  eMediaEuro = ui->eMediaEuro, eEuroHaBase = ui->eEuroHaBase, eEuroHaSupero = ui->eEuroHaSupero;
  eResaTotale2 = ui->eResaTotale2, eEuroHaTot = ui->eEuroHaTot;
  eSimDenBase = ui->eSimDenBase, eSimQliBase = ui->eSimQliBase, eSimEuroBase = ui->eSimEuroBase;
  eSimDenSupero = ui->eSimDenSupero, eSimQliSupero = ui->eSimQliSupero, eSimEuroSupero = ui->eSimEuroSupero;
  eSimQliTot = ui->eSimQliTot, eSimEuroTot = ui->eSimEuroTot;
  btAnnulla = ui->btAnnulla, btConferma = ui->btConferma;
  // The fixed years of the form stop early: the list reaches next year whatever today is.
  for (int y = cbAnno->count() > 0 ? cbAnno->itemText(cbAnno->count() - 1).toInt() + 1 : 2019;
       y <= QDate::currentDate().year() + 1; ++y)
    cbAnno->addItem(QString::number(y));

  // The leading blank entry lets the user take a denomination out again, and it is also the entry
  // findText matches in FormShow when the field is empty.
  for (QComboBox* cb : {cbDenConsBase, cbDenConsSupero}) {
    cb->clear();
    cb->addItems(QStringList{""} + harvest::kDenominazioni);
  }

  // From here each edit knows its column, and the spin handlers below rely on this through
  // dataField(). The three yield totals are not in the list, so their texts are set by hand.
  BindEdits(q_, {{eDescrizione, "NOME"}, {eAccount, "ACCOUNT"}, {eAnnoDisciplinare, "ANNO_DISCIPLINARE"},
                 {eTipoColtura, "TIPO_COLTURA"}, {eVarietaColtura, "VARIETA_COLTURA"}, {eConsorzio, "CONSORZIO"},
                 {eDenominazione, "DENOMINAZIONE"}, {eResaAnno, "RESA_QLI_HA_ANNO"},
                 {eResaAnno1, "RESA_QLI_HA_ANNO1"}, {eResaAnno2, "RESA_QLI_HA_ANNO2"}, {eEuroQle, "EURO_QLE"},
                 {eConsorzioSupero, "CONSORZIO_SUPERO"}, {eDenominazioneSupero, "DENOMINAZIONE_SUPERO"},
                 {eResaSupero, "RESA_QLI_HA_ANNO_SUPERO"}, {eResaSupero1, "RESA_QLI_HA_ANNO1_SUPERO"},
                 {eResaSupero2, "RESA_QLI_HA_ANNO2_SUPERO"}, {eEuroQleSupero, "EURO_QLE_SUPERO"},
                 {eMediaEuro, "EURO_AVG_QLE_HA"}});
  ForceUpperCase(eDescrizione);
  // The hidden year, type, variety and denomination edits duplicate the combo boxes, and the
  // second-year yield is copied from the full one in leaveYield. They stay bound to their columns
  // although the user cannot reach them.
  for (QWidget* hidden : std::initializer_list<QWidget*>{eAnnoDisciplinare, eTipoColtura, eVarietaColtura,
                                                         eDenominazione, eDenominazioneSupero, eResaAnno2,
                                                         eResaSupero2, ui->SpinResaAnno2, ui->SpinResaSupero2,
                                                         ui->lbResaAnno2, ui->lbResaSupero2, eResaTotale2,
                                                         ui->lbResaTotale2})
    hidden->setVisible(false);
  const std::pair<plat::DbEdit*, plat::SpinButton*> spins[] = {
      {eResaAnno, ui->SpinResaAnno},       {eResaAnno1, ui->SpinResaAnno1},
      {eResaAnno2, ui->SpinResaAnno2},     {eEuroQle, ui->SpinEuroQle},
      {eResaSupero, ui->SpinResaSupero},   {eResaSupero1, ui->SpinResaSupero1},
      {eResaSupero2, ui->SpinResaSupero2}, {eEuroQleSupero, ui->SpinEuroQleSupero}};
  // The handlers capture the edit pointer by value, since the array of pairs is gone once the
  // constructor returns.
  for (auto [edit, spin] : spins) {
    // The new text is stored in the record before calcola runs, because calcola takes its figures
    // from the record and would otherwise still count the old one.
    connect(spin, &plat::SpinButton::upClick, this, [this, edit] {
      SpinB_UP(edit, q_, 10);
      setNumber(edit->dataField().toUtf8().constData(), stof(edit->text()));
      calcola();
    });
    connect(spin, &plat::SpinButton::downClick, this, [this, edit] {
      SpinB_DOWN(edit, q_, 10);
      const QString t = edit->text().trimmed();
      // Stepping down may leave the edit blank. An invalid QVariant then stores null, so that "no
      // figure" stays distinct from zero and stof is not given an empty text.
      if (t.isEmpty())
        SetField(q_, edit->dataField(), QVariant());
      else
        setNumber(edit->dataField().toUtf8().constData(), stof(t));
      calcola();
    });
  }
  // The average is worked out from the yields and prices: shown, not typed.
  eMediaEuro->setReadOnly(true);
  for (plat::DbEdit* e : {eResaAnno, eResaAnno1, eEuroQle, eResaSupero, eResaSupero1, eEuroQleSupero})
    connect(e, &QLineEdit::editingFinished, this, &TfrmDisciplinare::leaveYield);
  // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
  // filling the lists in FormShow and loadVarieta does not write back into the record.
  connect(cbAnno, &QComboBox::activated, this, &TfrmDisciplinare::cbAnnoSelect);
  connect(cbTipoColtura, &QComboBox::activated, this, &TfrmDisciplinare::cbTipoColturaSelect);
  connect(cbVarietaColtura, &QComboBox::activated, this, &TfrmDisciplinare::cbVarietaColturaSelect);
  // The inner handler copies the field pointer, which must therefore outlive this constructor; the
  // string literals passed below do.
  auto den = [this](QComboBox* cb, const char* field) {
    connect(cb, &QComboBox::activated, this, [this, cb, field] {
      Guard([&] { SetField(q_, field, TextOrNull(cb->currentText())); });
    });
  };
  den(cbDenConsBase, "DENOMINAZIONE");
  den(cbDenConsSupero, "DENOMINAZIONE_SUPERO");
  connect(btConferma, &QPushButton::clicked, this, &QDialog::accept);
  connect(btAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where ui_Disciplinare.h is included, because the unique_ptr needs the complete Ui
// class to delete it and the header only declares that class.
TfrmDisciplinare::~TfrmDisciplinare() = default;

QString TfrmDisciplinare::CancelQuestion() const { return "Vuoi DAVVERO ANNULLARE le modifiche effettuate?"; }

void TfrmDisciplinare::setNumber(const char* field, double v) {
  Guard([&] { SetField(q_, field, v); });
}

void TfrmDisciplinare::FormShow() {
  Guard([&] {
    // The current year is filled in only when the record already counts as modified, so merely
    // opening a row does not change it.
    if (q_.modified()) {
      if (FieldBlank(q_, "ANNO_DISCIPLINARE")) q_.FieldByName("ANNO_DISCIPLINARE").setValue(QDate::currentDate().year());
    }
    // A value that is not in its list gives index -1: the box shows no choice while the field
    // keeps what it holds.
    cbAnno->setCurrentIndex(cbAnno->findText(FieldText(q_, "ANNO_DISCIPLINARE")));
    cbDenConsBase->setCurrentIndex(cbDenConsBase->findText(FieldText(q_, "DENOMINAZIONE")));
    cbDenConsSupero->setCurrentIndex(cbDenConsSupero->findText(FieldText(q_, "DENOMINAZIONE_SUPERO")));
    cbTipoColtura->clear();
    for (const auto& [id, nome] : harvest::TipiColtura()) cbTipoColtura->addItem(nome, id);
    cbTipoColtura->setCurrentIndex(cbTipoColtura->findData(FieldNumber(q_, "TIPO_COLTURA").value_or(-1)));
    // Must follow the choice of the type above, since loadVarieta reads the type from the combo
    // box and not from the record.
    loadVarieta(true);
    // The totals are shown in their own format, written by calcola.
    eResaTotale->setText(ftos(q_.FieldByName("RESA_QLI_HA_TOTALE").value()));
    eResaTotale1->setText(ftos(q_.FieldByName("RESA_QLI_HA_TOTALE_ANNO1").value()));
  });
  // Runs last because the simulation takes the denomination names from the combo boxes selected
  // above.
  calcola();
}

// Rebuilds the variety list for the type now selected. With keep the variety held by the record is
// selected again; without it the list is left with no choice, as the ids of another type do not
// apply.
void TfrmDisciplinare::loadVarieta(bool keep) {
  const bool tipo = cbTipoColtura->currentIndex() >= 0;
  cbVarietaColtura->clear();
  cbVarietaColtura->setVisible(tipo);
  lbVarietaColtura->setVisible(tipo);
  if (!tipo) {
    // The value -1 stands for no variety: calcola accepts only ids above zero as a chosen one.
    if (q_.modified()) SetField(q_, "VARIETA_COLTURA", -1);
    return;
  }
  for (const auto& [id, nome] : harvest::VarietaColtura(cbTipoColtura->currentData().toInt()))
    cbVarietaColtura->addItem(nome, id);
  cbVarietaColtura->setCurrentIndex(keep ? cbVarietaColtura->findData(FieldNumber(q_, "VARIETA_COLTURA").value_or(-1))
                                         : -1);
}

void TfrmDisciplinare::cbAnnoSelect(int) {
  Guard([&] { SetField(q_, "ANNO_DISCIPLINARE", cbAnno->currentText().toInt()); });
  calcola();
}

void TfrmDisciplinare::cbTipoColturaSelect(int) {
  Guard([&] {
    SetField(q_, "TIPO_COLTURA", cbTipoColtura->currentData());
    loadVarieta(false);
  });
}

void TfrmDisciplinare::cbVarietaColturaSelect(int) {
  Guard([&] { SetField(q_, "VARIETA_COLTURA", cbVarietaColtura->currentData()); });
  calcola();
}

void TfrmDisciplinare::leaveYield() {
  // The second-year yield follows the full one.
  // Copied as held: a figure past a double's digits stays exact.
  if (q_.modified()) Guard([&] { SetField(q_, "RESA_QLI_HA_ANNO2", q_.FieldByName("RESA_QLI_HA_ANNO").value()); });
  calcola();
}

// Collects the figures from the record, has harvest::Calcola work out the totals, shows them and
// then runs the simulation on the same input. It can be called at any time, since it writes to the
// record only if that is already modified.
void TfrmDisciplinare::calcola() {
  harvest::DiscInput in;
  const int varieta = FieldNumber(q_, "VARIETA_COLTURA").value_or(-1);
  in.varietaScelta = varieta > 0;
  in.annoImpostato = !FieldText(q_, "ANNO_DISCIPLINARE").isEmpty();
  // The record's figures, not the edits' texts: a typed point is a decimal
  // point there, and a text the record refused is not counted.
  auto figure = [this](const char* field) {
    // The figures are handed on as texts with a decimal comma, so 12.5 goes to harvest::Calcola as
    // 12,5.
    return plat::FieldEditText(q_.FieldByName(field).value()).replace('.', ',');
  };
  in.resaAnno = figure("RESA_QLI_HA_ANNO"), in.resaAnno1 = figure("RESA_QLI_HA_ANNO1");
  in.resaAnno2 = figure("RESA_QLI_HA_ANNO2"), in.euroQle = figure("EURO_QLE");
  in.resaSupero = figure("RESA_QLI_HA_ANNO_SUPERO"), in.resaSupero1 = figure("RESA_QLI_HA_ANNO1_SUPERO");
  in.resaSupero2 = figure("RESA_QLI_HA_ANNO2_SUPERO"), in.euroQleSupero = figure("EURO_QLE_SUPERO");
  const harvest::DiscTotals t = harvest::Calcola(in);
  // Without a result the dialog keeps the texts it had, those of the simulation included.
  if (!t.computed) return;
  eEuroHaBase->setText(t.euroBaseHaText);
  eEuroHaSupero->setText(t.euroSuperoHaText);
  eEuroHaTot->setText(t.euroHaText);
  eResaTotale2->setText(t.totale2Text);
  if (q_.modified()) {
    setNumber("RESA_QLI_HA_TOTALE", t.totale);
    setNumber("RESA_QLI_HA_TOTALE_ANNO1", t.totale1);
    setNumber("EURO_AVG_QLE_HA", t.avg);
  }
  eResaTotale->setText(t.totaleText);
  eResaTotale1->setText(t.totale1Text);

  Guard([&] {
    const int anno = FieldNumber(q_, "ANNO_DISCIPLINARE").value_or(0);
    const harvest::SimResult s = harvest::Simula(harvest::SimulationGroups(varieta, anno), in);
    // Here too the earlier simulation texts stay when there is nothing to show.
    if (!s.any) return;
    eSimDenBase->setText(cbDenConsBase->currentText());
    eSimDenSupero->setText(cbDenConsSupero->currentText());
    eSimQliBase->setText(harvest::FormatInt(s.qliBase));
    eSimQliSupero->setText(harvest::FormatInt(s.qliSupero));
    eSimQliTot->setText(harvest::FormatInt(s.qliTot));
    eSimEuroBase->setText(harvest::FormatInt(s.euroBase));
    eSimEuroSupero->setText(harvest::FormatInt(s.euroSupero));
    eSimEuroTot->setText(harvest::FormatInt(s.euroTot));
  });
}

QString TfrmDisciplinare::InvalidValues() {
  // A figure worked out from typed ones that its column cannot hold is told
  // by the fields it comes from.
  static const QHash<QString, QString> worked = {
      {"RESA_QLI_HA_ANNO2", "Resa Anno Q.li (ripetuta nel secondo anno)"},
      {"RESA_QLI_HA_TOTALE", "Resa TOT HA (Resa Anno Q.li della base più quella del supero)"},
      {"RESA_QLI_HA_TOTALE_ANNO1", "Resa TOT HA del primo anno (Resa Primo Anno Q.li della base più quella del supero)"},
      {"EURO_AVG_QLE_HA", "Media €-Q.le (da € al Q.le e Resa Anno Q.li della base e del supero)"}};
  QString lines;
  // Only lines that begin with one of the labels above are kept, so a message on another field is
  // dropped here. The split removes the line ends, hence each kept line gets its own back.
  for (const QString& line : InvalidValueLines(q_, worked).split("\r\n", Qt::SkipEmptyParts))
    for (const QString& label : worked)
      if (line.startsWith("- " + label + ":")) lines += line + "\r\n";
  return harvest::DenominazioniNonAmmesse(FieldText(q_, "DENOMINAZIONE"), FieldText(q_, "DENOMINAZIONE_SUPERO")) +
         lines;
}

// Passes the values as texts, so an empty field can be told from a zero. The total is the one
// calcola stored, not something typed; the supero fields are not passed and so cannot be reported
// as missing from here.
QString TfrmDisciplinare::MissingInfo() {
  harvest::DiscRecord r;
  r.account = FieldText(q_, "ACCOUNT");
  r.anno = FieldText(q_, "ANNO_DISCIPLINARE");
  r.descrizione = FieldText(q_, "NOME");
  r.consorzio = FieldText(q_, "CONSORZIO");
  r.denominazione = FieldText(q_, "DENOMINAZIONE");
  r.resaAnno = FieldText(q_, "RESA_QLI_HA_ANNO");
  r.resaAnno1 = FieldText(q_, "RESA_QLI_HA_ANNO1");
  r.resaTotale = FieldText(q_, "RESA_QLI_HA_TOTALE");
  r.euroQle = FieldText(q_, "EURO_QLE");
  r.tipoColtura = FieldText(q_, "TIPO_COLTURA");
  r.varieta = FieldText(q_, "VARIETA_COLTURA");
  return harvest::DisciplinareMissing(r);
}
