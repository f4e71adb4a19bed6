#include "QdcVerificaTab.h"

#include <QAction>
#include <QMenu>
#include <QTextEdit>

#include "CFP.h"
#include "DBData.h"
#include "DbEdits.h"
#include "DbGrid.h"
#include "Guard.h"
#include "Info.h"
#include "Messages.h"
#include "QdcRegistroStato.h"
#include "QdcStampa.h"
#include "QdcVerifica.h"
#include "VCLGrid.h"
#include "Widgets.h"
#include "ui_QdcVerificaTab.h"

using plat::DbError;
using plat::DbGrid;
using plat::DbQuery;

namespace {

int primaColonnaVisibile(DbGrid* g) {
  for (int c = 0; c < g->columnCount(); ++c)
    if (!g->isColumnHidden(c)) return c;
  return -1;
}

}  // namespace

QdcVerificaTab::QdcVerificaTab(QdcRegistroStato* stato, QMenu* pmStampaTratta, QWidget* window, QWidget* parent)
    : QGroupBox(parent), ui(std::make_unique<Ui::QdcVerificaTab>()), st(stato), window_(window) {
  ui->setupUi(this);
  st->showInfo = [](QDialog* d) { d->exec(); };
  QAction* titolo = pmStampaTratta->addAction("QUADERNO DI CAMPAGNA");
  titolo->setObjectName("miQDCTitolo");
  titolo->setEnabled(false);
  const struct {
    const char* name;
    const char* text;
    const char* modo;
  } voci[] = {{"miQDCFito", "- Fitofarmaci", "FITO"},
              {"miQDCFerti", "- Fertilizzanti", "FERTI"},
              {"AccumuloRAME1", "- Accumulo RAME", "RAME"}};
  for (const auto& v : voci) {
    QAction* a = pmStampaTratta->addAction(v.text);
    a->setObjectName(v.name);
    const QString modo = v.modo;
    connect(a, &QAction::triggered, this, [this, modo] { stampaQDC(modo); });
  }
  connect(ui->Button1, &QPushButton::clicked, this, &QdcVerificaTab::Button1Click);
  connect(ui->btVerifica, &QPushButton::clicked, this, &QdcVerificaTab::btVerificaClick);
  connect(ui->tsVerificaMag, &QAbstractButton::toggled, this, [this](bool on) {
    ui->tsVerificaMag->setText(on ? "DATA QDC" : "DATA REALE");
    emit ridisegna();
  });
}

QdcVerificaTab::~QdcVerificaTab() = default;

void QdcVerificaTab::azzera() { ui->lbVerificaMAG->setText("..."); }

void QdcVerificaTab::stampaQDC(const QString& modo) {
  const QdcSelection s = selezione();
  QdcRichiesta r;
  r.modo = modo;
  r.azienda = s.azienda;
  r.tipoColtura = QdcItemCode(s.coltura).toInt();
  r.da = s.da;
  r.a = s.a;
  r.avanzamento = [this](int i, int n) { emit avanzamento(QString::number(i) + " di " + QString::number(n)); };
  StampaQDC(r, window_, st->pdfQDC);
  emit avanzamento(QString());
}

namespace {

// Both views read-only while a check walks the rows.
class ViewsLocked {
 public:
  explicit ViewsLocked(QdcVerificaTab* tab) : tab_(tab) { emit tab_->bloccaViste(true); }
  ~ViewsLocked() { emit tab_->bloccaViste(false); }

 private:
  QdcVerificaTab* tab_;
};

}  // namespace

