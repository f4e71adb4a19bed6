// Draws the program's own icon set into ProgramImages/IconeProgramma: one
// picture per icon number and style letter ("100_N.png"), plus the program
// icon Solvarta.png, the weather icons and the field devices' icons. Run once
// by scripts/make_icons.sh; the PNGs are kept in
// the repository.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The drawings use fixed coordinates on a 48 by 48 grid. A larger value alone would enlarge the
// canvas and leave the pictures in its upper left corner.
constexpr int kSize = 48;

// The letter ends up in the file name and the ink is the one colour a glyph is drawn in.
struct Style {
  char letter;
  QColor ink;
};

// N nero, B bianco (normal); O ottanio, G giallo, V verde (hovered).
const Style kStyles[] = {{'N', QColor(208, 214, 224)},
                         {'B', QColor(245, 245, 245)},
                         {'O', QColor(0, 128, 128)},
                         {'G', QColor(230, 180, 20)},
                         {'V', QColor(60, 160, 60)}};

using Glyph = std::function<void(QPainter&)>;

// Round caps reach half the pen width beyond each end point: a line from x 5 with the usual width
// of 3 begins at 3.5. The coordinates of the glyphs must leave that margin at the edges.
QPen pen(const QColor& c, double w = 3) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Centres the text on the whole icon in the painter's current pen, so the caller sets the colour
// first. The size is in pixels and does not depend on the screen's resolution.
void text(QPainter& p, const QString& t, int px, bool bold = true) {
  QFont f("DejaVu Sans");
  f.setPixelSize(px);
  f.setBold(bold);
  p.setFont(f);
  p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, t);
}

