// The designer's rules over a template's JSON, and every template of Reports/
// saved back by the designer unchanged in meaning and in print.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include "Report.h"
#include "ReportDesign.h"
#include "ReportEngine.h"

using namespace plat;
using namespace plat::rpt;

namespace {

// Text that is not valid JSON, or whose top level is not an object, quietly gives an empty object;
// a slip in a literal shows up as a failed comparison and not as a parse error.
QJsonObject Obj(const char* json) { return QJsonDocument::fromJson(json).object(); }

// A report with a group, a sub-report in its footer and page bands.
const char* kDoc = R"({
  "page": { "size": "A4", "margins": { "left": 15, "top": 12, "right": 15, "bottom": 12 } },
  "pipeline": "dbpDoc",
  "pageHeader": { "height": 10, "items": [ { "type": "text", "text": "TESTA" } ] },
  "groups": [ { "field": "DOC", "repeat": true,
    "header": { "height": 8, "items": [ { "type": "field", "field": "DOC", "w": 40 } ] },
    "footer": { "height": 6, "subreports": [ { "pipeline": "dbpQta", "x": 10,
       "detail": { "items": [ { "type": "field", "field": "QTA", "w": 20 } ] } } ] } } ],
  "detail": { "items": [
    { "type": "field", "field": "DES", "x": 0, "w": 95 },
    { "type": "line", "x1": 0, "y1": 5, "x2": 180, "y2": 5 },
    { "type": "text", "text": "senza misure", "x": 100 },
    { "type": "field", "field": "NOTE", "y": 2, "w": 50, "h": 0, "stretch": true }
  ] },
  "pageFooter": { "height": 5 }
})";

TEST(ReportDesign, JsonEditsReachIntoObjectsAndLists) {
  const QJsonObject root = Obj(R"({"a": {"b": [ {"c": 1}, {"c": 2} ]}})");
  // In a path, a string step names a key of an object and a number step an index in a list. An
  // undefined value asks for removal.
  struct Case {
    const char* name;
    JsonPath path;
    QJsonValue value;
    const char* expected;
  } cases[] = {
      {"replace in a list", {"a", "b", 1, "c"}, 5, R"({"a": {"b": [ {"c": 1}, {"c": 5} ]}})"},
      {"new key on the way", {"a", "d", "e"}, true, R"({"a": {"b": [ {"c": 1}, {"c": 2} ], "d": {"e": true}}})"},
      {"remove a key", {"a", "b", 0, "c"}, QJsonValue(QJsonValue::Undefined), R"({"a": {"b": [ {}, {"c": 2} ]}})"},
      {"remove from a list", {"a", "b", 0}, QJsonValue(QJsonValue::Undefined), R"({"a": {"b": [ {"c": 2} ]}})"},
      {"append past the end", {"a", "b", 2}, 7, R"({"a": {"b": [ {"c": 1}, {"c": 2}, 7 ]}})"},
  };
  for (const Case& c : cases) {
    // The edit returns a changed copy and leaves root as it was, so each case starts from the same
    // document.
    const QJsonObject out = JsonWith(root, c.path, c.value);
    EXPECT_EQ(out, Obj(c.expected)) << c.name;
    // Reading back is skipped for removals: after taking element 0 out of the list, the same path
    // holds the element that followed it, {"c": 2}.
    if (!c.value.isUndefined()) { EXPECT_EQ(JsonAt(out, c.path), c.value) << c.name; }
  }
  // An index past the end and a number step into an object both read as undefined, with no error
  // raised.
  EXPECT_TRUE(JsonAt(root, {"a", "b", 5}).isUndefined());
  EXPECT_TRUE(JsonAt(root, {"a", 0}).isUndefined());
}

