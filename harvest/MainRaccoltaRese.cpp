// The harvest window's yield tabs: inspection variants, maturation curves,
// the yield chart, the yield prints and the copy of disciplinari.
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QDate>
#include <QDateTimeAxis>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QValueAxis>

#include <algorithm>

#include "AccountSql.h"
#include "CFP.h"
#include "CFPText.h"
#include "ChartLook.h"
#include "DBData.h"
#include "DBReport.h"
#include "DisciplinareRows.h"
#include "DisciplinareVAR.h"
#include "EditedRows.h"
#include "FirstShown.h"
#include "HarvestCombos.h"
#include "HarvestRules.h"
#include "MainRaccolta.h"
#include "MaturazioneRows.h"
#include "Messages.h"
#include "RecordEditor.h"
#include "RegistryEdit.h"
#include "Report.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "YieldData.h"
#include "Widgets.h"

using harvest::Chosen;
using harvest::FillItems;
using harvest::SelectYear;
using plat::DbQuery;

namespace {
// Pairs the name of a maturation factor with the colour of its curve.
struct Factor {
  const char* name;
  QColor colour;
};
// The names are also the keys of the tick boxes in imgRefreshMaturazioneClick and the factor
// passed to CurvaMaturazione, so they must agree in all three places; a name without a tick entry
// reads as unticked. The order here is the order in which the curves are added to the chart.
const Factor kCurves[] = {{"ACIDITA", QColor(255, 128, 0)},
                          {"ZUCCHERI", QColor(Qt::yellow)},
                          {"TARTARICO", QColor(0, 128, 255)},
                          {"MALICO", QColor(0, 255, 64)}};

// Looks for the word inside the text, so a longer description that contains it gets the colour
// too. The test is case sensitive, the first match wins and any other text is white. These shades
// are separate from those of kCurves, some of which differ.
QColor FactorTextColour(const QString& f) {
  if (f.contains("ZUCCHERI")) return Qt::yellow;
  if (f.contains("ACIDITA")) return QColor(255, 140, 0);
  if (f.contains("MALICO")) return QColor(34, 139, 34);
  if (f.contains("TARTARICO")) return QColor(0, 191, 255);
  return Qt::white;
}

// Values and notes typed in the maturation grid wait in the row until the
// navigator posts or cancels them; the other columns stay read only.
class MaturazioneCellDelegate : public QStyledItemDelegate {
 public:
  // The grid becomes the parent and frees the delegate. The query is not owned and must stay valid
  // as long as cells can be edited.
  MaturazioneCellDelegate(plat::DbGrid* grid, DbQuery* q) : QStyledItemDelegate(grid), grid_(grid), q_(q) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const QString f = field(index);
    // With a null editor Qt does not start editing, which is how the other columns are kept read
    // only.
    if (f != "VALORE" && f != "NOTE") return nullptr;
    return new QLineEdit(parent);
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::DisplayRole).toString());
  }
  // Checks the text, then puts it into the query row without posting it. A VALORE that is empty or
  // not numeric gives a message and leaves the row as it was. An emptied note leaves v null, so
  // the field becomes null and not an empty string.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    const QString f = field(index), text = static_cast<QLineEdit*>(editor)->text().trimmed();
    QVariant v;
    if (f == "VALORE") {
      const auto valore = harvest::MaturazioneValore(text);
      if (!valore) {
        plat::ShowMessage(text.isEmpty() ? QString("Il Valore è obbligatorio") : "Valore non numerico: " + text);
        return;
      }
      v = *valore;
    } else if (!text.isEmpty()) {
      v = text;
    }
    RecordEditor::Guard([&] {
      // Model rows count from 0 and record numbers from 1: the first grid row is record 1. The
      // query must stand on the edited row before its field is read or changed.
      q_->setRecNo(index.row() + 1);
      const QVariant old = q_->FieldByName(f).value();
      // Nothing changed when both are null or both hold the same value. Returning before Edit
      // keeps a cell that was merely opened and left from putting the row into editing.
      if (old.isNull() == v.isNull() && (v.isNull() || old == v)) return;
      q_->Edit();
      q_->FieldByName(f).setValue(v);
    });
    grid_->viewport()->update();
  }

 private:
  // Goes through the model's field name, so the rules above hold even if the grid's columns are
  // put in another order.
  QString field(const QModelIndex& index) const { return grid_->queryModel()->fieldOfColumn(index.column()); }
  plat::DbGrid* grid_;
  DbQuery* q_;
};
}  // namespace