// Pairs each icon name with a function that draws it; nothing is painted until main calls that
// function. The colour is captured by value, so a glyph does not depend on the parameter after
// this returns. Each one gets a fresh painter, and a pen or brush it leaves set cannot reach the
// next icon.
QList<QPair<QString, Glyph>> glyphs(const QColor& c) {
  return {
      // registries: a card with lines
      {"100", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawRoundedRect(QRectF(8, 10, 32, 28), 4, 4);
         p.drawEllipse(QRectF(13, 16, 8, 8));
         p.drawLine(25, 18, 35, 18);
         p.drawLine(25, 25, 35, 25);
         p.drawLine(13, 31, 35, 31);
       }},
      // land: hills under the sun
      {"101", [c](QPainter& p) {
         p.setPen(pen(c));
         QPainterPath h;
         h.moveTo(5, 38);
         // A quadTo ends at its second point and only bends towards the first, so the hilltops
         // stay lower than the control points at y 20 and 24.
         h.quadTo(16, 20, 26, 34);
         h.quadTo(34, 24, 43, 38);
         p.drawPath(h);
         p.drawLine(5, 40, 43, 40);
         p.drawEllipse(QRectF(30, 8, 9, 9));
       }},
      // human resources: two people
      {"102", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawEllipse(QRectF(12, 9, 9, 9));
         p.drawEllipse(QRectF(27, 9, 9, 9));
         // drawArc counts in sixteenths of a degree, counterclockwise from three o'clock. From 0
         // over 180 * 16 is the upper half of the ellipse: the shoulders under each head.
         p.drawArc(QRectF(7, 22, 19, 20), 0, 180 * 16);
         p.drawArc(QRectF(22, 22, 19, 20), 0, 180 * 16);
       }},
      // field work: a tractor
      {"103", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawEllipse(QRectF(7, 24, 16, 16));
         p.drawEllipse(QRectF(31, 30, 10, 10));
         // The outline runs from the top of the rear wheel over the cab and the bonnet down to the
         // top of the front wheel at (41, 30).
         p.drawPolyline(QPolygonF({QPointF(15, 24), QPointF(15, 10), QPointF(28, 10), QPointF(30, 22),
                                   QPointF(41, 24), QPointF(41, 30)}));
         p.drawLine(23, 34, 31, 34);
       }},
      // treatments register: a book
      {"104", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawRect(QRectF(10, 8, 28, 32));
         p.drawLine(15, 8, 15, 40);
         p.drawLine(20, 17, 33, 17);
         p.drawLine(20, 24, 33, 24);
       }},
      // weather: a cloud with rain
      {"105", [c](QPainter& p) {
         p.setPen(pen(c));
         QPainterPath cl;
         cl.moveTo(12, 28);
         // Unlike drawArc, arcTo takes whole degrees, and a negative sweep runs clockwise. The
         // last arc ends at (33, 28), level with the starting point (12, 28), so closing the path
         // gives the cloud a flat base.
         cl.arcTo(QRectF(6, 18, 12, 10), 90, 180);
         cl.arcTo(QRectF(12, 8, 18, 18), 160, -140);
         cl.arcTo(QRectF(26, 14, 14, 14), 100, -190);
         cl.closeSubpath();
         p.drawPath(cl);
         p.drawLine(16, 34, 14, 40);
         p.drawLine(24, 34, 22, 40);
         p.drawLine(32, 34, 30, 40);
       }},
      // field dashboard: an eye
      {"106", [c](QPainter& p) {
         p.setPen(pen(c));
         QPainterPath e;
         e.moveTo(5, 24);
         // The curve passes halfway between its ends and the control point: with 24 and 6 the
         // upper lid peaks at y 15, and the lower one mirrors it at 33.
         e.quadTo(24, 6, 43, 24);
         e.quadTo(24, 42, 5, 24);
         p.drawPath(e);
         // The brush is set after the lids are drawn, so the pupil is filled and the eye stays
         // open.
         p.setBrush(c);
         p.drawEllipse(QRectF(19, 19, 10, 10));
       }},
      // reports from the app: a phone
      {"107", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawRoundedRect(QRectF(15, 6, 18, 36), 3, 3);
         p.drawLine(21, 36, 27, 36);
         p.drawLine(19, 12, 29, 12);
       }},
      // alerts: a bell
      {"108", [c](QPainter& p) {
         p.setPen(pen(c));
         QPainterPath b;
         b.moveTo(12, 34);
         b.lineTo(14, 20);
         // The control point at y 4 lies above the bell; the dome itself rises to y 12, halfway
         // between it and the shoulders at 20.
         b.quadTo(24, 4, 34, 20);
         b.lineTo(36, 34);
         b.closeSubpath();
         p.drawPath(b);
         p.drawEllipse(QRectF(21, 36, 6, 6));
       }},
      // harvest: a bunch of grapes
      {"109", [c](QPainter& p) {
         p.setPen(pen(c, 2));
         p.setBrush(c);
         // Rows of three, two and one. Centres in a row are 8 apart with a radius of 4, so the
         // grapes touch, and each lower row is shifted by half a grape.
         const QPointF pts[] = {{16, 18}, {24, 18}, {32, 18}, {20, 25}, {28, 25}, {24, 32}};
         for (const QPointF& pt : pts) p.drawEllipse(pt, 4, 4);
         p.setBrush(Qt::NoBrush);
         p.drawLine(24, 13, 27, 6);
         p.drawArc(QRectF(26, 4, 12, 8), 180 * 16, 120 * 16);
       }},
      // contractors: a truck
      {"110", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawRect(QRectF(5, 14, 24, 18));
         p.drawPolyline(QPolygonF({QPointF(29, 18), QPointF(37, 18), QPointF(43, 25), QPointF(43, 32),
                                   QPointF(29, 32)}));
         p.drawEllipse(QRectF(9, 32, 8, 8));
         p.drawEllipse(QRectF(32, 32, 8, 8));
       }},
      // accounting: the euro sign
      {"111", [c](QPainter& p) {
         // The text helper sets no colour of its own, so without this pen the sign would come out
         // in the painter's default black.
         p.setPen(c);
         text(p, QString::fromUtf8("\u20ac"), 34);
       }},
      // settings: a cog
      {"112", [c](QPainter& p) {
         p.setPen(pen(c, 5));
         for (int i = 0; i < 8; ++i) {
           // Each tooth is the same short upright line, turned about the centre. Saving and
           // restoring brings the axes back, otherwise the shifts and turns would add up from
           // tooth to tooth.
           p.save();
           p.translate(24, 24);
           p.rotate(i * 45);
           p.drawLine(0, -12, 0, -17);
           p.restore();
         }
         p.setPen(pen(c));
         // Drawn after the teeth: the ring of radius 11 covers their inner ends at 12 and joins
         // them to the wheel.
         p.drawEllipse(QPointF(24, 24), 11, 11);
         p.drawEllipse(QPointF(24, 24), 4, 4);
       }},
      // reset: a circular arrow
      {"116", [c](QPainter& p) {
         p.setPen(pen(c));
         // Starts at 60 degrees and runs 300 counterclockwise, which leaves a gap between 0 and 60
         // degrees. The start lies near (31, 12), where the arrowhead is drawn.
         p.drawArc(QRectF(10, 10, 28, 28), 60 * 16, 300 * 16);
         p.drawPolyline(QPolygonF({QPointF(31, 6), QPointF(32, 13), QPointF(25, 14)}));
       }},
      // utilities: a spanner
      {"113", [c](QPainter& p) {
         p.setPen(pen(c, 4));
         p.drawLine(QPointF(14, 34), QPointF(28, 20));
         p.setPen(pen(c));
         // Begins at -120 degrees and covers 300, leaving the jaw open between 180 and 240
         // degrees, the side on which the handle comes in.
         p.drawArc(QRectF(24, 8, 16, 16), -120 * 16, 300 * 16);
         p.drawEllipse(QPointF(13, 35), 3, 3);
       }},
      // refresh a chart: bars under a circular arrow
      {"118", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawLine(10, 40, 38, 40);
         p.drawLine(15, 40, 15, 30);
         p.drawLine(22, 40, 22, 24);
         p.drawLine(29, 40, 29, 33);
         // The gap is on the right, from 330 to 30 degrees. The arc begins near (33, 8), and the
         // arrowhead's corner at (32, 8) sits on it.
         p.drawArc(QRectF(14, 4, 20, 16), 30 * 16, 300 * 16);
         p.drawPolyline(QPolygonF({QPointF(31, 3), QPointF(32, 8), QPointF(27, 9)}));
       }},
      // highlight dates: a calendar with a marked day
      {"119", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawRoundedRect(QRectF(8, 10, 32, 30), 3, 3);
         p.drawLine(8, 18, 40, 18);
         p.drawLine(16, 6, 16, 13);
         p.drawLine(32, 6, 32, 13);
         // Filled for the marked day only; the sheet was drawn before with no brush and stays
         // hollow.
         p.setBrush(c);
         p.drawRect(QRectF(24, 26, 8, 7));
         p.setBrush(Qt::NoBrush);
       }},
      // help: a question mark in a circle
      {"200", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawEllipse(QRectF(6, 6, 36, 36));
         // Uses the pen already set for the circle, so sign and ring share the colour.
         text(p, "?", 26);
       }},
      // print: a printer
      {"Stampa", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawRect(QRectF(14, 7, 20, 11));
         p.drawRoundedRect(QRectF(6, 18, 36, 16), 3, 3);
         p.drawRect(QRectF(14, 28, 20, 13));
         p.drawLine(18, 34, 30, 34);
       }},
      // make orders: a cart
      {"114", [c](QPainter& p) {
         p.setPen(pen(c));
         // The last point lies on the line of the handle, which closes the basket without a
         // separate stroke.
         p.drawPolyline(QPolygonF({QPointF(5, 9), QPointF(11, 9), QPointF(16, 32), QPointF(38, 32), QPointF(42, 15),
                                   QPointF(13, 15)}));
         p.drawEllipse(QPointF(19, 38), 3, 3);
         p.drawEllipse(QPointF(35, 38), 3, 3);
       }},
      // mail an order: an envelope
      {"115", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawRoundedRect(QRectF(6, 12, 36, 24), 2, 2);
         p.drawPolyline(QPolygonF({QPointF(7, 13), QPointF(24, 27), QPointF(41, 13)}));
       }},
      // import from the app: a phone with an arrow coming out of it
      {"117", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawRoundedRect(QRectF(8, 5, 18, 36), 3, 3);
         p.drawLine(14, 35, 20, 35);
         // Starts inside the phone, whose right edge is at x 26, so the arrow seems to come out of
         // it.
         p.drawLine(22, 22, 42, 22);
         p.drawPolyline(QPolygonF({QPointF(36, 16), QPointF(42, 22), QPointF(36, 28)}));
       }},
      // scroll a panel's text: arrows up and down
      {"SU", [c](QPainter& p) {
         p.setPen(pen(c, 4));
         p.drawPolyline(QPolygonF({QPointF(10, 30), QPointF(24, 14), QPointF(38, 30)}));
       }},
      {"GIU", [c](QPainter& p) {
         p.setPen(pen(c, 4));
         p.drawPolyline(QPolygonF({QPointF(10, 18), QPointF(24, 34), QPointF(38, 18)}));
       }},
      // play the home charts' animations
      {"ANIM", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawEllipse(QRectF(6, 6, 36, 36));
         p.setBrush(c);
         // The box of the triangle lies right of the middle, but its centre of mass is at x 23.7,
         // so it looks centred in the ring.
         p.drawPolygon(QPolygonF({QPointF(19, 15), QPointF(33, 24), QPointF(19, 33)}));
         p.setBrush(Qt::NoBrush);
       }},
      // export to a spreadsheet: a sheet with its grid and an arrow out
      {"EXC", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawRect(QRectF(6, 8, 26, 32));
         // Steps of 8 divide the sheet, which runs from y 8 to 40, into four equal rows.
         for (int y : {16, 24, 32}) p.drawLine(6, y, 32, y);
         p.drawLine(17, 8, 17, 40);
         p.drawLine(30, 24, 43, 24);
         p.drawPolyline(QPolygonF({QPointF(38, 19), QPointF(43, 24), QPointF(38, 29)}));
       }},
  };
}

