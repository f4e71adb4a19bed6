/*
 * Decides how database grids look when painted, keeps their columns fitted to the room on screen,
 * and labels the bars of a chart. Painting goes cell by cell: a handler installed on the grid
 * picks a font colour and an icon from the row's values, then asks the cell to draw itself. Widths
 * follow two separate paths: DbGrid columns are rescaled in proportion when the grid's width
 * changes, while plain QTableViews get a child object that refits them when they are resized,
 * shown or filled. The colour and icon rules depend on column titles and grid object names, so
 * renaming either switches rules off without any error.
 */
#include "VCLGrid.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QAbstractBarSeries>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTableView>
#include <cmath>

#include "CFP.h"
#include "DbEdits.h"

using plat::DbError;
using plat::DbQuery;
using plat::GridCell;

// ---------------------------------------------------------------- colours

namespace {

// Takes red from the lowest byte and blue from the third, the reverse of the usual RRGGBB:
// 0x0000FF is red and 0xFF0000 is blue. Colour numbers written in this file must keep that order.
QColor bgr(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

// Built once, on first use. The keys are stored in lower case, so a lookup must lower its text
// first, as StringToColor does.
const QHash<QString, QColor>& colourNames() {
  static const QHash<QString, QColor> names = [] {
    QHash<QString, QColor> n;
    auto add = [&](const char* name, quint32 v) { n.insert(QString::fromLatin1(name).toLower(), bgr(v)); };
    add("clBlack", 0x000000);   add("clMaroon", 0x000080);  add("clGreen", 0x008000);
    add("clOlive", 0x008080);   add("clNavy", 0x800000);    add("clPurple", 0x800080);
    add("clTeal", 0x808000);    add("clGray", 0x808080);    add("clSilver", 0xC0C0C0);
    add("clRed", 0x0000FF);     add("clLime", 0x00FF00);    add("clYellow", 0x00FFFF);
    add("clBlue", 0xFF0000);    add("clFuchsia", 0xFF00FF); add("clAqua", 0xFFFF00);
    add("clLtGray", 0xC0C0C0);  add("clDkGray", 0x808080);  add("clWhite", 0xFFFFFF);
    add("clMoneyGreen", 0xC0DCC0); add("clSkyBlue", 0xF0CAA6); add("clCream", 0xF0FBFF);
    add("clMedGray", 0xA4A0A0); add("clWindowText", 0x000000); add("clWindow", 0xFFFFFF);
    add("clBtnFace", 0xF0F0F0); add("clBtnText", 0x000000); add("clHighlight", 0xD77800);
    add("clInfoBk", 0xE1FFFF);  add("clGrayText", 0x6D6D6D);
    return n;
  }();
  return names;
}

const QColor kWhite = bgr(0xFFFFFF), kYellow = bgr(0x00FFFF), kRed = bgr(0x0000FF), kGreen = bgr(0x008000),
             kLime = bgr(0x00FF00), kSpring = bgr(0x00FF7F), kOrange = bgr(0x008CFF), kSilver = bgr(0xC0C0C0),
             kBlack = bgr(0x000000);

}  // namespace

// Accepts four forms: "$" with hex digits in blue-green-red order, "#" as Qt reads it, a "cl"
// name, or a plain decimal number. So "$0000FF", "#FF0000", "clRed" and "255" all give red. Any
// other text, the empty one included, returns an invalid QColor and sets ok to false; ok may be
// null.
QColor StringToColor(const QString& text, bool* ok) {
  const QString t = text.trimmed();
  QColor c;
  bool good = false;
  if (t.startsWith('$')) {
    const quint32 v = t.mid(1).toUInt(&good, 16);
    // Only plain colours: the high byte marks the system's palette entries.
    good = good && t.size() > 1 && (v >> 24) == 0;
    if (good) c = bgr(v);
  } else if (t.startsWith('#')) {
    c = QColor::fromString(t);
    good = c.isValid();
  } else if (t.startsWith("cl", Qt::CaseInsensitive)) {
    auto it = colourNames().constFind(t.toLower());
    if (it != colourNames().constEnd()) {
      c = *it;
      good = true;
    } else if (t.startsWith("clWeb", Qt::CaseInsensitive) && t.size() > 5) {
      // Names missing from the table but starting with "clWeb" are tried as Qt's own colour names:
      // "clWebOrange" is looked up as "orange".
      c = QColor::fromString(t.mid(5).toLower());
      good = c.isValid();
    }
  } else if (!t.isEmpty()) {
    const int v = t.toInt(&good);
    // The same limit as for the hex form: a negative number, or one above 24 bits, is refused
    // rather than cut down to a colour.
    good = good && v >= 0 && v <= 0xFFFFFF;
    if (good) c = bgr(quint32(v));
  }
  if (ok) *ok = good;
  return good ? c : QColor();
}

// ---------------------------------------------------------------- icons

namespace {

// Paints one icon on a transparent 20 by 20 pixmap. The shape helpers share a single painter and
// leave their pen, brush and font set on it, so each shape must set its own, and a letter has to
// be drawn after the circle it sits on.
QPixmap drawIcon(int index) {
  QPixmap pm(20, 20);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  auto circle = [&](const QColor& fill) {
    p.setPen(QPen(fill.darker(130), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
  };
  auto letter = [&](const QString& s) {
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, s);
  };
  auto leaf = [&](const QColor& fill) {
    QPainterPath path;
    path.moveTo(3, 17);
    path.cubicTo(3, 6, 10, 2, 18, 2);
    path.cubicTo(18, 11, 12, 17, 3, 17);
    p.setPen(QPen(fill.darker(150), 1));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(3, 17), QPointF(14, 6));
  };
  auto document = [&](const QColor& paper) {
    QPainterPath page;
    page.moveTo(4, 1);
    page.lineTo(13, 1);
    page.lineTo(17, 5);
    page.lineTo(17, 19);
    page.lineTo(4, 19);
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(paper);
    p.drawPath(page);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    p.drawRect(QRectF(2, 10, 13, 6));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(5);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 10, 13, 6), Qt::AlignCenter, "PDF");
  };
  // These numbers are what ColorGrid stores in cell.iconIndex, so renumbering a case means
  // changing the choices there and the 0 to 8 range in GridIcon.
  switch (index) {
    case 0: circle(QColor(210, 30, 30)); letter("!"); break;
    case 1: {
      circle(QColor(30, 150, 50));
      p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF{QPointF(5.5, 10.5), QPointF(8.5, 13.5), QPointF(14.5, 6.5)});
      break;
    }
    case 2: leaf(QColor(40, 160, 40)); break;
    case 3: leaf(QColor(240, 140, 0)); break;
    case 4: document(Qt::white); break;
    case 5: document(QColor(255, 240, 60)); break;
    case 6: circle(QColor(210, 30, 30)); letter("P"); break;
    case 7: circle(QColor(30, 150, 50)); letter("T"); break;
    case 8: {
      p.setPen(QPen(QColor(60, 60, 60), 1));
      p.setBrush(QColor(200, 220, 255, 200));
      p.drawEllipse(QRectF(4, 2, 6, 6));
      p.drawEllipse(QRectF(10, 2, 6, 6));
      p.setBrush(QColor(245, 190, 20));
      p.drawEllipse(QRectF(3, 6, 14, 11));
      p.setPen(QPen(QColor(40, 30, 10), 2));
      p.drawLine(QPointF(8, 7), QPointF(8, 16));
      p.drawLine(QPointF(12, 7), QPointF(12, 16));
      break;
    }
    default: return {};
  }
  return pm;
}

}  // namespace