// The JSON keeps a group's header and footer together, ahead of the detail, so the list has to
// pull them apart to follow the paper. The sub-report's detail comes right after the footer that
// contains it, and its indent of 10 is the sub-report's x.
TEST(ReportDesign, BandsComeInPaperOrderWithSubReportsIndentedBelowTheirBand) {
  const QList<DesignBand> bands = DesignBands(Obj(kDoc));
  struct Want {
    JsonPath path;
    const char* caption;
    double indent;
  } want[] = {
      {{"pageHeader"}, "Intestazione pagina", 0},
      {{"groups", 0, "header"}, "Intestazione gruppo: DOC", 0},
      {{"detail"}, "Dettaglio", 0},
      {{"groups", 0, "footer"}, "Piè gruppo: DOC", 0},
      {{"groups", 0, "footer", "subreports", 0, "detail"}, "Sotto-stampa dbpQta - Dettaglio", 10},
      {{"pageFooter"}, "Piè di pagina", 0},
  };
  // A difference in size must stop the test here, because the loop indexes both lists with the
  // same counter.
  ASSERT_EQ(bands.size(), std::size(want));
  const auto t = ParseTemplate(QString::fromUtf8(kDoc), "doc.rtm");
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(bands[i].path, want[i].path) << i;
    EXPECT_EQ(bands[i].caption, want[i].caption) << i;
    EXPECT_EQ(bands[i].indent, want[i].indent) << i;
    // Paths taken from the JSON must also lead to a band in the parsed template, since the
    // designer works with both forms side by side.
    EXPECT_NE(BandAt(*t, bands[i].path), nullptr) << i;
  }
  // The sub-report's band is the parsed one of its own pipeline.
  EXPECT_EQ(SectionAt(*t, bands[4].section)->pipeline, "dbpQta");
  EXPECT_EQ(BandAt(*t, bands[4].path)->items[0].field, "QTA");
  // A band the template does not have gives null, so a caller has to check before using the
  // result.
  EXPECT_EQ(BandAt(*t, {"title"}), nullptr);
  EXPECT_EQ(MissingBands(Obj(kDoc)), QStringList({"title", "summary"}));
}

TEST(ReportDesign, BoxesAndHits) {
  const auto t = ParseTemplate(QString::fromUtf8(kDoc), "doc.rtm");
  const Band& detail = t->main.detail;
  // A text without w runs to the band's edge, without h it is one line tall.
  const QRectF open = ItemBoxMm(detail.items[2], 180);
  // The text has x 100 and no y, so it starts at the top of the band; its width is what remains of
  // 180, that is 80.
  EXPECT_EQ(open.topLeft(), QPointF(100, 0));
  EXPECT_EQ(open.width(), 80);
  EXPECT_GT(open.height(), 3);
  EXPECT_LT(open.height(), 5);
  // A line's box spans its two ends and has no height, which is why picking one with the mouse
  // needs a tolerance.
  EXPECT_EQ(ItemBoxMm(detail.items[1], 180), QRectF(0, 5, 180, 0));
  // A growing text of no height shows its first line, where it prints.
  EXPECT_EQ(ItemBoxMm(detail.items[3], 180), QRectF(0, 2, 50, open.height()));
  // The detail declares no height, so it is measured from its items. The line lies at 5, while the
  // growing text starts at 2 and is more than 3 tall, so its bottom edge is the lowest.
  EXPECT_DOUBLE_EQ(BandHeightMm(detail, 180), 2 + open.height());  // the growing text is lowest
  // A declared height wins over the measured one: the page header stays 10 although its single
  // text is shorter.
  EXPECT_EQ(BandHeightMm(t->pageHeader, 180), 10);

  // The boxes are in painting order, later ones on top. They overlap between x 40 and 50, where
  // the second must win.
  const QList<QRectF> boxes = {QRectF(0, 0, 50, 10), QRectF(40, 0, 20, 10), QRectF(0, 20, 100, 0)};
  struct Case {
    QPointF p;
    int hit;
  } cases[] = {
      {{10, 5}, 0},   // only the first
      {{45, 5}, 1},   // both: the one on top
      {{70, 5}, -1},  // none
      {{50, 20.4}, 2},  // a line, within the tolerance
      {{50, 21}, -1},
  };
  // With a tolerance of 0.5 the line at y 20 is hit from 20.4 but not from 21, and -1 stands for
  // no hit.
  for (const Case& c : cases) EXPECT_EQ(HitItem(boxes, c.p, 0.5), c.hit) << c.p.x() << "," << c.p.y();
  // The grip sits at the bottom right corner, here (50, 10). The first point is 1 away from it on
  // both axes; the second lies inside the box but 5 away on both, so dragging from there would not
  // resize.
  EXPECT_TRUE(OnGrip(QRectF(0, 0, 50, 10), {51, 11}, 3));
  EXPECT_FALSE(OnGrip(QRectF(0, 0, 50, 10), {45, 5}, 3));
}