bool save(const QImage& img, const QString& path) {
  // PNG loses nothing, so the 9 affects the size of the file and not the picture. A failure is
  // reported here with its path, and callers only have to stop.
  if (img.save(path, "PNG", 9)) return true;
  std::fprintf(stderr, "non riesco a scrivere %s\n", qPrintable(path));
  return false;
}


// The home panels' previews of the settings window ("IMGH_SUPERFICI.png"): a
// small sketch of each panel's chart or text.
void drawPanelPreview(QPainter& p, const QString& name) {
  const QColor bg(40, 44, 52), ink(31, 193, 150), cream(255, 251, 240);
  // Covers the whole 160 by 90 image that main creates without clearing, so no undefined pixel
  // remains. The two sizes must be changed together.
  p.fillRect(QRect(0, 0, 160, 90), bg);
  p.setPen(QPen(cream, 1));
  QFont f("DejaVu Sans");
  f.setPixelSize(10);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(4, 2, 152, 14), Qt::AlignLeft | Qt::AlignVCenter, name);
  p.setPen(QPen(ink, 2));
  // The name arrives with blanks in place of underscores. Panels without a chart of their own fall
  // through to the lines of text at the end.
  if (name == "SUPERFICI" || name == "BILANCIO") {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 12));
    // The two arcs take 250 and 110 degrees and together close the ring. The pen of 12 gives it
    // its thickness.
    p.drawArc(QRectF(55, 24, 50, 50), 0, 250 * 16);
    p.setPen(QPen(QColor(255, 128, 64), 12));
    p.drawArc(QRectF(55, 24, 50, 50), 250 * 16, 110 * 16);
  } else if (name == "RACCOLTO" || name == "SCADENZE" || name == "MONITORAGGI") {
    // The heights are measured upwards from a common base at y 84: the tallest, 50, begins at y 34
    // and stays clear of the title.
    const int h[] = {30, 50, 20, 42, 36};
    for (int i = 0; i < 5; ++i)
      p.fillRect(QRect(20 + i * 25, 84 - h[i], 14, h[i]), i % 2 ? QColor(255, 128, 64) : ink);
  } else if (name == "COSTI") {
    p.drawPolyline(QPolygonF({QPointF(10, 70), QPointF(40, 50), QPointF(70, 60), QPointF(100, 35), QPointF(150, 45)}));
    p.setPen(QPen(QColor(255, 128, 64), 2));
    p.drawPolyline(QPolygonF({QPointF(10, 80), QPointF(40, 75), QPointF(70, 70), QPointF(100, 72), QPointF(150, 60)}));
  } else {
    for (int i = 0; i < 5; ++i) {
      p.setPen(QPen(i % 3 == 0 ? ink : cream, 2));
      // Rows 0 and 3 are short and coloured like headings, the others long and light like the text
      // below them.
      p.drawLine(12, 28 + i * 12, i % 3 == 0 ? 80 : 140, 28 + i * 12);
    }
  }
}