// Each icon is drawn at its first request and then taken from the cache, since painting asks for
// the same few again and again. An index outside 0 to 8 gives a null pixmap, which ColorGrid
// relies on when it passes -1 for "no icon".
QPixmap GridIcon(int index) {
  static QHash<int, QPixmap> cache;
  if (index < 0 || index > 8) return {};
  auto it = cache.find(index);
  if (it == cache.end()) it = cache.insert(index, drawIcon(index));
  return *it;
}

// ---------------------------------------------------------------- sorting

void OrderColumn(DbQuery& SQLToOrder, const plat::DbGridColumn& Column) {
  plat::SortByField(SQLToOrder, Column.fieldName());
}

// ---------------------------------------------------------------- painter

namespace {

QString textOf(const QVariant& v) { return plat::FieldEditText(v); }

// Date and date-time values are taken directly; other types go through their text. A null value
// gives an invalid QDate, so callers must test isValid() before comparing.
QDate dateOf(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
  return plat::ParseDateText(textOf(v));
}

// A product date: 31/12/2100 stands for none.
QDate productDate(const GridCell& cell, const QString& field) {
  // Returning an invalid date makes ColorGrid skip it; otherwise the far-off day would count as a
  // date still current.
  const QDate d = dateOf(cell.value(field));
  return d == QDate(2100, 12, 31) ? QDate() : d;
}

// True when the trimmed, upper-cased text is a piece of "TRUE": "T" and "true" pass, "1" and
// "FALSE" do not. The empty test is needed because every string contains the empty one.
bool partOfTrue(const QVariant& v) {
  const QString u = textOf(v).trimmed().toUpper();
  return !u.isEmpty() && QStringLiteral("TRUE").contains(u);
}

// The document of a product, as the local cache names it.
bool cachedDocument(const QString& table, const QVariant& id) {
  // For account 12, table T and identifier 345 the name is "000012.T.000000.000345.00.pdf", looked
  // for in Images_DB/T under the process's current directory. The disk is asked each time such a
  // cell is painted.
  const QString name = QString("%1.%2.%3.%4.00.pdf")
                           .arg(QString::number(AccountUtente).rightJustified(6, '0'), table,
                                QStringLiteral("000000"), textOf(id).rightJustified(6, '0'));
  return QFile::exists(QDir::current().filePath("Images_DB/" + table + "/" + name));
}

void setColour(QColor& font, const QString& text) {
  bool ok = false;
  const QColor c = StringToColor(text, &ok);
  // An unreadable colour keeps the colour the cell had.
  if (ok) font = c;
}

}  // namespace

