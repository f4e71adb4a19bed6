/*
 * Turns one Documento into the bytes of an Italian electronic invoice and holds the small rules
 * that go with it: file name, recipient code, payment code, VAT summary and the list of blank
 * required values. FatturaElettronicaXml is the centre: it writes header, body, lines, summaries
 * and instalments in one pass and calls the other functions for the derived values. It does not
 * test its input, so ValoriMancanti has to be asked first. Amounts are written as the document
 * gives them; only the summaries are computed here, from the lines.
 */
#include "FatturaPA.h"

#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <cmath>

#include "CFPText.h"
#include "TotaliDocumento.h"

namespace fe {

namespace {

const char* kNsDs = "http://www.w3.org/2000/09/xmldsig#";
const char* kNsP = "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2";
const char* kNsXsi = "http://www.w3.org/2001/XMLSchema-instance";

// "0.00": two decimals, "." as separator, no grouping; halves away from zero.
QString Num(double v) {
  QString s = QString::number(RoundHalfAwayFromZero(v, 2), 'f', 2);
  // A small negative such as -0.001 rounds to zero but can print as "-0.00"; the sign is dropped
  // so that zero has one spelling.
  return s == "-0.00" ? "0.00" : s;
}
// Prices and quantities: as many decimals as the value needs, two to eight,
// so that quantity x unit price gives the line's amount.
QString NumFine(double v) {
  // Starts from eight decimals and chops zeros until two decimals are left: 1.5 goes from
  // "1.50000000" to "1.50", while 0.125 ends as "0.125".
  QString s = QString::number(RoundHalfAwayFromZero(v, 8), 'f', 8);
  while (s.endsWith('0') && s.indexOf('.') < s.size() - 3) s.chop(1);
  // The minus sign goes only when nothing but zeros follows it; "-0.50" keeps it because the 5
  // survives the removal.
  return s.startsWith("-") && s.mid(1).remove('0').remove('.').isEmpty() ? s.mid(1) : s;
}
QString Day(const QDate& d) { return d.toString("yyyy-MM-dd"); }

// Thin layer over QXmlStreamWriter. The caller has to pair open and close, since close takes no
// name and ends whatever element is innermost. text writes its element even when the value is
// empty; optional trims first and may write nothing.
class Writer {
 public:
  explicit Writer(QByteArray* out) : w_(out) { w_.setAutoFormatting(true); }
  QXmlStreamWriter& xml() { return w_; }
  void open(const char* name) { w_.writeStartElement(name); }
  void close() { w_.writeEndElement(); }
  void text(const char* name, const QString& value) { w_.writeTextElement(name, value); }
  // Optional elements with nothing to say are left out: an empty one makes the file invalid.
  void optional(const char* name, const QString& value) {
    if (!value.trimmed().isEmpty()) text(name, value.trimmed());
  }

