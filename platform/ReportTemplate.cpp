// Reading a JSON report template. Every key is checked, so that a misspelt
// key in one of the many hand-written templates is an error naming its place,
// not a silently missing total.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ReportEngine.h"

namespace plat::rpt {

namespace {

// Does not return: the throw leaves the whole parse, so the first fault found is the one reported.
// An empty place, used for the root object and for syntax errors, gives the message alone, without
// the "place: " prefix.
[[noreturn]] void fail(const QString& where, const QString& what) {
  throw ParseError{where.isEmpty() ? what : where + ": " + what};
}

// Refuses the first key outside the list; "comment" passes in any object checked here, so a
// template can carry notes. The comparison is case-sensitive. A key newly read by the parser must
// also be added to the matching list, or templates that use it are refused.
void checkKeys(const QJsonObject& o, const QString& where, std::initializer_list<const char*> allowed) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    bool ok = it.key() == QLatin1String("comment");
    for (const char* a : allowed) ok = ok || it.key() == QLatin1String(a);
    if (!ok) fail(where, QString("chiave \"%1\" sconosciuta").arg(it.key()));
  }
}

// A missing key and an empty {} both come back as an empty object, so a caller that must tell them
// apart asks contains() as well. An explicit null is not "missing": it fails as the wrong type.
QJsonObject object(const QJsonObject& o, const char* key, const QString& where) {
  const QJsonValue v = o.value(key);
  if (v.isUndefined()) return {};
  if (!v.isObject()) fail(where, QString("\"%1\" deve essere un oggetto").arg(key));
  return v.toObject();
}

// The default is returned as it is and no range is checked here; callers use impossible defaults
// such as -1 to see that a key was absent.
double number(const QJsonObject& o, const char* key, const QString& where, double def) {
  const QJsonValue v = o.value(key);
  if (v.isUndefined()) return def;
  if (!v.isDouble()) fail(where, QString("\"%1\" deve essere un numero").arg(key));
  return v.toDouble();
}

// The default stands in only for a missing key. A key present with "" returns "", which is why
// callers test required texts with isEmpty().
QString text(const QJsonObject& o, const char* key, const QString& where, const QString& def = {}) {
  const QJsonValue v = o.value(key);
  if (v.isUndefined()) return def;
  if (!v.isString()) fail(where, QString("\"%1\" deve essere un testo").arg(key));
  return v.toString();
}

bool flag(const QJsonObject& o, const char* key, const QString& where, bool def = false) {
  const QJsonValue v = o.value(key);
  if (v.isUndefined()) return def;
  if (!v.isBool()) fail(where, QString("\"%1\" deve essere true o false").arg(key));
  return v.toBool();
}

// The first allowed value doubles as the default, so the list must not be empty and its order
// matters. A present but empty text is not in the list and fails.
QString choice(const QJsonObject& o, const char* key, const QString& where, const QStringList& allowed) {
  const QString v = text(o, key, where, allowed.first());
  if (!allowed.contains(v)) fail(where, QString("\"%1\" vale \"%2\"; ammessi: %3").arg(key, v, allowed.join(", ")));
  return v;
}

// An empty text counts as absent. The default is not validated, so a caller may pass an invalid
// QColor to mean that no colour was given.
QColor color(const QJsonObject& o, const char* key, const QString& where, const QColor& def) {
  const QString s = text(o, key, where);
  if (s.isEmpty()) return def;
  QColor c = QColor::fromString(s);
  if (!c.isValid()) fail(where, QString("colore \"%1\" non valido").arg(s));
  return c;
}

// Starts from a copy of the base font, so whatever the object leaves out, letter spacing included,
// is inherited. An empty object gives the base font unchanged.
QFont font(const QJsonObject& o, const QString& where, const QFont& base) {
  checkKeys(o, where, {"family", "size", "bold", "italic", "underline"});
  QFont f = base;
  if (o.contains("family")) f.setFamily(text(o, "family", where));
  if (o.contains("size")) {
    const double pt = number(o, "size", where, 9);
    if (pt <= 0 || pt > 200) fail(where, "dimensione del carattere non valida");
    f.setPixelSize(qRound(Pt(pt)));
  }
  // The base font's own value is the default here, so a bold base stays bold unless the item says
  // "bold": false.
  f.setBold(flag(o, "bold", where, base.bold()));
  f.setItalic(flag(o, "italic", where, base.italic()));
  f.setUnderline(flag(o, "underline", where, base.underline()));
  return f;
}