TEST(ReportDesign, ItemsShowTheirTextFieldOrTotal) {
  struct Case {
    const char* item;
    const char* shown;
  } cases[] = {
      {R"({"type": "text", "text": "Pag. {#page} di {#pages}"})", "Pag. {#page} di {#pages}"},
      {R"({"type": "text", "html": true, "text": "<b>{NOME}</b> <i>nota</i>"})", "{NOME} nota"},
      {R"({"type": "field", "field": "IMPORTO", "format": "#,0.00"})", "[IMPORTO]"},
      {R"({"type": "calc", "function": "count"})", "Conteggio"},
      {R"({"type": "calc", "field": "IMPORTO"})", "Somma(IMPORTO)"},
      {R"({"type": "image", "field": "LOGO", "w": 5, "h": 5})", "[LOGO]"},
  };
  // Placeholders stay as written because the designer has no row to fill them from, and markup is
  // reduced to its plain text. A total without a function reads as a sum, and a count needs no
  // field name.
  for (const Case& c : cases) EXPECT_EQ(DesignText(Obj(c.item)), c.shown) << c.item;
}

TEST(ReportDesign, MovesAndResizesSnapToHalfMillimetresAndStayInTheirBand) {
  const QJsonObject text = Obj(R"({"type": "text", "text": "a", "x": 10, "y": 2.3})");
  const QJsonObject line = Obj(R"({"type": "line", "x1": 20, "y1": 4, "x2": 5, "y2": 4})");
  // The second end lies to the left of the first, so cases on this line show whether code wrongly
  // assumes that x1 is the smaller.
  struct Case {
    const char* name;
    QJsonObject item;
    bool move;
    double dx, dy;
    QRectF box;
    const char* expected;
  } cases[] = {
      {"right, snapped", text, true, 3.26, 0, {}, R"({"type": "text", "text": "a", "x": 13.5, "y": 2.3})"},
      {"down, onto the grid", text, true, 0, 0.5, {}, R"({"type": "text", "text": "a", "x": 10, "y": 3})"},
      {"not past the band's left", text, true, -30, -9, {}, R"({"type": "text", "text": "a", "x": 0, "y": 0})"},
      {"a line by its left end", line, true, -2.2, 1,
       {}, R"({"type": "line", "x1": 18, "y1": 5, "x2": 3, "y2": 5})"},
      {"a line stops at the left", line, true, -40, 0,
       {}, R"({"type": "line", "x1": 15, "y1": 4, "x2": 0, "y2": 4})"},
      {"wider: w written, h left alone", text, false, 2.1, 0, QRectF(10, 2.3, 170, 3.7),
       R"({"type": "text", "text": "a", "x": 10, "y": 2.3, "w": 172})"},
      {"never below one step", text, false, -500, -500, QRectF(10, 2.3, 170, 3.7),
       R"({"type": "text", "text": "a", "x": 10, "y": 2.3, "w": 0.5, "h": 0.5})"},
      {"a line by its second end", line, false, 2, 3, QRectF(5, 4, 15, 0),
       R"({"type": "line", "x1": 20, "y1": 4, "x2": 7, "y2": 7})"},
  };
  for (const Case& c : cases) {
    // The box counts only when resizing. It supplies the size shown on screen for an item without
    // w or h, so 170 + 2.1 = 172.1 is written as 172, while h stays absent because it did not
    // change.
    const QJsonObject out = c.move ? MovedItem(c.item, c.dx, c.dy) : ResizedItem(c.item, c.box, c.dx, c.dy);
    EXPECT_EQ(out, Obj(c.expected)) << c.name << ": " << QJsonDocument(out).toJson(QJsonDocument::Compact).data();
  }
  // The step is 0.5 and a value halfway between two steps goes up: 0.75 becomes 1.0, while 0.74
  // falls back to 0.5.
  EXPECT_DOUBLE_EQ(Snap(0.74), 0.5);
  EXPECT_DOUBLE_EQ(Snap(0.75), 1.0);
}

TEST(ReportDesign, BandGroupAndItemEditsKeepTheTemplatePrintable) {
  const QJsonObject doc = Obj(kDoc);
  // Both are filled through pointers while the table below is being built, so they can be checked
  // only after it. They start at -1, which no successful insertion gives.
  int index = -1, moved = -1;
  struct Case {
    const char* name;
    QJsonObject out;
    JsonPath at;
    const char* expected;  // the JSON at `at`, "" for none
  } cases[] = {
      {"a title", WithBand(doc, "title", 10), {"title"}, R"({"height": 10, "items": []})"},
      {"a group header goes with its repeat", WithoutBand(doc, {"groups", 0, "header"}), {"groups", 0},
       R"({"field": "DOC", "footer": { "height": 6, "subreports": [ { "pipeline": "dbpQta", "x": 10,
          "detail": { "items": [ { "type": "field", "field": "QTA", "w": 20 } ] } } ] }})"},
      {"an inner group", WithGroup(doc, {}, "DES"), {"groups", 1},
       R"({"field": "DES", "header": {"height": 6, "items": []}, "footer": {"height": 6, "items": []}})"},
      {"the last group leaves no list", WithoutGroup(doc, {}, 0), {"groups"}, ""},
      {"a group of a sub-report", WithGroup(doc, {"groups", 0, "footer", "subreports", 0}, "QTA"),
       {"groups", 0, "footer", "subreports", 0, "groups", 0, "field"}, R"("QTA")"},
      {"a field on top", WithItem(doc, {"detail"}, NewFieldItem("DOC", 3.2, 1), &index), {"detail", "items", 4},
       R"({"type": "field", "field": "DOC", "x": 3, "y": 1, "w": 30})"},
      {"an item deleted", WithoutItem(doc, {"detail"}, 0), {"detail", "items", 0},
       R"({"type": "line", "x1": 0, "y1": 5, "x2": 180, "y2": 5})"},
      {"an item taken to the page header", WithItemMoved(doc, {"detail"}, 1, {"pageHeader"}, &moved),
       {"pageHeader", "items"},
       R"([ { "type": "text", "text": "TESTA" }, { "type": "line", "x1": 0, "y1": 5, "x2": 180, "y2": 5 } ])"},
      {"... and gone from its band", WithItemMoved(doc, {"detail"}, 1, {"pageHeader"}, nullptr),
       {"detail", "items", 1}, R"({"type": "text", "text": "senza misure", "x": 100})"},
      {"no band there: nothing moves", WithItemMoved(doc, {"detail"}, 1, {"title"}, nullptr), {"detail", "items", 1},
       R"({"type": "line", "x1": 0, "y1": 5, "x2": 180, "y2": 5})"},
  };
  for (const Case& c : cases) {
    // Each case looks at one spot of the edited document, since comparing it whole would bury the
    // change.
    const QJsonValue at = JsonAt(c.out, c.at);
    if (*c.expected == 0) {
      EXPECT_TRUE(at.isUndefined()) << c.name;
    } else {
      // The expected text is wrapped in a list because one case is the bare string "QTA", while
      // QJsonDocument takes an object or an array at the top level.
      const QJsonDocument want = QJsonDocument::fromJson(QByteArray("[") + c.expected + "]");
      EXPECT_EQ(at, want.array().at(0)) << c.name;
    }
    // An edit can give the right JSON and still leave a template the engine refuses, such as a
    // repeat without its header, so every result goes through the real parser.
    EXPECT_NO_THROW(ParseTemplate(QString::fromUtf8(TemplateText(c.out)), "doc.rtm")) << c.name;
  }
  // The detail had four items, so the new one lands at index 4; the page header had one, so the
  // moved line becomes its item 1.
  EXPECT_EQ(index, 4);
  EXPECT_EQ(moved, 1);
  JsonPath section;
  // The innermost group counts: the path passes through group 0 of the report, but the band
  // belongs to group 2 of the sub-report. The section is the path of the part that owns that group
  // list.
  EXPECT_EQ(GroupOfBand({"groups", 0, "footer", "subreports", 0, "groups", 2, "header"}, &section), 2);
  EXPECT_EQ(section, JsonPath({"groups", 0, "footer", "subreports", 0}));
  // A band outside a group gives -1, and the section pointer may be null when the caller does not
  // want it.
  EXPECT_EQ(GroupOfBand({"detail"}, nullptr), -1);
}

