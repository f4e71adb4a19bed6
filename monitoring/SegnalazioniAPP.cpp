#include "SegnalazioniAPP.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QValueAxis>
#include <QWebEngineView>

#include "AccountSql.h"
#include "CFP.h"
#include "ChartLook.h"
#include "FlowLayout.h"
#include "Guard.h"
#include "Report.h"
#include "SegnalazioniMappaRules.h"
#include "Storage.h"
#include "DBData.h"
#include "DBReport.h"
#include "DbEdits.h"
#include "EventRows.h"
#include "EventTypeRows.h"
#include "FirstShown.h"
#include "DbGrid.h"
#include "Messages.h"
#include "VCLEdit.h"
#include "VCLFill.h"
#include "VCLGrid.h"
#include "Widgets.h"

using plat::DbError;
using plat::DbNavigator;
using plat::DbQuery;

namespace {

QWidget* page(QTabWidget* tabs, const QString& name, const QString& caption) {
  auto* w = new QWidget;
  w->setObjectName(name);
  tabs->addTab(w, caption);
  return w;
}

QRadioButton* radio(QWidget* parent, QLayout* l, const QString& name, const QString& text) {
  auto* rb = new QRadioButton(text, parent);
  rb->setObjectName(name);
  l->addWidget(rb);
  return rb;
}

plat::DatePicker* datePicker(QWidget* parent, const QString& name) {
  auto* d = new plat::DatePicker(parent);
  d->setObjectName(name);
  d->setFormat("dd/MM/yyyy");
  return d;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

int keyOf(const plat::DbLookupCombo* cb) {
  const QVariant k = cb->keyValue();
  return k.isNull() ? -1 : k.toInt();
}

StatoSegnalazione statoOf(const QRadioButton* risolte, const QRadioButton* nonRisolte) {
  if (risolte->isChecked()) return StatoSegnalazione::Risolte;
  if (nonRisolte->isChecked()) return StatoSegnalazione::NonRisolte;
  return StatoSegnalazione::Tutte;
}

// The types of report: "0991-NAME", no empty item, none chosen.
IdComboItems TypeItems() { return {.code = true, .blank = false}; }

QDate primoGennaio() {
  const QDate d = QDate::fromString("01/01/" + QString::number(QDate::currentDate().year()), "dd/MM/yyyy");
  return d.isValid() ? d : QDate::currentDate().addDays(-10);
}

}  // namespace

TfrmSegnalazioniAPP::TfrmSegnalazioniAPP(QWidget* parent)
    : QDialog(parent), SQLStampaES(MDBReport->Q("SQLStampaES")) {
  setObjectName("frmSegnalazioniAPP");
  setWindowTitle("Segnalazioni da APP");
  setWindowState(FormSize);
  resize(1100, 700);
  for (DbQuery* q : {&SQLSegnalazioni, &SQLTipoEvento, &SQLTipoEventoSucc, &SQLSintetico, &SQLLuoghiEventi,
                     &SQLUtentiAPP})
    q->setConnection(&MDBData->FDConnection, nullptr);
  SQLSegnalazioni.setSQL(SegnalazioniSQL());
  SQLTipoEvento.setSQL(TipiEventoSQL());
  SQLTipoEvento.setUpdateTable("TIPO_EVENTO");
  SQLTipoEvento.setOwnerWrites(true);
  eventtyperows::Own(SQLTipoEvento);
  SQLTipoEventoSucc.setSQL("SELECT ID, NOME FROM TIPO_EVENTO WHERE ACCOUNT = :ACCOUNT AND ID > 990 ORDER BY NOME");
  SQLLuoghiEventi.setSQL("SELECT l.ID, l.NOME FROM LUOGO l WHERE l.ACCOUNT = :ACCOUNT AND EXISTS (SELECT 1 FROM"
                         " EVENTO e WHERE e.ACCOUNT = l.ACCOUNT AND e.LUOGO = l.ID) ORDER BY l.NOME");
  SQLUtentiAPP.setSQL("SELECT u.ID, u.NOME FROM UTENTE u WHERE u.ACCOUNT = :ACCOUNT OR EXISTS (SELECT 1 FROM"
                      " PERMESSO p WHERE p.UTENTE = u.ID AND p.ACCOUNT = :ACCOUNT) ORDER BY u.NOME");

  auto* main = new QVBoxLayout(this);
  auto* title = new QLabel("SEGNALAZIONI DA APP", this);
  title->setObjectName("pnlTitolo");
  QFont f = title->font();
  f.setPointSize(16);
  f.setBold(true);
  title->setFont(f);
  title->setAlignment(Qt::AlignCenter);
  main->addWidget(title);
  eURL = new QLineEdit(this);
  eURL->setObjectName("eURL");
  eURL->setReadOnly(true);
  eURL->hide();
  main->addWidget(eURL);
  title->installEventFilter(this);
  pcSegnalazioni = new QTabWidget(this);
  pcSegnalazioni->setObjectName("pcSegnalazioni");
  main->addWidget(pcSegnalazioni);

  QWidget* tipo = page(pcSegnalazioni, "tsTipoEvento", "Tipo Evento");
  QWidget* localizza = page(pcSegnalazioni, "tsLocalizzaSA", "Localizza Segnalazioni");
  QWidget* sint = page(pcSegnalazioni, "tsSintetico", "Segnalazioni SINTETICO");
  QWidget* elenco = page(pcSegnalazioni, "tsElencoSA", "Segnalazioni ANALITICO");
  QWidget* stat = page(pcSegnalazioni, "tsAnalizza", "Statistiche");
  (new QVBoxLayout(tipo))->addWidget(buildTipoEvento());
  (new QVBoxLayout(sint))->addWidget(buildSintetico());
  (new QVBoxLayout(elenco))->addWidget(buildAnalitico());
  (new QVBoxLayout(localizza))->addWidget(buildLocalizza());
  (new QVBoxLayout(stat))->addWidget(buildStatistiche());
  pcSegnalazioni->setCurrentWidget(localizza);

  connect(pcSegnalazioni, &QTabWidget::currentChanged, this, [this, sint, elenco](int) {
    if (!shown_) return;
    if (pcSegnalazioni->currentWidget() == sint) FiltraSegnalazioniSINT("GRANDE");
    if (pcSegnalazioni->currentWidget() == elenco) FiltraSegnalazioni();
  });
}

TfrmSegnalazioniAPP::~TfrmSegnalazioniAPP() = default;

QWidget* TfrmSegnalazioniAPP::buildTipoEvento() {
  auto* box = new QGroupBox("INSERIRE - MODIFICARE   IL TIPO DI EVENTO DA VISUALIZZARE NELLA MAPPA");
  box->setObjectName("gbTipoEvento");
  auto* l = new QHBoxLayout(box);
  auto* left = new QVBoxLayout;
  l->addLayout(left, 3);
  dbgTipoEvento = new plat::DbGrid(box);
  dbgTipoEvento->setObjectName("dbgTipoEvento");
  dbgTipoEvento->setDataSource(&SQLTipoEvento);
  dbgTipoEvento->setColumns({"NOME", "NOME_SUCC", "GIORNI_RITARDO", "COLOR"},
                            {"Descrizione Evento", "Evento Successivo", "Tra quanti gg", "COLORE"});
  dbgTipoEvento->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgTipoEvento->setOnDrawColumnCell([](plat::GridCell& c) {
    if (c.column.title() == "COLORE") {
      c.option.font.setBold(true);
      const QVariant v = c.value("COLOR");
      const QColor col = v.isNull() ? QColor() : ColoreMarker(v.toString());
      if (col.isValid()) {
        c.fontColor = col;
        // A swatch beside the Italian name, as the palette shows the colour.
        const int side = qMax(8, c.rect().height() - 8);
        QPixmap swatch(side, side);
        swatch.fill(col);
        QPainter p(&swatch);
        p.setPen(QColor(90, 90, 90));
        p.drawRect(0, 0, side - 1, side - 1);
        p.end();
        c.icon = swatch;
        c.iconRect = QRect(c.rect().left() + 4, c.rect().center().y() - side / 2, side, side);
        c.textRect = c.rect().adjusted(side + 6, 0, 0, 0);
      }
      if (!v.isNull()) c.option.text = NomeColoreMarker(v.toString());
    }
    c.DefaultDrawColumnCell();
  });
  left->addWidget(dbgTipoEvento);
  navTipoEvento = new DbNavigator(box);
  navTipoEvento->setObjectName("navTipoEvento");
  navTipoEvento->setDataSource(&SQLTipoEvento);
  navTipoEvento->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                    DbNavigator::nbLast, DbNavigator::nbInsert, DbNavigator::nbDelete,
                                    DbNavigator::nbEdit, DbNavigator::nbPost, DbNavigator::nbCancel,
                                    DbNavigator::nbRefresh});
  // The types are their owner's to delete, once the navigator's question is answered yes.
  navTipoEvento->setBeforeAction([this](DbNavigator::Btn b) {
    if (b != DbNavigator::nbDelete) return true;
    if (plat::MessageDlg("Eliminare il record?", plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return false;
    const bool nuovo = SQLTipoEvento.state() == DbQuery::dsInsert;
    if (SQLTipoEvento.modified()) SQLTipoEvento.Cancel();
    if (nuovo) return false;
    eventtyperows::RemoveCurrent(SQLTipoEvento);
    SQLTipoEvento.Refresh();
    return false;
  });
  connect(navTipoEvento, &DbNavigator::clicked, this, [this](DbNavigator::Btn b) {
    if (b == DbNavigator::nbInsert || b == DbNavigator::nbEdit) eNomeEvento->setFocus();
  });
  left->addWidget(navTipoEvento);

  auto* right = new QFormLayout;
  // The fields keep together at the top instead of spreading down the grid's height.
  auto* rightColumn = new QVBoxLayout;
  rightColumn->addLayout(right);
  rightColumn->addStretch();
  l->addLayout(rightColumn, 2);
  eNomeEvento = new plat::DbEdit(box);
  eNomeEvento->setObjectName("eNomeEvento");
  eNomeEvento->setDataSource(&SQLTipoEvento);
  eNomeEvento->setDataField("NOME");
  connect(eNomeEvento, &QLineEdit::editingFinished, this, &TfrmSegnalazioniAPP::eNomeEventoExit);
  right->addRow("Descrizione Evento", eNomeEvento);
  cbEventoSuccessivo = new plat::DbLookupCombo(box);
  cbEventoSuccessivo->setObjectName("cbEventoSuccessivo");
  cbEventoSuccessivo->setListSource(&SQLTipoEventoSucc);
  cbEventoSuccessivo->setKeyField("ID");
  cbEventoSuccessivo->setListField("NOME");
  cbEventoSuccessivo->setDataSource(&SQLTipoEvento);
  cbEventoSuccessivo->setDataField("TIPO_EVENTO_SUCCESSIVO");
  connect(cbEventoSuccessivo, &QComboBox::activated, this, [this](int) { refreshTipi(); });
  right->addRow("Evento Successivo", cbEventoSuccessivo);
  auto* giorni = new QHBoxLayout;
  eGiorniRitardo = new plat::DbEdit(box);
  eGiorniRitardo->setObjectName("eGiorniRitardo");
  eGiorniRitardo->setDataSource(&SQLTipoEvento);
  eGiorniRitardo->setDataField("GIORNI_RITARDO");
  eGiorniRitardo->setReadOnly(true);
  giorni->addWidget(eGiorniRitardo);
  sbGiorniRitardo = new plat::SpinButton(box);
  sbGiorniRitardo->setObjectName("sbGiorniRitardo");
  connect(sbGiorniRitardo, &plat::SpinButton::upClick, this, [this] { GiorniRitardo(true); });
  connect(sbGiorniRitardo, &plat::SpinButton::downClick, this, [this] { GiorniRitardo(false); });
  giorni->addWidget(sbGiorniRitardo);
  right->addRow("Tra quanti GG", giorni);
  btCancellaEventoSucc = button(box, "btCancellaEventoSucc", "CANCELLA EVENTO SUCC.");
  connect(btCancellaEventoSucc, &QPushButton::clicked, this, &TfrmSegnalazioniAPP::btCancellaSuccClick);
  right->addRow(btCancellaEventoSucc);

  auto* marker = new QLabel("ESEMPIO DI MARKER SEGNALAZIONE", box);
  marker->setObjectName("lbEsempioMarker");
  right->addRow(marker);
  auto* scegli = new QLabel("SCEGLI IL COLORE DEL\nMARKER DA\nASSEGNARE ALL'EVENTO", box);
  scegli->setObjectName("lbScegliColore");
  right->addRow(scegli);
  auto* palette = new QGridLayout;
  for (int i = 0; i < 10; ++i) {
    const QString hint = QString::fromLatin1(kColoriMarker[i]);
    auto* img = new plat::ImageBox(box);
    img->setObjectName("imgColore" + hint);
    img->setToolTip(hint);
    img->setFixedSize(24, 24);
    QImage swatch(24, 24, QImage::Format_RGB32);
    swatch.fill(QColor(hint.toLower()));
    img->setImage(swatch);
    connect(img, &plat::ImageBox::clicked, this, [this, hint] { ColoreClick(hint); });
    palette->addWidget(img, i / 5, i % 5);
  }
  right->addRow(palette);
  return box;
}

QWidget* TfrmSegnalazioniAPP::buildSintetico() {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  auto* filters = new QHBoxLayout;
  l->addLayout(filters);
  dtpDaDataSint = datePicker(w, "dtpDaDataSint");
  dtpADataSint = datePicker(w, "dtpADataSint");
  filters->addWidget(new QLabel("Da Data", w));
  filters->addWidget(dtpDaDataSint);
  filters->addWidget(new QLabel("A Data", w));
  filters->addWidget(dtpADataSint);
  cbLocalitaSint = new plat::DbLookupCombo(w);
  cbLocalitaSint->setObjectName("cbLocalitaSint");
  cbLocalitaSint->setListSource(&SQLLuoghiEventi);
  cbLocalitaSint->setKeyField("ID");
  cbLocalitaSint->setListField("NOME");
  filters->addWidget(new QLabel("Località", w));
  filters->addWidget(cbLocalitaSint);
  cbSegnalazioneSint = new QComboBox(w);
  cbSegnalazioneSint->setObjectName("cbSegnalazioneSint");
  filters->addWidget(cbSegnalazioneSint);
  auto* stati = new QWidget(w);
  auto* sl = new QHBoxLayout(stati);
  rbRisolteSint = radio(stati, sl, "rbRisolteSint", "Risolte");
  rbNonRisolteSint = radio(stati, sl, "rbNonRisolteSint", "NON Risolte");
  rbTutteSint = radio(stati, sl, "rbTutteSint", "Tutte");
  rbNonRisolteSint->setChecked(true);
  filters->addWidget(stati);
  btResetFiltroSint = button(w, "btResetFiltroSint", "RESET FILTRO");
  filters->addWidget(btResetFiltroSint);
  imgStampaSint = button(w, "imgStampaSint", "STAMPA");
  filters->addWidget(imgStampaSint);
  // Filters continue on a further line where the window is narrow.
  plat::WrapRow(filters);

  dbgSintetico = new plat::DbGrid(w);
  dbgSintetico->setObjectName("dbgSintetico");
  dbgSintetico->setDataSource(&SQLSintetico);
  dbgSintetico->setColumns({"LUOGO", "NOME_LUOGO", "EVENTO_DESC", "N_EVENTI"},
                           {"ID Luogo", "Località", "Segnalazione", "Quante Segnalazioni"});
  dbgSintetico->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SetColorGrid(dbgSintetico, {}, {}, "EVENTO");
  l->addWidget(dbgSintetico);
  navSintetico = new DbNavigator(w);
  navSintetico->setObjectName("navSintetico");
  navSintetico->setDataSource(&SQLSintetico);
  navSintetico->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                   DbNavigator::nbLast, DbNavigator::nbPost, DbNavigator::nbCancel,
                                   DbNavigator::nbRefresh});
  l->addWidget(navSintetico);

  auto refresh = [this] {
    if (!filling_ && shown_) FiltraSegnalazioniSINT("GRANDE");
  };
  connect(dtpDaDataSint, &plat::DatePicker::closeUp, this, refresh);
  connect(dtpADataSint, &plat::DatePicker::closeUp, this, refresh);
  connect(cbLocalitaSint, &QComboBox::activated, this, refresh);
  connect(cbSegnalazioneSint, &QComboBox::activated, this, refresh);
  for (QRadioButton* rb : {rbRisolteSint, rbNonRisolteSint, rbTutteSint}) connect(rb, &QRadioButton::clicked, this, refresh);
  connect(btResetFiltroSint, &QPushButton::clicked, this, &TfrmSegnalazioniAPP::ResetFiltroSint);
  return w;
}

