/*
 * Works out the figures and texts for treatments reported by the app: dose per hectare and its
 * verdict, the amounts of a register row, quantity limits, and the Italian messages shown around
 * them. The functions hold no state and touch neither database nor screen, so they can be called
 * in any order. Areas come in square metres while doses are per hectare, hence the division by
 * 10000 wherever the two meet. The checks answer with the refusal text, so an empty string means
 * accepted; the two quantity checks also hand back a proposed amount by reference.
 */
#include "QdcAppRules.h"

#include <QStringList>
#include <cmath>

#include "CFPText.h"

// The extern declarations in the header give these const pointers external linkage; a const at
// namespace scope would otherwise stay private to this file. QString reads char text as UTF-8, so
// the accented letters need the source saved in that encoding.
const char* const kAppGiaConcluso = "Il Trattamento selezionato è già in stato \"CONCLUSO\".";
const char* const kAppGiaInCorso = "Il Trattamento selezionato è già \"IN CORSO\".";
const char* const kAppNonImportatoSenzaNumero =
    "Il Trattamento selezionato NON risulta IMPORTATO.\r\nNessuna Modifica Effettuata.";
const char* const kAppInCorso = "IMPOSSIBILE IMPORTARE\r\n\r\nUN TRATTAMENTO \r\n\r\n ANCORA IN CORSO";
const char* const kAppGiaImportato = "IMPOSSIBILE IMPORTARE\r\n\r\nUN TRATTAMENTO \r\n\r\n GIA' IMPORTATO";
const char* const kAppNessunRecord = "Nessun Record Trovato.\r\nImportazione Impossibile.";
const char* const kAppSuperficieZero = "Superficie trattamento mq 0\r\nImportazione Impossibile.";
const char* const kAppNessunaAzienda =
    "Nessun Utente del Trattamento appartiene ad un'Azienda.\r\nImportazione Impossibile.";
const char* const kAppImportOk = "Importazione Conclusa Correttamente.";
const char* const kAppImportKo = "Importazione NON Conclusa Correttamente.";
const char* const kAppModificheNegate = "Trattamento già Importato.\r\nNon è Possibile Effettuare Modifiche";
const char* const kAppTrattamentoImportato = "TRATTAMENTO IMPORTATO";
const char* const kAppNienteDaAggiungere =
    "Il Trattamento è già nel Registro per tutti i Poderi e i Prodotti di queste timbrature.\r\n"
    "Nessuna riga da aggiungere: Importazione Impossibile.";
const char* const kAppImportConcorrente =
    "Il Trattamento è stato importato in questo momento da un'altra postazione.\r\n"
    "Importazione annullata: nessuna riga scritta. Aggiorna l'elenco.";
const char* const kAppImportInterrotto = "Importazione interrotta: nessuna riga scritta, nessun evento segnato.";

// The year is left out, so the same model on 3 May of two different years gives the same text.
QString AppTipoTrattamento(const QString& nomeModello, const QDate& data) {
  return nomeModello + " " + QString::number(data.day()) + "/" + QString::number(data.month());
}

QPair<QDate, QDate> AppMeseRange(int mese, int anno) {
  const QDate da(anno, mese, 1);
  // Both ends belong to the month. One month ahead and one day back finds its length, leap years
  // included: 2/2024 goes to 1 March and back to 29 February.
  return {da, da.addMonths(1).addDays(-1)};
}

QString AppChiaveEvidenzia(const QString& tipo, const QString& numero) {
  return tipo + "|" + (numero.isEmpty() ? QStringLiteral("0") : numero);
}

QString AppDomandaStato(const QString& stato, const QString& tipo, const QString& prodotti) {
  return "VUOI IMPOSTARE COME \"" + stato + "\"\r\n\r\n" + "\t" + " - Trattamento" + "\t" + tipo + "\r\n" + "\r\n" +
         "\t" + " - Prodotti" + "\t" + prodotti + "?";
}

