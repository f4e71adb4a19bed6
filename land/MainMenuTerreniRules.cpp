/*
 * Turns the browser's chosen keys, totals and dates into filter texts, display texts and colours,
 * without touching a query or a window. The filter functions share one scheme: a neutral "TRUE"
 * followed by an " and ..." piece for each key present, reduced to an empty text when no key is.
 * The number texts go through one conversion that reads null as 0 and one formatter that rounds to
 * whole numbers. No state is kept between calls.
 */
#include "MainMenuTerreniRules.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

#include "VCLGrid.h"

namespace terreni {

namespace {
// An absent key yields an empty piece, so callers can join pieces without testing them. The test
// is for presence, not value: a key of 0 still makes a condition.
QString cond(const QString& text, const std::optional<int>& key) {
  return key ? text + QString::number(*key) : QString();
}
double num(const QVariant& v) { return v.isNull() || !v.isValid() ? 0.0 : v.toDouble(); }
}  // namespace

// The leading "TRUE" lets each condition start with " and " whichever comes first; when nothing
// followed it, the filter is dropped.
QString NoTrue(const QString& filter) { return filter == "TRUE" ? QString() : filter; }

QString FilterLuogoAzienda(const Choices& c) {
  return NoTrue("TRUE" + cond(" and LUOGO=", c.luogo) + cond(" and AZIENDA=", c.azienda));
}

QString FilterPodere(const Choices& c) {
  return NoTrue("TRUE" + cond(" and AZIENDA=", c.azienda) + cond(" and PODERE=", c.podere));
}

QString FilterAppezzamento(const Choices& c) { return cond("APPEZZAMENTO=", c.appezzamento); }

// Estates are narrowed by place and company only, plots and rows by the crop as well. Place 4 and
// crop 2 give "TRUE and LUOGO=4" and "TRUE and LUOGO=4 and TIPO_COLTURA =2"; without a crop the
// second text is empty.
CropFilter FilterColtura(const Choices& c) {
  const QString e = "TRUE" + cond(" and LUOGO=", c.luogo) + cond(" and AZIENDA=", c.azienda);
  const QString p = c.coltura ? e + cond(" and TIPO_COLTURA =", c.coltura) : QString();
  return {NoTrue(e), p};
}

// The start text ends in a blank, so the comparison below must include it and NoTrue would not
// recognise it. Place 3 alone gives "TRUE  and LUOGO=3", with two blanks.
QString FilterPC(const Choices& c, const std::optional<int>& varietaNazionale, const std::optional<int>& codIstat) {
  const QString f = "TRUE " + cond(" and LUOGO=", c.luogo) + cond(" and AZIENDA=", c.azienda) +
                    cond(" and PODERE=", c.podere) + cond(" and TIPO_COLTURA =", c.coltura) +
                    cond(" and VARIETA_NAZIONALE_COLTURA =", varietaNazionale) + cond(" and COD_ISTAT =", codIstat);
  return f == "TRUE " ? QString() : f;
}

// Rounded before formatting, so no decimals appear: 12345.5 becomes "12.346" and -0.5 becomes
// "-1".
QString FormatWhole(double x) {
  return QLocale(QLocale::Italian, QLocale::Italy).toString(qlonglong(std::llround(x)));
}

QString SummaryText(const SummaryData& d) {
  // The uncultivated surface is subtracted before rounding, so the printed figures can differ by
  // one: 100.4 and 50.6 print as 100 and 51, with 50 uncultivated.
  const double c = num(d.catastale), v = num(d.coltivata);
  const QStringList lines = {"RIEPILOGO",
                             "",
                             "Generale",
                             "",
                             " Aziende     : " + QString::number(d.aziende),
                             " Luoghi      : " + QString::number(d.luoghi),
                             " Poderi      : " + QString::number(d.poderi),
                             " Appezzamenti: " + QString::number(d.appezzamenti),
                             "",
                             "Superfici MQ",
                             "",
                             " Catastale   : " + FormatWhole(c),
                             " SI Coltivata: " + FormatWhole(v),
                             " NO Coltivata: " + FormatWhole(c - v),
                             "",
                             "Filari",
                             "",
                             " M. Filari   : " + FormatWhole(num(d.lunghezza)),
                             " N. Filari   : " + FormatWhole(num(d.filari)),
                             " N. Piante   : " + FormatWhole(num(d.piante)),
                             " N. Testate  : " + FormatWhole(num(d.testate)),
                             " N. Pali     : " + FormatWhole(num(d.pali)),
                             " N. Tondini  : " + FormatWhole(num(d.tondini))};
  QString out;
  for (const QString& l : lines) out += l + "\r\n";
  return out;
}

// The count covers the whole selection, while empty or unreadable values add nothing to the sum:
// 100.6, an empty value and 200 give "(3)Sup.Coltivata  301".
QString SelectionSumText(const QVariantList& superfici) {
  double sum = 0;
  for (const QVariant& v : superfici) {
    bool ok = false;
    const double x = v.toString().trimmed().isEmpty() ? 0.0 : v.toDouble(&ok);
    if (ok) sum += x;
  }
  return "(" + QString::number(superfici.size()) + ")" + "Sup.Coltivata  " + FormatWhole(sum);
}

// A date still to come counts as not dismissed and stays green; today's date is already red.
QColor DismissioneColor(const QVariant& dataDismissione, const QDate& today) {
  const QDate d = dataDismissione.toDate();
  if (dataDismissione.isNull() || !d.isValid() || d > today) return QColor(0x00, 0x80, 0x00);
  return QColor(0xFF, 0x00, 0x00);
}

// The sale is tested first, so it overrides the plot's own colour. A sale date held as empty text
// counts as unsold, and a colour name that cannot be converted falls back to white.
QColor PlotFontColor(const QVariant& dataVendita, const QVariant& colore) {
  if (!dataVendita.isNull() && dataVendita.isValid() && !dataVendita.toString().isEmpty())
    return QColor(0xFF, 0x00, 0x00);
  const QString name = colore.toString().trimmed();
  if (name.isEmpty() || name.compare("clWindowText", Qt::CaseInsensitive) == 0) return Qt::white;
  bool ok = false;
  const QColor col = StringToColor(name, &ok);
  return ok && col.isValid() ? col : QColor(Qt::white);
}

}  // namespace terreni