QWidget* TfrmSegnalazioniAPP::buildAnalitico() {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  auto* filters = new QHBoxLayout;
  l->addLayout(filters);
  dtpDaData = datePicker(w, "dtpDaData");
  dtpAData = datePicker(w, "dtpAData");
  filters->addWidget(new QLabel("Da Data", w));
  filters->addWidget(dtpDaData);
  filters->addWidget(new QLabel("A Data", w));
  filters->addWidget(dtpAData);
  cbChiSegnala = new plat::DbLookupCombo(w);
  cbChiSegnala->setObjectName("cbChiSegnala");
  cbChiSegnala->setListSource(&SQLUtentiAPP);
  cbChiSegnala->setKeyField("ID");
  cbChiSegnala->setListField("NOME");
  filters->addWidget(new QLabel("Chi Segnala", w));
  filters->addWidget(cbChiSegnala);
  cbLocalita = new plat::DbLookupCombo(w);
  cbLocalita->setObjectName("cbLocalita");
  cbLocalita->setListSource(&SQLLuoghiEventi);
  cbLocalita->setKeyField("ID");
  cbLocalita->setListField("NOME");
  filters->addWidget(new QLabel("Località", w));
  filters->addWidget(cbLocalita);
  cbSegnalazioneES = new QComboBox(w);
  cbSegnalazioneES->setObjectName("cbSegnalazioneES");
  filters->addWidget(cbSegnalazioneES);
  plat::WrapRow(filters);
  // On a row of their own: with the three lists at their width the one row
  // would not fit the screen.
  auto* states = new QHBoxLayout;
  l->addLayout(states);
  auto* stati = new QWidget(w);
  auto* sl = new QHBoxLayout(stati);
  rbRisolte = radio(stati, sl, "rbRisolte", "Risolte");
  rbNonRisolte = radio(stati, sl, "rbNonRisolte", "NON Risolte");
  rbTutte = radio(stati, sl, "rbTutte", "Tutte");
  rbTutte->setChecked(true);
  states->addWidget(stati);
  btResetFiltro = button(w, "btResetFiltro", "RESET FILTRO");
  states->addWidget(btResetFiltro);
  imgStampaES = button(w, "imgStampaES", "STAMPA");
  states->addWidget(imgStampaES);
  states->addStretch();

  dbgSegnalazioni = new plat::DbGrid(w);
  dbgSegnalazioni->setObjectName("dbgSegnalazioni");
  dbgSegnalazioni->setDataSource(&SQLSegnalazioni);
  dbgSegnalazioni->setColumns({"NOME_LUOGO", "EVENTO_DESC", "DATA_EVENTO", "ORA_EVENTO", "DATA_LAVORAZIONE", "ACCURACY",
                               "UTENTE_NOME", "FILARE", "NOTE", "LAT", "LNG"},
                              {"Località", "Segnalazione", "Segnalato", "Ora", "Effettuato", "Acc.", "Chi Segnala",
                               "Filare", "Note", "LAT", "LNG"});
  dbgSegnalazioni->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SetColorGrid(dbgSegnalazioni, "LAVORAZIONE", "NOT NULL", "EVENTO");
  l->addWidget(dbgSegnalazioni);
  navSegnalazioni = new DbNavigator(w);
  navSegnalazioni->setObjectName("navSegnalazioni");
  navSegnalazioni->setDataSource(&SQLSegnalazioni);
  navSegnalazioni->setVisibleButtons({DbNavigator::nbFirst, DbNavigator::nbPrior, DbNavigator::nbNext,
                                      DbNavigator::nbLast, DbNavigator::nbDelete, DbNavigator::nbPost,
                                      DbNavigator::nbCancel, DbNavigator::nbRefresh});
  // The reports are the events' owner's to delete.
  navSegnalazioni->setBeforeAction([this](DbNavigator::Btn b) {
    if (b != DbNavigator::nbDelete) return true;
    if (plat::MessageDlg("Eliminare il record?", plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
      return false;
    eventrows::Remove(SQLSegnalazioni.FieldByName("ID").asInteger());
    SQLSegnalazioni.Refresh();
    return false;
  });
  l->addWidget(navSegnalazioni);

  auto* gestione = new QGroupBox("GESTIONE EVENTI", w);
  gestione->setObjectName("gbGestioneEventi");
  auto* gl = new QHBoxLayout(gestione);
  rbChiudi = radio(gestione, gl, "rbChiudi", "Chiudi");
  rbApri = radio(gestione, gl, "rbApri", "Apri");
  rbChiudi->setChecked(true);
  gl->addWidget(new QLabel("Data", gestione));
  dtpData = datePicker(gestione, "dtpData");
  gl->addWidget(dtpData);
  btSelezionato = button(gestione, "btSelezionato", "SELEZIONATO");
  btFiltrati = button(gestione, "btFiltrati", "FILTRATI");
  gl->addWidget(btSelezionato);
  gl->addWidget(btFiltrati);
  l->addWidget(gestione);

  auto refilter = [this] {
    if (!filling_ && shown_) FiltraSegnalazioni();
  };
  connect(dtpDaData, &plat::DatePicker::closeUp, this, refilter);
  connect(dtpAData, &plat::DatePicker::closeUp, this, refilter);
  connect(dtpData, &plat::DatePicker::clicked, this, refilter);
  connect(cbChiSegnala, &QComboBox::activated, this, refilter);
  connect(cbLocalita, &QComboBox::activated, this, refilter);
  connect(cbSegnalazioneES, &QComboBox::activated, this, refilter);
  for (QRadioButton* rb : {rbRisolte, rbNonRisolte, rbTutte}) connect(rb, &QRadioButton::clicked, this, refilter);
  connect(btResetFiltro, &QPushButton::clicked, this, &TfrmSegnalazioniAPP::ResetFiltro);
  connect(btSelezionato, &QPushButton::clicked, this, &TfrmSegnalazioniAPP::btSelezionatoClick);
  connect(btFiltrati, &QPushButton::clicked, this, &TfrmSegnalazioniAPP::btFiltratiClick);
  return w;
}

void TfrmSegnalazioniAPP::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (shown_ || e->spontaneous()) return;
  FormShow();
}

void TfrmSegnalazioniAPP::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  FormSize = (windowState() & Qt::WindowMaximized) ? Qt::WindowMaximized : Qt::WindowNoState;
}

