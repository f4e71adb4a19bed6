/*
 * Edits one row piece in a dialog whose bound edits work on the query's own fields, while three
 * plain edits show the spacings of the chosen plot. Choosing a plot refreshes those spacings.
 * Leaving the plant count passes them, with plants and heads, to ComputeFilarePiece and puts the
 * results in the row's fields. FormShow has to record the opening input first, because the
 * recomputation compares against it.
 */
#include "Filare.h"

#include <QPushButton>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "LandWindowsData.h"
#include "Messages.h"
#include "RegistryEdit.h"
#include "ui_Filare.h"

using plat::DbQuery;
using namespace reg;

namespace {
// A null spacing becomes an empty text, which FilarePieceMissing can then report; 2.5 shows as
// "2,5".
QString cm(const QVariant& v) { return v.isNull() ? QString() : QLocale(QLocale::Italian).toString(v.toDouble(), 'g', 10); }
}  // namespace

TfrmFilare::TfrmFilare(QWidget* parent)
    : RecordEditor(parent, &MDBData->Q("SQLSubfilare")),
      ui(new Ui::TfrmFilare),
      q_(*record()),
      plots_(&MDBData->FDConnection, &MDBData->FDTransaction) {
  ui->setupUi(this);
  setWindowState(FormSize);
  eCodice = ui->eCodice, eDescrizione = ui->eDescrizione, eNViti = ui->eNViti, eNTestate = ui->eNTestate;
  eLunghezzaF = ui->eLunghezzaF, eAreaFilare = ui->eAreaFilare, eNPali = ui->eNPali, eNTondini = ui->eNTondini;
  DBCAppezzamentoCod = ui->DBCAppezzamentoCod, DBCAppezzamentoNome = ui->DBCAppezzamentoNome;
  eDistViti = ui->eDistViti, eDistFilari = ui->eDistFilari, eDistPali = ui->eDistPali;

  accsql::Prepare(plots_, PlotSpacingsSQL());
  Guard([&] { CustomOpenQuery(plots_); });
  BindEdits(q_, {{eCodice, "CODICE"}, {eDescrizione, "NOME"}, {eNViti, "PIANTE"}, {eNTestate, "TESTATE"},
                 {eLunghezzaF, "LUNGHEZZA"}, {eAreaFilare, "AREA"}, {eNPali, "PALI"}, {eNTondini, "TONDINI"}});
  // Both combos hold the same APPEZZAMENTO key and differ only in the column they list, so a
  // choice in either one refreshes the spacings.
  for (auto [cb, list] : {std::pair{DBCAppezzamentoCod, "CODICE"}, std::pair{DBCAppezzamentoNome, "NOME"}}) {
    cb->setListSource(&plots_);
    cb->setKeyField("ID");
    cb->setListField(list);
    cb->setDataSource(&q_);
    cb->setDataField("APPEZZAMENTO");
    connect(cb, &plat::DbLookupCombo::keyValueChanged, this, [this] { showSpacings(); });
  }
  connect(ui->Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(ui->Button1, &QPushButton::clicked, this, &QDialog::reject);
  connect(eNViti, &QLineEdit::editingFinished, this, &TfrmFilare::eNVitiExit);
}

// Defined here, where Ui::TfrmFilare is complete, as the unique_ptr in the header needs for
// deleting it.
TfrmFilare::~TfrmFilare() = default;

void TfrmFilare::FormShow() {
  // The spacings must be filled in before input() reads them, or shown_ would differ from the
  // later input even when nothing was changed.
  showSpacings();
  shown_ = input();
  eNViti->setFocus();
}

FilarePieceInput TfrmFilare::input() const {
  FilarePieceInput in;
  in.piante = eNViti->text();
  in.distViti = eDistViti->text();
  in.distFilari = eDistFilari->text();
  in.distPali = eDistPali->text();
  // Heads are taken from the field, not from the edit's text, and a null counts as 0.
  in.testate = FieldNumber(q_, "TESTATE").value_or(0);
  return in;
}

void TfrmFilare::showSpacings() {
  // With no current row, no plot or a plot missing from the list, all three edits are blanked, so
  // another plot's spacings never stay on screen.
  const QVariant plot = q_.Active() && !q_.IsEmpty() ? q_.FieldByName("APPEZZAMENTO").value() : QVariant();
  QVariant v, f, p;
  if (!plot.isNull() && plots_.Active() && plots_.Locate("ID", plot.toInt())) {
    v = plots_.FieldByName("DISTANZA_VITI").value();
    f = plots_.FieldByName("DISTANZA_FILARI").value();
    p = plots_.FieldByName("DISTANZA_PALI").value();
  }
  eDistViti->setText(cm(v));
  eDistFilari->setText(cm(f));
  eDistPali->setText(cm(p));
}

void TfrmFilare::eNVitiExit() {
  if (q_.state() != DbQuery::dsInsert && q_.state() != DbQuery::dsEdit) return;
  // A count its column cannot take stays as typed for the save to refuse.
  if (!eNViti->refusal().isEmpty() || !eNTestate->refusal().isEmpty()) return;
  showSpacings();
  const FilarePieceInput in = input();
  // A stored piece left as it was keeps its figures: rows made by the place's
  // series count their stakes and area another way.
  if (q_.state() == DbQuery::dsEdit && in == shown_) return;
  // A row being inserted gets here even if its input equals shown_, since it has no stored figures
  // to keep.
  const QString missing = FilarePieceMissing(in);
  if (!missing.isEmpty()) {
    plat::ShowMessage(FilarePieceMissingMessage(missing));
    return;
  }
  const FilarePiece r = ComputeFilarePiece(in);
  Guard([&] {
    q_.FieldByName("LUNGHEZZA").setValue(r.lunghezza);
    q_.FieldByName("AREA").setValue(r.area);
    q_.FieldByName("PALI").setValue(r.pali);
    q_.FieldByName("TONDINI").setValue(r.tondini);
    // The heads return unchanged, except that a null TESTATE becomes 0.
    q_.FieldByName("TESTATE").setValue(r.testate);
  });
}

// Plants and spacings are not asked for here: eNVitiExit reports those and merely skips the
// computation.
QString TfrmFilare::MissingInfo() {
  QString lines;
  if (FieldBlank(q_, "CODICE")) lines += "- Codice\r\n";
  if (FieldBlank(q_, "NOME")) lines += "- Descrizione\r\n";
  if (FieldBlank(q_, "APPEZZAMENTO")) lines += "- Appezzamento\r\n";
  return lines;
}