QString AppDomandaMarca(const QString& modo, const QString& tipo, const QString& data) {
  return "SEI SICURO DI VOLER MODIFICARE\r\nCOME " + modo + " IL TRATTAMENTO " + "\r\n\r\n" + "\t" + "Tipo  " + "\t" +
         tipo + "\r\n" + "\t" + "Data  " + "\t" + data + "\r\n\r\n" + "**** ATTENZIONE NON VERRANNO MODIFICATI  ****" +
         "\r\n\r\n" + "****    I TRATTAMENTI IMPORTATI(QDC)     ****" + "\r\n\r\n" +
         "**  QUESTE MODIFICHE DEVONO ESSERE MANUALI **";
}

QString AppVerdetto(int perc) {
  // Both limits lie inside the accepted range: 20 and 100 pass, 19 and 101 do not.
  if (perc > 100) return QStringLiteral(" ECCEDENTE ");
  if (perc < 20) return QStringLiteral(" CARENTE ");
  return QStringLiteral(" NEI PARAMETRI ");
}

AppDosaggio AppDosa(double areaMq, double quantita, double doseHaMax) {
  AppDosaggio d;
  d.scarichi = quantita > 0 ? "SI SCARICHI " : "NO SCARICHI ";
  // For example 5 withdrawn on 25000 mq is 2 per hectare over 2.5 ha; against a maximum of 2.5
  // that is 80 percent, within range. Without area or quantity both figures stay 0 and the verdict
  // becomes CARENTE.
  if (areaMq > 0 && quantita > 0) {
    d.qtaHa = quantita / (areaMq / 10000.0);
    if (doseHaMax > 0)
      d.perc = int(RoundHalfEven(d.qtaHa * 100.0 / doseHaMax, 0));
    else
      d.verdetto = " NON VALUTABILE ";
  }
  // Only a missing maximum dose has set the verdict by now. Its perc is still 0, which AppVerdetto
  // would turn into CARENTE.
  if (d.verdetto.isEmpty()) d.verdetto = AppVerdetto(d.perc);
  d.note = d.scarichi + "  - QTA " + d.verdetto;
  d.titolo = ("QTA " + d.verdetto).left(30);
  return d;
}

AppRigaRegistro AppRiga(double areaMq, double qtaHa, double costo, double percRicarico, double grammiRame100g) {
  AppRigaRegistro r;
  // Traced: 5000 mq at 2.5 per hectare, cost 8, markup 10 and 20 g of copper per 100 g give
  // quantity 1.25, cost 10, price 11, row length 1535 and copper 250.
  const double ettari = areaMq / 10000.0;
  r.qtaTot = RoundHalfAwayFromZero(ettari * qtaHa, 2);
  // The cost starts from the unrounded quantity, so the rounding of qtaTot does not carry into it.
  // The copper below does use the rounded quantity.
  r.costoTotale = RoundHalfAwayFromZero(ettari * qtaHa * costo, 2);
  // A markup of zero or less leaves the price equal to the cost.
  r.prezzoTotale = percRicarico > 0 ? r.costoTotale + r.costoTotale * percRicarico / 100.0 : r.costoTotale;
  r.lunghezzaFilari = ettari * 3070;
  r.grRame = grammiRame100g / 100.0 * r.qtaTot * 1000.0;
  return r;
}

// Splits on the semicolons, so the length of the first part does not matter: "12;2024-05-03;7"
// gives 7. toInt turns a missing or non-numeric third part into 0.
int AppModelloDaChiave(const QString& chiave) { return chiave.section(';', 2, 2).trimmed().toInt(); }

QString AppPromptAziende(const QList<QPair<int, QString>>& aziende) {
  QString s = QString("IL TRATTAMENTO E' STATO EFFETTUATO\r\n") + "DA PIU' AZIENDE." + "\r\n\r\n" +
              "Digita il codice (es. 1001) dell'Azienda" + "\r\n" + "Che SCARICA i Prodotti Utilizzati" + "\r\n\r\n" +
              "Aziende Coinvolte: " + "\r\n\r\n";
  for (const auto& [id, nome] : aziende) s += "\t - " + QString::number(id) + " " + nome + "\r\n";
  return s;
}

