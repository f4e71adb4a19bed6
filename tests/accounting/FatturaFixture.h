#pragma once
// The invoice the electronic-invoice tests share, and the offline schema check.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include "FatturaPA.h"

namespace fetest {

inline QString DataDir() { return QString(SOLVARTA_SOURCE_DIR) + "/tests/accounting/data"; }

// xmllint's verdict on a file against the FatturaPA schema: empty when valid.
inline QString SchemaErrors(const QString& file) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("xmllint", {"--nonet", "--noout", "--schema", DataDir() + "/fatturapa/FatturaPA_v1.2.2.xsd", file});
  if (!p.waitForFinished(60000)) return "xmllint non risponde";
  const QString out = QString::fromUtf8(p.readAll());
  return p.exitCode() == 0 ? QString() : out;
}

inline QString SchemaErrorsOf(const QByteArray& xml) {
  QTemporaryDir dir;
  const QString f = dir.filePath("fattura.xml");
  QFile file(f);
  file.open(QIODevice::WriteOnly);
  file.write(xml);
  file.close();
  return SchemaErrors(f);
}

// Farm "Cantina Colle S.R.L." with its REA office, a customer with its
// recipient code, a "BB" term of two instalments, lines at 22 %, 10 % and exempt.
inline fe::Documento GoldenInvoice() {
  fe::Documento d;
  d.tipoDoc = "FATTURA";
  d.numeroDocInterno = "4711";
  d.data = QDate(2024, 5, 20);
  d.numero = 12;
  d.totale = 1400;
  d.cedente = {"01234567890", "01234567890", "Cantina Colle S.R.L.", "RF01", "Via delle Vigne 3", "37029",
               "San Pietro in Cariano", "vr", " VR ", "123456", "10000", "TRUE"};
  d.cessionario = {"09876543210", "", "Enoteca Rossi", "Piazza Grande 1", "40121", "Bologna", "bo",
                   "ABC1234", "", "", ""};
  d.linee = {{"17", "N.P.K. 12,5", "KG", 10, 25, 250, 22},
             {"3", "Vino rosso dell'anno", "LT", 100, 9.5, 950, 10},
             {"", "Trasporto", "", 1, 50, 50, 0}};
  d.nRate = 2;
  d.descrizionePagamento = "BB 30/60 GG DF";
  d.rate = {{QDate(2024, 6, 19), 700}, {QDate(2024, 7, 19), 700}};
  return d;
}

}  // namespace fetest
