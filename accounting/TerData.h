#pragma once
// The invoice of work done for another farm: its lines and the marks of the
// rows it bills, written in one piece of work on the current account's main
// database. Database errors reach the caller as plat::DbError.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "TerRules.h"

namespace conta {

struct TestaFatturaTer {
  int aziendaChe = 0, cliente = 0, pagamento = 0;
  QDate data;
  QString note;
  double percSconto = 0;  // 0: no discount written
  double scontoEuro = 0;
};

// Writes one "FATTURA" with a line per summary row, then marks the hours,
// treatments and withdrawals the summary of filtro counted; returns the
// internal number. Nothing stays written when any step fails.
QString CreaFatturaTer(const TestaFatturaTer& t, const QList<RigaConteggio>& righe, const TerFilter& filtro,
                       const QDateTime& adesso);

}  // namespace conta