// The weather pictures of ProgramImages/IconeMeteo.
void drawSun(QPainter& p, QPointF c, double r, const QColor& col) {
  p.setPen(QPen(col, 2));
  p.setBrush(col);
  p.drawEllipse(c, r, r);
  for (int a = 0; a < 360; a += 45) {
    const double rad = a * 3.14159265 / 180;
    // The rays start 3 pixels outside the disc and are 4 long, so a sun reaches r + 7 from its
    // centre. With radius 9 that is 16, well inside the icon.
    p.drawLine(c + QPointF(std::cos(rad), std::sin(rad)) * (r + 3), c + QPointF(std::cos(rad), std::sin(rad)) * (r + 7));
  }
}

void drawCloud(QPainter& p, const QColor& col) {
  // The outline is derived from the fill, so the darker storm cloud gets a darker edge without a
  // second parameter.
  p.setPen(QPen(col.darker(130), 1.5));
  p.setBrush(col);
  QPainterPath cl;
  cl.addEllipse(QRectF(6, 20, 16, 14));
  cl.addEllipse(QRectF(14, 12, 20, 20));
  cl.addEllipse(QRectF(26, 18, 16, 16));
  // Fills the space between the puffs down to y 34, where the two outer ones end as well. Rain
  // begins below that, at y 38.
  cl.addRect(QRectF(14, 24, 20, 10));
  p.drawPath(cl.simplified());
}