TEST(ReportDesign, BandWidthsAndTheBandANewItemGoesTo) {
  const char* const a4 = R"({"page": {"size": "A4", "margins": {"left": 15, "right": 15}}, "detail": {}})";
  const char* const a4Landscape = R"({"page": {"size": "A4", "orientation": "landscape", "margins": 10}, "detail": {}})";
  struct Page {
    const char* tpl;
    double indent;
    QSizeF size;
    double width;
  } pages[] = {
      {a4, 0, {210, 297}, 180},
      {a4, 10, {210, 297}, 170},  // a sub-report's band
      {a4Landscape, 0, {297, 210}, 277},
      {a4, 500, {210, 297}, 0},  // indented past the page: no room, not less
  };
  for (const Page& c : pages) {
    QString error;
    const auto t = ParseDesign(Obj(c.tpl), "pagina.rtm", &error);
    ASSERT_TRUE(t) << error.toStdString();
    // Sizes are compared in whole millimetres, so small fractions from the conversion of the page
    // size do not matter.
    EXPECT_EQ(PageSizeMm(*t).toSize(), c.size.toSize()) << c.tpl;
    EXPECT_DOUBLE_EQ(BandWidthMm(*t, c.indent), c.width) << c.tpl << " " << c.indent;
  }

  const QList<DesignBand> doc = DesignBands(Obj(kDoc));  // the detail is the third band
  // This template has bands but no detail, which forces the fall back to the first band.
  const QList<DesignBand> noDetail = DesignBands(Obj(R"({"title": {}, "summary": {}})"));
  struct Case {
    const char* name;
    const QList<DesignBand>& bands;
    int chosen, band;
  } cases[] = {
      {"the chosen band", doc, 4, 4},
      {"none chosen: the detail", doc, -1, 2},
      {"no detail: the first band", noDetail, -1, 0},
      {"no bands at all", {}, -1, -1},
  };
  // The answer of -1 for a template without bands must be handled by the caller, as it is no valid
  // index.
  for (const Case& c : cases) EXPECT_EQ(NewItemBand(c.bands, c.chosen), c.band) << c.name;
  // The footer sits at 3 and its sub-report's detail at 4, so the lookup has to match the whole
  // path and not just its beginning.
  EXPECT_EQ(BandIndex(doc, {"groups", 0, "footer"}), 3);
  EXPECT_EQ(BandIndex(doc, {"title"}), -1);
}

