/*
 * Plain calculations behind the coverage chart, with no database, widget or kept state.
 * CoperturaBarre merges treatment rows into numbered bars, and the other functions shorten labels,
 * split place lists, propose a period and find the bar nearest to the mouse.
 */
#include "QdcCoperturaRules.h"

#include <QMap>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <tuple>

QString CoperturaEtichetta(const QString& luogo, const QString& avversita) {
  return luogo.left(10) + " - " + avversita.left(5) + ".";
}

QList<CoperturaBarra> CoperturaBarre(const QList<CoperturaRiga>& righe, const QDate& da, const QDate& a) {
  struct Gruppo {
    QDate data;
    QString luogo, avversita;
    QStringList prodotti;
    int copertura = -1;
  };
  // The map hands the groups over by day first, and the stable sort below keeps that day order
  // among equal labels.
  QMap<std::tuple<QDate, QString, QString>, Gruppo> gruppi;
  for (const CoperturaRiga& r : righe) {
    if (!r.data.isValid() || r.copertura >= kCoperturaMassima) continue;
    Gruppo& g = gruppi[{r.data, r.luogo, r.avversita}];
    g.data = r.data;
    g.luogo = r.luogo;
    g.avversita = r.avversita;
    if (!g.prodotti.contains(r.prodotto)) g.prodotti << r.prodotto;
    g.copertura = std::max(g.copertura, r.copertura);
  }
  QList<CoperturaBarra> out;
  for (const Gruppo& g : gruppi) {
    // Starting from -1 lets a coverage of 0 days still make a bar.
    if (g.copertura < 0) continue;
    const QDate fine = g.data.addDays(g.copertura);
    const bool nelPeriodo = g.data >= da && g.data <= a;
    // With da on 10 May, a treatment of 1 May covering 9 days ends on 10 May and stays; one
    // covering 8 days is dropped.
    if (!nelPeriodo && fine < da) continue;
    CoperturaBarra b;
    b.data = g.data;
    b.fine = fine;
    b.etichetta = CoperturaEtichetta(g.luogo, g.avversita);
    b.hint = (g.prodotti.join(",") + " " + b.etichetta).left(260);
    out << b;
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const CoperturaBarra& x, const CoperturaBarra& y) { return x.etichetta < y.etichetta; });
  for (int i = 0; i < out.size(); ++i) out[i].prog = i;
  return out;
}

void CoperturaPeriodo(const QDate& ultimoTrattamento, const QDate& oggi, QDate& da, QDate& a) {
  const QDate base = ultimoTrattamento.isValid() ? ultimoTrattamento : oggi;
  da = base.addDays(-5);
  a = base.addDays(10);
}

QList<int> CoperturaLuoghi(const QString& luoghiIds) {
  QList<int> ids;
  for (QString p : luoghiIds.split(',', Qt::SkipEmptyParts)) {
    p.remove('"');
    bool ok = false;
    const int id = p.trimmed().toInt(&ok);
    // "0012" and "12" are the same identifier and enter once; parts that are no number are
    // skipped.
    if (ok && !ids.contains(id)) ids << id;
  }
  return ids;
}

int CoperturaBarraVicina(const QList<QRectF>& barre, const QPointF& p) {
  int best = -1;
  double bestD = std::numeric_limits<double>::max();
  for (int i = 0; i < barre.size(); ++i) {
    const QRectF& r = barre[i];
    // An axis counts 0 when the point lies within the bar's span. A point 3 left and 4 above gives
    // 25; squares compare like distances, and a tie keeps the first bar.
    const double dx = p.x() < r.left() ? r.left() - p.x() : (p.x() > r.right() ? p.x() - r.right() : 0);
    const double dy = p.y() < r.top() ? r.top() - p.y() : (p.y() > r.bottom() ? p.y() - r.bottom() : 0);
    const double d = dx * dx + dy * dy;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}