void drawWeather(QPainter& p, const QString& name) {
  const QColor sun(250, 200, 30), cloud(200, 208, 220), rain(60, 140, 230), ink(60, 60, 60);
  auto drops = [&](int n, const QColor& c) {
    p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap));
    // Each drop leans 2 pixels to the left and stands 8 from the last. Four of them reach x 38; a
    // fifth would start at 46, almost at the edge.
    for (int i = 0; i < n; ++i) p.drawLine(QPointF(14 + i * 8, 38), QPointF(12 + i * 8, 45));
  };
  bool ok = false;
  const int code = name.toInt(&ok);
  // Names that are whole numbers are weather codes and are finished inside this block; names such
  // as "WXC" or "VENTO0" do not convert and go on below. The ranges do not overlap, so just the
  // closing else depends on the tests before it.
  if (ok) {
    if ((code >= 31 && code <= 34) || code == 36) {
      drawSun(p, QPointF(24, 24), 9, code == 31 || code == 33 ? QColor(230, 230, 180) : sun);
    } else if (code >= 26 && code <= 30) {
      // The sun is painted first so that the cloud hides its lower part. Codes 26 and 27 show the
      // cloud alone.
      if (code >= 28) drawSun(p, QPointF(32, 14), 6, sun);
      drawCloud(p, cloud);
    } else if ((code >= 13 && code <= 18) || (code >= 41 && code <= 43) || code == 46) {
      drawCloud(p, cloud);
      p.setPen(QPen(Qt::white, 2));
      for (int i = 0; i < 3; ++i) p.drawText(QRectF(10 + i * 10, 34, 10, 12), Qt::AlignCenter, "*");
    } else if (code >= 19 && code <= 22) {
      p.setPen(QPen(cloud.darker(120), 3, Qt::SolidLine, Qt::RoundCap));
      for (int i = 0; i < 4; ++i) p.drawLine(8, 14 + i * 8, 40, 14 + i * 8);
    } else if (code >= 23 && code <= 25) {
      p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
      for (int i = 0; i < 3; ++i) p.drawArc(QRectF(6, 10 + i * 9, 36, 10), 0, 180 * 16);
    } else if (code <= 4 || code == 37 || code == 38 || code == 47) {
      drawCloud(p, cloud.darker(130));
      p.setPen(QPen(sun, 3));
      p.drawPolyline(QPolygonF({QPointF(26, 32), QPointF(20, 40), QPointF(26, 40), QPointF(21, 47)}));
    } else {
      drawCloud(p, cloud);
      // What is left here is 5 to 12, 35, 39, 40, 44 and 45: three drops up to 10, four for the
      // others.
      drops(code >= 11 ? 4 : 3, rain);
    }
    return;
  }
  // Splits a name such as "VENTO2" into its class and a level of 2. For names without a final
  // digit the level is 0 and the shortened class matches nothing below.
  const QString cls = name.left(name.size() - 1);
  const int level = name.right(1).toInt();
  if (name == "na") {
    p.setPen(QPen(ink, 2));
    text(p, "n/d", 14);
  } else if (name == "SUNRISE" || name == "SUNSET") {
    drawSun(p, QPointF(24, 30), 7, sun);
    p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(4, 36, 44, 36);
    // Shifts the stroke above the sun: for SUNRISE it runs from y 10 to 2, for SUNSET from 18 to
    // 10.
    const double dir = name == "SUNRISE" ? -1 : 1;
    p.drawLine(QPointF(24, 14 + dir * 4), QPointF(24, 6 + dir * 4));
  } else if (name == "TEMP_MIN" || name == "TEMP_MAX") {
    const QColor c = name == "TEMP_MIN" ? rain : QColor(220, 60, 40);
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(20, 6, 8, 30), 4, 4);
    p.setBrush(c);
    p.drawEllipse(QRectF(16, 32, 16, 12));
    // Both columns end at y 34 inside the bulb and differ in their tops: 26 for the minimum, 12
    // for the maximum.
    p.fillRect(QRectF(22, name == "TEMP_MIN" ? 26 : 12, 4, name == "TEMP_MIN" ? 8 : 22), c);
  } else if (cls == "VENTO") {
    p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    // One arc more than the level, so level 0 still shows something.
    for (int i = 0; i <= level; ++i) p.drawArc(QRectF(6, 8 + i * 11, 36, 10), 0, 180 * 16);
  } else if (cls == "PRECIP") {
    drawCloud(p, cloud);
    drops(level + 1, rain);
  } else if (cls == "MMPREC") {
    p.setPen(QPen(ink, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(14, 8, 20, 34));
    // Each level adds 8 pixels from the bottom up. Level 3 fills 32, from y 9 to 41, which is all
    // the gauge can hold.
    p.fillRect(QRectF(15, 41 - (level + 1) * 8, 18, (level + 1) * 8), rain);
  } else if (cls == "UMIDITA") {
    p.setPen(QPen(rain, 2));
    // The level shows as opacity: 80, 160 and 240 for 0 to 2. A level 3 would give 320, beyond the
    // 255 a colour allows.
    p.setBrush(QColor(60, 140, 230, 80 + level * 80));
    QPainterPath d;
    d.moveTo(24, 6);
    d.cubicTo(34, 22, 38, 30, 24, 42);
    d.cubicTo(10, 30, 14, 22, 24, 6);
    p.drawPath(d);
  } else {
    // The moon: N new, F full, and the phase codes of the service.
    const QColor lit(240, 235, 200), dark(70, 75, 90);
    p.setPen(QPen(ink, 1));
    p.setBrush(name == "F" ? lit : dark);
    p.drawEllipse(QRectF(8, 8, 32, 32));
    if (name != "N" && name != "F") {
      // A waxing moon is lit from the right and a waning one from the left; LQ counts as waning
      // because it matches neither test.
      const bool waxing = name.startsWith("WX") || name == "FQ";
      // Width of the lit strip on a disc 32 wide: 16 for the quarters, 8 for names ending in C, 24
      // for the rest.
      const double w = name == "FQ" || name == "LQ" ? 16 : name.endsWith("C") ? 8 : 24;
      p.setBrush(lit);
      // Without a pen the lit part gets no second outline, neither over the rim nor along the
      // straight edge between light and dark.
      p.setPen(Qt::NoPen);
      QPainterPath m;
      m.addEllipse(QRectF(8, 8, 32, 32));
      QPainterPath cut;
      cut.addRect(waxing ? QRectF(40 - w, 8, w, 32) : QRectF(8, 8, w, 32));
      // The strip is cut with the disc, so its outer side follows the rim. For WXC it covers x 32
      // to 40, for WNC x 8 to 16.
      p.drawPath(m.intersected(cut));
    }
  }
}