// Rules run from top to bottom on one local colour, so a later match overrides an earlier one and
// their order is part of the result. A cell without a query, or with an empty one, is left as it
// came and DefaultDrawColumnCell is not called.
void ColorGrid(const QString& FNameDeadline, const QString& NullOrDeadlineOrBool, const QString& tbName,
               GridCell& cell) {
  const DbQuery* q = cell.query();
  if (!q || q->IsEmpty()) return;
  const QString title = cell.column.title();
  const bool hasField = cell.column.hasField();
  const QString grid = cell.grid->objectName();
  const QDate today = QDate::currentDate();
  QColor font = cell.fontColor;

  // An empty colour or "clWindowText" becomes white here, whereas the name table would turn the
  // latter into black. The place columns below have no such case: an empty colour there keeps the
  // font as it was.
  if ((title == "Azienda" || title == "Az. Che" || title == "Az. Dove") && hasField) {
    const QString c = textOf(cell.value("COLORE")).trimmed();
    if (c.isEmpty() || c == "clWindowText")
      font = kWhite;
    else
      setColour(font, c);
  }

  if ((title == "Luogo" || title == "Podere" || title == "Appezzamento") && hasField) {
    const QString c = textOf(cell.value("COLORE")).trimmed();
    if (!c.isEmpty()) setColour(font, c);
  }

  const bool productGrid = grid == "DBGFito" || grid == "dbgFitoMAIN";
  QColor productColour;
  if (productGrid) {
    const QDate dates[] = {productDate(cell, grid == "DBGFito" ? "DATA_REVOCA" : "DATA_DECORRENZA_REVOCA"),
                           productDate(cell, "SCADENZA_AUTORIZZAZIONE"), productDate(cell, "DATA_SMALTIMENTO_SCORTE")};
    // Missing dates are skipped and today counts as current. All current gives white, a mix gives
    // yellow, and no current date gives red, which includes a product with no dates at all. With
    // one date yesterday, one next month and one missing, the row is yellow.
    bool anyPast = false, anyCurrent = false;
    for (const QDate& d : dates) {
      if (!d.isValid()) continue;
      if (d < today)
        anyPast = true;
      else
        anyCurrent = true;
    }
    productColour = anyCurrent ? (anyPast ? kYellow : kWhite) : kRed;
    font = productColour;
  }

  // A stock of exactly zero is lime like a positive one; a null stock keeps the colour reached so
  // far.
  if (title == "Giacenza") {
    const QVariant v = cell.value("GIACENZA");
    if (!v.isNull()) font = v.toDouble() >= 0 ? kLime : kRed;
  }

  if (grid == "dbgOP" && title == "Ordine" && hasField && NullOrDeadlineOrBool == "NOT NULL" &&
      !FNameDeadline.isEmpty() && !cell.value(FNameDeadline).isNull())
    font = kGreen;

  // The mode word says how the named field is read: "NULL" reddens a filled field, "NOT NULL"
  // greens it, "DEADLINE" reddens a date before today, and "BOOLEAN" reddens "FALSE" or "0". An
  // unknown word changes nothing, but the FITOFARMACI test below still runs.
  if (grid != "dbgOP" && !FNameDeadline.isEmpty() && hasField) {
    const QVariant v = cell.value(FNameDeadline);
    if (NullOrDeadlineOrBool == "NULL") {
      if (!v.isNull()) font = kRed;
    } else if (NullOrDeadlineOrBool == "NOT NULL") {
      if (!v.isNull()) font = kGreen;
    } else if (NullOrDeadlineOrBool == "DEADLINE") {
      const QDate d = dateOf(v);
      if (d.isValid() && d < today) font = kRed;
    } else if (NullOrDeadlineOrBool == "BOOLEAN") {
      const QString t = textOf(v).trimmed().toUpper();
      if (t == "FALSE" || t == "0") font = kRed;
    }
    // Applied after the mode, so red wins here. A missing expiry date is enough for red, while a
    // missing revocation date is not. dateOf is used rather than productDate, so 31/12/2100 counts
    // as a real future date.
    if (tbName == "FITOFARMACI") {
      const QDate revoked = dateOf(cell.value("DATA_REVOCA"));
      const QDate expires = dateOf(cell.value("SCADENZA_AUTORIZZAZIONE"));
      if ((revoked.isValid() && revoked < today) || !expires.isValid() || expires < today) font = kRed;
    }
  }

  // -1 means the column is an icon column but this row shows none. That differs from iconColumn
  // being false, which leaves the cell's rectangles untouched.
  int icon = -1;
  bool iconColumn = true;
  if (title.startsWith("Chk")) {
    icon = title.startsWith("ChkL") ? (textOf(cell.value("TUTTI_APZ")).contains("PARZIALE") ? 6 : 7) : 0;
  } else if (title == "Bio" || title == "BIO") {
    icon = partOfTrue(cell.value("BIO_CONSENTITO")) ? 2 : 3;
  } else if (title == "SQNPI") {
    icon = partOfTrue(cell.value("SQNPI_CONSENTITO")) ? 8 : -1;
  } else if (title == "Doc") {
    if (grid == "DBGFito")
      icon = textOf(cell.value("ETICHETTA")).trimmed().isEmpty() ? -1 : 4;
    else if (grid == "dbgRaccolta")
      icon = textOf(cell.value("NOME_FILE_DOC")).trimmed().isEmpty() ? -1 : 4;
    else if (grid == "dbgFerti" || grid == "dbgFito")
      icon = cachedDocument(tbName, cell.value("ID")) ? 4 : 0;
    else if (grid == "dbgSelDoc")
      icon = textOf(cell.value("CARICATO_FILE")) == "TRUE" ? 4 : 0;
    else
      icon = 4;
  } else {
    iconColumn = false;
  }
  // Cuts a square as wide as the row is high off the left and leaves the rest to the text: a cell
  // 100 by 20 gets a 20 by 20 icon and 80 pixels of text. The square is reserved even without an
  // icon, so texts line up from row to row.
  if (iconColumn) {
    const QRect r = cell.rect();
    const int h = r.height();
    cell.iconRect = QRect(r.left(), r.top(), h, h);
    cell.textRect = QRect(r.left() + h, r.top(), qMax(0, r.width() - h), h);
    cell.iconIndex = icon;
    cell.icon = GridIcon(icon);
  }

  if (title == "Segnalazione") {
    const QVariant v = cell.value("COLOR");
    // Stored names may lack the "cl" prefix, so "Red" becomes "clRed". "brown" and "orange" are
    // not in the name table and are therefore given as numbers.
    if (!v.isNull()) {
      QString c = textOf(v).trimmed();
      if (c == "brown")
        c = "$13458B";
      else if (c == "orange")
        c = "$008CFF";
      else if (!c.startsWith('$') && !c.startsWith("cl"))
        c = "cl" + c;
      setColour(font, c);
    }
  }

  // An unlisted code in a product grid goes back to the colour of the product's dates, dropping
  // whatever the deadline rules set; in other grids it turns black. A null code keeps the current
  // colour.
  if (title == "UC" && hasField) {
    const QVariant v = cell.value("UTILIZZO");
    if (!v.isNull()) {
      const QString u = textOf(v).trimmed();
      if (u == "PR")
        font = kSpring;
      else if (u == "CA")
        font = kOrange;
      else if (u == "UL")
        font = kRed;
      else if (u == "DV")
        font = kSilver;
      else
        font = productGrid ? productColour : kBlack;
    }
  }

  // Must come last: the colour and the icon and text rectangles have to be in the cell before it
  // draws itself.
  cell.fontColor = font;
  cell.DefaultDrawColumnCell();
}

