/*
 * Edits a report template as JSON and measures its parsed form, for a visual editor working in
 * millimetres. The editing functions take the root object and return a changed copy, finding their
 * place by a JsonPath of keys and array indexes. ParseDesign turns the edited JSON into a
 * Template, in which BandAt and SectionAt follow the same paths. DesignBands lists the bands with
 * their paths, and PlacementFaults walks that list to compare both forms. A root and a Template
 * used together must therefore come from the same JSON, or paths and item indexes name different
 * things.
 */
#include "ReportDesign.h"

#include <QFontMetricsF>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "ReportEngine.h"

namespace plat::rpt {

namespace {

// The alignments in the order the panel lists them.
const char* const kAlign[] = {"left", "center", "right", "justify"};

// A step counts as an index only when the variant holds exactly an int; one built from a wider
// integer type would be taken for a key.
bool isIndex(const QVariant& step) { return step.typeId() == QMetaType::Int; }

// Goes down the path and rebuilds each container on the way back up, leaving the original
// untouched. An undefined value means removal of the last step; the containers above it stay, even
// when they end up empty. Missing containers are created, since toObject and toArray of an
// undefined value give empty ones.
QJsonValue withAt(const QJsonValue& node, const JsonPath& path, int i, const QJsonValue& value) {
  if (i == path.size()) return value;
  const QVariant& step = path[i];
  if (isIndex(step)) {
    QJsonArray a = node.toArray();
    const int k = step.toInt();
    const QJsonValue child = withAt(k < a.size() ? a.at(k) : QJsonValue(QJsonValue::Undefined), path, i + 1, value);
    // An index past the end appends instead of padding: index 7 in an array of two elements lands
    // at 2.
    if (k >= a.size()) {
      if (!child.isUndefined()) a.append(child);
    } else if (child.isUndefined()) {
      a.removeAt(k);
    } else {
      a[k] = child;
    }
    return a;
  }
  QJsonObject o = node.toObject();
  const QString key = step.toString();
  const QJsonValue child = withAt(o.value(key), path, i + 1, value);
  if (child.isUndefined()) o.remove(key);
  else o[key] = child;
  return o;
}

double num(const QJsonObject& o, const char* key, double def = 0) { return o.value(key).toDouble(def); }

// Font metrics come in layout units; dividing by the units of one millimetre brings them to the
// scale of the item boxes.
double lineHeightMm(const QFont& f) { return QFontMetricsF(f, MetricsDevice()).height() / Mm(1); }

void sectionBands(const QJsonObject& root, const JsonPath& sec, double indent, int depth, const QString& prefix,
                  QList<DesignBand>& out);

void addBand(const QJsonObject& root, const JsonPath& path, const JsonPath& sec, const QString& caption, double indent,
             int depth, QList<DesignBand>& out) {
  // An absent band adds nothing, and its sub-reports are not looked for either.
  const QJsonValue band = JsonAt(root, path);
  if (!band.isObject()) return;
  out.append({path, sec, caption, indent, depth});
  const QJsonArray subs = band.toObject().value("subreports").toArray();
  for (int k = 0; k < subs.size(); ++k) {
    const QJsonObject sub = subs[k].toObject();
    // The bands of a sub-report follow directly after the band holding it, one level deeper. Its x
    // adds to the indent, so a sub-report at 10 inside one at 5 starts at 15.
    sectionBands(root, path + JsonPath{"subreports", k}, indent + num(sub, "x"), depth + 1,
                 "Sotto-stampa " + sub.value("pipeline").toString() + " - ", out);
  }
}

void sectionBands(const QJsonObject& root, const JsonPath& sec, double indent, int depth, const QString& prefix,
                  QList<DesignBand>& out) {
  const QJsonArray groups = JsonAt(root, sec + JsonPath{"groups"}).toArray();
  addBand(root, sec + JsonPath{"title"}, sec, prefix + BandCaption("title"), indent, depth, out);
  for (int i = 0; i < groups.size(); ++i)
    addBand(root, sec + JsonPath{"groups", i, "header"}, sec,
            prefix + "Intestazione gruppo: " + groups[i].toObject().value("field").toString(), indent, depth, out);
  addBand(root, sec + JsonPath{"detail"}, sec, prefix + BandCaption("detail"), indent, depth, out);
  // Footers run backwards because the inner group closes first: groups A and B give header A,
  // header B, detail, footer B, footer A.
  for (int i = int(groups.size()) - 1; i >= 0; --i)
    addBand(root, sec + JsonPath{"groups", i, "footer"}, sec,
            prefix + "Piè gruppo: " + groups[i].toObject().value("field").toString(), indent, depth, out);
  addBand(root, sec + JsonPath{"summary"}, sec, prefix + BandCaption("summary"), indent, depth, out);
}

// The band of section s a path names from step i on, following sub-reports.
const Band* bandFrom(const Section& s, const JsonPath& path, int i) {
  if (i >= path.size()) return nullptr;
  const QString key = path[i].toString();
  const Band* b = nullptr;
  if (key == "title") b = &s.title;
  else if (key == "detail") b = &s.detail;
  else if (key == "summary") b = &s.summary;
  if (b) {
    ++i;
  } else if (key == "groups" && i + 2 < path.size()) {
    // A group band takes three steps: "groups", the index and "header" or "footer". For {"groups",
    // 1, "footer", "subreports", 0, "detail"}, i moves from 0 to 3, finds "subreports", and the
    // recursion goes on at 5 with "detail" in the sub-report.
    const int g = path[i + 1].toInt();
    if (g < 0 || g >= s.groups.size()) return nullptr;
    const QString which = path[i + 2].toString();
    b = which == "header" ? &s.groups[g].header : which == "footer" ? &s.groups[g].footer : nullptr;
    i += 3;
  }
  // A band the template lacks still exists as a struct; present tells it apart, and the answer is
  // then null as for a wrong path.
  if (!b || !b->present) return nullptr;
  if (i == path.size()) return b;
  if (path[i].toString() != "subreports" || i + 1 >= path.size()) return nullptr;
  const int k = path.value(i + 1).toInt();
  if (k < 0 || size_t(k) >= b->subreports.size()) return nullptr;
  return bandFrom(*b->subreports[size_t(k)], path, i + 2);
}

}  // namespace

// Anything that does not fit, be it a missing key, an index out of range or a step of the wrong
// kind, gives Undefined and not Null, so callers can chain toArray or isObject without checks. An
// empty path returns the root itself.
QJsonValue JsonAt(const QJsonValue& root, const JsonPath& path) {
  QJsonValue v = root;
  for (const QVariant& step : path) {
    if (isIndex(step)) {
      if (!v.isArray()) return QJsonValue(QJsonValue::Undefined);
      const QJsonArray a = v.toArray();
      const int k = step.toInt();
      if (k < 0 || k >= a.size()) return QJsonValue(QJsonValue::Undefined);
      v = a[k];
    } else {
      if (!v.isObject()) return QJsonValue(QJsonValue::Undefined);
      v = v.toObject().value(step.toString());
    }
  }
  return v;
}

QJsonObject JsonWith(const QJsonObject& root, const JsonPath& path, const QJsonValue& value) {
  return withAt(root, path, 0, value).toObject();
}

QList<DesignBand> DesignBands(const QJsonObject& root) {
  QList<DesignBand> out;
  // The page header and footer belong to no section of their own; they carry the empty section
  // path, which also stands for the main section.
  addBand(root, {"pageHeader"}, {}, BandCaption("pageHeader"), 0, 0, out);
  sectionBands(root, {}, 0, 0, "", out);
  addBand(root, {"pageFooter"}, {}, BandCaption("pageFooter"), 0, 0, out);
  return out;
}

const Band* BandAt(const Template& t, const JsonPath& band) {
  // These two bands hang from the template and not from a section, so bandFrom would not find
  // them.
  if (band.size() == 1 && band[0].toString() == "pageHeader") return t.pageHeader.present ? &t.pageHeader : nullptr;
  if (band.size() == 1 && band[0].toString() == "pageFooter") return t.pageFooter.present ? &t.pageFooter : nullptr;
  return bandFrom(t.main, band, 0);
}

const Section* SectionAt(const Template& t, const JsonPath& section) {
  if (section.isEmpty()) return &t.main;
  // A sub-report's path is its band's path plus "subreports" and an index, so the shortest has
  // three steps, such as {"detail", "subreports", 0}. Cutting the last two gives the band that
  // holds it.
  if (section.size() < 3) return nullptr;
  const Band* holder = BandAt(t, section.mid(0, section.size() - 2));
  const int k = section.last().toInt();
  if (!holder || k < 0 || size_t(k) >= holder->subreports.size()) return nullptr;
  return holder->subreports[size_t(k)].get();
}

// Rounds to the nearest multiple of step: with 0.5, 12.3 becomes 24.6 steps, rounds to 25 and
// returns 12.5.
double Snap(double mm, double step) { return std::round(mm / step) * step; }

QRectF ItemBoxMm(const Item& it, double widthMm) {
  switch (it.kind) {
    case ItemKind::Line: {
      // Parsed lines are kept in layout units, unlike the other items, whose numbers are already
      // millimetres. Normalizing gives a line drawn right to left or upwards a box of positive
      // size.
      const QLineF l(it.line.p1() / Mm(1), it.line.p2() / Mm(1));
      return QRectF(l.p1(), l.p2()).normalized();
    }
    case ItemKind::Rect:
    case ItemKind::Image:
      return QRectF(it.x, it.y, it.w, it.h);
    default: {
      // A negative height means none was given, and one line of the item's font is used.
      double h = it.h >= 0 ? it.h : lineHeightMm(it.font);
      // A growing text prints at least its first line.
      if (it.stretch) h = std::max(h, lineHeightMm(it.font));
      // A negative width means the rest of the band: at x 150 in a band 190 wide the box is 40
      // wide. It stops at zero when the item starts beyond the edge.
      return QRectF(it.x, it.y, it.w >= 0 ? it.w : std::max(0.0, widthMm - it.x), h);
    }
  }
}

double BandHeightMm(const Band& b, double widthMm) {
  // A height of zero or more is fixed. Otherwise the band reaches down to its lowest item, and an
  // empty one measures 0; sub-reports are not counted.
  if (b.height >= 0) return b.height;
  double h = 0;
  for (const Item& it : b.items) h = std::max(h, ItemBoxMm(it, widthMm).bottom());
  return h;
}

int HitItem(const QList<QRectF>& boxes, QPointF p, double tol) {
  // Searching from the end makes the later of two overlapping items win. The tolerance also makes
  // a straight line reachable, whose box has no height or no width.
  for (int i = int(boxes.size()) - 1; i >= 0; --i)
    if (boxes[i].adjusted(-tol, -tol, tol, tol).contains(p)) return i;
  return -1;
}

bool OnGrip(const QRectF& box, QPointF p, double grip) {
  // The grip is centred on the corner, so half of it lies outside the box.
  return QRectF(box.bottomRight() - QPointF(grip / 2, grip / 2), QSizeF(grip, grip)).contains(p);
}

QJsonObject MovedItem(const QJsonObject& item, double dx, double dy) {
  QJsonObject o = item;
  if (o.value("type").toString() == "line") {
    auto shift = [&](const char* a, const char* b, double d) {
      if (d == 0) return;
      const double lo = std::min(num(o, a), num(o, b));
      // Both ends shift by one amount, so the line keeps its length and slope; the lower end is
      // the one snapped and held at 0. With ends at 10.2 and 30.2 and a shift of -12, the target
      // -1.8 becomes 0, the shift -10.2, and the line ends at 0 and 20.
      const double by = std::max(0.0, Snap(lo + d)) - lo;
      o[a] = num(o, a) + by;
      o[b] = num(o, b) + by;
    };
    shift("x1", "x2", dx);
    shift("y1", "y2", dy);
    return o;
  }
  // An axis that did not move is left alone, so a coordinate off the grid is not snapped by a move
  // along the other one.
  if (dx != 0) o["x"] = std::max(0.0, Snap(num(o, "x") + dx));
  if (dy != 0) o["y"] = std::max(0.0, Snap(num(o, "y") + dy));
  return o;
}

QJsonObject ResizedItem(const QJsonObject& item, const QRectF& box, double dw, double dh) {
  QJsonObject o = item;
  if (o.value("type").toString() == "line") {
    // For a line only the second end moves; the box plays no part.
    if (dw != 0) o["x2"] = std::max(0.0, Snap(num(o, "x2") + dw));
    if (dh != 0) o["y2"] = std::max(0.0, Snap(num(o, "y2") + dh));
    return o;
  }
  // The size starts from the measured box and not from the JSON, where w or h may be missing. One
  // snap step is the least size, so an item cannot shrink to nothing.
  if (dw != 0) o["w"] = std::max(kSnapMm, Snap(box.width() + dw));
  if (dh != 0) o["h"] = std::max(kSnapMm, Snap(box.height() + dh));
  return o;
}

QString DesignText(const QJsonObject& item) {
  const QString type = item.value("type").toString();
  const QString field = item.value("field").toString();
  if (type == "text") {
    QString text = item.value("text").toString();
    // Rich text shows its words, not its tags.
    if (item.value("html").toBool()) text.remove(QRegularExpression("<[^>]*>"));
    return text;
  }
  if (type == "field") return "[" + field + "]";
  if (type == "calc") {
    static const QHash<QString, QString> names = {{"sum", "Somma"}, {"count", "Conteggio"}, {"avg", "Media"},
                                                  {"min", "Minimo"}, {"max", "Massimo"}};
    // A missing function counts as "sum", and an unknown one is also shown as "Somma".
    const QString fn = names.value(item.value("function").toString("sum"), "Somma");
    return field.isEmpty() ? fn : fn + "(" + field + ")";
  }
  if (type == "image") return field.isEmpty() ? item.value("file").toString() : "[" + field + "]";
  return {};
}

QJsonObject NewFieldItem(const QString& field, double x, double y) {
  return {{"type", "field"}, {"field", field}, {"x", Snap(x)}, {"y", Snap(y)}, {"w", 30}};
}

QJsonObject NewTextItem(const QString& text, double x, double y) {
  return {{"type", "text"}, {"text", text}, {"x", Snap(x)}, {"y", Snap(y)}, {"w", 30}};
}

QStringList MissingBands(const QJsonObject& root) {
  QStringList out;
  for (const char* k : {"pageHeader", "title", "detail", "summary", "pageFooter"})
    if (!root.value(k).isObject()) out << k;
  return out;
}

QString BandCaption(const QString& key) {
  static const QHash<QString, QString> names = {{"pageHeader", "Intestazione pagina"}, {"title", "Titolo"},
                                                {"detail", "Dettaglio"},               {"summary", "Riepilogo"},
                                                {"pageFooter", "Piè di pagina"}};
  return names.value(key, key);
}

QJsonObject WithBand(const QJsonObject& root, const QString& key, double heightMm) {
  // An existing band under this key is replaced by the empty one, items included.
  return JsonWith(root, {key}, QJsonObject{{"height", heightMm}, {"items", QJsonArray()}});
}

QJsonObject WithoutBand(const QJsonObject& root, const JsonPath& band) {
  QJsonObject out = JsonWith(root, band, QJsonValue(QJsonValue::Undefined));
  JsonPath section;
  // The "repeat" key sits in the group beside the header and goes with it; removing a footer
  // leaves it in place.
  if (GroupOfBand(band, &section) >= 0 && band.last().toString() == "header")
    out = JsonWith(out, band.mid(0, band.size() - 1) + JsonPath{"repeat"}, QJsonValue(QJsonValue::Undefined));
  return out;
}

QJsonObject WithGroup(const QJsonObject& root, const JsonPath& section, const QString& field) {
  QJsonArray groups = JsonAt(root, section + JsonPath{"groups"}).toArray();
  // The new group goes last, which makes it the innermost: its header comes right before the
  // detail and its footer right after.
  groups.append(QJsonObject{{"field", field},
                            {"header", QJsonObject{{"height", 6}, {"items", QJsonArray()}}},
                            {"footer", QJsonObject{{"height", 6}, {"items", QJsonArray()}}}});
  return JsonWith(root, section + JsonPath{"groups"}, groups);
}

QJsonObject WithoutGroup(const QJsonObject& root, const JsonPath& section, int index) {
  QJsonArray groups = JsonAt(root, section + JsonPath{"groups"}).toArray();
  if (index < 0 || index >= groups.size()) return root;
  groups.removeAt(index);
  // With the last group gone the key itself is removed, so no empty array stays in the template.
  return JsonWith(root, section + JsonPath{"groups"},
                  groups.isEmpty() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(groups));
}

QJsonObject WithItem(const QJsonObject& root, const JsonPath& band, const QJsonObject& item, int* index) {
  QJsonArray items = JsonAt(root, band + JsonPath{"items"}).toArray();
  items.append(item);
  // Tells the caller where the item went, so that it can be selected; an item is added at the end.
  if (index) *index = int(items.size()) - 1;
  return JsonWith(root, band + JsonPath{"items"}, items);
}

QJsonObject WithoutItem(const QJsonObject& root, const JsonPath& band, int index) {
  return JsonWith(root, band + JsonPath{"items", index}, QJsonValue(QJsonValue::Undefined));
}

QJsonObject WithItemMoved(const QJsonObject& root, const JsonPath& from, int item, const JsonPath& to, int* index) {
  const QJsonValue moved = JsonAt(root, from + JsonPath{"items", item});
  // Nothing changes, and index is not written, when the item does not exist, the two bands are the
  // same or the target band is absent. These checks come before the removal, so a refused move
  // cannot lose the item.
  if (!moved.isObject() || from == to || !JsonAt(root, to).isObject()) return root;
  return WithItem(WithoutItem(root, from, item), to, moved.toObject(), index);
}

// Reads the path from its end, so it works at any depth: {"detail", "subreports", 0, "groups", 1,
// "footer"} returns 1 and gives {"detail", "subreports", 0} as the section. Other bands return -1
// and leave section untouched.
int GroupOfBand(const JsonPath& band, JsonPath* section) {
  const int n = int(band.size());
  if (n < 3 || band[n - 3].toString() != "groups" || !isIndex(band[n - 2])) return -1;
  const QString which = band[n - 1].toString();
  if (which != "header" && which != "footer") return -1;
  if (section) *section = band.mid(0, n - 3);
  return band[n - 2].toInt();
}

std::shared_ptr<Template> ParseDesign(const QJsonObject& root, const QString& file, QString* error) {
  try {
    // The JSON goes through text so that an edited design meets the same parser as a template
    // loaded for printing.
    return ParseTemplate(QString::fromUtf8(TemplateText(root)), file);
  } catch (const ParseError& e) {
    if (error) *error = e.text;
    return nullptr;
  }
}

QSizeF PageSizeMm(const Template& t) {
  QSizeF mm = t.pageSize.size(QPageSize::Millimeter);
  // The page size does not include the orientation: A4 gives 210 by 297 and is turned to 297 by
  // 210 for landscape.
  if (t.orientation == QPageLayout::Landscape) mm.transpose();
  return mm;
}

double BandWidthMm(const Template& t, double indentMm) {
  // The width left for items: A4 upright with side margins of 10 and an indent of 20 leaves 170.
  return std::max(0.0, PageSizeMm(t).width() - t.margins.left() - t.margins.right() - indentMm);
}

int BandIndex(const QList<DesignBand>& bands, const JsonPath& path) {
  for (int i = 0; i < bands.size(); ++i)
    if (bands[i].path == path) return i;
  return -1;
}

int NewItemBand(const QList<DesignBand>& bands, int chosen) {
  // The chosen band comes first, then the main detail, then the first band in the list; -1 is left
  // for a design without bands.
  const int b = chosen >= 0 ? chosen : BandIndex(bands, {"detail"});
  if (b >= 0) return b;
  return bands.isEmpty() ? -1 : 0;
}

ItemEditors EditorsOf(ItemKind kind, const QJsonObject& item) {
  ItemEditors e;
  e.text = kind == ItemKind::Text;
  e.font = kind == ItemKind::Text || kind == ItemKind::Field || kind == ItemKind::Calc;
  // An image takes its picture from a field or from a file, so the field editor is offered only
  // when the item already has that key.
  e.field = kind == ItemKind::Field || kind == ItemKind::Calc || (kind == ItemKind::Image && item.contains("field"));
  e.function = kind == ItemKind::Calc;
  e.format = kind == ItemKind::Field || kind == ItemKind::Calc;
  return e;
}

QString ItemKindName(const QJsonObject& item) {
  static const QHash<QString, QString> kinds = {{"text", "Testo"}, {"field", "Campo"},   {"calc", "Totale"},
                                                {"line", "Linea"}, {"rect", "Riquadro"}, {"image", "Immagine"}};
  return kinds.value(item.value("type").toString());
}

int AlignIndex(const QString& align) {
  for (int i = 0; i < 4; ++i)
    if (align == QLatin1String(kAlign[i])) return i;
  return 0;
}

// Out of range indexes are clamped, so -1, a list with no selection, gives "left"; AlignIndex
// likewise answers 0 for an unknown name.
QString AlignKey(int index) { return kAlign[std::clamp(index, 0, 3)]; }

// Converts from layout units to points and rounds to the nearest half: 10.3 doubles to 20.6,
// rounds to 21 and gives 10.5.
double PointSizeOf(int pixelSize) { return std::round(pixelSize * 72.0 / kUnitsPerInch * 2) / 2; }

QJsonObject ItemWithBox(const QJsonObject& item, const QRectF& box, BoxSide side, double value) {
  const bool move = side == BoxSide::X || side == BoxSide::Y, horizontal = side == BoxSide::X || side == BoxSide::W;
  // The typed value is turned into a difference from the present box, so that typing follows the
  // same snapping and limits as dragging.
  const double d = horizontal ? value - (move ? box.x() : box.width()) : value - (move ? box.y() : box.height());
  // Confirming an unchanged value must not count as an edit, or an item off the grid would be
  // snapped.
  if (std::abs(d) < 1e-9) return item;
  const double dx = horizontal ? d : 0, dy = horizontal ? 0 : d;
  return move ? MovedItem(item, dx, dy) : ResizedItem(item, box, dx, dy);
}

double ZoomPxPerMm(const QString& zoom) {
  QString t = zoom;
  const double pct = t.remove('%').trimmed().toDouble();
  // "150%" gives 1.5 * 96 / 25.4, about 5.67 pixels per millimetre at 96 dots per inch. Text that
  // is not a positive number gives 0.
  return pct > 0 ? pct / 100 * 96 / 25.4 : 0;
}

double FitPxPerMm(double roomPx, double pageWidthMm) { return std::max(1.5, roomPx / pageWidthMm); }

}  // namespace plat::rpt