int AppAziendaScelta(const QString& voce, const QList<QPair<int, QString>>& aziende) {
  bool ok = false;
  // The whole entry must be a number: " 1001 " is accepted, "1001 x" is not. A number outside the
  // list ends in 0 as well, so the caller cannot tell the two cases apart.
  const int id = voce.trimmed().toInt(&ok);
  if (!ok) return 0;
  for (const auto& a : aziende)
    if (a.first == id) return id;
  return 0;
}

QString AppAziendaNonCoinvolta(const QString& voce) {
  return "Azienda non Coinvolta (" + voce + ")." + "\r\n" + "Importazione Impossibile";
}

AppQuantita AppLeggiQuantita(const QString& testo) {
  AppQuantita q;
  QString t = testo.trimmed();
  q.vuota = t.isEmpty();
  if (q.vuota) return q;
  // Dot and comma become the same sign, so that "1.234,5" counts as two separators and is refused
  // rather than guessed. An entry that is neither vuota nor valida is a text that could not be
  // read.
  t.replace('.', ',');
  // One decimal comma at most, digits around it.
  const int virgola = t.indexOf(',');
  if (virgola != t.lastIndexOf(',')) return q;
  t.replace(',', '.');
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return q;
  q.valida = true;
  q.valore = v;
  return q;
}

QString AppQuantitaNonValida(const QString& testo) { return "Quantità NON VALIDA " + testo; }

QString AppControlloInserimento(const QString& fitoFerti, const QString& nome, const QString& um, double qtaMaxHa,
                                double superficie, double totale, double& proposta) {
  // Total and maximum are both rounded to two decimals before they are compared, so floating-point
  // residue cannot decide between a correct dose and an overdose.
  const double tot = RoundHalfAwayFromZero(totale, 2);
  const double massimo = RoundHalfAwayFromZero(qtaMaxHa * superficie / 10000.0, 2);
  proposta = 0;
  // With 2.5 per hectare on 8000 mq the maximum is 2. A total of 1.5 passes and proposes 0.5;
  // exactly 2 is refused as already correct, 2.1 as an overdose.
  if (tot >= massimo)
    return QString("ATTENZIONE\r\n") + "Il " + fitoFerti + "\r\n\r\n" + "  - " + nome + "\r\n\r\n" +
           (tot > massimo ? "E' già in SOVRADOSAGGIO (" : "Ha già un DOSAGGIO CORRETTO per ETTARO (") + um + " " +
           ftos(qtaMaxHa) + ")." + "\r\n" + "La Quantità MASSIMA scaricabile TOTALE PER ETTARO è (" + um + " " +
           ftos(qtaMaxHa) + ")." + "\r\n\r\n" + "Verifica con più attenzione il trattamento.";
  proposta = RoundHalfAwayFromZero(massimo - tot, 2);
  return {};
}

QString AppControlloModifica(const QString& fitoFerti, const QString& nome, const QString& um, double qtaMaxHa,
                             double superficie, double totale, double q, double& proposta) {
  const double massimo = qtaMaxHa * superficie / 10000.0;
  proposta = 0;
  // totale includes q, the withdrawal being changed. With a maximum of 2, a total of 3 and q of
  // 0.5, 2.5 would remain even without it, so the change is refused. Rounding to six decimals lets
  // through the case where removing q lands exactly on the maximum.
  if (RoundHalfAwayFromZero(totale - massimo - q, 6) > 0)
    return QString("ATTENZIONE\r\n\r\n Anche togliendo tutta la quantità di questo Scarico (") + um + " " + ftos(q) +
           ")" + "\r\n" + "per il " + fitoFerti + "\r\n\r\n" + "  - " + nome + "\r\n" +
           "Non si Arriverà ad una Quantità HA Corretta (" + um + " " + ftos(qtaMaxHa) + ")." + "\r\n\r\n" +
           "La Quantità MASSIMA scaricabile TOTALE è (" + um + " " + ftos(massimo) + ")." + "\r\n\r\n" +
           "Verifica con più attenzione il trattamento.";
  // What the other withdrawals leave free: maximum 2, total 2.3 and q 0.5 propose 0.2.
  proposta = massimo - totale + q;
  return {};
}