void TfrmSegnalazioniAPP::FormShow() {
  filling_ = true;
  Guard([&] {
    for (DbQuery* q : {&SQLSegnalazioni, &SQLTipoEvento, &SQLTipoEventoSucc, &SQLUtentiAPP, &SQLLuoghiEventi})
      accsql::Reopen(*q);
    fillTypeBoxes();
    fillMapAndChartBoxes();
  });
  const QDate today = QDate::currentDate();
  dtpDaData->setDate(primoGennaio());
  dtpAData->setDate(today);
  dtpData->setDate(today);
  dtpDaDataSint->setDate(primoGennaio());
  dtpADataSint->setDate(today);
  QDate da, a;
  if (PeriodoMese(QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0')), QString::number(today.year()),
                  da, a)) {
    dtpDaDataChart->setDate(da);
    dtpADataChart->setDate(a);
  }
  cbMeseChart->setCurrentIndex(today.month() - 1);
  cbAnnoChart->setCurrentIndex(cbAnnoChart->findText(QString::number(today.year())));
  KeepWebBrowserInvisible();
  filling_ = false;
  shown_ = true;
  FiltraSegnalazioni();
}

void TfrmSegnalazioniAPP::fillTypeBoxes() {
  for (QComboBox* cb : {cbSegnalazioneES, cbSegnalazioneSint})
    FillIdCombo(cb,
                "SELECT t.ID, t.NOME FROM TIPO_EVENTO t WHERE t.ACCOUNT = :ACCOUNT AND t.ID > 990 AND EXISTS (SELECT 1"
                " FROM EVENTO e WHERE e.ACCOUNT = t.ACCOUNT AND e.TIPO_EVENTO = t.ID) ORDER BY t.NOME",
                {}, TypeItems());
}

