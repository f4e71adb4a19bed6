#pragma once
// The rules of the report designer as functions of values: where a template's
// bands and items stand, which item a point hits, how a move or a resize
// changes an item, and the edits of the template's JSON. The designer edits
// the JSON itself, so that whatever it does not touch is saved as it was read.
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace plat::rpt {

struct Band;
struct Item;
struct Section;
struct Template;
enum class ItemKind;

// A place in a template's JSON: object keys (QString) and array indices (int).
using JsonPath = QVariantList;

// The value at path; undefined when there is none.
QJsonValue JsonAt(const QJsonValue& root, const JsonPath& path);
// root with the value at path replaced; an undefined value removes it. The
// objects on the way are made when missing.
QJsonObject JsonWith(const QJsonObject& root, const JsonPath& path, const QJsonValue& value);

// A band as the designer shows it, in the order it comes on paper.
struct DesignBand {
  JsonPath path;      // {"groups", 0, "header"}
  JsonPath section;   // the report or sub-report it belongs to: {} the report
  QString caption;    // "Intestazione gruppo: NUMERO_DOC"
  double indent = 0;  // mm: a sub-report's bands stand indented
  int depth = 0;      // sub-report nesting
};
QList<DesignBand> DesignBands(const QJsonObject& root);

// The parsed band or section at a path of DesignBands (nullptr when none).
const Band* BandAt(const Template& t, const JsonPath& band);
const Section* SectionAt(const Template& t, const JsonPath& section);

// Places and sizes go by half millimetres.
constexpr double kSnapMm = 0.5;
double Snap(double mm, double step = kSnapMm);

// The item's box in mm in a band width mm wide (a line: the box round its ends;
// a growing text: at least one line tall).
QRectF ItemBoxMm(const Item& it, double widthMm);
// How tall the band prints when nothing in it grows, in mm.
double BandHeightMm(const Band& b, double widthMm);

// The item under p among boxes painted in their order (the last painted is on
// top), each grown by tol; -1 for none.
int HitItem(const QList<QRectF>& boxes, QPointF p, double tol);
// Whether p is on the grip at box's bottom right corner, grip wide.
bool OnGrip(const QRectF& box, QPointF p, double grip);

// The item moved by dx, dy mm from where it stands, snapped, never left of or
// above its band.
QJsonObject MovedItem(const QJsonObject& item, double dx, double dy);
// The item grown by dw, dh mm from box (its size as shown), snapped, at least
// one step; a line moves its second end. A size not changed keeps its key.
QJsonObject ResizedItem(const QJsonObject& item, const QRectF& box, double dw, double dh);

// What an item shows in the designer: a text as written (rich text without its
// tags), a field or a total by name.
QString DesignText(const QJsonObject& item);
// A new field item, x, y in mm.
QJsonObject NewFieldItem(const QString& field, double x, double y);
QJsonObject NewTextItem(const QString& text, double x, double y);

// The report's own bands ("pageHeader", "title", "detail", "summary",
// "pageFooter") the template lacks, in paper order.
QStringList MissingBands(const QJsonObject& root);
QString BandCaption(const QString& key);
QJsonObject WithBand(const QJsonObject& root, const QString& key, double heightMm);
// Without the band at path; a group's header goes with its "repeat".
QJsonObject WithoutBand(const QJsonObject& root, const JsonPath& band);
// The section with a new innermost group on field, with a header and a footer.
QJsonObject WithGroup(const QJsonObject& root, const JsonPath& section, const QString& field);
QJsonObject WithoutGroup(const QJsonObject& root, const JsonPath& section, int index);
// The band with item added last (on top); *index is its place.
QJsonObject WithItem(const QJsonObject& root, const JsonPath& band, const QJsonObject& item, int* index);
QJsonObject WithoutItem(const QJsonObject& root, const JsonPath& band, int index);
// The item taken from one band and put last in another, where it keeps its place in
// the band; *index is its place there.
QJsonObject WithItemMoved(const QJsonObject& root, const JsonPath& from, int item, const JsonPath& to, int* index);
// The group a band at path is the header or footer of (-1: none), and its section.
int GroupOfBand(const JsonPath& band, JsonPath* section);

// The template as a file: keys in the order a person reads them, one space a level.
QByteArray TemplateText(const QJsonObject& root);
// The engine's reading of the template root writes; null, with *error, when it would not print.
std::shared_ptr<Template> ParseDesign(const QJsonObject& root, const QString& file, QString* error);

// What keeps a template from printing as drawn: a band of no height, an item
// reaching past the right edge of its band (off the page) or out of its band's
// height or corner; one sentence each, naming the band and the item.
QStringList PlacementFaults(const QJsonObject& root, const Template& t);
// The fields the template reads that their section's pipeline lacks, as
// "il campo \"F\" non esiste nella pipeline \"P\""; columns gives a pipeline's
// columns, and an empty list when they are not known (no such field is then counted).
QStringList UnknownFields(const Template& t, const std::function<QStringList(const QString& pipeline)>& columns);
// Of after's faults, the first that before does not have (empty: none).
QString NewFault(const QStringList& before, const QStringList& after);
// The boxes that overlap boxes[i] (boxes that only touch do not).
QList<int> OverlapsOf(const QList<QRectF>& boxes, int i);

// The page as it stands (turned when landscape), and the width of a band's
// items: the page within its margins, less the band's indent; in mm.
QSizeF PageSizeMm(const Template& t);
double BandWidthMm(const Template& t, double indentMm);
// The band at path among bands (-1: none).
int BandIndex(const QList<DesignBand>& bands, const JsonPath& path);
// The band a new item goes to: the chosen one, else the detail, else the first (-1: none).
int NewItemBand(const QList<DesignBand>& bands, int chosen);

// Which of the panel's editors an item of a kind takes.
struct ItemEditors {
  bool text = false;      // its own text
  bool field = false;     // the field it prints (an image: when it has one)
  bool function = false;  // a total's function
  bool format = false;
  bool font = false;      // font and alignment
};
ItemEditors EditorsOf(ItemKind kind, const QJsonObject& item);
// The item's kind as the panel names it ("Campo").
QString ItemKindName(const QJsonObject& item);
// An alignment's place in the panel's list (left, center, right, justify) and back.
int AlignIndex(const QString& align);
QString AlignKey(int index);
// A font's size in points, to the half point, from its size in units.
double PointSizeOf(int pixelSize);

// The item with one side of its box (as shown: box) set to value mm from the
// panel: X and Y move it, W and H resize it; as it was when value is the box's.
enum class BoxSide { X, Y, W, H };
QJsonObject ItemWithBox(const QJsonObject& item, const QRectF& box, BoxSide side, double value);

// The page's scale for a zoom of the list ("150%"): px per mm, 0 when it is no percentage.
double ZoomPxPerMm(const QString& zoom);
// The scale that fits a page pageWidthMm wide into roomPx, never below a legible least.
double FitPxPerMm(double roomPx, double pageWidthMm);

}  // namespace plat::rpt
