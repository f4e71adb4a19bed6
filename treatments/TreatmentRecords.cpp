/*
 * Builds the texts and the recovered dose that treatment rows share, each from its arguments
 * alone.
 */
#include "TreatmentRecords.h"

#include <QStringList>

QString creaCodRaggruppamento(bool planned, const QDate& data, int modelloId) {
  // The model number is padded with zeros to four digits, so 901 gives 0901; a longer number is
  // not cut.
  return QString(planned ? "TP;" : "TR;") + data.toString("yyyy-MM-dd") + ";" +
         QString("%1").arg(modelloId, 4, 10, QChar('0'));
}

QString NomeTrattamentoApp(const QDate& data, const QString& nomeModello, const QString& descrizioneProdotto) {
  return (data.toString("dd/MM") + "  " + nomeModello.left(3) + "  " + descrizioneProdotto.left(15)).toUpper();
}

QString NomeMeseBreve(int month) {
  static const QStringList names = {"GEN", "FEB", "MAR", "APR", "MAG", "GIU",
                                    "LUG", "AGO", "SET", "OTT", "NOV", "DIC"};
  return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

std::optional<double> DoseHaMx(std::optional<double> qtaHa, std::optional<double> percErogata) {
  if (!qtaHa || !percErogata || *percErogata == 0) return std::nullopt;
  // A quantity of 1.5 at 75 percent gives 2.
  return *qtaHa * 100.0 / *percErogata;
}
