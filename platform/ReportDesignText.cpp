// The template as a file: its keys in the order a person reads them.
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

#include "ReportDesign.h"

namespace plat::rpt {

namespace {

// A key's place in this table is its rank when an object holding "type" is written. A key the
// table lacks is still written, after the listed ones.
const char* const kItemOrder[] = {"comment", "type",  "text",  "field",   "function", "scope", "group",
                                  "format",  "file",  "fit",   "x",       "y",        "w",     "h",
                                  "x1",      "y1",    "x2",    "y2",      "width",    "color", "fill",
                                  "align",   "valign", "wrap", "stretch", "html",     "tab",   "font"};
const char* const kOtherOrder[] = {"comment", "name",   "field",      "newPage", "repeat",  "pipeline", "params",
                                   "x",       "page",   "size",       "width",   "height",  "orientation",
                                   "margins", "left",   "top",        "right",   "bottom",  "font",     "family",
                                   "bold",    "italic", "underline",  "pageHeader", "title", "groups",  "header",
                                   "detail",  "footer", "summary",    "pageFooter", "items", "subreports"};

// The presence of "type" picks the table for the whole object. An item with the keys aa, h, type
// and zz comes out as type, h, aa, zz: ranks 1 and 13, then the two unlisted ones by name.
QStringList orderedKeys(const QJsonObject& o) {
  QStringList keys = o.keys();
  const bool item = o.contains("type");
  auto rank = [item](const QString& k) {
    int r = 0;
    if (item) {
      for (const char* n : kItemOrder) {
        if (k == QLatin1String(n)) return r;
        ++r;
      }
    } else {
      for (const char* n : kOtherOrder) {
        if (k == QLatin1String(n)) return r;
        ++r;
      }
    }
    // Must stay above the last index of both tables, or unlisted keys would mix with listed ones.
    return 1000;
  };
  std::stable_sort(keys.begin(), keys.end(), [&](const QString& a, const QString& b) {
    const int ra = rank(a), rb = rank(b);
    return ra != rb ? ra < rb : a < b;
  });
  return keys;
}

QByteArray scalar(const QJsonValue& v) {
  // The library's own writing of a number or a text, without the brackets.
  const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
  // A QJsonDocument holds only an array or an object, hence the wrapping. The text x is written as
  // ["x"], five bytes, and mid(1, 3) keeps "x" with its quotes and any escapes.
  return a.mid(1, a.size() - 2);
}

// Calls itself for nested values, one space deeper per level. The opening bracket gets no indent,
// because the caller has already written the padding or the key before it; only the closing
// bracket is padded here.
void write(const QJsonValue& v, int level, QByteArray& out) {
  const QByteArray pad(level + 1, ' ');
  const QByteArray close(level, ' ');
  if (v.isObject()) {
    const QJsonObject o = v.toObject();
    if (o.isEmpty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    const QStringList keys = orderedKeys(o);
    for (int i = 0; i < keys.size(); ++i) {
      out += pad + scalar(keys[i]) + ": ";
      write(o.value(keys[i]), level + 1, out);
      out += i + 1 < keys.size() ? ",\n" : "\n";
    }
    out += close + "}";
  } else if (v.isArray()) {
    const QJsonArray a = v.toArray();
    if (a.isEmpty()) {
      out += "[]";
      return;
    }
    out += "[\n";
    for (int i = 0; i < a.size(); ++i) {
      out += pad;
      write(a[i], level + 1, out);
      out += i + 1 < a.size() ? ",\n" : "\n";
    }
    out += close + "]";
  } else {
    out += scalar(v);
  }
}

}  // namespace

// Both saving and the preview take their text from here, so the preview reads what a save would
// write.
QByteArray TemplateText(const QJsonObject& root) {
  QByteArray out;
  write(root, 0, out);
  out += '\n';
  return out;
}

}  // namespace plat::rpt