// Splits a text into literals and {name:format} parts in one pass, and adds the field names to the
// caller's list. "Tot {imp:0.00} {{x}}" gives the literal "Tot ", the field imp with format
// "0.00", and the literal " {x}". An empty text gives no pieces.
QList<Piece> pieces(const QString& s, const QString& where, QStringList* fields) {
  QList<Piece> out;
  QString lit;
  for (int i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    // Doubled braces must be tested before single ones, or "{{" would open a field. In "{{{a}}}"
    // the first two give a literal "{", then {a} is a field, and the last two give a literal "}".
    if ((c == '{' || c == '}') && i + 1 < s.size() && s[i + 1] == c) {
      lit += c;
      ++i;
      continue;
    }
    if (c == '}') fail(where, "\"}\" senza \"{\" nel testo (scrivere \"}}\")");
    if (c != '{') {
      lit += c;
      continue;
    }
    // The first "}" closes the part, whatever comes before it, so a format cannot contain a
    // closing brace, not even a doubled one.
    const int close = s.indexOf('}', i + 1);
    if (close < 0) fail(where, "\"{\" senza \"}\" nel testo (scrivere \"{{\")");
    const QString inner = s.mid(i + 1, close - i - 1);
    // Leaves i on the closing brace; the loop's own increment then steps past it.
    i = close;
    if (!lit.isEmpty()) out.append({Piece::Literal, lit, {}});
    lit.clear();
    // Only the first colon separates, so a format may hold others: "{#time:hh:mm}" gives the name
    // "#time" and the format "hh:mm". The name is trimmed, but spaces in the format are kept.
    const int colon = inner.indexOf(':');
    Piece p;
    p.text = (colon < 0 ? inner : inner.left(colon)).trimmed();
    p.format = colon < 0 ? QString() : inner.mid(colon + 1);
    if (p.text.startsWith('#')) {
      const QString var = p.text.mid(1).toLower();
      if (var == "page") p.kind = Piece::Page;
      else if (var == "pages") p.kind = Piece::Pages;
      else if (var == "date") p.kind = Piece::Date;
      else if (var == "time") p.kind = Piece::Time;
      else fail(where, QString("variabile \"%1\" sconosciuta (ammesse: #page, #pages, #date, #time)").arg(p.text));
    } else {
      if (p.text.isEmpty()) fail(where, "nome di campo vuoto tra { }");
      p.kind = Piece::Field;
      // Duplicates are let in here; checkFields removes them once the section has been read.
      fields->append(p.text);
    }
    out.append(p);
  }
  if (!lit.isEmpty()) out.append({Piece::Literal, lit, {}});
  return out;
}

// Which part of a report a band belongs to, for the scope of its totals.
struct BandPlace {
  // Counts from 0 for the outermost group. It stays -1 for the page bands, the title, the summary,
  // and the detail of a section without groups.
  int level = -1;          // group level of a group band; innermost for detail
  bool page = false;       // page header or footer
  bool groupBand = false;  // a group's header or footer: its totals are the group's
};

// Fills the Template it is given, in one parse() call. The bands recurse: parseSection reads
// bands, a band may hold sub-reports, and a sub-report is again a section with groups and fields
// of its own.
class Parser {
 public:
  explicit Parser(Template& t) : t_(t) {}