// The field devices' icons (ProgramImages/Hardware): device kinds, station
// models, connections, on-board sensors lit and off, the camera switch.
QImage badge(int w, int h, const QColor& fill, const QString& label, int px) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(fill.darker(140), 2));
  p.setBrush(fill);
  // Set in by 1 on each side, because half of the outline's width of 2 falls outside the
  // rectangle.
  p.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 6, 6);
  QFont f("DejaVu Sans");
  f.setPixelSize(px);
  f.setBold(true);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, label);
  // Ended before the image is handed back, so that no painter is still open on it.
  p.end();
  return img;
}

// Creates its own folder but expects the weather folder to exist, as main has made it by then.
// Stops at the first picture that cannot be written; the ones before it stay.
bool drawHardware(const QDir& hw, const QDir& meteo) {
  QDir().mkpath(hw.path());
  const QColor blue(40, 110, 180), green(60, 150, 70), grey(150, 150, 150), orange(220, 130, 30);
  // One badge to draw: file name, size, fill, label and the label's pixel size. A size mentioned
  // in the file name has no effect, w and h decide.
  struct Item {
    QString file;
    int w, h;
    QColor fill;
    QString label;
    int px;
  };
  QList<Item> items = {
      {"HUB SF 32x32.png", 32, 32, blue, "H", 16},
      {"HUB METEO SF 32x32.png", 32, 32, blue, "HM", 13},
      {"STAZIONE METEO SF 32x32.png", 32, 32, green, "SM", 13},
      {"TELECAMERA SF 32x32.png", 32, 32, orange, "TLC", 10},
      {"TRACKER SF 32x32.png", 32, 32, grey.darker(120), "GPS", 10},
      {"PRO2.png", 96, 64, green, "PRO 2", 20},
      {"VUE.png", 96, 64, green, "VUE", 20},
      {"LEAF.png", 96, 64, green, "LEAF", 20},
      {"ESSENTIAL.png", 96, 64, green, "ESS", 20},
      {"sim.png", 48, 48, blue, "SIM", 14},
      {"loraHelium.png", 48, 48, blue, "HEL", 14},
      {"loraTTN.png", 48, 48, blue, "TTN", 14},
      {"bridge.png", 48, 48, blue, "BR", 16},
      {"telecamera.png", 48, 48, orange, "TLC", 14},
      {"riavvio.png", 48, 48, blue, "RIAV", 12},
      {"KO.png", 48, 48, QColor(200, 40, 40), "X", 22},
      {"UMIDITA TERRENO SF 32x32.png", 32, 32, QColor(120, 80, 40), "UT", 13},
  };
  const QList<QPair<int, QString>> sensors = {{101, "T"},  {102, "V"},  {103, "U%"}, {104, "mm"},
                                              {105, "UT"}, {106, "TT"}, {107, "BF"}, {108, "BAT"}};
  for (const auto& [n, label] : sensors) {
    items.append({QString::number(n) + ".png", 32, 32, green, label, 11});
    // Lit and off carry the same label and differ only in the fill, so a new sensor needs one
    // entry in the list above.
    items.append({QString::number(n) + "_OFF.png", 32, 32, grey, label, 11});
  }
  const QList<QPair<QString, QString>> instruments = {
      {"TERMOMETRO", "T"}, {"ANEMOMETRO", "V"}, {"SENSORE UMIDITA", "U%"}, {"PLUVIOMETRO", "mm"}};
  for (const auto& [name, label] : instruments) {
    items.append({name + " SF 32x32.png", 32, 32, green, label, 12});
    items.append({name + " SF 32x32 GREY.png", 32, 32, grey, label, 12});
  }
  for (const Item& i : items)
    if (!save(badge(i.w, i.h, i.fill, i.label, i.px), hw.filePath(i.file))) return false;
  // Leaf wetness in three levels and the battery, as a station's sensor values show them.
  const QColor wet[] = {QColor(40, 140, 160), QColor(30, 100, 170), QColor(20, 60, 160)};
  for (int i = 0; i < 3; ++i)
    if (!save(badge(kSize, kSize, wet[i], "BF", 16), meteo.filePath(QString("bagnatura%1.png").arg(i + 1)))) return false;
  return save(badge(kSize, kSize, green, "BAT", 14), meteo.filePath("108.png")) &&
         save(badge(kSize, kSize, QColor(200, 40, 40), "BAT", 14), meteo.filePath("108_KO.png"));
}
}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which chooses its platform plugin when it is built.
  // With "offscreen" the program runs without a display, and the application is still needed for
  // drawing text.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "uso: make_icons CARTELLA\n");
    // Exit code 2 means a wrong call, 1 a picture that could not be written, 0 a complete run.
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(out.path());
  int n = 0;
  for (const Style& s : kStyles) {
    // The drawings are built again for each style, because the colour is baked into the functions.
    for (const auto& [name, draw] : glyphs(s.ink)) {
      QImage img(kSize, kSize, QImage::Format_ARGB32);
      // A new QImage holds undefined pixels, so the background must be made transparent before
      // anything is drawn.
      img.fill(Qt::transparent);
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      draw(p);
      // The painter has to let go of the image before it is written.
      p.end();
      if (!save(img, out.filePath(name + "_" + QChar(s.letter) + ".png"))) return 1;
      ++n;
    }
  }

  // The program's icon: a vine leaf on a green disc.
  QImage logo(128, 128, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  QPainter p(&logo);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(46, 125, 50));
  p.drawEllipse(QRectF(4, 4, 120, 120));
  p.setBrush(QColor(230, 240, 200));
  // The leaf is symmetric about x 64: each control point on the left has its mirror on the right,
  // such as 20 and 108. The last curve returns to the starting point and closes the shape.
  QPainterPath leaf;
  leaf.moveTo(64, 104);
  leaf.cubicTo(20, 90, 18, 40, 40, 30);
  leaf.cubicTo(50, 40, 56, 26, 64, 20);
  leaf.cubicTo(72, 26, 78, 40, 88, 30);
  leaf.cubicTo(110, 40, 108, 90, 64, 104);
  p.drawPath(leaf);
  // The veins use the green of the disc and so look cut out of the leaf.
  p.setPen(QPen(QColor(46, 125, 50), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(64, 100, 64, 36);
  p.drawLine(64, 70, 44, 52);
  p.drawLine(64, 70, 84, 52);
  p.end();
  if (!save(logo, out.filePath("Solvarta.png"))) return 1;
  for (const char* panel : {"SUPERFICI", "ALERT_TRATTAMENTI", "RACCOLTO", "SCADENZE", "LAVORAZIONI", "MONITORAGGI",
                            "COSTI", "BILANCIO", "COMUNICAZIONI"}) {
    QImage img(160, 90, QImage::Format_ARGB32);
    QPainter pp(&img);
    pp.setRenderHint(QPainter::Antialiasing);
    // The blanks are for the title in the picture; the file name keeps its underscore.
    drawPanelPreview(pp, QString::fromLatin1(panel).replace('_', ' '));
    pp.end();
    if (!save(img, out.filePath("IMGH_" + QString::fromLatin1(panel) + ".png"))) return 1;
  }

  // The alert panels' state: OK a green tick, KO a red warning sign.
  for (const char* state : {"OK", "KO"}) {
    QImage img(kSize, kSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter pk(&img);
    pk.setRenderHint(QPainter::Antialiasing);
    // Wrapped in QByteArray to compare the characters; == between two plain char pointers would
    // compare addresses.
    if (QByteArray(state) == "OK") {
      pk.setPen(QPen(QColor(60, 180, 75), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      pk.drawPolyline(QPolygonF({QPointF(10, 26), QPointF(20, 36), QPointF(38, 12)}));
    } else {
      pk.setPen(QPen(QColor(220, 40, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      pk.setBrush(QColor(250, 200, 30));
      pk.drawPolygon(QPolygonF({QPointF(24, 6), QPointF(44, 42), QPointF(4, 42)}));
      pk.setPen(QPen(QColor(40, 40, 40), 4, Qt::SolidLine, Qt::RoundCap));
      pk.drawLine(24, 18, 24, 30);
      // A single point drawn with the round pen of width 4 becomes the dot of the exclamation
      // mark.
      pk.drawPoint(24, 36);
    }
    pk.end();
    if (!save(img, out.filePath(QString::fromLatin1(state) + ".png"))) return 1;
  }

  // The camera views' highlight frame, one per style ("OHL.png").
  for (const Style& st : kStyles) {
    QImage img(kSize, kSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter ph(&img);
    ph.setRenderHint(QPainter::Antialiasing);
    ph.setPen(pen(st.ink, 4));
    // The pen of 4 reaches 2 to either side of the line, so the frame covers 1 to 47 and is not
    // cut off.
    ph.drawRoundedRect(QRectF(3, 3, kSize - 6, kSize - 6), 6, 6);
    ph.end();
    if (!save(img, out.filePath(QChar(st.letter) + QString("HL.png")))) return 1;
  }

  // A company's switches: products unloaded from stock, VAT recovered on
  // purchases; green when on, grey when off.
  for (const char* what : {"FITO", "IVA"}) {
    for (const bool on : {true, false}) {
      const QImage img = badge(kSize, kSize, on ? QColor(60, 150, 70) : QColor(150, 150, 150), what, 13);
      if (!save(img, out.filePath(QString::fromLatin1(what) + (on ? "_ON.png" : "_OFF.png")))) return 1;
    }
  }

  // The treatment editor's verdicts: Ok a green disc with a tick, Ko a red
  // disc with a cross, PGiallo a yellow disc (not evaluated).
  for (const char* state : {"Ok", "Ko", "PGiallo"}) {
    QImage img(kSize, kSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter pv(&img);
    pv.setRenderHint(QPainter::Antialiasing);
    const QByteArray st(state);
    pv.setPen(Qt::NoPen);
    pv.setBrush(st == "Ok" ? QColor(46, 160, 67) : st == "Ko" ? QColor(210, 40, 40) : QColor(245, 200, 30));
    pv.drawEllipse(QRectF(4, 4, 40, 40));
    // Set for the three states alike, but no stroke follows for PGiallo, which remains a plain
    // disc.
    pv.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (st == "Ok") pv.drawPolyline(QPolygonF({QPointF(14, 25), QPointF(21, 32), QPointF(34, 16)}));
    if (st == "Ko") {
      pv.drawLine(16, 16, 32, 32);
      pv.drawLine(32, 16, 16, 32);
    }
    pv.end();
    if (!save(img, out.filePath(QString::fromLatin1(state) + ".png"))) return 1;
  }

  // The weather and device folders are created beside the given one, not inside it.
  QDir meteo(out.filePath("../IconeMeteo"));
  QDir().mkpath(meteo.path());
  QStringList names = {"N", "F", "WXC", "FQ", "WXG", "WNG", "LQ", "WNC", "SUNRISE", "SUNSET", "TEMP_MIN",
                       "TEMP_MAX", "na"};
  // Padded to two digits, so 0 becomes "00"; drawWeather reads it back as a plain number.
  for (int i = 0; i <= 47; ++i) names << QString("%1").arg(i, 2, 10, QChar('0'));
  for (const char* cls : {"VENTO", "PRECIP", "MMPREC", "UMIDITA"}) {
    // The levels start at 0, giving 0 to 2 or 0 to 3. drawWeather is laid out for these limits:
    // another UMIDITA level would exceed the range of opacity, another MMPREC level the gauge.
    const int levels = QByteArray(cls) == "VENTO" || QByteArray(cls) == "UMIDITA" ? 3 : 4;
    for (int i = 0; i < levels; ++i) names << QString::fromLatin1(cls) + QString::number(i);
  }
  for (const QString& name : names) {
    QImage img(kSize, kSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter pm(&img);
    pm.setRenderHint(QPainter::Antialiasing);
    drawWeather(pm, name);
    pm.end();
    if (!save(img, meteo.filePath(name + ".png"))) return 1;
  }
  // A sensor without its own picture.
  if (!QImage(meteo.filePath("na.png")).save(meteo.filePath("_na.png"))) return 1;
  if (!drawHardware(QDir(out.filePath("../Hardware")), meteo)) return 1;
  // The first figure counts the icons drawn per style and the second the weather names; panels,
  // states, switches and device badges are not included.
  std::printf("%d icone e Solvarta.png in %s, %d in %s\n", n, qPrintable(out.path()), int(names.size()),
              qPrintable(meteo.path()));
  return 0;
}