FiltroSegnalazioni TfrmSegnalazioniAPP::filtroAnalitico() const {
  FiltroSegnalazioni f;
  f.da = dtpDaData->date();
  f.a = dtpAData->date();
  f.utente = keyOf(cbChiSegnala);
  f.luogo = keyOf(cbLocalita);
  f.tipo = IdOfItem(cbSegnalazioneES->currentText());
  f.stato = statoOf(rbRisolte, rbNonRisolte);
  return f;
}

FiltroSegnalazioni TfrmSegnalazioniAPP::filtroSintetico() const {
  FiltroSegnalazioni f;
  f.da = dtpDaDataSint->date();
  f.a = dtpADataSint->date();
  f.luogo = keyOf(cbLocalitaSint);
  f.tipo = IdOfItem(cbSegnalazioneSint->currentText());
  f.stato = statoOf(rbRisolteSint, rbNonRisolteSint);
  return f;
}

void TfrmSegnalazioniAPP::FiltraSegnalazioni() {
  Guard([&] {
    SQLSegnalazioni.setFilter(SegnalazioniFilter(filtroAnalitico()));
    SQLSegnalazioni.setFiltered(true);
  });
}

void TfrmSegnalazioniAPP::FiltraSegnalazioniSINT(const QString& modo) {
  if (modo != "GRANDE") {
    const SqlWithParams m = MappaSommarioSQL(IdOfItem(cbLuogo->currentText()), IdOfItem(cbSegnalazioniMap->currentText()),
                                             statoOf(rbRisolteMap, rbNonRisolteMap), QDate::currentDate());
    Guard([&] {
      SQLMappa.Close();
      accsql::Prepare(SQLMappa, m.sql, m.params);
      SQLMappa.Open();
    });
    return;
  }
  const SqlWithParams s = SinteticoSQL(filtroSintetico());
  dbgSintetico->setEnabled(false);
  Guard([&] {
    SQLSintetico.Close();
    accsql::Prepare(SQLSintetico, s.sql, s.params);
    SQLSintetico.Open();
  });
  dbgSintetico->setEnabled(true);
}