  // The order matters. The base font must be ready before any item copies it, the main section's
  // groups must be known before the page bands name them in totals, and checkFields comes last so
  // that it also sees the fields used in the page bands.
  void parse(const QJsonObject& root) {
    checkKeys(root, "",
              {"name", "page", "font", "pipeline", "pageHeader", "pageFooter", "title", "groups", "detail", "summary"});
    t_.name = text(root, "name", "name");
    const QJsonObject page = object(root, "page", "page");
    checkKeys(page, "page", {"size", "width", "height", "orientation", "margins"});
    parsePage(page);
    base_.setFamily("DejaVu Sans");
    base_.setPixelSize(qRound(Pt(9)));
    // Any letter spacing turns ligatures off: "fi" stays two letters that
    // a search in the PDF, or pdftotext, finds. 1/48 of a unit is not seen.
    base_.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 48);
    base_ = font(object(root, "font", "font"), "font", base_);

    Section& m = t_.main;
    m.where = "";
    m.pipeline = text(root, "pipeline", "pipeline");
    // Added before the sections are read, so the main pipeline comes first in the list, ahead of
    // those of the sub-reports. checkFields later finds it there and does not add it twice.
    if (!m.pipeline.isEmpty()) t_.pipelines << m.pipeline;
    parseSection(root, m, "");
    parseBand(object(root, "pageHeader", "pageHeader"), root.contains("pageHeader"), "pageHeader", m,
              BandPlace{-1, true}, t_.pageHeader);
    parseBand(object(root, "pageFooter", "pageFooter"), root.contains("pageFooter"), "pageFooter", m,
              BandPlace{-1, true}, t_.pageFooter);
    // Sub-reports are read by the same parseBand as for other bands, so page bands have to be
    // refused afterwards.
    for (const auto& b : {&t_.pageHeader, &t_.pageFooter})
      if (!b->subreports.empty()) fail(b->where, "una sotto-stampa non può stare nell'intestazione o nel piè di pagina");
    checkFields(m);
  }

 private:
  void parsePage(const QJsonObject& page) {
    const QJsonValue size = page.value("size");
    // An explicit width or height wins over "size", which is then not even looked at. Giving just
    // one of the two leaves the other at 0 and fails.
    if (page.contains("width") || page.contains("height")) {
      const double w = number(page, "width", "page", 0), h = number(page, "height", "page", 0);
      if (w <= 0 || h <= 0) fail("page", "\"width\" e \"height\" in millimetri, entrambi maggiori di zero");
      t_.pageSize = QPageSize(QSizeF(w, h), QPageSize::Millimeter, "Personalizzato");
    } else if (!size.isUndefined()) {
      static const QHash<QString, QPageSize::PageSizeId> sizes = {
          {"A3", QPageSize::A3}, {"A4", QPageSize::A4}, {"A5", QPageSize::A5},
          {"LETTER", QPageSize::Letter}, {"LEGAL", QPageSize::Legal}};
      // Upper-cased to match the table's keys, so "a4" and "Letter" are both accepted.
      const QString s = text(page, "size", "page").toUpper();
      if (!sizes.contains(s)) fail("page", QString("formato \"%1\" sconosciuto (A3, A4, A5, Letter, Legal)").arg(s));
      t_.pageSize = QPageSize(sizes.value(s));
    }
    t_.orientation = choice(page, "orientation", "page", {"portrait", "landscape"}) == "landscape"
                         ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QJsonValue m = page.value("margins");
    // One number sets all four sides. In an object, a side left out becomes 10; with no "margins"
    // key at all, the Template keeps the margins it already had.
    if (m.isDouble()) {
      const double v = m.toDouble();
      t_.margins = QMarginsF(v, v, v, v);
    } else if (m.isObject()) {
      const QJsonObject o = m.toObject();
      checkKeys(o, "page.margins", {"left", "top", "right", "bottom"});
      t_.margins = QMarginsF(number(o, "left", "page.margins", 10), number(o, "top", "page.margins", 10),
                             number(o, "right", "page.margins", 10), number(o, "bottom", "page.margins", 10));
    } else if (!m.isUndefined()) {
      fail("page", "\"margins\" deve essere un numero o un oggetto {left, top, right, bottom}");
    }
    // The page size is stored unturned, so landscape swaps it here before the check: A4 becomes
    // 297 x 210 mm. Left and right margins of 150 and 147 add up to 297 and are refused, since
    // some width must remain.
    QSizeF mm = t_.pageSize.size(QPageSize::Millimeter);
    if (t_.orientation == QPageLayout::Landscape) mm.transpose();
    if (t_.margins.left() < 0 || t_.margins.top() < 0 || t_.margins.right() < 0 || t_.margins.bottom() < 0 ||
        t_.margins.left() + t_.margins.right() >= mm.width() || t_.margins.top() + t_.margins.bottom() >= mm.height())
      fail("page.margins", "margini più grandi della pagina");
  }

  // Title, groups, detail and summary of the report or of a sub-report.
  void parseSection(const QJsonObject& o, Section& s, const QString& prefix) {
    const QJsonValue gv = o.value("groups");
    if (!gv.isUndefined() && !gv.isArray()) fail(prefix + "groups", "deve essere un elenco");
    const QJsonArray groups = gv.toArray();
    // First of two passes: it collects the groups' fields and flags without their bands. A group's
    // index in this list is its level, which totals refer to.
    for (int i = 0; i < groups.size(); ++i) {
      const QString where = QString("%1groups[%2]").arg(prefix).arg(i);
      if (!groups[i].isObject()) fail(where, "deve essere un oggetto");
      const QJsonObject g = groups[i].toObject();
      checkKeys(g, where, {"field", "newPage", "repeat", "header", "footer"});
      Group grp;
      grp.field = text(g, "field", where);
      if (grp.field.isEmpty()) fail(where, "manca \"field\", il campo su cui si raggruppa");
      grp.newPage = flag(g, "newPage", where);
      grp.repeat = flag(g, "repeat", where);
      if (grp.repeat && !g.contains("header")) fail(where, "\"repeat\" senza \"header\" da ripetere");
      s.fields << grp.field;
      s.groups << grp;
    }
    // The bands are read only now because a total may name a group, which parseCalc looks up in
    // the full list. The list no longer grows either, so the references to its headers and footers
    // passed to parseBand stay valid.
    for (int i = 0; i < groups.size(); ++i) {
      const QString where = QString("%1groups[%2]").arg(prefix).arg(i);
      const QJsonObject g = groups[i].toObject();
      parseBand(object(g, "header", where), g.contains("header"), where + ".header", s, BandPlace{i, false, true},
                s.groups[i].header);
      parseBand(object(g, "footer", where), g.contains("footer"), where + ".footer", s, BandPlace{i, false, true},
                s.groups[i].footer);
    }
    // With no groups this is -1, so a total in the detail cannot then ask for a group.
    const int inner = int(s.groups.size()) - 1;
    parseBand(object(o, "title", prefix + "title"), o.contains("title"), prefix + "title", s, {}, s.title);
    parseBand(object(o, "detail", prefix + "detail"), o.contains("detail"), prefix + "detail", s, BandPlace{inner, false},
              s.detail);
    parseBand(object(o, "summary", prefix + "summary"), o.contains("summary"), prefix + "summary", s, {}, s.summary);
  }

  // The presence flag is passed separately because an empty {} is a band that exists, while a
  // missing key is not. Fields used by the items are collected in the section s.
  void parseBand(const QJsonObject& o, bool present, const QString& where, Section& s, BandPlace place, Band& b) {
    b.present = present;
    b.where = where;
    if (!present) return;
    checkKeys(o, where, {"height", "items", "subreports"});
    // A negative height written in the template is refused on the next line, so -1 afterwards
    // means only that none was given.
    b.height = number(o, "height", where, -1);
    if (o.contains("height") && b.height < 0) fail(where, "\"height\" negativo");
    const QJsonValue iv = o.value("items");
    if (!iv.isUndefined() && !iv.isArray()) fail(where + ".items", "deve essere un elenco");
    const QJsonArray items = iv.toArray();
    for (int i = 0; i < items.size(); ++i) {
      const QString w = QString("%1.items[%2]").arg(where).arg(i);
      if (!items[i].isObject()) fail(w, "deve essere un oggetto");
      b.items << parseItem(items[i].toObject(), w, s, place);
    }
    const QJsonValue sv = o.value("subreports");
    if (!sv.isUndefined() && !sv.isArray()) fail(where + ".subreports", "deve essere un elenco");
    const QJsonArray subs = sv.toArray();
    for (int i = 0; i < subs.size(); ++i) {
      const QString w = QString("%1.subreports[%2]").arg(where).arg(i);
      if (!subs[i].isObject()) fail(w, "deve essere un oggetto");
      b.subreports.push_back(parseSubreport(subs[i].toObject(), w, s));
    }
  }

  // Here master is the section directly around the sub-report, which may itself be a sub-report.
  // The new section gets its own groups, so group levels start again from 0 inside it.
  std::shared_ptr<Section> parseSubreport(const QJsonObject& o, const QString& where, Section& master) {
    checkKeys(o, where, {"pipeline", "params", "x", "title", "groups", "detail", "summary"});
    auto s = std::make_shared<Section>();
    s->where = where;
    s->pipeline = text(o, "pipeline", where);
    if (s->pipeline.isEmpty()) fail(where, "manca \"pipeline\"");
    s->x = number(o, "x", where, 0);
    // These keys are parameter names and are not checked against a list, so "comment" would count
    // as a parameter here too.
    const QJsonObject params = object(o, "params", where);
    for (auto it = params.begin(); it != params.end(); ++it) {
      if (!it.value().isString() || it.value().toString().isEmpty())
        fail(where + ".params", QString("\"%1\" deve indicare un campo della stampa principale").arg(it.key()));
      // The value names a field of the enclosing section: {"id": "IDCLI"} stores the pair id,
      // IDCLI and makes IDCLI one of the master's fields, not the sub-report's.
      s->params.append({it.key(), it.value().toString()});
      master.fields << it.value().toString();
    }
    // The dot extends the place in messages, as in "detail.subreports[0].detail.items[2]".
    // checkFields must follow, when the fields of the sub-report's bands have been collected.
    parseSection(o, *s, where + ".");
    checkFields(*s);
    return s;
  }

  Item parseItem(const QJsonObject& o, const QString& where, Section& s, BandPlace place) {
    Item it;
    it.where = where;
    const QString type = text(o, "type", where);
    static const QHash<QString, ItemKind> kinds = {{"text", ItemKind::Text},   {"field", ItemKind::Field},
                                                   {"calc", ItemKind::Calc},   {"line", ItemKind::Line},
                                                   {"rect", ItemKind::Rect},   {"image", ItemKind::Image}};
    // Also catches a missing "type", which reads as an empty text.
    if (!kinds.contains(type))
      fail(where, QString("tipo \"%1\" sconosciuto (text, field, calc, line, rect, image)").arg(type));
    it.kind = kinds.value(type);
    switch (it.kind) {
      case ItemKind::Text:
      case ItemKind::Field:
      case ItemKind::Calc: {
        if (it.kind == ItemKind::Text)
          checkKeys(o, where, {"type", "x", "y", "w", "h", "text", "font", "color", "align", "valign", "wrap", "stretch",
                               "html", "tab"});
        else if (it.kind == ItemKind::Field)
          checkKeys(o, where, {"type", "x", "y", "w", "h", "field", "format", "font", "color", "align", "valign",
                               "wrap", "stretch", "html", "tab"});
        else
          checkKeys(o, where, {"type", "x", "y", "w", "h", "field", "function", "scope", "group", "format", "font",
                               "color", "align", "valign"});
        // The reads below are shared by the three kinds. A calc's key list has no "wrap",
        // "stretch", "html" or "tab", so for a calc they yield their defaults.
        box(o, where, it);
        it.font = font(object(o, "font", where + ".font"), where + ".font", base_);
        it.color = color(o, "color", where, Qt::black);
        const QString a = choice(o, "align", where, {"left", "center", "right", "justify"});
        it.align = a == "center" ? Qt::AlignHCenter : a == "right" ? Qt::AlignRight
                   : a == "justify" ? Qt::AlignJustify : Qt::AlignLeft;
        const QString va = choice(o, "valign", where, {"top", "middle", "bottom"});
        it.valign = va == "middle" ? Qt::AlignVCenter : va == "bottom" ? Qt::AlignBottom : Qt::AlignTop;
        it.stretch = flag(o, "stretch", where);
        // Stretching implies wrapping: "stretch": true turns wrap on even where the template says
        // "wrap": false.
        it.wrap = flag(o, "wrap", where) || it.stretch;
        it.html = flag(o, "html", where);
        it.tab = Mm(number(o, "tab", where, 12.5));
        if (it.tab <= 0) fail(where, "\"tab\" deve essere maggiore di zero");
        if (it.kind == ItemKind::Text) {
          if (!o.contains("text")) fail(where, "manca \"text\"");
          it.pieces = pieces(text(o, "text", where), where, &s.fields);
        } else if (it.kind == ItemKind::Field) {
          it.field = text(o, "field", where);
          if (it.field.isEmpty()) fail(where, "manca \"field\"");
          it.format = text(o, "format", where);
          // A field item is stored as a single piece, the form a text item holding just
          // {field:format} would get. The name and format are taken whole, without looking for
          // braces or colons in them.
          it.pieces = {Piece{Piece::Field, it.field, it.format}};
          s.fields << it.field;
        } else {
          parseCalc(o, where, s, place, it);
        }
        break;
      }
      case ItemKind::Line:
        checkKeys(o, where, {"type", "x1", "y1", "x2", "y2", "width", "color"});
        it.line = QLineF(Mm(number(o, "x1", where, 0)), Mm(number(o, "y1", where, 0)), Mm(number(o, "x2", where, 0)),
                         Mm(number(o, "y2", where, 0)));
        it.penWidth = Mm(number(o, "width", where, 0.2));
        it.color = color(o, "color", where, Qt::black);
        break;
      case ItemKind::Rect:
        checkKeys(o, where, {"type", "x", "y", "w", "h", "width", "color", "fill"});
        box(o, where, it);
        // box() has already refused negative sizes that were written out, so a negative value here
        // means the key is missing. Zero is accepted.
        if (it.w < 0 || it.h < 0) fail(where, "un riquadro vuole \"w\" e \"h\"");
        it.penWidth = Mm(number(o, "width", where, 0.2));
        it.color = color(o, "color", where, Qt::black);
        // The invalid default colour marks a rectangle whose template gives no fill.
        it.fill = color(o, "fill", where, QColor());
        break;
      case ItemKind::Image:
        checkKeys(o, where, {"type", "x", "y", "w", "h", "field", "file", "fit"});
        box(o, where, it);
        if (it.w < 0 || it.h < 0) fail(where, "un'immagine vuole \"w\" e \"h\"");
        it.field = text(o, "field", where);
        it.file = text(o, "file", where);
        // Equal emptiness means both or neither were given; exactly one source is required.
        if (it.field.isEmpty() == it.file.isEmpty()) fail(where, "un'immagine vuole \"field\" oppure \"file\"");
        if (!it.field.isEmpty()) s.fields << it.field;
        it.keepAspect = choice(o, "fit", where, {"keep", "stretch"}) == "keep";
        break;
    }
    return it;
  }

  // Settles a total's function and its level: -1 for the whole report, otherwise the index of the
  // group it covers.
  void parseCalc(const QJsonObject& o, const QString& where, Section& s, BandPlace place, Item& it) {
    static const QHash<QString, CalcFn> fns = {{"sum", CalcFn::Sum}, {"count", CalcFn::Count}, {"avg", CalcFn::Avg},
                                               {"min", CalcFn::Min}, {"max", CalcFn::Max}};
    const QString fn = text(o, "function", where, "sum");
    if (!fns.contains(fn)) fail(where, QString("funzione \"%1\" sconosciuta (sum, count, avg, min, max)").arg(fn));
    it.fn = fns.value(fn);
    it.field = text(o, "field", where);
    // Only a count can do without a field.
    if (it.field.isEmpty() && it.fn != CalcFn::Count) fail(where, "manca \"field\"");
    if (!it.field.isEmpty()) s.fields << it.field;
    it.format = text(o, "format", where);
    // An explicit scope wins. Otherwise a total is the group's if it stands in a group's header or
    // footer or names a "group", and the report's elsewhere. With neither key, a total in
    // groups[1].footer gets level 1, and one in the detail gets -1.
    const QString scope = o.contains("scope") ? choice(o, "scope", where, {"report", "group"})
                          : (place.groupBand || o.contains("group")) ? QString("group") : QString("report");
    const QString group = text(o, "group", where);
    if (scope == "report") {
      if (!group.isEmpty()) fail(where, "\"group\" vale solo con \"scope\": \"group\"");
      it.level = -1;
      return;
    }
    // With no group named, the band's own level applies: the innermost group for the detail. The
    // title, the summary and the page bands have no level and must name a group.
    if (group.isEmpty()) {
      it.level = place.level;
      if (it.level < 0) fail(where, "\"scope\": \"group\" fuori da un gruppo (indicare \"group\")");
      return;
    }
    it.level = -1;
    // The loop does not stop at a match, so of two groups on the same field the inner one is
    // taken. With groups REGION and CITY, "city" gives level 1; a total in the REGION footer may
    // not use it, since 1 is deeper than its own level 0, whereas a page band may.
    for (int g = 0; g < s.groups.size(); ++g)
      if (s.groups[g].field.compare(group, Qt::CaseInsensitive) == 0) it.level = g;
    if (it.level < 0) fail(where, QString("nessun gruppo sul campo \"%1\"").arg(group));
    // A band outside a group sees only the group of the current row.
    if (!place.page && it.level > place.level)
      fail(where, QString("il gruppo \"%1\" non contiene questa fascia").arg(group));
  }

  // A missing size stays -1, for callers to test; only a negative size actually written is
  // refused. The position may be negative.
  void box(const QJsonObject& o, const QString& where, Item& it) {
    it.x = number(o, "x", where, 0);
    it.y = number(o, "y", where, 0);
    it.w = number(o, "w", where, -1);
    it.h = number(o, "h", where, -1);
    if ((o.contains("w") && it.w < 0) || (o.contains("h") && it.h < 0)) fail(where, "\"w\" e \"h\" non negativi");
  }

  // Call it once all bands feeding the section have been read. A section without fields may do
  // without a pipeline, as one of fixed texts does. Duplicate names are dropped by exact spelling,
  // but pipelines are compared without regard to case.
  void checkFields(Section& s) {
    s.fields.removeDuplicates();
    if (!s.fields.isEmpty() && s.pipeline.isEmpty())
      fail(s.where.isEmpty() ? "pipeline" : s.where,
           QString("il modello usa il campo \"%1\" ma non indica la \"pipeline\"").arg(s.fields.first()));
    if (!s.pipeline.isEmpty() && !t_.pipelines.contains(s.pipeline, Qt::CaseInsensitive)) t_.pipelines << s.pipeline;
  }

  Template& t_;
  // The font each text, field or calc item starts from, sub-reports included.
  QFont base_;
};

}  // namespace

// Throws ParseError on any fault, so a caller never receives a half-filled template. The file name
// is only recorded, not opened here.
std::shared_ptr<Template> ParseTemplate(const QString& src, const QString& file) {
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(src.toUtf8(), &err);
  if (err.error != QJsonParseError::NoError) {
    // The offset is in bytes of the UTF-8 text; count lines up to it.
    const QByteArray bytes = src.toUtf8().left(err.offset);
    const int line = bytes.count('\n') + 1;
    const int col = int(bytes.size() - bytes.lastIndexOf('\n'));
    fail("", QString("errore di sintassi JSON alla riga %1, colonna %2 (%3)").arg(line).arg(col).arg(err.errorString()));
  }
  if (!doc.isObject()) fail("", "il modello deve essere un oggetto JSON { ... }");
  auto t = std::make_shared<Template>();
  t->file = file;
  Parser(*t).parse(doc.object());
  return t;
}

}  // namespace plat::rpt