TEST(ReportDesign, ThePanelOffersWhatAnItemOfEachKindHas) {
  struct Case {
    ItemKind kind;
    const char* item;
    const char* name;
    bool text, field, function, format, font;
  } cases[] = {
      {ItemKind::Text, R"({"type": "text"})", "Testo", true, false, false, false, true},
      {ItemKind::Field, R"({"type": "field"})", "Campo", false, true, false, true, true},
      {ItemKind::Calc, R"({"type": "calc"})", "Totale", false, true, true, true, true},
      {ItemKind::Image, R"({"type": "image", "field": "LOGO"})", "Immagine", false, true, false, false, false},
      {ItemKind::Image, R"({"type": "image", "file": "logo.png"})", "Immagine", false, false, false, false, false},
      {ItemKind::Line, R"({"type": "line"})", "Linea", false, false, false, false, false},
      {ItemKind::Rect, R"({"type": "rect"})", "Riquadro", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    const ItemEditors e = EditorsOf(c.kind, Obj(c.item));
    EXPECT_EQ(ItemKindName(Obj(c.item)), c.name) << c.item;
    EXPECT_EQ(e.text, c.text) << c.item;
    EXPECT_EQ(e.field, c.field) << c.item;
    EXPECT_EQ(e.function, c.function) << c.item;
    EXPECT_EQ(e.format, c.format) << c.item;
    EXPECT_EQ(e.font, c.font) << c.item;
  }
}

TEST(ReportDesign, PanelValuesBecomeTheItemsKeys) {
  const QJsonObject field = Obj(R"({"type": "field", "field": "IMPORTO", "x": 10, "y": 2})");
  const QJsonObject line = Obj(R"({"type": "line", "x1": 20, "y1": 4, "x2": 5, "y2": 4})");
  // This is the box as shown on screen; the field has neither w nor h of its own, so its width and
  // height come from here.
  const QRectF box(10, 2, 40, 3.7);
  struct Case {
    const char* name;
    QJsonObject item;
    QRectF box;
    BoxSide side;
    double value;
    const char* expected;
  } cases[] = {
      {"X moves it, snapped", field, box, BoxSide::X, 12.3, R"({"type": "field", "field": "IMPORTO", "x": 12.5, "y": 2})"},
      {"Y moves it", field, box, BoxSide::Y, 8, R"({"type": "field", "field": "IMPORTO", "x": 10, "y": 8})"},
      {"W sizes it", field, box, BoxSide::W, 25, R"({"type": "field", "field": "IMPORTO", "x": 10, "y": 2, "w": 25})"},
      {"H as shown changes nothing", field, box, BoxSide::H, 3.7, R"({"type": "field", "field": "IMPORTO", "x": 10, "y": 2})"},
      {"a line's H moves its second end", line, QRectF(5, 4, 15, 0), BoxSide::H, 3,
       R"({"type": "line", "x1": 20, "y1": 4, "x2": 5, "y2": 7})"},
  };
  for (const Case& c : cases) {
    const QJsonObject out = ItemWithBox(c.item, c.box, c.side, c.value);
    EXPECT_EQ(out, Obj(c.expected)) << c.name << ": " << QJsonDocument(out).toJson(QJsonDocument::Compact).data();
  }

  // The array's order is the order of the choices, so index and key must convert both ways without
  // loss.
  const char* const aligns[] = {"left", "center", "right", "justify"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(AlignIndex(aligns[i]), i);
    EXPECT_EQ(AlignKey(i), aligns[i]);
  }
  // An unknown key falls back to the first choice, left, and an index past the end to the last,
  // justify.
  EXPECT_EQ(AlignIndex("diagonal"), 0);
  EXPECT_EQ(AlignKey(9), "justify");

  // A font's size comes back to the half point it was most likely given in.
  const std::pair<int, double> sizes[] = {{150, 9}, {172, 10.5}, {120, 7}};
  for (auto [units, points] : sizes) EXPECT_DOUBLE_EQ(PointSizeOf(units), points) << units;
}

TEST(ReportDesign, ZoomsAndAFittedPage) {
  struct Case {
    // A zoom is text as typed, spaces included. At 100% the scale is 96 pixels per inch, so 96 /
    // 25.4 per millimetre; words or a zero percentage give 0, which callers must treat as no fixed
    // scale and not divide by.
    const char* zoom;
    double pxPerMm;  // 0: no scale of its own
  } cases[] = {
      {"100%", 96 / 25.4}, {"150%", 1.5 * 96 / 25.4}, {" 75 %", 0.75 * 96 / 25.4}, {"Larghezza pagina", 0}, {"0%", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ZoomPxPerMm(c.zoom), c.pxPerMm) << c.zoom;
  // 840 pixels over 210 millimetres is 4 per millimetre. 100 over 210 would be about 0.48, so the
  // lower limit of 1.5 applies.
  EXPECT_DOUBLE_EQ(FitPxPerMm(840, 210), 4);
  EXPECT_DOUBLE_EQ(FitPxPerMm(100, 210), 1.5);  // a narrow room still shows the page legibly
}

TEST(ReportDesign, AnEditThatWouldNotPrintIsRefusedWithItsReason) {
  QJsonObject doc = Obj(kDoc);
  QString error;
  EXPECT_TRUE(ParseDesign(doc, "doc.rtm", &error));
  EXPECT_TRUE(error.isEmpty());
  // The opening brace of the placeholder is not closed, which the parser refuses although the JSON
  // itself is valid.
  doc = JsonWith(doc, {"detail", "items", 2, "text"}, "Totale {IMPORTO");
  EXPECT_FALSE(ParseDesign(doc, "doc.rtm", &error));
  EXPECT_FALSE(error.isEmpty());
  // A caller with no use for the reason may pass null, and the refusal still comes back as an
  // empty result.
  EXPECT_FALSE(ParseDesign(doc, "doc.rtm", nullptr));
}

// Every page of a template laid out over one row of field names, as pictures.
QList<QImage> Pages(const QString& text, const QString& file) {
  Report r;
  r.SetSampleMissingPipelines(true);
  QList<QImage> out;
  // A template that fails to load or lay out gives an empty list, which the caller has to check
  // for: two failures would otherwise compare as equal.
  if (!r.LoadTemplateText(text, file) || !r.Prepare()) return out;
  const Document& doc = *r.LaidOut();
  QSizeF mm = doc.pageSize.size(QPageSize::Millimeter);
  // The page size is stored upright whatever the orientation, so landscape has its sides swapped
  // before the picture is sized.
  if (doc.orientation == QPageLayout::Landscape) mm.transpose();
  for (const auto& page : doc.pages) {
    QImage img(int(mm.width() * 4), int(mm.height() * 4), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // The picture has 4 pixels per millimetre, hence 4 * 25.4 per inch; dividing by the layout
    // units in an inch gives the pixels per unit. Both factors of 4 must change together or the
    // page will not fill its picture.
    PaintPage(p, page, 4 * 25.4 / kUnitsPerInch);
    // The painter must let go of the picture before it is copied into the list.
    p.end();
    out << img;
  }
  return out;
}

TEST(ReportDesign, EveryTemplateSavedBackMeansAndPrintsTheSame) {
  const QDir dir(SOLVARTA_SOURCE_DIR "/Reports");
  const QStringList files = dir.entryList({"*.rtm"}, QDir::Files);
  // With a wrong path the list would be empty and the loop would pass without testing anything.
  ASSERT_GT(files.size(), 50);
  for (const QString& name : files) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray original = f.readAll();
    const QJsonObject root = QJsonDocument::fromJson(original).object();
    const QByteArray saved = TemplateText(root);
    // Three separate promises are checked: saving loses no content, saving a second time yields
    // the same bytes, and the laid out pages match pixel by pixel. The second keeps a template
    // from changing each time it is opened and saved.
    EXPECT_EQ(QJsonDocument::fromJson(saved).object(), root) << name.toStdString();
    EXPECT_EQ(TemplateText(QJsonDocument::fromJson(saved).object()), saved) << name.toStdString();
    const QList<QImage> before = Pages(QString::fromUtf8(original), name);
    const QList<QImage> after = Pages(QString::fromUtf8(saved), name);
    // This catches a template that could not be laid out at all, before the two page counts are
    // compared.
    ASSERT_FALSE(before.isEmpty()) << name.toStdString();
    ASSERT_EQ(after.size(), before.size()) << name.toStdString();
    for (int i = 0; i < before.size(); ++i) EXPECT_TRUE(after[i] == before[i]) << name.toStdString() << " page " << i;
  }
}

}  // namespace