void TfrmSegnalazioniAPP::btSelezionatoClick() {
  if (!SQLSegnalazioni.Active() || SQLSegnalazioni.IsEmpty()) return;
  const int id = SQLSegnalazioni.FieldByName("ID").asInteger();
  Guard([&] {
    eventrows::SetWorked(id, rbChiudi->isChecked() ? dtpData->date() : QDate());
    SQLSegnalazioni.Refresh();
    SQLSegnalazioni.Locate("ID", id);
  });
}

void TfrmSegnalazioniAPP::btFiltratiClick() {
  const bool chiudi = rbChiudi->isChecked();
  if (plat::MessageDlg(FiltratiQuestion(chiudi), plat::MsgType::Confirmation, plat::mbYes | plat::mbNo) != plat::mbYes)
    return;
  const SqlWithParams w = SegnalazioniConditions(filtroAnalitico());
  if (!Guard([&] { eventrows::SetWorked(chiudi ? dtpData->date() : QDate(), w.sql, w.params); })) return;
  Guard([&] { SQLSegnalazioni.Refresh(); });
}

void TfrmSegnalazioniAPP::refreshTipi() {
  Guard([&] {
    SQLTipoEvento.Refresh();  // hands a pending change to the owner
    accsql::Reopen(SQLTipoEventoSucc);
  }, "Errore ", [&] {
    if (SQLTipoEvento.modified()) SQLTipoEvento.Cancel();
  });
}

void TfrmSegnalazioniAPP::eNomeEventoExit() {
  if (!SQLTipoEvento.Active()) return;
  if (!SQLTipoEvento.modified()) return;  // nothing typed: nothing to check
  QStringList others;
  const QVariant id = SQLTipoEvento.FieldByName("ID").value();
  for (const accsql::Row& r :
       accsql::Rows("SELECT NOME FROM TIPO_EVENTO WHERE ACCOUNT = :ACCOUNT AND ID <> :ID AND NOME = :NOME",
                    {{"ID", id.isNull() ? QVariant(-1) : id}, {"NOME", eNomeEvento->text().trimmed()}}))
    others << r.value("NOME").toString();
  const QString err = NomeTipoEventoError(eNomeEvento->text(), others);
  if (!err.isEmpty()) {
    plat::ShowMessage(err);
    SQLTipoEvento.Cancel();
    return;
  }
  refreshTipi();
}

void TfrmSegnalazioniAPP::GiorniRitardo(bool up) {
  if (!SQLTipoEvento.Active() || SQLTipoEvento.IsEmpty()) return;
  if (up)
    SpinB_UP(eGiorniRitardo, SQLTipoEvento, 5);
  else
    SpinB_DOWN(eGiorniRitardo, SQLTipoEvento, 5);
  refreshTipi();
}

void TfrmSegnalazioniAPP::btCancellaSuccClick() {
  if (!SQLTipoEvento.Active() || SQLTipoEvento.IsEmpty()) return;
  if (!Guard([&] {
    if (!SQLTipoEvento.modified()) SQLTipoEvento.Edit();
    SQLTipoEvento.FieldByName("TIPO_EVENTO_SUCCESSIVO").clear();
    SQLTipoEvento.FieldByName("GIORNI_RITARDO").clear();
    SQLTipoEvento.Post();
  }, "Errore ", [&] {
    if (SQLTipoEvento.modified()) SQLTipoEvento.Cancel();
  })) return;
  refreshTipi();
}