// Connects the inspection variants, the yield chart and the print and copy menus. The constructor
// calls it once, after the widget pointers are set.
void TfrmMainRaccolta::setupRese() {
  // ---- inspection variants
  DbQuery& var = MDBData->Q("SQLDisciplinaVAR");
  dbgDisciplinareVAR->setColumns(
      {"AZ_NOME", "DISCIPLINARE", "TIPO_COLTURA", "ANNO_DISCIPLINARE", "SUPERFICIE", "RESA_QLI_HA_NORMALE_TOTALE",
       "QLI_HA_VERBALE_TOT", "QLI_SEL_NORMALE_TOT", "QLI_SEL_VERBALE_TOT", "DIFF_QLI_TOT", "EURO_SEL_NORMALE_TOT",
       "EURO_SEL_RIDOTTO_TOT", "DIFF_EURO_TOT"},
      {"Azienda", "Disciplinare", "Coltura", "Anno Disc.", "mq.", "Resa HA Discip.", "Resa HA Verifica",
       "Qli Sup. Discip.", "Qli Sup. Verifica", "Diff. Qli", "€ Sup. Disci.", "€ Sup. Verifica", "€ Differenza"});
  dbNavDisciplinareVAR->setDataSource(&var);
  // var refers to the query held by MDBData, not to a local object, so the lambda may keep the
  // reference after this method has returned.
  dbNavDisciplinareVAR->setBeforeAction([&var](plat::DbNavigator::Btn b) {
    if (b != plat::DbNavigator::nbDelete) return true;
    // Answering no returns false as well, so the navigator does not go on with a delete of its
    // own.
    if (plat::MessageDlg("Eliminare il record?", plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return false;
    // Drops an edit in progress, so that the id and the row given to RemoveVariant are those
    // loaded and not half-typed values.
    var.Cancel();
    // Refused or not, the list shows the check as it is now: deleted again, it compares with that.
    RecordEditor::Guard(
        [&] { disciplinarerows::RemoveVariant(var.FieldByName("ID").asInteger(), editedrows::Read(var, "DISCIPLINARE_VAR")); });
    // Guarded apart from the removal, so an error there does not keep the list from being
    // refreshed.
    RecordEditor::Guard([&] { var.Refresh(); });
    return false;
  });
  connect(dbNavDisciplinareVAR, &plat::DbNavigator::clicked, this, [this](plat::DbNavigator::Btn b) {
    if (b == plat::DbNavigator::nbInsert || b == plat::DbNavigator::nbEdit)
      OpenForm<TfrmDisciplinareVAR>(dbgDisciplinareVAR, this);
  });
  connect(dbgDisciplinareVAR, &QAbstractItemView::doubleClicked, this,
          [this] { OpenForm<TfrmDisciplinareVAR>(dbgDisciplinareVAR, this); });

  // ---- yield chart
  dbcRaccolto->setVisible(false);
  dbcRaccolto->setRenderHint(QPainter::Antialiasing);
  lbHintCHART->setVisible(false);
  // On means quintals, off means euro. It is set before the toggled signal is connected, so this
  // first change does not try to redraw.
  tsQliEur->setOn(true);
  connect(imgAttiva, &QToolButton::clicked, this, [this] { ReseSuDisciplinare("CHART"); });
  // The page is not left blank: the check with its filters as they open (this
  // year), drawn the first time the page is looked at.
  if (auto* page = findChild<QWidget*>("tsStatistiche"))
    plat::WhenFirstShown(page, [this] {
      // isHidden is true only for a widget hidden explicitly, while isVisible would also be false
      // if just the page were not on screen. The quiet flag spares the user a message nobody asked
      // for when there is no data.
      if (dbcRaccolto->isHidden()) ReseSuDisciplinare("CHART", {}, true);
    });
  // Changing the unit does not run the check again: the totals stored by ReseSuDisciplinare are
  // reused, and drawYieldChart picks the other set of figures. With no chart drawn yet there is
  // nothing to redo.
  connect(tsQliEur, &QAbstractButton::toggled, this, [this] {
    if (!dbcRaccolto->isHidden() && !chartNames_.empty())
      RecordEditor::Guard([&] {
        const harvest::EstateCheck c{0, chartProducibili_, chartProdotti_};
        drawYieldChart(c.producibili, c.prodotti);
      });
  });

  // ---- menus of the disciplinari tab
  auto* copy = new QMenu("DUPLICA  DISCIPLINARE", this);
  copy->addAction("- Selezionato", this, [this] { DuplicaDisciplinare("SELEZIONATO"); });
  copy->addAction("- Tutti i Disciplinari dell'ANNO", this, [this] { DuplicaDisciplinare("TUTTI"); });
  connect(imgUtility, &QToolButton::clicked, this, [this, copy] { plat::PopupAt(copy, imgUtility); });
  auto* daDisc = new QMenu("STAMPA RESE SU DISCIPLINARE", this);
  daDisc->addAction("- Da Disciplinare", this, [this] { StampaDaDisciplinare(); });
  daDisc->addAction("- Con Variazioni Appezzamento", this, [this] { StampaReseConVAR("APPEZZAMENTO"); });
  daDisc->addAction("- Con Variazioni Podere", this, [this] { StampaReseConVAR("PODERE"); });
  connect(imgStampaDaDisc, &QToolButton::clicked, this,
          [this, daDisc] { plat::PopupAt(daDisc, imgStampaDaDisc); });
  auto* suRac = new QMenu("STAMPA RESE SU RACCOLTO", this);
  suRac->addAction("- Rese Sintetiche", this, [this] { ReseSintetico("NORMALE"); });
  suRac->addAction("- Rese Sintetiche con VARIAZIONI", this, [this] { ReseSintetico("CON VARIAZIONI"); });
  suRac->addAction("- Confronto Rese - Disciplinare", this, [this] { ReseSuDisciplinare("STAMPA"); });
  connect(imgStampaSuRac, &QToolButton::clicked, this, [this, suRac] { plat::PopupAt(suRac, imgStampaSuRac); });
}

// The caller must pass q already open with the rows to print. The pipeline name picks the report,
// the template is loaded into it and the query attached after that. If the template does not load,
// nothing is shown or written.
void TfrmMainRaccolta::stampa(const QString& templateName, const QString& pipeline, DbQuery& q, const QString& pdf) {
  // Yields print in the module's ppRese, the disciplinare's yields in ppDisciplinare.
  const QString report = pipeline == "dbpRese" ? "ppRese" : "ppDisciplinare";
  if (!MDBReport->LoadTemplate(report, templateName)) return;
  plat::Report& r = MDBReport->report(report);
  r.SetPipeline(pipeline, &q);
  if (pdf.isEmpty())
    r.Preview();
  else
    r.PrintToPdf(pdf);
}

// One check with two outcomes. CHART reads the filters of the statistics tab and draws the bars;
// any other mode reads those of the disciplinari tab and prints. A year is required in both cases,
// and quiet silences the messages about a missing year or missing data.
void TfrmMainRaccolta::ReseSuDisciplinare(const QString& mode, const QString& pdf, bool quiet) {
  const bool chart = mode == "CHART";
  const QString anno = (chart ? cbAnnoCHART : cbAnnoDisc)->currentText().trimmed();
  if (anno.isEmpty()) {
    if (!quiet) plat::ShowMessage("Devi inserire l'Anno di Riferimento");
    return;
  }
  harvest::YieldFilter f;
  f.anno = anno.toInt();
  if (chart) {
    f.azienda = Chosen(cbAziendaCHART), f.luogo = Chosen(cbLuogoChart), f.tipoColtura = Chosen(cbTipoColturaCHART);
    f.varieta = Chosen(cbVarietaCHART), f.disciplinare = Chosen(cbDisciplinareCHART);
  } else {
    // The disciplinari tab has no box for the place, so that condition keeps its default here.
    f.azienda = Chosen(cbAziendaDisc), f.tipoColtura = Chosen(cbTipoColtura), f.varieta = Chosen(cbVarietaColtura);
    f.disciplinare = Chosen(cbDisciplinareDisc);
  }
  RecordEditor::Guard([&] {
    const harvest::EstateCheck c = harvest::ReseSuDisciplinare(f);
    // Without rows the chart is hidden as well, so that bars of an earlier check are not taken for
    // the answer to this one.
    if (c.rows == 0) {
      dbcRaccolto->setVisible(false);
      if (!quiet) plat::ShowMessage("Nessun Dato rilevato");
      return;
    }
    if (!chart) {
      DbQuery& rese = MDBReport->Q("SQLRese");
      // The check has just run, so the query is closed and opened again; left open, it would still
      // hold the rows of the last print.
      rese.Close();
      CustomOpenQuery(rese);
      stampa("ReseVerifica.rtm", "dbpRese", rese, pdf);
      return;
    }
    // Kept for the unit switch, which redraws the chart without running the check.
    chartProducibili_ = c.producibili;
    chartProdotti_ = c.prodotti;
    drawYieldChart(c.producibili, c.prodotti);
  });
}

// Builds a new chart on each call from ReseChart, which takes no filter, so the check must have
// run before. The two arguments serve the title in quintals alone; the title in euro gets its
// totals from ReseEuroTotals.
void TfrmMainRaccolta::drawYieldChart(double producibili, double prodotti) {
  const std::vector<harvest::ChartBar> bars = harvest::ReseChart();
  const bool qli = tsQliEur->isOn();
  auto* chart = new QChart;
  auto* series = new QBarSeries;
  series->setBarWidth(0.35);
  auto* prod = new QBarSet(qli ? "PRODUCIBILI QLI" : "PRODUCIBILI €");
  auto* done = new QBarSet(qli ? "PRODOTTI QLI" : "PRODOTTI €");
  auto* delta = new QBarSet(qli ? "DELTA QLI" : "DELTA €");
  prod->setColor(Qt::green);
  done->setColor(Qt::yellow);
  delta->setColor(QColor(255, 165, 0));
  QStringList labels;
  // Names, labels and the three bar sets are filled in the same loop and so share one index. With
  // three bars, hovering over the last gives index 2 and reads chartNames_[2]. Skipping an entry
  // in one of them would shift the names.
  chartNames_.clear();
  for (const harvest::ChartBar& b : bars) {
    *prod << (qli ? b.qliProducibili : b.eurProducibili);
    *done << (qli ? b.qliProdotti : b.eurProdotti);
    *delta << (qli ? b.deltaQli : b.deltaEur);
    labels << b.label;
    chartNames_.push_back(b.disciplinare);
  }
  // The series takes over the sets and the chart takes over the series, so nothing here is deleted
  // by hand.
  series->append({prod, done, delta});
  chart->addSeries(series);
  CategoryAxes(chart, series, labels);
  if (qli) {
    SetPlainChartTitle(chart, harvest::ChartTitleQli(producibili, prodotti));
  } else {
    double ep = 0, ed = 0;
    harvest::ReseEuroTotals(ep, ed);
    SetPlainChartTitle(chart, harvest::ChartTitleEuro(ep, ed));
  }
  // The producible bar under the cursor names its disciplinare.
  connect(prod, &QBarSet::hovered, this, [this](bool on, int index) {
    // Leaving the bar calls this with on false, which hides the label. The index is checked
    // against the names before it is used.
    lbHintCHART->setVisible(on && index >= 0 && index < int(chartNames_.size()));
    if (lbHintCHART->isVisible()) lbHintCHART->setText(chartNames_[index]);
  });
  // setChart hands the previous chart back to the caller, which has to delete it. Doing so after
  // the exchange means the view does not point to a deleted chart; the old bar sets and their
  // hover connections go with it.
  QChart* old = dbcRaccolto->chart();
  dbcRaccolto->setChart(chart);
  delete old;
  FinishChart(dbcRaccolto);
  dbcRaccolto->setVisible(true);
}

// Both modes run the same calculation and differ in the template alone. The result is the number
// of rows; 0 ends with a message and no print.
void TfrmMainRaccolta::ReseSintetico(const QString& mode, const QString& pdf) {
  if (cbAnnoDisc->currentText().trimmed().isEmpty()) {
    plat::ShowMessage("Devi inserire l'Anno di Riferimento");
    return;
  }
  harvest::YieldFilter f;
  f.anno = cbAnnoDisc->currentText().toInt();
  f.azienda = Chosen(cbAziendaDisc), f.tipoColtura = Chosen(cbTipoColtura), f.varieta = Chosen(cbVarietaColtura);
  RecordEditor::Guard([&] {
    if (harvest::ReseSintetico(f) == 0) {
      plat::ShowMessage("Nessun Dato rilevato per la stampa");
      return;
    }
    DbQuery& rese = MDBReport->Q("SQLRese");
    // Reopened to read the rows the calculation has just produced, as in ReseSuDisciplinare.
    rese.Close();
    CustomOpenQuery(rese);
    stampa(mode == "CON VARIAZIONI" ? "ReseVerificaSintConVAR.rtm" : "ReseVerificaSint.rtm", "dbpRese", rese, pdf);
  });
}

void TfrmMainRaccolta::StampaReseConVAR(const QString& mode, const QString& pdf) {
  if (cbAnnoDisc->currentText().trimmed().isEmpty()) {
    plat::ShowMessage("Devi inserire l'Anno di Riferimento");
    return;
  }
  const QString anno = cbAnnoStDisc->currentText().trimmed();
  harvest::YieldFilter f;
  f.anno = anno.toInt();
  f.azienda = Chosen(cbAziendaDisc), f.tipoColtura = Chosen(cbTipoColtura), f.varieta = Chosen(cbVarietaColtura);
  f.disciplinare = Chosen(cbDisciplinareDisc);
  harvest::PlotPrint p;
  // Caught here and not by Guard, because a failure must end the method before the print and the
  // first message also names the podere whose row failed.
  try {
    p = harvest::ReseConVariazioni(f);
  } catch (const harvest::PlotRowError& e) {
    // Nothing was stored: the scratch rows stay as the last print left them.
    plat::ShowMessage("Errore nell'Inserimento Appezzamento:\r\n" + e.text() + "\r\n" + "Appezzamento: " + e.podere);
    return;
  } catch (const plat::DbError& e) {
    // Nothing was stored: the scratch rows stay as the last print left them.
    plat::ShowMessage("Errore nell'Inserimento Appezzamento 2:\r\n" + e.text());
    return;
  }
  if (p.rows == 0)
    plat::ShowMessage("Nessun Disciplinare caricato per: \r\n - Anno    " + anno + "\r\n" + " - Tipo Coltura " +
                      reg::ItemName(cbTipoColtura->currentText()));
  RecordEditor::Guard([&] {
    DbQuery& appo = MDBReport->Q("SQLReseDiscAppo");
    // The scratch rows have just been written by ReseConVariazioni, so the query has to read them
    // again.
    appo.Close();
    CustomOpenQuery(appo);
    // The podere layout takes precedence whether or not a variant was listed. For the other mode
    // variantListed decides: true prints the layout with variations, false the plain one.
    const QString t = mode == "PODERE"    ? "ReseDisciplinarePodere.rtm"
                      : p.variantListed ? "ReseDisciplinareAppezzaConVAR.rtm"
                                        : "ReseDisciplinareAppezza.rtm";
    stampa(t, "dbpReseDiscAppo", appo, pdf);
  });
}

void TfrmMainRaccolta::StampaDaDisciplinare(const QString& pdf) {
  // A blank year is filled with the current one instead of stopping with a message, as the other
  // yield prints do.
  if (cbAnnoStDisc->currentText().trimmed().isEmpty()) SelectYear(cbAnnoStDisc, QDate::currentDate().year());
  RecordEditor::Guard([&] {
    DbQuery& q = MDBReport->Q("SQLDisciplinareAppo");
    // The query is closed before ANNO is set, so that opening it reads the new year. The year is
    // the one condition of this print; the other boxes are not passed.
    q.Close();
    q.ParamByName("ANNO").setAsInteger(cbAnnoStDisc->currentText().toInt());
    CustomOpenQuery(q);
    stampa("ReseDaDisciplinare.rtm", "dbpDisciplinareAppo", q, pdf);
  });
}

// Asks for confirmation, then for the target year, collects the ids, copies them and moves the
// list to the new year. SELEZIONATO takes the current row of disc_; otherwise DisciplinariFiltrati
// finds the ids from the boxes of the tab.
void TfrmMainRaccolta::DuplicaDisciplinare(const QString& mode) {
  const bool one = mode == "SELEZIONATO";
  if (plat::MessageDlg(one ? "Vuoi davvero DUPLICARE il Disciplinare SELEZIONATO?"
                           : "Vuoi davvero DUPLICARE TUTTI I Disciplinari FILTRATI ?",
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return;
  // The current year is proposed. Cancelling and leaving the answer blank both end here without a
  // message, while text that AnnoDigitato rejects is reported below.
  QString answer = QString::number(QDate::currentDate().year());
  if (!plat::InputQuery("DUPLICA DISCIPLINARE", "DIGITARE l'ANNO da ATTRIBUIRE al NUOVO DISCIPLINARE\r\nEs. 2021\r\n",
                        answer) ||
      answer.trimmed().isEmpty())
    return;
  const auto anno = harvest::AnnoDigitato(answer);
  if (!anno) {
    plat::ShowMessage("ANNO NON VALIDO " + answer);
    return;
  }
  RecordEditor::Guard([&] {
    QList<int> ids;
    if (one) {
      if (disc_.Active() && !disc_.IsEmpty()) ids << disc_.FieldByName("ID").asInteger();
    } else {
      harvest::YieldFilter f;
      f.anno = cbAnnoDisc->currentText().toInt();
      f.tipoColtura = Chosen(cbTipoColtura), f.varieta = Chosen(cbVarietaColtura);
      f.disciplinare = Chosen(cbDisciplinareDisc);
      ids = harvest::DisciplinariFiltrati(f);
    }
    // Reached with SELEZIONATO on an empty list, or when the boxes match no disciplinare. Leaving
    // the block still runs the filtering at the end of the method.
    if (ids.isEmpty()) {
      plat::ShowMessage("Nessun DISCIPLINATE SELEZIONATO.");
      disc_.Refresh();
      return;
    }
    // Settles whatever is pending on the shared transaction before the copy starts, so that
    // earlier work does not depend on how the copy ends.
    CustomCommitTransaction(MDBData->FDTransaction);
    harvest::DuplicaDisciplinari(ids, *anno);
    // The copies are not among the rows loaded, so the query is read again without a filter.
    disc_.setFiltered(false);
    disc_.Close();
    CustomOpenQuery(disc_);
    // The boxes move only to a year they contain. For a copy into a year past the end of the list
    // they stay where they are, and the new rows remain filtered out until their year can be
    // chosen.
    if (cbAnnoDisc->findText(QString::number(*anno)) >= 0) {
      SelectYear(cbAnnoDisc, *anno);
      SelectYear(cbAnnoStDisc, *anno);
    }
  });
  // Needed because SelectYear does not emit activated. It stands outside the guarded block, so the
  // list gets its filter back even if the copy failed.
  FiltraDisciplinare();
}

// ---- maturation

void TfrmMainRaccolta::setupMaturazione() {
  // Sets the text without conditions and does not open the query yet. DAL and AL receive their
  // values in filtraMaturazione, which is called further down and opens it.
  SQLMaturazione.setSQL(harvest::MaturazioneSQL({}));
  SQLMaturazione.setUpdateTable("MATURAZIONE");
  SQLMaturazione.setOwnerWrites(true);
  maturazionerows::Own(SQLMaturazione);
  dbgMaturazione->setDataSource(&SQLMaturazione);
  dbgMaturazione->setColumns({"FATTORE", "DATA_PRELIEVO", "NOME_TIPO_COLTURA", "NOME_VARIETA_COLTURA", "UM", "VALORE",
                              "NOME_LUOGO", "NOTE"},
                             {"Descrizione", "Data", "Coltura", "Varietà", "", "Valore", "Luogo", "Note"});
  dbgMaturazione->setOnDrawColumnCell([](plat::GridCell& cell) {
    if (cell.dataCol == 0) cell.fontColor = FactorTextColour(cell.text());
    cell.DefaultDrawColumnCell();
  });
  dbgMaturazione->setEditable(true);
  // Made after setDataSource and setColumns, as the delegate asks the grid's model which field a
  // column shows.
  dbgMaturazione->setItemDelegate(new MaturazioneCellDelegate(dbgMaturazione, &SQLMaturazione));
  dbNavMaturazione->setDataSource(&SQLMaturazione);
  // No insert or edit button: new entries come from the fields above the list through
  // salvaMaturazione, and corrections are typed in the cells.
  dbNavMaturazione->setVisibleButtons({plat::DbNavigator::nbDelete, plat::DbNavigator::nbPost,
                                       plat::DbNavigator::nbCancel, plat::DbNavigator::nbRefresh});
  dbNavMaturazione->setBeforeAction([this](plat::DbNavigator::Btn b) {
    if (b != plat::DbNavigator::nbDelete) return true;
    if (plat::MessageDlg("Eliminare il record?", plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return false;
    // A value typed but not posted is dropped first, so that Read passes on the row as it was
    // loaded.
    SQLMaturazione.Cancel();
    maturazionerows::Remove(SQLMaturazione.FieldByName("ID").asInteger(), editedrows::Read(SQLMaturazione, "MATURAZIONE"));
    SQLMaturazione.Refresh();
    return false;
  });
  // A correction is written when posted, by the navigator or by moving to another row.
  connect(&SQLMaturazione, &DbQuery::rowChanged, this, [this] { CustomCommit(SQLMaturazione); });

  FillItems(cbLuogoMaturazione, harvest::MaturazioneLuoghiSQL());
  FillItems(cbTipoColturaMaturazione, harvest::MaturazioneColtureSQL());
  dtpDataMaturazione->setDisplayFormat("dd/MM/yyyy");
  // This date has two uses: salvaMaturazione stores it as the date of the sample, while the list
  // and the chart take just its year.
  dtpDataMaturazione->setDate(QDate::currentDate());
  // The crop has its own slot because the variety list and the picture depend on it; the other
  // boxes go straight to the filter.
  connect(cbTipoColturaMaturazione, &QComboBox::activated, this, &TfrmMainRaccolta::tipoColturaMaturazioneChanged);
  for (QComboBox* cb : {cbLuogoMaturazione, cbVarietaColturaMaturazione, cbTipoValoreMaturazione})
    connect(cb, &QComboBox::activated, this, &TfrmMainRaccolta::filtraMaturazione);
  connect(dtpDataMaturazione, &plat::DatePicker::closeUp, this, &TfrmMainRaccolta::filtraMaturazione);
  connect(Button1, &QPushButton::clicked, this, &TfrmMainRaccolta::salvaMaturazione);
  connect(imgRefreshMaturazione, &QToolButton::clicked, this, &TfrmMainRaccolta::imgRefreshMaturazioneClick);
  connect(imgResetMaturazione, &QToolButton::clicked, this, &TfrmMainRaccolta::resetMaturazione);
  for (QCheckBox* c : {cbZuccheri, cbAcidita, cbMalico, cbTartarico})
    connect(c, &QCheckBox::clicked, this, &TfrmMainRaccolta::imgRefreshMaturazioneClick);
  dbcMaturazione->setRenderHint(QPainter::Antialiasing);
  // Title, legend, plot and date labels need this much: lower, every label reads "…".
  dbcMaturazione->setMinimumHeight(340);
  RecordEditor::Guard([&] { filtraMaturazione(); });
  // The tab is not left with an empty chart: this year's curves, drawn when first looked at.
  if (auto* tab = findChild<QWidget*>("tsCurve"))
    plat::WhenFirstShown(tab, [this] {
      // A finished drawing holds four series even with no box ticked, so an empty list of series
      // means that nothing has been drawn yet.
      if (!dbcMaturazione->chart() || dbcMaturazione->chart()->series().isEmpty()) imgRefreshMaturazioneClick();
    });
}

void TfrmMainRaccolta::tipoColturaMaturazioneChanged() {
  const int tc = Chosen(cbTipoColturaMaturazione);
  // Emptied before the crop is tested, so that a variety or picture of the previous crop cannot
  // remain. Without a crop both stay empty and the list is not limited by variety.
  cbVarietaColturaMaturazione->clear();
  imgColturaMaturazione->clear();
  if (tc > 0) {
    FillItems(cbVarietaColturaMaturazione, harvest::MaturazioneVarietaSQL(), {{"P0", tc}});
    loadImgNAME(imgColturaMaturazione, {}, QString::number(tc), "TC");
  }
  filtraMaturazione();
}

// Reads the list for the calendar year of the date and the boxes chosen. A date of 15/09/2024
// gives DAL 01/01/2024 and AL 31/12/2024; an invalid date falls back on the current year.
void TfrmMainRaccolta::filtraMaturazione() {
  RecordEditor::Guard([&] {
    const int anno = dtpDataMaturazione->date().isValid() ? dtpDataMaturazione->date().year() : QDate::currentDate().year();
    const int luogo = Chosen(cbLuogoMaturazione), tc = Chosen(cbTipoColturaMaturazione);
    const int var = Chosen(cbVarietaColturaMaturazione);
    const QString fattore = cbTipoValoreMaturazione->currentText().trimmed();
    // The text contains a condition only for the boxes in use. The parameters below are set under
    // the same tests, and the two must stay in step: a condition whose parameter is not set would
    // not filter as chosen.
    accsql::Prepare(SQLMaturazione, harvest::MaturazioneSQL({.luogo = luogo > 0, .tipoColtura = tc > 0,
                                                             .varieta = var > 0, .fattore = !fattore.isEmpty()}));
    SQLMaturazione.ParamByName("DAL").setValue(QDate(anno, 1, 1));
    SQLMaturazione.ParamByName("AL").setValue(QDate(anno, 12, 31));
    if (luogo > 0) SQLMaturazione.ParamByName("LUO").setAsInteger(luogo);
    if (tc > 0) SQLMaturazione.ParamByName("TC").setAsInteger(tc);
    if (var > 0) SQLMaturazione.ParamByName("VAR").setAsInteger(var);
    if (!fattore.isEmpty()) SQLMaturazione.ParamByName("FAT").setAsString(fattore);
    SQLMaturazione.Open();
  });
}

// Checks in order that the required fields are filled, that the factor is admitted with its unit,
// and that storing succeeds. Each failure shows its message and returns, leaving the fields as
// typed. Notes are optional.
void TfrmMainRaccolta::salvaMaturazione() {
  const harvest::MaturazioneEntry e{Chosen(cbLuogoMaturazione),
                                    Chosen(cbTipoColturaMaturazione),
                                    Chosen(cbVarietaColturaMaturazione),
                                    cbTipoValoreMaturazione->currentText().trimmed(),
                                    eValoreMaturazione->text().trimmed(),
                                    eNoteMaturazione->text(),
                                    dtpDataMaturazione->date()};
  const QString missing =
      harvest::MaturazioneMissing(e.luogo > 0, e.tipoColtura > 0, e.varieta > 0, !e.fattore.isEmpty(), !e.valore.isEmpty());
  if (!missing.isEmpty()) {
    reg::ShowMissingInfo(missing);
    return;
  }
  const QString invalid = harvest::MaturazioneNonAmmessa(e.fattore, harvest::MaturazioneUM(e.fattore));
  if (!invalid.isEmpty()) {
    reg::ShowInvalidValues(invalid);
    return;
  }
  // An empty text means the entry was stored.
  const QString err = harvest::SalvaMaturazione(e);
  if (!err.isEmpty()) {
    plat::ShowMessage("Errore  inserimento MATURAZIONE \r\n" + err);
    return;
  }
  // The boxes that made the entry also filter the list, so the new row falls within it. The chart
  // is not redrawn here; that takes the refresh button or a tick box.
  filtraMaturazione();
}

// Draws the curves for the year, place, crop and variety chosen. The factors come from the tick
// boxes, not from the factor box, which concerns the list and new entries.
void TfrmMainRaccolta::imgRefreshMaturazioneClick() {
  RecordEditor::Guard([&] {
    const int anno = dtpDataMaturazione->date().isValid() ? dtpDataMaturazione->date().year() : QDate::currentDate().year();
    const int luogo = Chosen(cbLuogoMaturazione);
    const QHash<QString, bool> ticked = {{"ZUCCHERI", cbZuccheri->isChecked()},
                                         {"ACIDITA", cbAcidita->isChecked()},
                                         {"MALICO", cbMalico->isChecked()},
                                         {"TARTARICO", cbTartarico->isChecked()}};
    auto* chart = new QChart;
    auto* x = new QDateTimeAxis;
    // One year per chart, named in its title: the day and month are enough, and fit under each tick.
    x->setFormat("dd/MM");
    // Sugars run in hundreds of g/l, the acids in units of meq/l: each on its own axis.
    auto* sugars = new QValueAxis;
    sugars->setTitleText(harvest::MaturazioneUM("ZUCCHERI"));
    auto* acids = new QValueAxis;
    acids->setTitleText(harvest::MaturazioneUM("ACIDITA"));
    // The axes have to belong to the chart before a series can be attached to them, so they are
    // added ahead of the loop.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(sugars, Qt::AlignLeft);
    chart->addAxis(acids, Qt::AlignRight);
    for (const Factor& f : kCurves) {
      auto* s = new QLineSeries;
      s->setName(f.name);
      s->setColor(f.colour);
      s->setPointsVisible(true);
      s->setMarkerSize(8);
      // Data is read for ticked factors alone. The others still get a series, empty and hidden, so
      // the chart has the same four in the same order each time.
      if (ticked.value(f.name))
        for (const harvest::MaturazionePoint& p :
             harvest::CurvaMaturazione(anno, luogo, Chosen(cbTipoColturaMaturazione),
                                       Chosen(cbVarietaColturaMaturazione), f.name))
          s->append(QDateTime(p.data, QTime(0, 0)).toMSecsSinceEpoch(), p.media);
      // The series must be in the chart before attachAxis, which links it to axes of the same
      // chart. Points are in milliseconds since the epoch, as QDateTimeAxis expects.
      chart->addSeries(s);
      s->attachAxis(x);
      // QLatin1String makes this a comparison of text; == between two char pointers would compare
      // addresses.
      s->attachAxis(f.name == QLatin1String("ZUCCHERI") ? sugars : acids);
      s->setVisible(ticked.value(f.name));
    }
    SetPlainChartTitle(chart, harvest::MaturazioneTitle(
                                  anno, luogo > 0 ? reg::ItemName(cbLuogoMaturazione->currentText()) : QString()));
    // As with the yield chart, the view gives the old chart back and it is deleted after being
    // replaced.
    QChart* old = dbcMaturazione->chart();
    dbcMaturazione->setChart(chart);
    delete old;
    FinishChart(dbcMaturazione);
  });
}

// Varieties are removed and not just deselected, because they belong to the crop being cleared.
// The list is filtered once at the end, as setting the boxes from code does not emit activated.
// The tick boxes and the chart stay as they are.
void TfrmMainRaccolta::resetMaturazione() {
  dtpDataMaturazione->setDate(QDate::currentDate());
  for (QComboBox* cb : {cbLuogoMaturazione, cbTipoColturaMaturazione, cbTipoValoreMaturazione})
    cb->setCurrentIndex(-1);
  cbVarietaColturaMaturazione->clear();
  eValoreMaturazione->clear();
  eNoteMaturazione->clear();
  imgColturaMaturazione->clear();
  filtraMaturazione();
}