 private:
  QXmlStreamWriter w_;
};

// Digits only: "10000" passes, while "10.000", "10000,00", a signed number and an empty text do
// not.
bool IsWholeNumber(const QString& s) {
  static const QRegularExpression whole("^\\d+$");
  return whole.match(s.trimmed()).hasMatch();
}

bool IsCompany(const QString& nome) {
  const QString n = nome.toLower();
  for (const char* form : {"srl", "s.r.l.", "spa", "s.p.a."})
    if (n.contains(form)) return true;
  return false;
}

}  // namespace

QString getNomeFileSDI(const QString& tipoDoc, const QString& annoDoc, const QString& pivaAzi, int nDoc) {
  const QString anno = annoDoc.trimmed();
  // The fourth character of the year selects the letter; -1 stands for a short year or a non-digit
  // there and leaves the letter at "0".
  const int digit = anno.size() >= 4 && anno[3].isDigit() ? anno[3].digitValue() : -1;
  QChar letter('0');
  if (digit >= 0 && (tipoDoc == "FATTURA" || tipoDoc == "NOTA CREDITO")) {
    // Digits 0 to 9 map to M to V. An invoice of 2024 has digit 4 and gets "Q", a credit note of
    // that year "q"; with number 37 the name ends in "_Q0037.xml".
    letter = QChar('M' + digit);
    if (tipoDoc == "NOTA CREDITO") letter = letter.toLower();
  }
  return "IT" + pivaAzi.trimmed() + "_" + letter + QString::number(nDoc).rightJustified(4, '0') + ".xml";
}

QString ModalitaPagamento(const QString& d) {
  // The tests are case-sensitive and the first hit wins, so a description holding both "AB" and
  // "RB" gives "MP02".
  if (d.contains("AB")) return "MP02";
  if (d.contains("BB")) return "MP05";
  if (d.contains("RB")) return "MP12";
  return "MP05";
}

QString DescrizioneLinea(const QString& text) {
  QString s = text;
  for (const QChar c : {QChar('\''), QChar(','), QChar('.')}) s.replace(c, ' ');
  return s;
}

QString CodiceDestinatario(const QString& codiceSdi) {
  return codiceSdi.trimmed().isEmpty() ? QString("0000000") : codiceSdi.trimmed();
}

QString FormatoTrasmissione(const QString& codiceDestinatario) {
  // Expects the trimmed result of CodiceDestinatario, because blanks would upset the length test.
  // The default code has seven characters and so gives "FPR12".
  return codiceDestinatario.size() == 6 ? QStringLiteral("FPA12") : QStringLiteral("FPR12");
}

QList<Riepilogo> Riepiloghi(const QList<Linea>& linee) {
  QList<totdoc::Riga> righe;
  for (const Linea& l : linee) righe.append({l.aliquota, l.importo});
  QList<Riepilogo> out;
  // Grouping by rate and the tax itself come from totdoc::Calcola; the results are only copied
  // over, in its order.
  for (const totdoc::Aliquota& a : totdoc::Calcola(righe).aliquote) out.append({a.aliquota, a.imponibile, a.imposta});
  return out;
}

QString ValoriMancanti(const Documento& d) {
  QString s;
  // A value of blanks counts as missing. Each missing value adds one line, so the caller only has
  // to test the result for empty.
  auto need = [&](const QString& v, const char* line) {
    if (v.trimmed().isEmpty()) s += QString(line) + "\r\n";
  };
  const Cedente& c = d.cedente;
  need(c.partitaIva, "- Partita IVA dell'Azienda");
  need(c.codiceFiscale, "- Codice Fiscale dell'Azienda");
  need(c.indirizzo, "- Indirizzo dell'Azienda");
  need(c.cap, "- CAP dell'Azienda");
  need(c.comune, "- Località dell'Azienda");
  const Cessionario& k = d.cessionario;
  // One of the two identifiers is enough for a customer, and the XML leaves out the element of the
  // one that is blank.
  if (k.partitaIva.trimmed().isEmpty() && k.codiceFiscale.trimmed().isEmpty())
    s += "- Partita IVA o Codice Fiscale del Cliente\r\n";
  need(k.denominazione, "- Denominazione del Cliente");
  need(k.indirizzo, "- Indirizzo del Cliente");
  need(k.cap, "- CAP del Cliente");
  need(k.comune, "- Località del Cliente");
  return s;
}

QByteArray FatturaElettronicaXml(const Documento& d) {
  QByteArray out;
  Writer w(&out);
  QXmlStreamWriter& x = w.xml();
  x.writeStartDocument("1.0");
  x.writeProcessingInstruction("xml-stylesheet", "type=\"text/xsl\" href=\"fatturapa_v1.2.xsl\"");
  // Namespaces declared before any element is open go onto the next one started, here the root.
  x.writeNamespace(kNsDs, "ds");
  x.writeNamespace(kNsP, "p");
  x.writeNamespace(kNsXsi, "xsi");
  const Cedente& c = d.cedente;
  const Cessionario& k = d.cessionario;
  const QString codice = CodiceDestinatario(k.codiceSdi);
  const QString formato = FormatoTrasmissione(codice);
  // Only the root is written in the p namespace; the elements below it carry none. The schema also
  // fixes the order of elements, so moving a block makes ErroriSchema refuse the file.
  x.writeStartElement(kNsP, "FatturaElettronica");
  x.writeAttribute("versione", formato);

  w.open("FatturaElettronicaHeader");
  w.open("DatiTrasmissione");
  w.open("IdTrasmittente");
  w.text("IdPaese", "IT");
  // The sender is identified by the company's tax code, whereas CedentePrestatore below uses its
  // VAT number. Label in the check words its messages by this difference.
  w.text("IdCodice", c.codiceFiscale.trimmed());
  w.close();
  w.text("ProgressivoInvio", d.numeroDocInterno.trimmed());
  w.text("FormatoTrasmissione", formato);
  w.text("CodiceDestinatario", codice);
  // The PEC address is written only beside the default code; with a real recipient code it is left
  // out even if known.
  if (codice == "0000000") w.optional("PECDestinatario", k.pec);
  w.close();

  w.open("CedentePrestatore");
  w.open("DatiAnagrafici");
  w.open("IdFiscaleIVA");
  w.text("IdPaese", "IT");
  w.text("IdCodice", c.partitaIva.trimmed());
  w.close();
  w.optional("CodiceFiscale", c.codiceFiscale);
  w.open("Anagrafica");
  w.text("Denominazione", c.nome.trimmed());
  w.close();
  // A blank regime falls back to "RF04" here, but creaFE stops earlier in that case, so the
  // fallback serves other callers.
  w.text("RegimeFiscale", c.regimeFiscale.trimmed().isEmpty() ? QString("RF04") : c.regimeFiscale.trimmed());
  w.close();
  w.open("Sede");
  w.text("Indirizzo", c.indirizzo.trimmed());
  w.text("CAP", c.cap.trimmed());
  w.text("Comune", c.comune.trimmed());
  w.optional("Provincia", c.provincia.toUpper());
  w.text("Nazione", "IT");
  w.close();
  if (!c.reaProvincia.trimmed().isEmpty()) {
    w.open("IscrizioneREA");
    w.text("Ufficio", c.reaProvincia.trimmed().toUpper());
    w.text("NumeroREA", c.reaNumero.trimmed());
    // The capital is left out unless it is plain digits: "10000" becomes "10000.00", "10.000"
    // writes nothing.
    if (IsWholeNumber(c.capitaleSociale)) w.text("CapitaleSociale", Num(c.capitaleSociale.trimmed().toDouble()));
    if (IsCompany(c.nome)) w.text("SocioUnico", c.unipersonale.trimmed() == "TRUE" ? "SU" : "SM");
    w.text("StatoLiquidazione", "LN");
    w.close();
  }
  w.close();

  w.open("CessionarioCommittente");
  w.open("DatiAnagrafici");
  if (!k.partitaIva.trimmed().isEmpty()) {
    w.open("IdFiscaleIVA");
    w.text("IdPaese", "IT");
    w.text("IdCodice", k.partitaIva.trimmed());
    w.close();
  }
  w.optional("CodiceFiscale", k.codiceFiscale);
  w.open("Anagrafica");
  w.text("Denominazione", k.denominazione.trimmed());
  w.close();
  w.close();
  w.open("Sede");
  w.text("Indirizzo", k.indirizzo.trimmed());
  w.text("CAP", k.cap.trimmed());
  w.text("Comune", k.comune.trimmed());
  w.optional("Provincia", k.provincia.toUpper());
  w.text("Nazione", "IT");
  w.close();
  w.close();
  w.close();  // header

  w.open("FatturaElettronicaBody");
  w.open("DatiGenerali");
  w.open("DatiGeneraliDocumento");
  w.text("TipoDocumento", d.tipoDoc == "NOTA CREDITO" ? "TD04" : "TD01");
  w.text("Divisa", "EUR");
  w.text("Data", Day(d.data));
  w.text("Numero", QString::number(d.numero));
  // The stored total is written as it is, not recomputed; ErroriCalcoli later compares it with the
  // summaries.
  w.text("ImportoTotaleDocumento", Num(d.totale));
  w.close();
  w.close();

  w.open("DatiBeniServizi");
  int n = 0;
  for (const Linea& l : d.linee) {
    w.open("DettaglioLinee");
    // Lines are numbered from 1 in list order, and the check's messages quote this number back to
    // the user.
    w.text("NumeroLinea", QString::number(++n));
    if (!l.codiceArticolo.trimmed().isEmpty()) {
      w.open("CodiceArticolo");
      w.text("CodiceTipo", "UNICODE");
      w.text("CodiceValore", l.codiceArticolo.trimmed());
      w.close();
    }
    w.text("Descrizione", DescrizioneLinea(l.descrizione));
    // The format has no negative quantity: the sign moves to the price, the product stays.
    const bool neg = l.quantita < 0;
    // Quantity -2 at price 5 with amount -10 is written as 2.00 x -5.00 = -10.00.
    w.text("Quantita", NumFine(neg ? -l.quantita : l.quantita));
    w.optional("UnitaMisura", l.um);
    w.text("PrezzoUnitario", NumFine(neg ? -l.prezzo : l.prezzo));
    w.text("PrezzoTotale", Num(l.importo));
    w.text("AliquotaIVA", Num(l.aliquota));
    // The rate is rounded before the test so that it agrees with the printed figure: 0.004 prints
    // as "0.00" and gets the nature code.
    if (RoundHalfAwayFromZero(l.aliquota, 2) == 0) w.text("Natura", kNaturaEsente);
    w.close();
  }
  for (const Riepilogo& r : Riepiloghi(d.linee)) {
    w.open("DatiRiepilogo");
    w.text("AliquotaIVA", Num(r.aliquota));
    if (r.aliquota == 0) w.text("Natura", kNaturaEsente);
    w.text("ImponibileImporto", Num(r.imponibile));
    w.text("Imposta", Num(r.aliquota == 0 ? 0 : r.imposta));
    w.text("EsigibilitaIVA", "I");
    w.close();
  }
  w.close();

  // Without instalments there is nothing to pay by: the block would be invalid.
  if (!d.rate.isEmpty()) {
    w.open("DatiPagamento");
    // The choice follows nRate from the payment terms, not the number of rows in rate.
    w.text("CondizioniPagamento", d.nRate == 1 ? "TP02" : "TP01");
    const QString modo = ModalitaPagamento(d.descrizionePagamento);
    for (const Rata& r : d.rate) {
      w.open("DettaglioPagamento");
      w.text("ModalitaPagamento", modo);
      w.text("DataScadenzaPagamento", Day(r.scadenza));
      // Instalments are written without sign, whatever the sign in the schedule.
      w.text("ImportoPagamento", Num(std::fabs(r.importo)));
      w.optional("IstitutoFinanziario", k.banca);
      w.optional("IBAN", k.iban);
      w.close();
    }
    w.close();
  }
  w.close();  // body
  x.writeEndElement();
  x.writeEndDocument();
  return out;
}

}  // namespace fe