void SetColorGrid(plat::DbGrid* grid, const QString& FNameDeadline, const QString& NullOrDeadlineOrBool,
                  const QString& tbName) {
  // The three strings are captured by copy because the handler runs at later paints, when the
  // caller's own may be gone.
  grid->setOnDrawColumnCell([FNameDeadline, NullOrDeadlineOrBool, tbName](GridCell& cell) {
    ColorGrid(FNameDeadline, NullOrDeadlineOrBool, tbName, cell);
  });
}

// ---------------------------------------------------------------- widths

void FixDBGridColumnsWidth(plat::DbGrid* DBGrid, int oldSize, int newSize) {
  // Does nothing for a null grid, an unknown old width, an unchanged width or a closed query.
  // Otherwise it collects the current widths and the least allowed ones, lets RescaleColumnWidths
  // share out the total, and applies only the widths that differ.
  if (!DBGrid || oldSize <= 0 || newSize == oldSize) return;
  DbQuery* q = DBGrid->dataSource();
  if (!q || !q->Active()) return;
  // A grid on screen that has just taken this width: its columns fill its
  // viewport to the pixel, each kept whole. Rounding each column alone left
  // them a few pixels wider than the viewport (a sideways scroll bar) or
  // narrower, and columns once too wide for a narrow grid stayed too wide
  // for a wider one. Even a change of 5 pixels or less would leave a bar.
  const bool resized = DBGrid->isVisible() && DBGrid->width() == newSize;
  const bool scaled = std::abs(newSize - oldSize) > 5;
  if (!resized && !scaled) return;
  QList<int> widths, least;
  qint64 sum = 0;
  for (int c = 0; c < DBGrid->columnCount(); ++c) {
    const plat::DbGridColumn col = DBGrid->Columns(c);
    // -1 marks a hidden column, which the loop that applies the widths skips.
    widths << (col.visible() ? col.width() : -1);
    least << (!col.visible() ? 0 : resized ? DBGrid->columnNeed(c) : DBGrid->horizontalHeader()->minimumSectionSize());
    if (col.visible()) sum += col.width();
  }
  // For a grid not yet on screen the total is scaled by newSize / oldSize and rounded to the
  // nearest pixel: columns adding up to 101 going from 200 to 300 give (60600 + 200) / 400 = 152.
  // The 64-bit sum keeps the products from overflowing.
  const int total = resized ? DBGrid->viewport()->width() : int((2 * sum * newSize + oldSize) / (2 * qint64(oldSize)));
  const QList<int> fitted = plat::RescaleColumnWidths(widths, least, total);
  // A tab being switched has its updates off: turning them off here too would
  // pin them off for good, and the grid would never paint again.
  const bool updates = DBGrid->updatesEnabled();
  if (updates) DBGrid->setUpdatesEnabled(false);
  for (int c = 0; c < fitted.size(); ++c)
    if (widths[c] >= 0 && fitted[c] != widths[c]) DBGrid->scaleColumnWidthOf(c, fitted[c]);
  if (updates) DBGrid->setUpdatesEnabled(true);
  // A change of more than 5 pixels also moves the query to its first record, so callers lose their
  // current row. A visible grid going from 800 to 804 is refitted but keeps its place.
  if (scaled) q->First();
}

