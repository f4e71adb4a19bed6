// Draws the program's own icon set into ProgramImages/IconeProgramma: one
// picture per icon number and style letter ("100_N.png"), plus the program
// icon Solvarta.png. Run once by scripts/make_icons.sh; the PNGs are kept in
// the repository.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

constexpr int kSize = 48;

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

QPen pen(const QColor& c, double w = 3) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void text(QPainter& p, const QString& t, int px, bool bold = true) {
  QFont f("DejaVu Sans");
  f.setPixelSize(px);
  f.setBold(bold);
  p.setFont(f);
  p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, t);
}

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
         p.drawArc(QRectF(7, 22, 19, 20), 0, 180 * 16);
         p.drawArc(QRectF(22, 22, 19, 20), 0, 180 * 16);
       }},
      // field work: a tractor
      {"103", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawEllipse(QRectF(7, 24, 16, 16));
         p.drawEllipse(QRectF(31, 30, 10, 10));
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
         e.quadTo(24, 6, 43, 24);
         e.quadTo(24, 42, 5, 24);
         p.drawPath(e);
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
         p.setPen(c);
         text(p, QString::fromUtf8("\u20ac"), 34);
       }},
      // settings: a cog
      {"112", [c](QPainter& p) {
         p.setPen(pen(c, 5));
         for (int i = 0; i < 8; ++i) {
           p.save();
           p.translate(24, 24);
           p.rotate(i * 45);
           p.drawLine(0, -12, 0, -17);
           p.restore();
         }
         p.setPen(pen(c));
         p.drawEllipse(QPointF(24, 24), 11, 11);
         p.drawEllipse(QPointF(24, 24), 4, 4);
       }},
      // reset: a circular arrow
      {"116", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawArc(QRectF(10, 10, 28, 28), 60 * 16, 300 * 16);
         p.drawPolyline(QPolygonF({QPointF(31, 6), QPointF(32, 13), QPointF(25, 14)}));
       }},
      // utilities: a spanner
      {"113", [c](QPainter& p) {
         p.setPen(pen(c, 4));
         p.drawLine(QPointF(14, 34), QPointF(28, 20));
         p.setPen(pen(c));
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
         p.setBrush(c);
         p.drawRect(QRectF(24, 26, 8, 7));
         p.setBrush(Qt::NoBrush);
       }},
      // help: a question mark in a circle
      {"200", [c](QPainter& p) {
         p.setPen(pen(c));
         p.drawEllipse(QRectF(6, 6, 36, 36));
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
  };
}

bool save(const QImage& img, const QString& path) {
  if (img.save(path, "PNG", 9)) return true;
  std::fprintf(stderr, "non riesco a scrivere %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "uso: make_icons CARTELLA\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QDir().mkpath(out.path());
  int n = 0;
  for (const Style& s : kStyles) {
    for (const auto& [name, draw] : glyphs(s.ink)) {
      QImage img(kSize, kSize, QImage::Format_ARGB32);
      img.fill(Qt::transparent);
      QPainter p(&img);
      p.setRenderHint(QPainter::Antialiasing);
      draw(p);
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
  QPainterPath leaf;
  leaf.moveTo(64, 104);
  leaf.cubicTo(20, 90, 18, 40, 40, 30);
  leaf.cubicTo(50, 40, 56, 26, 64, 20);
  leaf.cubicTo(72, 26, 78, 40, 88, 30);
  leaf.cubicTo(110, 40, 108, 90, 64, 104);
  p.drawPath(leaf);
  p.setPen(QPen(QColor(46, 125, 50), 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(64, 100, 64, 36);
  p.drawLine(64, 70, 44, 52);
  p.drawLine(64, 70, 84, 52);
  p.end();
  if (!save(logo, out.filePath("Solvarta.png"))) return 1;
  std::printf("%d icone e Solvarta.png in %s\n", n, qPrintable(out.path()));
  return 0;
}