void QdcVerificaTab::Button1Click() {
  const QdcSelection s = selezione();
  const QString manca = QdcMancantiLimiti(s);
  if (!manca.isEmpty()) {
    plat::ShowMessage(manca);
    return;
  }
  ViewsLocked lock(this);
  int righe = 0;
  if (!Guard([&] {
    righe = QdcVerificaLimiti(s, st->slVerificaQDC, st->slVerificaQDCInfo, [this](int i, int n) {
      ui->lbVerificaMAG->setText(QString::number(i) + " / " + QString::number(n));
    });
  })) return;
  if (righe == 0) {
    plat::ShowMessage("Nessun Trattamento Selezionato");
    return;
  }
  if (st->slVerificaQDC.isEmpty()) {
    plat::ShowMessage("Tutti i controlli sono andati a buon Fine");
    return;
  }
  mostraColonnaVerifica();
  plat::ShowMessage("Riscontrate n. " + QString::number(st->slVerificaQDC.size()) +
                    " ANOMALIE nel controllo delle Limitazioni");
}

// The check column shows on the list in sight, beside the rows it marks.
void QdcVerificaTab::mostraColonnaVerifica() {
  st->fgVerificaQDCAttiva = true;
  emit colonnaVerifica();
}

void QdcVerificaTab::btVerificaClick() {
  const QdcSelection s = selezione();
  int righe = 0;
  {
    ViewsLocked lock(this);
    if (!Guard([&] {
      righe = QdcVerificaMagazzino(s, ui->tsVerificaMag->isOn(), st->slVerificaQDC, st->slVerificaQDCInfo,
                                   [this](int i, int n) {
                                     ui->lbVerificaMAG->setText(QString::number(i) + "/" + QString::number(n));
                                   });
    })) return;
  }
  if (righe == 0) {
    plat::ShowMessage("Nessun record Trovato.");
    return;
  }
  mostraColonnaVerifica();
  if (st->slVerificaQDC.isEmpty())
    plat::ShowMessage("Nessuna anomalia riscontrata nel controllo del Magazzino");
  else
    plat::ShowMessage("Riscontrate n. " + QString::number(st->slVerificaQDC.size()) +
                      " ANOMALIE nel controllo del Magazzino");
}

void QdcVerificaTab::QDCCellClick(int column, DbGrid* grid) {
  if (column != primaColonnaVisibile(grid) || st->slVerificaQDCInfo.isEmpty()) return;
  DbQuery* q = grid->dataSource();
  if (!q || !q->Active() || q->IsEmpty()) return;
  const QDate giorno = q->FieldByName(ui->tsVerificaMag->isOn() ? "DATA_QDC" : "DATA").asDate();
  const QdcPopup p = QdcTestoPopup(st->slVerificaQDCInfo, giorno);
  if (p.testo.isEmpty()) {
    plat::ShowMessage(p.magazzino ? "Controllo MAGAZZINO OK." : "Controlli TOTALI OK.");
    return;
  }
  TfrmInfo info(window_);
  info.reInfo->clear();
  info.reInfo->setPlainText(QString(p.testo).replace("\r\n", "\n"));
  info.setWindowTitle((p.magazzino ? "MAGAZZINO " : "LIMITAZIONI ") + dtos(giorno));
  info.resize(p.magazzino ? 232 : 640, info.height());
  info.move(window_->x() + grid->x() + 5, window_->y() + window_->height() / 2 - info.height() / 2);
  st->showInfo(&info);
}

void QdcVerificaTab::paintCheckCell(plat::GridCell& cell) {
  if (cell.column.index() != 0 || !st->fgVerificaQDCAttiva) return;
  DbQuery* q = cell.query();
  if (!q || q->IsEmpty()) return;
  const QString data = ui->tsVerificaMag->isOn() ? "DATA_QDC" : "DATA";
  const QString prodotti = cell.hasField("NOME_PRODOTTO") ? "NOME_PRODOTTO" : "PRODOTTI";
  if (!cell.hasField(data) || !cell.hasField(prodotti)) return;
  const bool anomala =
      QdcRigaAnomala(st->slVerificaQDC, cell.value(data).toDate(), cell.value(prodotti).toString());
  const QRect r = cell.rect();
  const int h = r.height();
  cell.iconRect = QRect(r.left(), r.top(), h, h);
  cell.textRect = QRect(r.left() + h, r.top(), qMax(0, r.width() - h), h);
  cell.iconIndex = anomala ? 0 : 1;
  cell.icon = GridIcon(cell.iconIndex);
}