// The grid is also the connection's context, so the link ends with it. Each call adds another
// connection; call it once per grid.
void KeepColumnsProportion(plat::DbGrid* DBGrid) {
  QObject::connect(DBGrid, &plat::DbGrid::widthChanged, DBGrid,
                   [DBGrid](int oldWidth, int newWidth) { FixDBGridColumnsWidth(DBGrid, oldWidth, newWidth); });
}

namespace {

// Every shown column not in kept as wide as its widest cell or title, and the
// room left shared among them in proportion.
void FitColumns(QTableView* grid, const QSet<int>& kept) {
  QAbstractItemModel* m = grid->model();
  if (!m) return;
  const QHeaderView* h = grid->horizontalHeader();
  const int n = m->columnCount();
  QList<int> natural(n, 0), fitted;
  int keptWidth = 0, naturalSum = 0;
  for (int c = 0; c < n; ++c) {
    if (grid->isColumnHidden(c)) continue;
    if (kept.contains(c)) {
      keptWidth += grid->columnWidth(c);
      continue;
    }
    // The cast is needed because QTableView makes sizeHintForColumn protected, while the base
    // class leaves it public.
    natural[c] = qMax(static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c), h->sectionSizeHint(c));
    naturalSum += natural[c];
    fitted << c;
  }
  if (fitted.isEmpty() || naturalSum <= 0) return;
  // Natural widths 50, 100 and 50 in a room of 301 become 75, 150 and 76. When the room is not
  // larger than their sum, the columns keep their natural widths and the view may need to scroll
  // sideways.
  const int room = grid->viewport()->width() - keptWidth;
  int given = 0;
  for (int i = 0; i < fitted.size(); ++i) {
    const int c = fitted[i];
    int w = natural[c];
    // The last column takes what rounding left, so no band stays on the right.
    if (room > naturalSum) w = i + 1 == fitted.size() ? room - given : int(qint64(w) * room / naturalSum);
    given += w;
    grid->setColumnWidth(c, w);
  }
}