QString AppPromptModifica(const QString& fitoFerti, const QString& nome, const QString& superficie) {
  return QString("Digitare la NUOVA Quantità ad Esempio 10,5\r\n\r\n") + "La Quantità Proposta per il " + fitoFerti +
         "\r\n" + "  - " + nome + "\r\n\r\n" + "è la Quantità MASSIMA UTILIZZABILE " + "\r\n" +
         "In base alla superficie Trattata (" + superficie + " mq)" + "\r\n";
}

QString AppMancanti(bool utente, bool quantita) {
  QString s;
  if (!utente) s += "- Utente\r\n";
  if (!quantita) s += "- Quantità Prodotto\r\n";
  return s.isEmpty() ? s : "Attenzione, ci sono delle informazioni mancanti \r\n" + s;
}

QString AppDomandaInserisci(const QString& titolo, const QString& prodotto, const QString& quantita) {
  return QString("VUOI INSERIRE LO SCARICO DI\r\n\r\n") + "\t" + " - Modello  " + "\t" + titolo + "\r\n\r\n" + "\t" +
         " - Prodotto" + "\t" + prodotto + "\r\n\r\n" + "\t" + " - Quantità" + "\t" + quantita + " ?";
}

QString AppDomandaAnnulla(const QString& data, const QString& prodotto, const QString& quantita) {
  return "SEI SICURO DI VOLER ANNULLARE\r\nLO SCARICO DI \r\nData " + data + "\r\n" + "Prodotto " + prodotto + "\r\n" +
         "Quantità  " + quantita + " ?";
}

QString AppDataDaChiave(const QString& chiave) {
  // Unlike AppModelloDaChiave this cuts at fixed positions, so the part before the first semicolon
  // must be two characters long: "12;2024-05-03;7" gives "03.05.2024".
  if (!chiave.contains('-') || chiave.size() < 13) return {};
  return chiave.mid(11, 2) + "." + chiave.mid(8, 2) + "." + chiave.mid(3, 4);
}

QString AppEventoNonPlausibile(const AppEventoLetto& e, const QDate& oggi) {
  QString why;
  const QDate giorno = e.quando.date();
  // The first failing test gives the only reason reported, in the order date, place, quantity.
  // Today is still accepted. The quantity test is written as a negated "less than" so that NaN
  // fails it too, and so does exactly kAppQuantitaMax.
  if (!giorno.isValid() || giorno <= QDate(1900, 1, 1) || giorno > oggi)
    why = "DATA_EVENTO non plausibile";
  else if (!e.luogo.isNull() && !e.luogoNoto)
    why = QString("LUOGO %1 sconosciuto").arg(e.luogo.toString());
  else if (!e.quantita.isNull() && !(std::abs(e.quantita.toDouble()) < kAppQuantitaMax))
    why = QString("QUANTITA %1 fuori scala").arg(QString::number(e.quantita.toDouble(), 'g', 6));
  if (why.isEmpty()) return {};
  // The last two values go in through a single arg call, so a percent sign inside the reason is
  // not taken for a placeholder.
  return QString("Evento %1 del %2: %3").arg(e.id).arg(e.quando.toString("dd.MM.yyyy HH:mm"), why);
}

QString AppEventiDaCorreggere(const QStringList& righe) {
  if (righe.isEmpty()) return {};
  QString t = "Trattamento NON importato: eventi della APP da correggere:";
  // At most ten events are listed and the rest only counted: 12 rows show ten and "... e altri
  // 2.", while exactly ten show no tail.
  for (int i = 0; i < righe.size() && i < 10; ++i) t += "\r\n" + righe[i];
  if (righe.size() > 10) t += QString("\r\n... e altri %1.").arg(righe.size() - 10);
  return t;
}