void TfrmSegnalazioniAPP::ColoreClick(const QString& hint) {
  if (!SQLTipoEvento.Active() || SQLTipoEvento.IsEmpty()) return;
  if (!Guard([&] {
    if (!SQLTipoEvento.modified()) SQLTipoEvento.Edit();
    SQLTipoEvento.FieldByName("COLOR").setValue(hint.toLower());
    SQLTipoEvento.Post();
  }, "Errore ", [&] {
    if (SQLTipoEvento.modified()) SQLTipoEvento.Cancel();
  })) return;
  dbgTipoEvento->viewport()->update();
}

void TfrmSegnalazioniAPP::ResetFiltro() {
  filling_ = true;
  cbLocalita->setKeyValue(-1);
  cbChiSegnala->setKeyValue(-1);
  cbSegnalazioneES->setCurrentIndex(-1);
  rbTutte->setChecked(true);
  dtpDaData->setDate(primoGennaio());
  dtpAData->setDate(QDate::currentDate());
  filling_ = false;
  FiltraSegnalazioni();
}

void TfrmSegnalazioniAPP::ResetFiltroSint() {
  filling_ = true;
  cbLocalitaSint->setKeyValue(-1);
  cbSegnalazioneSint->setCurrentIndex(-1);
  rbTutteSint->setChecked(true);
  dtpDaDataSint->setDate(primoGennaio());
  dtpADataSint->setDate(QDate::currentDate());
  filling_ = false;
  FiltraSegnalazioniSINT("GRANDE");
}

// ---------------------------------------------------------------- map page

QWidget* TfrmSegnalazioniAPP::buildLocalizza() {
  auto* w = new QWidget;
  auto* l = new QHBoxLayout(w);
  auto* left = new QVBoxLayout;
  l->addLayout(left, 1);
  imgLuogo = new QLabel(w);
  imgLuogo->setObjectName("imgLuogo");
  imgLuogo->setFixedSize(220, 160);
  imgLuogo->setScaledContents(true);
  left->addWidget(imgLuogo);
  auto* form = new QFormLayout;
  cbLuogo = new QComboBox(w);
  cbLuogo->setObjectName("cbLuogo");
  form->addRow("Luogo", cbLuogo);
  cbSegnalazioniMap = new QComboBox(w);
  cbSegnalazioniMap->setObjectName("cbSegnalazioniMap");
  form->addRow("Segnalazione", cbSegnalazioniMap);
  left->addLayout(form);
  auto* stati = new QGroupBox("SEGNALAZIONI", w);
  stati->setObjectName("gbSegnalazioniMap");
  auto* sl = new QHBoxLayout(stati);
  rbRisolteMap = radio(stati, sl, "rbRisolteMap", "Risolte");
  rbNonRisolteMap = radio(stati, sl, "rbNonRisolteMap", "NON Risolte");
  rbTutteMap = radio(stati, sl, "rbTutteMap", "Tutte");
  rbNonRisolteMap->setChecked(true);
  left->addWidget(stati);
  SQLMappa.setConnection(&MDBData->FDConnection, nullptr);
  dbgMappa = new plat::DbGrid(w);
  dbgMappa->setObjectName("dbgMappa");
  dbgMappa->setDataSource(&SQLMappa);
  dbgMappa->setColumns({"EVENTO_DESC", "N_EVENTI"}, {"Segnalazione", "N."});
  dbgMappa->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgMappa->setOnDrawColumnCell([](plat::GridCell& c) {
    if (c.column.title() == "Segnalazione") {
      bool ok = false;
      const QVariant v = c.value("COLOR");
      const QColor col = v.isNull() ? QColor() : StringToColor(v.toString(), &ok);
      if (ok) c.fontColor = col;
    }
    c.DefaultDrawColumnCell();
  });
  left->addWidget(dbgMappa);
  auto* nota = new QLabel("NB: La selezione considera 100 gg", w);
  nota->setObjectName("lbNota100");
  left->addWidget(nota);
  // Kept as the window has it: printing the map is not offered.
  left->addWidget(button(w, "imgStampaMappa", "STAMPA MAPPA"));

  auto* right = new QWidget(w);
  right->setObjectName("pnlBrowser");
  l->addWidget(right, 3);
  wbEdge = new QWebEngineView(right);
  wbEdge->setObjectName("wbEdge");
  wbExplorer = new QWebEngineView(right);
  wbExplorer->setObjectName("wbExplorer");
  connect(wbEdge, &QWebEngineView::loadFinished, this, [this, right](bool) {
    wbEdge->setGeometry(right->rect());
    wbEdge->show();
  });

  connect(cbLuogo, &QComboBox::activated, this, [this] {
    VisualizzaMappa();
    FiltraSegnalazioniSINT("PICCOLO");
  });
  connect(cbSegnalazioniMap, &QComboBox::activated, this, [this] {
    KeepWebBrowserInvisible();
    if (cbLuogo->currentIndex() >= 0) {
      VisualizzaMappa();
      FiltraSegnalazioniSINT("PICCOLO");
    } else {
      imgLuogo->clear();
    }
  });
  for (QRadioButton* rb : {rbRisolteMap, rbNonRisolteMap, rbTutteMap})
    connect(rb, &QRadioButton::clicked, this, [this] {
      VisualizzaMappa();
      FiltraSegnalazioniSINT("PICCOLO");
    });
  return w;
}

void TfrmSegnalazioniAPP::fillMapAndChartBoxes() {
  QStringList luoghi;
  for (SQLLuoghiEventi.First(); !SQLLuoghiEventi.Eof(); SQLLuoghiEventi.Next())
    luoghi << ItemOf(SQLLuoghiEventi.FieldByName("ID").asInteger(), SQLLuoghiEventi.FieldByName("NOME").asString());
  cbLuogo->clear();
  cbLuogo->addItems(luoghi);
  cbLuogo->setCurrentIndex(-1);
  QStringList tipi;
  for (int i = 0; i < cbSegnalazioneES->count(); ++i) tipi << cbSegnalazioneES->itemText(i);
  for (QComboBox* cb : {cbSegnalazioniMap, cbTipoChart}) {
    cb->clear();
    cb->addItems(tipi);
    cb->setCurrentIndex(-1);
  }
}