// Keeps a plain grid fitted, and remembers the columns whose width came from
// elsewhere (a drag of the user, a width the window sets), which stay as they are.
class GridFit : public QObject {
 public:
  explicit GridFit(QTableView* grid) : QObject(grid), grid_(grid) {
    // FitOf finds the helper by this name. The class has no Q_OBJECT, so findChild could not tell
    // it from another QObject child by type alone.
    setObjectName("GridFit");
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    // Hiding and showing a column pass through 0: not a chosen width.
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int before, int after) {
      // fitting_ separates the widths set by fit() from those set elsewhere; without it every
      // fitted column would be marked as chosen and never be fitted again.
      if (!fitting_ && before > 0 && after > 0) kept_.insert(c);
    });
    // Only the model present now is watched, so the view must have its model before
    // KeepGridColumnsFitted is called.
    if (QAbstractItemModel* m = grid->model()) {
      auto changed = [this] { later(); };
      auto reshaped = [this] {
        // kept_ holds column numbers, which may point at other columns once some are inserted or
        // removed.
        kept_.clear();
        later();
      };
      connect(m, &QAbstractItemModel::modelReset, this, changed);
      // Rows added below the ones a fit measures do not change it: a list
      // read a piece at a time is not measured again at every piece.
      connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
        // visualIndexAt gives -1 for an empty view, hence the floor of 0. With row 40 at the top
        // and a precision of 1000, rows added from 1040 on cause no fit, while an insertion at
        // 1039 does.
        const int top = qMax(0, grid_->verticalHeader()->visualIndexAt(0));
        if (first < top + grid_->horizontalHeader()->resizeContentsPrecision()) later();
      });
      connect(m, &QAbstractItemModel::rowsRemoved, this, changed);
      connect(m, &QAbstractItemModel::dataChanged, this, changed);
      connect(m, &QAbstractItemModel::headerDataChanged, this, changed);
      connect(m, &QAbstractItemModel::columnsInserted, this, reshaped);
      connect(m, &QAbstractItemModel::columnsRemoved, this, reshaped);
    }
  }
  void fit() {
    fitting_ = true;
    FitColumns(grid_, kept_);
    fitting_ = false;
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // The viewport is watched for resizing, not the grid, because its width also changes when a
    // vertical scroll bar comes or goes. Returning false lets the event go on to its receiver.
    if ((o == grid_->viewport() && e->type() == QEvent::Resize) || (o == grid_ && e->type() == QEvent::Show))
      fit();
    return false;
  }

 private:
  // A filling sets many cells: one fit once it is done.
  void later() {
    // Later calls are absorbed until the queued fit runs, so a hundred changed cells cost one fit.
    // pending_ is cleared before fitting so that a change arriving meanwhile can queue another.
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(this, [this] {
      pending_ = false;
      fit();
    }, Qt::QueuedConnection);
  }

  QTableView* grid_;
  QSet<int> kept_;
  bool fitting_ = false, pending_ = false;
};

