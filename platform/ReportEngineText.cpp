// Measuring texts: a plain text's lines laid out once and shared by the ops
// that show it alike, cut with "…" to a box it does not fit; a rich text as a
// document. Measured against a 1200 dpi device, the layout units.
#include <QAbstractTextDocumentLayout>
#include <QCache>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "ReportEngine.h"
#include "ReportEngineLayout.h"

namespace plat::rpt {

QPaintDevice* MetricsDevice() {
  static QImage device = [] {
    QImage img(4, 4, QImage::Format_ARGB32);
    const int dpm = qRound(kUnitsPerInch / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    return img;
  }();
  return &device;
}

namespace {

// Fonts are sized in layout units already; with a 1200 dpi device here Qt
// would scale the tab stops once more.
std::shared_ptr<QTextLayout> PlainLayout(const QString& text, const QFont& font, const QTextOption& option,
                                         double width, const QList<QTextLayout::FormatRange>& smaller = {}) {
  auto tl = std::make_shared<QTextLayout>(text, font);
  tl->setTextOption(option);
  tl->setFormats(smaller);
  tl->setCacheEnabled(true);
  double y = 0;
  tl->beginLayout();
  for (;;) {
    QTextLine line = tl->createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    y += line.height();
  }
  tl->endLayout();
  return tl;
}

double LaidOutHeight(const QTextLayout& tl) {
  return tl.lineCount() ? tl.lineAt(tl.lineCount() - 1).rect().bottom() : 0;
}

// Rounding of glyph advances is no overflow.
constexpr double kFit = 0.5;

bool Overflows(const QTextLayout& tl, double width, double room) {
  if (room >= 0 && LaidOutHeight(tl) > room + kFit) return true;
  for (int i = 0; i < tl.lineCount(); ++i)
    if (tl.lineAt(i).naturalTextWidth() > width + kFit) return true;
  return false;
}

const QChar kEllipsis(0x2026);

QString ChopSpaces(QString s) {
  while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
  return s;
}

// The longest start of text that fits one line of width with "…" after it.
QString Elided(const QString& text, const QFont& font, QTextOption option, double width) {
  option.setWrapMode(QTextOption::NoWrap);
  const auto fits = [&](const QString& t) {
    const auto tl = PlainLayout(t, font, option, width);
    return tl->lineCount() == 1 && tl->lineAt(0).naturalTextWidth() <= width + kFit;
  };
  if (fits(text)) return text;
  int lo = 0, hi = int(text.size());
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    if (fits(ChopSpaces(text.left(mid)) + kEllipsis)) lo = mid;
    else hi = mid - 1;
  }
  return ChopSpaces(text.left(lo)) + kEllipsis;
}

// The lines of tl that its box holds, each cut to the box's width; the last
// one kept ends with "…" when lines are left out.
QString CutToBox(const QTextLayout& tl, const QFont& font, const QTextOption& option, double width, double room) {
  const QString text = tl.text();
  QStringList lines;
  for (int i = 0; i < tl.lineCount(); ++i) {
    const QTextLine l = tl.lineAt(i);
    if (i > 0 && room >= 0 && l.rect().bottom() > room + kFit) {
      if (!lines.last().endsWith(kEllipsis)) lines.last() = Elided(ChopSpaces(lines.last()) + kEllipsis, font, option, width);
      break;
    }
    QString part = text.mid(l.textStart(), l.textLength());
    // A wrapped line keeps its breaking space, a forced one its separator.
    if (part.endsWith(QChar::LineSeparator)) part.chop(1);
    // A line that fits keeps its words as they are, a shrunk one included.
    lines << (l.naturalTextWidth() > width + kFit ? Elided(part, font, option, width) : part);
  }
  return lines.join(QChar::LineSeparator);
}

// An e-mail address, a web address or a code (a tax number, a date, a plot's
// sheet) read wrong when split: they shrink further and are never broken.
bool Unbreakable(QStringView word) {
  return word.contains('@') || word.contains(u"://") || word.startsWith(u"www.") ||
         std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

int PixelSize(const QFont& f) { return f.pixelSize() > 0 ? f.pixelSize() : qRound(Pt(f.pointSizeF())); }

// Words wider than a wrapped text's width are printed smaller, each alone, as
// far as a floor: 70% of the size for a word, half for what is never broken.
// The wrap then breaks between words only, unless a plain word is still too
// wide at its floor.
struct FittedWords {
  QList<QTextLayout::FormatRange> smaller;
  QTextOption::WrapMode wrap = QTextOption::WordWrap;
};

FittedWords FitWords(const QString& text, const QFont& font, double width) {
  FittedWords out;
  const QFontMetricsF fm(font, MetricsDevice());
  const int px = PixelSize(font);
  bool plainTooWide = false, codeTooWide = false;
  for (qsizetype i = 0, n = text.size(); i < n;) {
    while (i < n && text[i].isSpace()) ++i;
    qsizetype end = i;
    while (end < n && !text[end].isSpace()) ++end;
    if (end == i) break;
    const QString word = text.mid(i, end - i);
    const double natural = fm.horizontalAdvance(word);
    if (natural > width + kFit && px > 1) {
      const bool code = Unbreakable(word);
      const int floor = std::max(1, int(std::ceil(px * (code ? 0.5 : 0.7))));
      QFont f = font;
      int size = std::max(floor, std::min(px - 1, int(px * width / natural)));
      for (;; --size) {
        f.setPixelSize(size);
        if (QFontMetricsF(f, MetricsDevice()).horizontalAdvance(word) <= width + kFit || size <= floor) break;
      }
      if (QFontMetricsF(f, MetricsDevice()).horizontalAdvance(word) > width + kFit) (code ? codeTooWide : plainTooWide) = true;
      QTextCharFormat cf;
      cf.setFont(f, QTextCharFormat::FontPropertiesSpecifiedOnly);
      out.smaller.append({int(i), int(end - i), cf});
    }
    i = end;
  }
  if (plainTooWide && !codeTooWide) out.wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
  return out;
}

// The lines of a register repeat the same names, notes and numbers: a text is
// measured once and its layout shared by the ops that show it alike (drawing
// leaves a layout as it is). Bounded, so that a long print stays flat.
struct MeasuredKey {
  QString text;
  QFont font;
  int align = 0, wrap = 0;
  double tab = 0, width = 0, room = 0;
  bool operator==(const MeasuredKey&) const = default;
};

size_t qHash(const MeasuredKey& k, size_t seed = 0) {
  return qHashMulti(seed, k.text, k.font, k.align, k.wrap, k.tab, k.width, k.room);
}

using Measured = std::shared_ptr<QTextLayout>;

QCache<MeasuredKey, Measured>& MeasuredTexts() {
  thread_local QCache<MeasuredKey, Measured> cache(4000);
  // Layouts hold font engines, which must go before the application does.
  thread_local const bool cleared = (qAddPostRoutine([] { MeasuredTexts().clear(); }), true);
  Q_UNUSED(cleared);
  return cache;
}

}  // namespace

void LayOutText(Op& op) {
  QString shown = op.text;
  shown.replace(kPageMark, "99").replace(kPagesMark, "99");
  const double w = op.rect.width();
  if (op.kind == Op::Rich) {
    auto doc = std::make_shared<QTextDocument>();
    doc->documentLayout()->setPaintDevice(MetricsDevice());
    doc->setDocumentMargin(0);
    doc->setDefaultFont(op.font);
    doc->setDefaultTextOption(op.option);
    doc->setHtml(shown);
    doc->setTextWidth(w);
    op.doc = doc;
    op.layout.reset();
    op.textHeight = doc->size().height();
  } else {
    shown.remove('\r');
    shown.replace('\n', QChar::LineSeparator);
    MeasuredKey key{shown, op.font, int(op.option.alignment()), int(op.option.wrapMode()),
                    op.option.tabStopDistance(), w, op.grows ? -1 : op.rect.height()};
    if (const Measured* known = MeasuredTexts().object(key)) {
      op.layout = *known;
    } else {
      QTextOption option = op.option;
      FittedWords fitted;
      if (option.wrapMode() != QTextOption::NoWrap) {
        fitted = FitWords(shown, op.font, w);
        option.setWrapMode(fitted.wrap);
      }
      auto tl = PlainLayout(shown, op.font, option, w, fitted.smaller);
      // Room of a box that does not grow: at least its first line.
      const double room = op.grows ? -1 : std::max(op.rect.height(), tl->lineCount() ? tl->lineAt(0).height() : 0.0);
      if (Overflows(*tl, w, room)) {
        const QString cut = CutToBox(*tl, op.font, option, w, room);
        tl = PlainLayout(cut, op.font, option, w,
                         option.wrapMode() == QTextOption::NoWrap ? QList<QTextLayout::FormatRange>{}
                                                                  : FitWords(cut, op.font, w).smaller);
      }
      op.layout = tl;
      MeasuredTexts().insert(std::move(key), new Measured(std::move(tl)));
    }
    const auto& tl = op.layout;
    op.doc.reset();
    op.textHeight = LaidOutHeight(*tl);
  }
  double dy = 0;
  const double spare = op.rect.height() - op.textHeight;
  if (spare > 0) {
    if (op.valign & Qt::AlignVCenter) dy = spare / 2;
    else if (op.valign & Qt::AlignBottom) dy = spare;
  }
  op.origin = QPointF(op.rect.left(), op.rect.top() + dy);
}

}  // namespace plat::rpt