void TfrmSegnalazioniAPP::KeepWebBrowserInvisible() {
  for (QWebEngineView* wb : {wbEdge, wbExplorer}) wb->move(-(wb->width() + 1), -(wb->height() + 1));
}

void TfrmSegnalazioniAPP::VisualizzaMappa() {
  if (cbLuogo->currentIndex() < 0 || IdOfItem(cbLuogo->currentText()) <= 0) {
    imgLuogo->clear();
    return;
  }
  const int luogo = IdOfItem(cbLuogo->currentText());
  loadImgDB(imgLuogo, AccountUtente, "LUOGO", 0, luogo, "png", "IMG1");
  const QString url = MappaURL(URL_Nome, AccountUtente, cbLuogo->currentText(), cbSegnalazioniMap->currentText(),
                               statoOf(rbRisolteMap, rbNonRisolteMap));
  eURL->setText(url);
  wbEdge->setUrl(QUrl(url));
}

bool TfrmSegnalazioniAPP::eventFilter(QObject* o, QEvent* e) {
  // Right button released over the title with Shift, Alt, Ctrl and the left button held.
  if (o && o->objectName() == "pnlTitolo" && e->type() == QEvent::MouseButtonRelease) {
    auto* m = static_cast<QMouseEvent*>(e);
    const Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
    if (m->button() == Qt::RightButton && (m->buttons() & Qt::LeftButton) && (m->modifiers() & all) == all)
      eURL->setVisible(eURL->isHidden());
  }
  return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------- statistics

QWidget* TfrmSegnalazioniAPP::buildStatistiche() {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  auto* filters = new QHBoxLayout;
  l->addLayout(filters);
  filters->addWidget(new QLabel("Da Data", w));
  dtpDaDataChart = datePicker(w, "dtpDaDataChart");
  filters->addWidget(dtpDaDataChart);
  filters->addWidget(new QLabel("a Data", w));
  dtpADataChart = datePicker(w, "dtpADataChart");
  filters->addWidget(dtpADataChart);
  auto* util = new QGroupBox("Utilità per selezionare la Data", w);
  util->setObjectName("gbUtilitaData");
  auto* ul = new QHBoxLayout(util);
  cbAnnoChart = new QComboBox(util);
  cbAnnoChart->setObjectName("cbAnnoChart");
  cbAnnoChart->addItems(AnniChart(QDate::currentDate().year()));
  cbMeseChart = new QComboBox(util);
  cbMeseChart->setObjectName("cbMeseChart");
  cbMeseChart->addItems(MesiChart());
  ul->addWidget(cbMeseChart);
  ul->addWidget(cbAnnoChart);
  filters->addWidget(util);
  filters->addWidget(new QLabel(QString::fromUtf8("Località"), w));
  cbLocalitaChart = new plat::DbLookupCombo(w);
  cbLocalitaChart->setObjectName("cbLocalitaChart");
  cbLocalitaChart->setListSource(&SQLLuoghiEventi);
  cbLocalitaChart->setKeyField("ID");
  cbLocalitaChart->setListField("NOME");
  filters->addWidget(cbLocalitaChart);
  filters->addWidget(new QLabel("Tipo Segnalazione", w));
  cbTipoChart = new QComboBox(w);
  cbTipoChart->setObjectName("cbTipoChart");
  filters->addWidget(cbTipoChart);
  auto* stati = new QGroupBox(w);
  auto* sl = new QHBoxLayout(stati);
  rbRisolteChart = radio(stati, sl, "rbRisolteChart", "Risolte");
  rbNonRisolteChart = radio(stati, sl, "rbNonRisolteChart", "NON Risolte");
  rbTutteChart = radio(stati, sl, "rbTutteChart", "Tutte");
  rbNonRisolteChart->setChecked(true);
  filters->addWidget(stati);
  plat::WrapRow(filters);
  lbStatoChart = new QLabel(w);
  lbStatoChart->setObjectName("lbStatoChart");
  l->addWidget(lbStatoChart);
  dbcStatistiche = new QChartView(w);
  dbcStatistiche->setObjectName("dbcStatistiche");
  dbcStatistiche->hide();
  // The chart's room stays while it is hidden, so the filters keep to the top.
  QSizePolicy keep = dbcStatistiche->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  dbcStatistiche->setSizePolicy(keep);
  l->addWidget(dbcStatistiche, 1);
  plat::WhenFirstShown(w, [this] {
    if (shown_) attivaChart();
  });
  SQLStatistiche.setConnection(&MDBData->FDConnection, nullptr);

  auto refresh = [this] {
    if (!filling_ && shown_) attivaChart();
  };
  connect(dtpDaDataChart, &plat::DatePicker::closeUp, this, refresh);
  connect(dtpADataChart, &plat::DatePicker::closeUp, this, refresh);
  connect(cbAnnoChart, &QComboBox::activated, this, [this] { PeriodoChartSelect(); });
  connect(cbMeseChart, &QComboBox::activated, this, [this] { PeriodoChartSelect(); });
  connect(cbLocalitaChart, &QComboBox::activated, this, [this] { cbLocalitaChartClick(); });
  connect(cbTipoChart, &QComboBox::activated, this, refresh);
  for (QRadioButton* rb : {rbRisolteChart, rbNonRisolteChart, rbTutteChart}) connect(rb, &QRadioButton::clicked, this, refresh);

  pmStampa = new QMenu(this);
  pmStampa->setObjectName("pmStampa");
  for (auto [text, modo] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Località - Segnalazione", "LUOGO"},
           {"Località - Filare", "FILARE"},
           {"Segnalazione - Località", "SEGNALAZIONE"},
           {"Sintetica", "SINTETICO"}}) {
    const QString m = modo;
    pmStampa->addAction(QString::fromUtf8(text), this, [this, m] { Stampa(m); });
  }
  for (QPushButton* b : {imgStampaSint, imgStampaES})
    connect(b, &QPushButton::clicked, this, [this] {
      const QWidget* title = findChild<QWidget*>("pnlTitolo");
      const QPoint at = mapToGlobal(QPoint(imgStampaES->x() - 160, imgStampaES->y() + (title ? title->height() : 0) +
                                                                       pcSegnalazioni->height() - 200));
      pmStampa->popup(at);
    });
  return w;
}