GridFit* FitOf(QTableView* grid) { return grid->findChild<GridFit*>("GridFit", Qt::FindDirectChildrenOnly); }

}  // namespace

// With a helper attached, its kept columns are respected; on a plain view each shown column is
// refitted, those set by hand included.
void FitGridColumns(QTableView* grid) {
  if (!grid) return;
  if (GridFit* f = FitOf(grid))
    f->fit();
  else
    FitColumns(grid, {});
}

// The helper belongs to the grid and is destroyed with it. A second call finds the first helper
// and does nothing, not even a new fit.
void KeepGridColumnsFitted(QTableView* grid) {
  if (!grid || FitOf(grid)) return;
  (new GridFit(grid))->fit();
}

// Only widens, from left to right, until the free room is used up: with 30 pixels free and two
// columns lacking 20 and 25, the first gets 20 and the second 10. On a view with a GridFit, the
// widened columns then count as chosen and are no longer refitted.
void WidenCutColumns(QTableView* grid, const QList<int>& kept) {
  QAbstractItemModel* m = grid ? grid->model() : nullptr;
  if (!m) return;
  int room = grid->viewport()->width() - grid->horizontalHeader()->length();
  for (int c = 0; c < m->columnCount() && room > 0; ++c) {
    if (grid->isColumnHidden(c) || kept.contains(c)) continue;
    const int has = grid->columnWidth(c);
    const int need = qMax(static_cast<const QAbstractItemView*>(grid)->sizeHintForColumn(c),
                          grid->horizontalHeader()->sectionSizeHint(c));
    const int grow = qMin(need - has, room);
    if (grow <= 0) continue;
    grid->setColumnWidth(c, has + grow);
    room -= grow;
  }
}

// ---------------------------------------------------------------- chart hint

void customShowChartHINT(QChartView* dbc, QAbstractBarSeries* serie, DbQuery& SQLRif, const QString& fieldToShow,
                         QLabel* pnl_Hint, int X, int Y, int incX, int incY, QWidget* FRM) {
  Q_UNUSED(FRM);
  if (!dbc || !pnl_Hint) return;
  QChart* chart = dbc->chart();
  // X and Y are in the chart view's viewport coordinates. Outside the plot area the label stays as
  // it is; inside it, a missing bar hides the label.
  const QPointF at = chart->mapFromScene(dbc->mapToScene(QPoint(X, Y)));
  if (!chart->plotArea().contains(at)) return;
  QBarSet* set = (serie && !serie->barSets().isEmpty()) ? serie->barSets().first() : nullptr;
  if (!set || set->count() == 0) {
    pnl_Hint->hide();
    return;
  }
  const bool horizontal = serie->type() == QAbstractSeries::SeriesTypeHorizontalBar ||
                          serie->type() == QAbstractSeries::SeriesTypeHorizontalStackedBar ||
                          serie->type() == QAbstractSeries::SeriesTypeHorizontalPercentBar;
  const QPointF value = chart->mapToValue(at, serie);
  // Bar number i is centred on value i of the category axis, so rounding finds the nearest one:
  // 1.4 is bar 1 and 1.6 is bar 2. Horizontal series have their categories on the y axis.
  const int index = int(std::lround(horizontal ? value.y() : value.x()));
  if (index < 0 || index >= set->count()) {
    pnl_Hint->hide();
    return;
  }
  // Bars count from 0 and records from 1, so the query must list its rows in the order of the
  // bars. Its current record stays on the bar's row afterwards.
  SQLRif.setRecNo(index + 1);
  pnl_Hint->setText(SQLRif.FieldByName(fieldToShow).asString());
  pnl_Hint->show();
  const int w = QFontMetrics(pnl_Hint->font()).horizontalAdvance(pnl_Hint->text()) + 8;
  pnl_Hint->resize(w, pnl_Hint->height());
  const QPointF pointValue = horizontal ? QPointF(set->at(index), index) : QPointF(index, set->at(index));
  const QPoint point = dbc->mapFromScene(chart->mapToScene(chart->mapToPosition(pointValue, serie)));
  // Centres the label on the bar's end with its bottom 2 pixels above it: for a point at (100,
  // 60), a 40 by 20 label and no offsets, it goes to (80, 38). incX and incY are added to the
  // view's coordinates, while move() counts from the label's parent.
  pnl_Hint->move(point.x() + incX - w / 2, point.y() + incY - pnl_Hint->height() - 2);
}
