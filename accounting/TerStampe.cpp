/*
 * Prepares the detailed hours print and the mail texts for work done for other farms. StampaOreTer
 * turns the filter into an attendance print through OreTer, runs it and translates the outcome.
 * The remaining functions only assemble strings from their arguments.
 */
#include "TerStampe.h"

#include <QStringList>

#include "CFPText.h"

namespace conta {

namespace {
QString DataBreve(const QDate& d) { return d.toString("dd/MM/yyyy"); }
}  // namespace

// Only farms and period are taken from the filter; its invoicing state, price choice and discount
// have no effect on this print.
att::PrintStatement OreTer(const TerFilter& f, const QString& titolo) {
  // Attendance's detailed hours print, on the worked hours only.
  att::PrintSelection s;
  s.kind = "LAV";
  s.azChe = f.aziendaChe;
  s.azDove = f.aziendaDove;
  s.from = f.da;
  s.to = f.a;
  s.titolo = titolo;
  return att::EmployeesPrint(att::EmpPrint::Esteso, s);
}

QString TitoloOreTer(const QString& aziendaChe, const QString& aziendaDove, const QDate& da, const QDate& a) {
  return "Azienda CHE: " + (aziendaChe.isEmpty() ? QString("Tutte") : aziendaChe) +
         "    Azienda DOVE: " + (aziendaDove.isEmpty() ? QString("Tutte") : aziendaDove) + "    da Data " +
         DataBreve(da) + "    a Data " + DataBreve(a);
}

// Both flags mean present, so a false one adds its line.
QString MailTerMancante(bool cliente, bool righe) {
  QString m;
  if (!cliente) m += "- Devi scegliere a chi inviare la mail in FATTURARE A\r\n";
  if (!righe) m += "- Nessun Lavoro Effettuato nel Periodo\r\n";
  return m;
}

// The account number keeps the PDFs of different accounts apart, while a new one for the same
// account gets the same name.
QString PdfRiepilogoLavori(int account) { return QString("Tmp/(%1) - Riepilogo Lavori.pdf").arg(account); }

QString OggettoMailTer(const QDate& da, const QDate& a, const QString& aziendaChe) {
  return "Lavorazioni per Vs Conto  da Data " + dtos(da) + "  a Data  " + dtos(a) + "  Fornitore " + aziendaChe;
}

QString CorpoMailTer(const QDate& da, const QDate& a, const QString& aziendaChe) {
  return "In allegato troverete il Riepilogo delle  \r\n\r\nLavorazioni Effettuate per Vs Conto. \r\n\r\n  da Data " +
         dtos(da) + "\r\n" + "  a Data  " + dtos(a) + "\r\n" + "\r\n" + "  Fornitore " + aziendaChe + "\r\n" +
         "\r\n" + "Cordiali Saluti";
}

EsitoStampa StampaOreTer(const TerFilter& f, const QString& titolo, const QString& pdf) {
  switch (att::RunPrint(OreTer(f, titolo), "ppOre", pdf)) {
    case att::PrintOutcome::NoRows:
      return EsitoStampa::NessunaRiga;
    case att::PrintOutcome::Printed:
      return EsitoStampa::Stampata;
    case att::PrintOutcome::Failed:
      // Leaves the switch for the shared return, so an outcome without a case of its own also
      // counts as failed.
      break;
  }
  return EsitoStampa::Fallita;
}

}  // namespace conta