namespace plat::rpt {

namespace {

// One decimal at most, with a comma: 12.34 becomes "12,3" and 12.0 becomes "12".
QString mmText(double mm) { return QString::number(std::round(mm * 10) / 10, 'f', 1).replace(".0", "").replace('.', ','); }

// "il campo \"[QUANTITA]\"", "la linea": how a message names an item.
QString itemName(const QJsonObject& item) {
  static const QHash<QString, QString> kinds = {{"text", "il testo"},  {"field", "il campo"},
                                                {"calc", "il totale"}, {"line", "la linea"},
                                                {"rect", "il riquadro"}, {"image", "l'immagine"}};
  // Line breaks and runs of spaces collapse, so the name stays on one line of the message; beyond
  // 40 characters it is cut to 39 and an ellipsis.
  QString shown = DesignText(item).simplified();
  if (shown.size() > 40) shown = shown.left(39) + "…";
  return kinds.value(item.value("type").toString(), "l'elemento") + (shown.isEmpty() ? QString() : " \"" + shown + "\"");
}

void sectionFields(const Section& s, const std::function<QStringList(const QString&)>& columns, QStringList& out);

void bandFields(const Band& b, const std::function<QStringList(const QString&)>& columns, QStringList& out) {
  // A band matters here only for its sub-reports, since the field names are gathered per section.
  for (const auto& sub : b.subreports) sectionFields(*sub, columns, out);
}

void sectionFields(const Section& s, const std::function<QStringList(const QString&)>& columns, QStringList& out) {
  // An empty column list means the pipeline's columns are not known, and the section's fields are
  // then not judged. Its sub-reports are still visited, each against its own pipeline.
  const QStringList have = s.pipeline.isEmpty() ? QStringList() : columns(s.pipeline);
  if (!have.isEmpty())
    for (const QString& f : s.fields)
      if (!have.contains(f, Qt::CaseInsensitive))
        out << QString("il campo \"%1\" non esiste nella pipeline \"%2\"").arg(f, s.pipeline);
  for (const Band* b : {&s.title, &s.detail, &s.summary}) bandFields(*b, columns, out);
  for (const Group& g : s.groups) {
    bandFields(g.header, columns, out);
    bandFields(g.footer, columns, out);
  }
}

}  // namespace

QStringList PlacementFaults(const QJsonObject& root, const Template& t) {
  constexpr double kSlack = 0.01;  // what the half-millimetre snapping leaves of a sum
  QStringList out;
  for (const DesignBand& db : DesignBands(root)) {
    const Band* b = BandAt(t, db.path);
    if (!b) continue;
    // A band this low gets a single fault of its own; the height test on its items below is
    // skipped for it, or each item would add another.
    if (b->height >= 0 && b->height < kSnapMm)
      out << QString("la fascia \"%1\" non può avere altezza zero").arg(db.caption);
    const double width = BandWidthMm(t, db.indent);
    for (int k = 0; k < b->items.size(); ++k) {
      const QRectF box = ItemBoxMm(b->items[k], width);
      // The name comes from the JSON at the same index as the parsed item. The tests after it are
      // exclusive, so an item adds at most one fault.
      const QString name = itemName(JsonAt(root, db.path + JsonPath{"items", k}).toObject());
      // Where the item reaches is left out: a fault the file came with stays the same fault as it moves.
      if (box.right() > width + kSlack)
        out << QString("%1 in \"%2\" esce dalla pagina: la fascia è larga %3 mm").arg(name, db.caption, mmText(width));
      else if (box.left() < -kSlack || box.top() < -kSlack)
        out << QString("%1 in \"%2\" esce dalla fascia: sta a sinistra o sopra il suo inizio").arg(name, db.caption);
      else if (b->height >= kSnapMm && box.bottom() > b->height + kSlack)
        out << QString("%1 in \"%2\" esce dalla fascia: la fascia è alta %3 mm").arg(name, db.caption, mmText(b->height));
    }
  }
  return out;
}

QStringList UnknownFields(const Template& t, const std::function<QStringList(const QString& pipeline)>& columns) {
  QStringList out;
  sectionFields(t.main, columns, out);
  out.removeDuplicates();
  return out;
}

QString NewFault(const QStringList& before, const QStringList& after) {
  // Faults are compared by their text, so an edit is blamed only for what it brought in and not
  // for what the template already had. An empty result means nothing new.
  for (const QString& f : after)
    if (!before.contains(f)) return f;
  return {};
}

QList<int> OverlapsOf(const QList<QRectF>& boxes, int i) {
  QList<int> out;
  if (i < 0 || i >= boxes.size()) return out;
  for (int k = 0; k < boxes.size(); ++k)
    if (k != i && !boxes[i].intersected(boxes[k]).isEmpty()) out << k;
  return out;
}

}  // namespace plat::rpt
