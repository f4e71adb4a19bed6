// Texts as a person reads them on the window: cut or not, Qt's English, binary noise.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include <algorithm>

#include "ElidedLabel.h"
#include "ScreenCheck.h"
#include "ScreenCheckParts.h"

namespace testsupport {

namespace screen_check {

QString Caption(QString t) {
  // A single '&' marks the shortcut and is not drawn.
  static const QRegularExpression mnemonic("&(?!&)");
  return t.remove(mnemonic).replace("&&", "&");
}

int TextWidth(const QFontMetrics& fm, const QString& t) {
  int w = 0;
  // Spaces at a line's end are not drawn.
  static const QRegularExpression trailing("\\s+$");
  for (const QString& line : t.split('\n')) w = std::max(w, fm.horizontalAdvance(QString(line).remove(trailing)));
  return w;
}

QString Cut(const QString& what, const QString& text, int need, int has) {
  return QString("%1 tagliato \"%2\" (%3 px su %4)").arg(what, text.simplified()).arg(need).arg(has);
}

// How much of the text the label draws: none of it cut, across or down.
QString LabelCut(const QLabel* l, int* lacking) {
  const QString t = l->text();
  if (t.trimmed().isEmpty() || l->wordWrap() || !l->pixmap().isNull()) return {};
  if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(t))) return {};
  const QFontMetrics fm = l->fontMetrics();
  const QString shown = l->buddy() ? Caption(t) : t;
  // A text in a slot of the window's own size ends with "…" and shows the whole of it as its tip.
  if (const auto* e = qobject_cast<const plat::ElidedLabel*>(l);
      e && e->shrink() == plat::ElidedLabel::kSlot && e->toolTip() == t)
    return {};
  const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
  const int indent = std::max(0, l->indent());
  const int need = TextWidth(fm, shown);
  *lacking = need - (r.width() - indent);
  if (need > r.width() - indent + 1) return Cut("testo", shown, need, r.width() - indent);
  const int lines = int(shown.count('\n')) + 1;
  const int height = lines == 1 ? fm.ascent() : lines * fm.height();
  if (height > r.height() + 1) return QString("testo tagliato in altezza \"%1\" (%2 px su %3)").arg(shown.simplified()).arg(height).arg(r.height());
  return {};
}

QString ButtonCut(const QAbstractButton* b) {
  const QString shown = Caption(b->text());
  if (shown.trimmed().isEmpty()) return {};
  const QFontMetrics fm = b->fontMetrics();
  const bool picture = !b->icon().isNull();
  int need = TextWidth(fm, shown);
  if (const auto* tb = qobject_cast<const QToolButton*>(b)) {
    switch (tb->toolButtonStyle()) {
      case Qt::ToolButtonIconOnly:
        if (picture) return {};
        break;
      case Qt::ToolButtonTextUnderIcon:
        need = std::max(need, picture ? b->iconSize().width() : 0);
        break;
      case Qt::ToolButtonTextOnly:
        break;
      default:
        if (picture) need += b->iconSize().width() + 4;
    }
    need += 4;
  } else if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b)) {
    // The caption is drawn in the room the style leaves beside the box.
    QStyleOptionButton o;
    o.initFrom(b);
    o.text = b->text();
    o.icon = b->icon();
    o.iconSize = b->iconSize();
    const bool radio = qobject_cast<const QRadioButton*>(b);
    const QRect r =
        b->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &o, b);
    int has = r.width();
    if (picture) has -= b->iconSize().width() + 4;
    return need > has + 1 ? Cut("testo", shown, need, has) : QString();
  } else {
    if (picture) need += b->iconSize().width() + 4;
    need += 4;
  }
  return need > b->width() ? Cut("testo", shown, need, b->width()) : QString();
}

// The entry a list box shows closed, against the room its frame leaves for it.
QString ComboCut(const QComboBox* c, int* lacking) { return ComboCut(c, c->currentText(), "scelta", lacking); }

QString ComboCut(const QComboBox* c, const QString& t, const QString& what, int* lacking) {
  if (t.trimmed().isEmpty()) return {};
  QStyleOptionComboBox o;
  o.initFrom(c);
  o.editable = c->isEditable();
  o.frame = c->hasFrame();
  o.currentText = t;
  o.currentIcon = c->itemIcon(c->currentIndex());
  o.iconSize = c->iconSize();
  o.subControls = QStyle::SC_All;
  QRect r = c->style()->subControlRect(QStyle::CC_ComboBox, &o, QStyle::SC_ComboBoxEditField, c);
  int has = r.width();
  if (const QLineEdit* e = c->lineEdit()) {
    // Typed in: the line edit's own margins and frame take their part.
    const QMargins m = e->textMargins();
    has = e->contentsRect().width() - m.left() - m.right() - 4;
  } else {
    // The label is drawn a pixel in from each side, after its picture.
    has -= 2;
    if (!o.currentIcon.isNull()) has -= o.iconSize.width() + 4;
  }
  const int need = TextWidth(c->fontMetrics(), t);
  *lacking = need - has;
  return need > has + 1 ? Cut(what, t, need, has) : QString();
}

}  // namespace screen_check

bool HasFloatNoise(const QString& text) {
  // Runs of zeros or nines ending in a stray digit, or more decimals than a
  // stored scale has (six at most in this program's fields).
  static const QRegularExpression noise(R"(\d[.,](\d*(0{5,}|9{5,})[1-9]|\d{7,}))");
  return noise.match(text).hasMatch();
}

bool IsEnglishText(const QString& text) {
  static const QRegularExpression caption(
      "^(Yes|No|Cancel|Close|Apply|Save|Open|Discard|Abort|Retry|Ignore|Help|Yes to All|No to All|Restore Defaults)$");
  static const QRegularExpression names(
      R"(\b(Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday|January|February|March|April|June|July|August|)"
      R"(September|October|November|December)\b)",
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression shortDate(R"(\b\d{1,2}[ .-](Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[ .-]\d{2,4}\b)",
                                            QRegularExpression::CaseInsensitiveOption);
  const QString t = QString(text).remove('&').trimmed();
  return caption.match(t).hasMatch() || names.match(t).hasMatch() || shortDate.match(t).hasMatch();
}

}  // namespace testsupport