void TfrmSegnalazioniAPP::PeriodoChartSelect() {
  QDate da, a;
  if (!PeriodoMese(cbMeseChart->currentText(), cbAnnoChart->currentText(), da, a)) return;
  dtpDaDataChart->setDate(da);
  dtpADataChart->setDate(a);
  attivaChart();
}

void TfrmSegnalazioniAPP::fillTipoChart() {
  const QVariant luogo = cbLocalitaChart->keyValue();
  const bool one = !luogo.isNull() && luogo.toInt() > 0;
  FillIdCombo(cbTipoChart,
              QString("SELECT t.ID, t.NOME FROM TIPO_EVENTO t WHERE t.ACCOUNT = :ACCOUNT AND t.ID > 990 AND EXISTS"
                      " (SELECT 1 FROM EVENTO e WHERE e.ACCOUNT = t.ACCOUNT AND e.TIPO_EVENTO = t.ID") +
                  (one ? " AND e.LUOGO = :LUOGO" : "") + ") ORDER BY t.NOME",
              one ? QVariantMap{{"LUOGO", luogo.toInt()}} : QVariantMap{}, TypeItems());
}

void TfrmSegnalazioniAPP::cbLocalitaChartClick() {
  Guard([&] { fillTipoChart(); });
  attivaChart();
}

QString TfrmSegnalazioniAPP::titoloChart() const {
  const int luogo = keyOf(cbLocalitaChart);
  double superficie = 0;
  try {
    const QVariant sum = accsql::Scalar(QString("SELECT SUM(z.SUPERFICIE_VITATA) FROM APPEZZAMENTO z") +
                                            (luogo > 0 ? " JOIN PODERE p ON p.ID = z.PODERE AND p.ACCOUNT = z.ACCOUNT"
                                                       : "") +
                                            " WHERE z.ACCOUNT = :ACCOUNT" + (luogo > 0 ? " AND p.LUOGO = :LUOGO" : ""),
                                        luogo > 0 ? QVariantMap{{"LUOGO", luogo}} : QVariantMap{});
    if (!sum.isNull()) superficie = sum.toDouble();
  } catch (const DbError&) {
  }
  const QString tipo = cbTipoChart->currentText();
  return StatisticheTitolo(dtpDaDataChart->date(), dtpADataChart->date(), luogo > 0 ? cbLocalitaChart->currentText() : QString(),
                           tipo.isEmpty() ? QString() : tipo.section('-', 1), statoOf(rbRisolteChart, rbNonRisolteChart),
                           superficie);
}

void TfrmSegnalazioniAPP::attivaChart() {
  FiltroSegnalazioni f;
  f.da = dtpDaDataChart->date();
  f.a = dtpADataChart->date();
  f.luogo = keyOf(cbLocalitaChart);
  f.tipo = IdOfItem(cbTipoChart->currentText());
  f.stato = statoOf(rbRisolteChart, rbNonRisolteChart);
  const SqlWithParams s = StatisticheSQL(f);
  if (!Guard([&] {
    SQLStatistiche.Close();
    accsql::Prepare(SQLStatistiche, s.sql, s.params);
    SQLStatistiche.Open();
  })) return;
  if (SQLStatistiche.IsEmpty()) {
    dbcStatistiche->hide();
    lbStatoChart->setText("Nessun record Trovato.");
    return;
  }
  auto* set = new QBarSet("Statistiche");
  QStringList labels;
  for (SQLStatistiche.First(); !SQLStatistiche.Eof(); SQLStatistiche.Next()) {
    *set << SQLStatistiche.FieldByName("N_EVENTI").asFloat();
    labels << SQLStatistiche.FieldByName("NOME").asString();
  }
  auto* series = new QBarSeries;
  series->setObjectName("Statistiche");
  series->append(set);
  series->setLabelsVisible(true);
  auto* chart = new QChart;
  chart->addSeries(series);
  SetPlainChartTitle(chart, titoloChart());
  CategoryAxes(chart, series, labels)->setLabelFormat("%d");
  chart->legend()->hide();
  QChart* old = dbcStatistiche->chart();
  dbcStatistiche->setChart(chart);
  delete old;
  FinishChart(dbcStatistiche);
  dbcStatistiche->show();
  lbStatoChart->setText("...");
}

// ---------------------------------------------------------------- prints

bool TfrmSegnalazioniAPP::Stampa(const QString& modo, const QString& pdf) {
  const QString tpl = StampaTemplate(modo);
  if (tpl.isEmpty()) return false;
  const bool sintetico = pcSegnalazioni->currentWidget() && pcSegnalazioni->currentWidget()->objectName() == "tsSintetico";
  FiltroSegnalazioni f = sintetico ? filtroSintetico() : filtroAnalitico();
  f.utente = -1;
  const SqlWithParams s = StampaSQL(modo, f);
  for (plat::DbGrid* g : {dbgSintetico, dbgSegnalazioni}) g->setEnabled(false);
  bool done = false;
  Guard([&] {
    SQLStampaES.Close();
    accsql::Prepare(SQLStampaES, s.sql, s.params);
    SQLStampaES.Open();
    if (MDBReport->LoadTemplate("ppStampaES", tpl.section('\\', -1))) {
      plat::Report& ppStampaES = MDBReport->report("ppStampaES");
      done = pdf.isEmpty() ? ppStampaES.Preview(this) : ppStampaES.PrintToPdf(pdf);
    }
  });
  for (plat::DbGrid* g : {dbgSintetico, dbgSegnalazioni}) g->setEnabled(true);
  return done;
}
