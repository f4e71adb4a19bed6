/*
 * Shows one card per place for the chosen day: title, picture, coloured lines of text and a label
 * for the mode. The button, the two radio buttons and the date field all lead to eseguiLOC, which
 * picks presences or passages; each of these clears the board, loads the day's events, lets the
 * attendance rules turn them into cards and builds the widgets. Cards are found again for clearing
 * only by their object names, so buildBoard and clearBoard must agree on the prefixes.
 */
#include "AttendanceBoardTab.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <utility>

#include "AttendanceData.h"
#include "AttendanceToday.h"
#include "CFP.h"
#include "Contrast.h"
#include "Messages.h"
#include "Storage.h"
#include "VCLEdit.h"
#include "ui_AttendanceBoardTab.h"

AttendanceBoardTab::AttendanceBoardTab(bool employees, QWidget* parent)
    : QWidget(parent), ui(new Ui::AttendanceBoardTab), employees_(employees) {
  ui->setupUi(this);
  // Green and red as light as the tab's panel (lighter than the window on a dark style) needs.
  for (auto [l, c] : {std::pair{ui->lbEntrate, QColor(0, 128, 0)}, {ui->lbUscite, QColor(255, 0, 0)}}) {
    const QPalette& p = l->palette();
    // A window colour of lightness under 128 counts as a dark style, and the lighter palette role
    // is then taken as the background to contrast with.
    const QColor behind = p.color(p.color(QPalette::Window).lightness() < 128 ? QPalette::Light : QPalette::Window);
    l->setStyleSheet("color: " + plat::LegibleOn(c, behind, 4.5).name());
  }
  // Set before the connections below, so filling in the start date loads nothing.
  ui->dtpDataLOC->setDate(AttendanceToday());
  connect(ui->Button10, &QPushButton::clicked, this, &AttendanceBoardTab::eseguiLOC);
  connect(ui->rbPresenzeLOC, &QRadioButton::clicked, this, &AttendanceBoardTab::eseguiLOC);
  connect(ui->rbPassaggiLOC, &QRadioButton::clicked, this, &AttendanceBoardTab::eseguiLOC);
  connect(ui->dtpDataLOC, &QDateEdit::editingFinished, this, &AttendanceBoardTab::eseguiLOC);
}

AttendanceBoardTab::~AttendanceBoardTab() { delete ui; }

QWidget* AttendanceBoardTab::board() const { return ui->pnlBoard; }

// Deletes the direct children of the panel whose names carry a card prefix and leaves its other
// children alone. The mode label "lbP_<place>_PR" goes with the titles, as it shares their prefix.
void AttendanceBoardTab::clearBoard() {
  const QList<QWidget*> kids = ui->pnlBoard->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (int i = kids.size() - 1; i >= 0; --i) {
    const QString n = kids[i]->objectName();
    if (n.startsWith("imgP_") || n.startsWith("lbP_") || n.startsWith("mmP_")) delete kids[i];
  }
}

void AttendanceBoardTab::buildBoard(const QList<att::BoardCard>& cards, bool presence) {
  QWidget* tab = ui->pnlBoard;
  int bottom = 0;
  for (int i = 0; i < cards.size(); ++i) {
    const att::BoardCard& c = cards[i];
    // Positions are worked out from the panel's width at this moment; cards already built stay
    // where they are until the board is built again.
    const QPoint p = att::CardPosition(i, tab->width());
    const QString n = QString::number(c.place);
    auto* lb = new QLabel(att::CardTitle(att::PlaceName(c.place)), tab);
    lb->setObjectName("lbP_" + n);
    QFont f = lb->font();
    f.setPointSize(9);
    f.setBold(true);
    lb->setFont(f);
    lb->move(p.x(), p.y());
    auto* img = new QLabel(tab);
    img->setObjectName("imgP_" + n);
    img->setGeometry(p.x(), p.y() + 18, 210, 180);
    img->setScaledContents(true);
    img->setProperty("tag", c.place);
    loadImgDB(img, AccountUtente, "LUOGO", 0, c.place, "png", "IMG1");
    auto* mm = new QTextEdit(tab);
    mm->setObjectName("mmP_" + n);
    mm->setReadOnly(true);
    mm->setGeometry(p.x() + 215, p.y() + 18, 130, 180);
    mm->setProperty("tag", c.place);
    for (const att::BoardLine& l : c.lines) {
      // The colour applies to text added afterwards, so it has to be set before each append.
      mm->setTextColor(l.entry ? att::kEntryColour : att::kExitColour);
      mm->append(l.text);
    }
    auto* kind = new QLabel(presence ? "PRESENZE" : "PASSAGGI", tab);
    kind->setObjectName("lbP_" + n + "_PR");
    QFont kf = kind->font();
    kf.setPointSize(presence ? 7 : 8);
    kind->setFont(kf);
    kind->move(p.x() + 215, p.y());
    // Widgets added to a parent that is already visible stay hidden until shown explicitly.
    for (QWidget* w : QList<QWidget*>{lb, img, mm, kind}) w->show();
    // Picture and text end 198 below the card's top (18 + 180), which leaves 25 of space under the
    // last row.
    bottom = p.y() + 223;
  }
  tab->setMinimumHeight(bottom);
}

void AttendanceBoardTab::Presenze() {
  clearBoard();
  const QList<att::BoardCard> cards =
      att::PresenceBoard(att::LoadDayEvents(ui->dtpDataLOC->date(), employees_ ? "OPERATORE" : "AZIENDA"),
                         ui->dtpDataLOC->date());
  // The old board is already cleared here, so a day without cards leaves it empty behind the
  // message.
  if (cards.isEmpty()) {
    plat::ShowMessage(att::kNessunPresente);
    return;
  }
  buildBoard(cards, true);
}

void AttendanceBoardTab::Passaggi() {
  clearBoard();
  const QList<att::BoardCard> cards =
      att::PassageBoard(att::LoadDayEvents(ui->dtpDataLOC->date(), employees_ ? "OPERATORE" : "AZIENDA"),
                        ui->dtpDataLOC->date());
  if (cards.isEmpty()) {
    plat::ShowMessage(att::kNessunPresente);
    return;
  }
  buildBoard(cards, false);
}

void AttendanceBoardTab::eseguiLOC() {
  if (ui->rbPresenzeLOC->isChecked())
    Presenze();
  else
    Passaggi();
}
