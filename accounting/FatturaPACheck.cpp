/*
 * Decides whether the XML of an electronic invoice may be written, and says in Italian what is
 * wrong if not. ConvertiTesti runs on the document before the XML is made, replacing characters
 * that have a plain equivalent. ErroriFile then works on the finished bytes: ErroriSchema
 * validates them with libxml2 and turns each reported node into a message naming the field and its
 * owner, while ErroriCalcoli reads the figures back and recomputes them. Both return a list of
 * messages, and an empty list means no objection. The parsed schema is the one large piece of
 * state, shared by later calls.
 */
#include "FatturaPACheck.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include "TotaliDocumento.h"

namespace fe {

// Maps one UTF-16 unit at a time: "5 € – netto" becomes "5 EUR - netto". Characters not in the
// table pass through, including both halves of a surrogate pair, so an emoji arrives intact for
// Reason to name. The text can grow, as "…" turns into three characters, which is why the
// conversion has to come before the length limits are checked.
QString TestoLatino1(const QString& s) {
  static const QHash<QChar, QString> plain{
      {QChar(0x20AC), "EUR"}, {QChar(0x2013), "-"},  {QChar(0x2014), "-"},  {QChar(0x2012), "-"},
      {QChar(0x2010), "-"},   {QChar(0x2011), "-"},  {QChar(0x2212), "-"},  {QChar(0x2018), "'"},
      {QChar(0x2019), "'"},   {QChar(0x201A), "'"},  {QChar(0x201B), "'"},  {QChar(0x2032), "'"},
      {QChar(0x201C), "\""},  {QChar(0x201D), "\""}, {QChar(0x201E), "\""}, {QChar(0x201F), "\""},
      {QChar(0x2033), "\""},  {QChar(0x2026), "..."}, {QChar(0x00A0), " "}, {QChar(0x2002), " "},
      {QChar(0x2003), " "},   {QChar(0x2009), " "},  {QChar(0x202F), " "},  {QChar(0x2022), "-"},
  };
  QString out;
  out.reserve(s.size());
  for (QChar c : s) {
    const auto it = plain.constFind(c);
    out += it == plain.cend() ? QString(c) : *it;
  }
  return out;
}

// Rewrites the fields in place through pointers. VAT numbers, tax codes and the IBAN are among
// those not touched, so odd characters in them reach the schema check as typed.
void ConvertiTesti(Documento& d) {
  for (QString* t : {&d.cedente.nome, &d.cedente.indirizzo, &d.cedente.comune, &d.cedente.cap, &d.cedente.provincia,
                     &d.cedente.reaNumero, &d.cessionario.denominazione, &d.cessionario.indirizzo,
                     &d.cessionario.comune, &d.cessionario.cap, &d.cessionario.provincia, &d.cessionario.banca,
                     &d.cessionario.pec, &d.cessionario.codiceSdi})
    *t = TestoLatino1(*t);
  for (Linea& l : d.linee) {
    l.descrizione = TestoLatino1(l.descrizione);
    l.um = TestoLatino1(l.um);
    l.codiceArticolo = TestoLatino1(l.codiceArticolo);
  }
}

namespace {

// libxml2 keeps the local name here, without prefix, so the comparisons below need no namespace.
QString Name(const xmlNode* n) { return n && n->name ? QString::fromUtf8(reinterpret_cast<const char*>(n->name)) : QString(); }

// xmlNodeGetContent hands over an allocated copy that the caller must release; the text is
// converted to a QString before that happens.
QString Text(xmlNode* n) {
  xmlChar* c = xmlNodeGetContent(n);
  const QString s = c ? QString::fromUtf8(reinterpret_cast<const char*>(c)) : QString();
  xmlFree(c);
  return s;
}

// The NumeroLinea of a line, the position of an instalment.
QString Numero(xmlNode* block) {
  // A line is called by the number written in it, which is what the user can look up. If that
  // element is absent, the position is used as for the other blocks.
  if (Name(block) == "DettaglioLinee") {
    for (xmlNode* c = block->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && Name(c) == "NumeroLinea") return Text(c).trimmed();
  }
  // Counts siblings of the same name up to and including the block: in DatiPagamento the leading
  // CondizioniPagamento is passed over, so the second DettaglioPagamento gives "2".
  int k = 0;
  for (xmlNode* c = block->parent ? block->parent->children : nullptr; c; c = c->next) {
    if (c->type == XML_ELEMENT_NODE && Name(c) == Name(block)) ++k;
    if (c == block) break;
  }
  return QString::number(k);
}

// Whose field it is, from the block it sits in.
QString Owner(xmlNode* n) {
  // Climbs from the field towards the root and stops at the first known block, so the nearest one
  // decides. DatiTrasmissione counts as the customer's because the recipient code and PEC address
  // sit there.
  for (xmlNode* p = n->parent; p && p->type == XML_ELEMENT_NODE; p = p->parent) {
    const QString b = Name(p);
    if (b == "CedentePrestatore") return "dell'azienda";
    if (b == "CessionarioCommittente" || b == "DatiTrasmissione") return "del cliente";
    if (b == "DettaglioLinee") return "della riga " + Numero(p);
    if (b == "DettaglioPagamento") return "della rata " + Numero(p);
    if (b == "DatiRiepilogo") return "del riepilogo IVA";
  }
  return "del documento";
}

QString Label(xmlNode* n) {
  static const QHash<QString, QString> names{
      {"Denominazione", "Denominazione"},
      {"Indirizzo", "Indirizzo"},
      {"CAP", "CAP"},
      {"Comune", "Località"},
      {"Provincia", "Provincia"},
      {"Nazione", "Nazione"},
      {"CodiceFiscale", "Codice fiscale"},
      {"CodiceDestinatario", "Codice destinatario SDI"},
      {"PECDestinatario", "PEC"},
      {"ProgressivoInvio", "Numero interno"},
      {"Numero", "Numero"},
      {"Descrizione", "Descrizione"},
      {"UnitaMisura", "Unità di misura"},
      {"CodiceValore", "Codice articolo"},
      {"Quantita", "Quantità"},
      {"PrezzoUnitario", "Prezzo unitario"},
      {"PrezzoTotale", "Importo"},
      {"AliquotaIVA", "Aliquota IVA"},
      {"IBAN", "IBAN"},
      {"IstitutoFinanziario", "Banca"},
      {"NumeroREA", "Numero REA"},
      {"Ufficio", "Provincia REA"},
      {"CapitaleSociale", "Capitale sociale"},
      {"ImportoPagamento", "Importo"},
      {"ImportoTotaleDocumento", "Totale"},
      {"RegimeFiscale", "Regime fiscale"},
  };
  const QString e = Name(n);
  // An element not in the table is shown under its own XML name.
  QString label = names.value(e, e);
  // IdCodice occurs in three places. Under IdTrasmittente it holds the company's tax code and gets
  // a complete label of its own; elsewhere it is a VAT number and Owner tells company from
  // customer.
  if (e == "IdCodice") {
    const QString p = Name(n->parent);
    if (p == "IdTrasmittente") return "Codice fiscale del trasmittente (azienda)";
    label = "Partita IVA";
  }
  return label + " " + Owner(n);
}

// Why the schema refuses the value, in the user's words.
QString Reason(xmlNode* n, const QString& libxmlText) {
  // These tables only choose the wording; whether a value is wrong has already been decided by the
  // schema. If a limit here differs from the schema's, the user gets a misleading reason, not a
  // different verdict.
  static const QHash<QString, int> maxLen{
      {"Denominazione", 80}, {"Indirizzo", 60},        {"Comune", 60},      {"Descrizione", 1000},
      {"UnitaMisura", 10},   {"CodiceValore", 35},     {"IdCodice", 28},    {"IstitutoFinanziario", 80},
      {"NumeroREA", 20},     {"ProgressivoInvio", 10}, {"Numero", 20},      {"PECDestinatario", 256},
  };
  // Fields the format keeps to plain ASCII.
  static const QSet<QString> ascii{"UnitaMisura", "NumeroREA", "ProgressivoInvio", "Numero", "CodiceValore"};
  static const QHash<QString, QString> shape{
      {"CAP", "servono 5 cifre"},
      {"Provincia", "servono 2 lettere maiuscole"},
      {"Ufficio", "servono 2 lettere maiuscole"},
      {"CodiceFiscale", "servono da 11 a 16 lettere maiuscole o cifre"},
      {"CodiceDestinatario", "servono 6 o 7 lettere maiuscole o cifre"},
      {"IBAN", "non è un IBAN valido"},
      {"PECDestinatario", "non è un indirizzo di posta valido"},
      {"Quantita", "al massimo 12 cifre intere e 8 decimali"},
  };
  const QString e = Name(n);
  const QString v = Text(n);
  // The tests run from the plainest cause to the vaguest, and the first that fits is the one
  // reported. libxml2's own text is shown only when none of them does.
  if (v.trimmed().isEmpty()) return "manca il valore";
  const char32_t limit = ascii.contains(e) ? 0x7F : 0xFF;
  // By code point: a character outside the basic plane (an emoji) is named
  // whole, not by the first half of its pair.
  for (const char32_t c : QStringView(v).toUcs4())
    if (c > limit) return QString("il carattere «%1» non è ammesso").arg(QString::fromUcs4(&c, 1));
  // Any character above Latin-1 has been reported by now, so size() counts real characters: a
  // Denominazione of 85 letters gives "al massimo 80 caratteri".
  if (maxLen.contains(e) && v.size() > maxLen[e]) return QString("al massimo %1 caratteri").arg(maxLen[e]);
  if (shape.contains(e)) return shape[e] + " («" + v + "»)";
  return "valore non ammesso «" + v + "» (" + libxmlText.trimmed() + ")";
}

// Filled by OnError during one validation. The node pointers are only compared, never followed, to
// recognise a field already reported.
struct Collected {
  QStringList messages;
  QList<const void*> nodes;  // one message per field
};

void OnError(void* user, xmlErrorPtr err) {
  auto* c = static_cast<Collected*>(user);
  auto* node = static_cast<xmlNode*>(err->node);
  const QString text = err->message ? QString::fromUtf8(err->message) : QString();
  if (node && node->type == XML_ELEMENT_NODE) {
    // libxml2 can report one bad value twice, once for the broken rule and once for the type; only
    // the first report is kept.
    if (c->nodes.contains(node)) return;
    c->nodes << node;
    c->messages << Label(node) + ": " + Reason(node, text);
  } else {
    // Errors without an element node cannot be tied to a field, so libxml2's message is shown
    // under a general heading.
    c->messages << "Il file non rispetta il formato: " + text.trimmed();
  }
}

// Keeps libxml2 from printing schema errors to stderr; a failed parse is noticed by its null
// result instead.
void NoOutput(void*, xmlErrorPtr) {}

// The schema, parsed once: its files are copied out of the program so that
// its import of the signature schema resolves beside it.
xmlSchemaPtr Schema(QString* error) {
  // The parsed schema stays here for the life of the program, so callers must not free it. A
  // failure is not remembered: the next call tries again and skips files already copied.
  static xmlSchemaPtr schema = nullptr;
  static QTemporaryDir dir;
  if (schema) return schema;
  for (const char* f : {"FatturaPA_v1.2.2.xsd", "xmldsig-core.xsd"}) {
    const QString to = dir.filePath(f);
    if (!QFile::exists(to) && !QFile::copy(QString(":/fatturapa/") + f, to)) {
      *error = "Schema della fattura elettronica non disponibile.";
      return nullptr;
    }
  }
  const QByteArray path = QDir::toNativeSeparators(dir.filePath("FatturaPA_v1.2.2.xsd")).toUtf8();
  xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(path.constData());
  // Set before parsing, since errors raised during xmlSchemaParse go to whatever handler is
  // installed by then.
  xmlSchemaSetParserStructuredErrors(pc, NoOutput, nullptr);
  schema = xmlSchemaParse(pc);
  xmlSchemaFreeParserCtxt(pc);
  if (!schema) *error = "Schema della fattura elettronica non leggibile.";
  return schema;
}

}  // namespace

QStringList ErroriSchema(const QByteArray& xml) {
  QString error;
  xmlSchemaPtr schema = Schema(&error);
  if (!schema) return {error};
  // XML_PARSE_NONET forbids network access while parsing. "fattura.xml" is only a name for
  // libxml2's messages, and no such file is opened.
  xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "fattura.xml", nullptr, XML_PARSE_NONET);
  if (!doc) return {"Il file della fattura elettronica non è un XML valido."};
  Collected c;
  xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
  // OnError receives the address of c and fills it during xmlSchemaValidateDoc, so c has to
  // outlive that call.
  xmlSchemaSetValidStructuredErrors(vc, OnError, &c);
  const int rc = xmlSchemaValidateDoc(vc, doc);
  xmlSchemaFreeValidCtxt(vc);
  xmlFreeDoc(doc);
  // A non-zero result can also be an internal failure that never reached OnError. Without this
  // line the empty list would be read as a valid file.
  if (rc != 0 && c.messages.isEmpty()) c.messages << "Il file non rispetta il formato della fattura elettronica.";
  return c.messages;
}

namespace {

// The figures stay as text so that messages quote them exactly as the file has them, and so that
// an empty string can mean an absent element.
struct RigaFile {
  QString numero;
  QString quantita, prezzo, totale, aliquota;
};
struct RiepilogoFile {
  QString aliquota, imponibile, imposta;
};

// Text that is not a number counts as 0 here; its form is the schema check's business.
double D(const QString& s) { return s.trimmed().toDouble(); }
// Amounts are summed and compared as whole cents, which avoids the drift of adding doubles.
qint64 C(const QString& s) { return totdoc::Centesimi(D(s)); }
// The exchange system's tolerance.
bool Vicini(double a, double b) { return std::fabs(a - b) <= 0.01 + 1e-9; }
QString Euro(qint64 cents) { return QString::number(cents / 100.0, 'f', 2); }

}  // namespace

QStringList ErroriCalcoli(const QByteArray& xml) {
  QList<RigaFile> righe;
  QList<RiepilogoFile> riepiloghi;
  QStringList rate;
  QString totale;
  QXmlStreamReader r(xml);
  // Name of the repeating block being read. AliquotaIVA occurs in lines and in summaries alike,
  // and only this tells them apart. Inner elements such as CodiceArticolo do not change it.
  QString block;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement()) {
      const QString e = r.name().toString();
      if (e == "DettaglioLinee") {
        righe.append(RigaFile{});
        block = e;
      } else if (e == "DatiRiepilogo") {
        riepiloghi.append(RiepilogoFile{});
        block = e;
      } else if (e == "DettaglioPagamento") {
        block = e;
      } else if (block == "DettaglioLinee") {
        // last() has an entry to return, because block takes this name only after an append.
        RigaFile& l = righe.last();
        if (e == "NumeroLinea") l.numero = r.readElementText();
        else if (e == "Quantita") l.quantita = r.readElementText();
        else if (e == "PrezzoUnitario") l.prezzo = r.readElementText();
        else if (e == "PrezzoTotale") l.totale = r.readElementText();
        else if (e == "AliquotaIVA") l.aliquota = r.readElementText();
      } else if (block == "DatiRiepilogo") {
        RiepilogoFile& s = riepiloghi.last();
        if (e == "AliquotaIVA") s.aliquota = r.readElementText();
        else if (e == "ImponibileImporto") s.imponibile = r.readElementText();
        else if (e == "Imposta") s.imposta = r.readElementText();
      } else if (block == "DettaglioPagamento" && e == "ImportoPagamento") {
        rate << r.readElementText();
      } else if (e == "ImportoTotaleDocumento") {
        totale = r.readElementText();
      }
    } else if (r.isEndElement()) {
      const QString e = r.name().toString();
      if (e == "DettaglioLinee" || e == "DatiRiepilogo" || e == "DettaglioPagamento") block.clear();
    }
  }
  // After a parse error the figures may be incomplete, so no sums are checked.
  if (r.hasError()) return {"Il file della fattura elettronica non è un XML valido."};

  QStringList out;
  QMap<qint64, qint64> righePerAliquota;
  for (const RigaFile& l : righe) {
    // Rates are keyed in hundredths, so "22" and "22.00" both fall under 2200. The amount is added
    // before the quantity test, as a line without quantity still belongs to its rate's sum.
    righePerAliquota[C(l.aliquota)] += C(l.totale);
    if (l.quantita.isEmpty()) continue;
    const double atteso = D(l.quantita) * D(l.prezzo);
    // 3 x 3.33 = 9.99 against an amount of 10.00 passes, being one cent off; 9.98 against 10.00 is
    // reported.
    if (!Vicini(atteso, D(l.totale)))
      out << QString("Importo della riga %1: quantità %2 × prezzo unitario %3 fa %4, non %5")
                 .arg(l.numero, l.quantita, l.prezzo, QString::number(atteso, 'f', 2), l.totale);
  }
  qint64 somma = 0;
  for (const RiepilogoFile& s : riepiloghi) {
    const double imposta = D(s.imponibile) * D(s.aliquota) / 100;
    if (!Vicini(imposta, D(s.imposta)))
      out << QString("Imposta del riepilogo IVA al %1%: %2 × %1 / 100 fa %3, non %4")
                 .arg(s.aliquota, s.imponibile, QString::number(imposta, 'f', 2), s.imposta);
    // A rate that no line uses gives 0, so its summary is reported unless the taxable amount is
    // within a cent of zero.
    const qint64 linee = righePerAliquota.value(C(s.aliquota));
    if (!Vicini(linee / 100.0, D(s.imponibile)))
      out << QString("Imponibile del riepilogo IVA al %1%: le righe sommano %2, non %3")
                 .arg(s.aliquota, Euro(linee), s.imponibile);
    somma += C(s.imponibile) + C(s.imposta);
  }
  // To the cent: the one-cent gap of totals summed line by line is what this catches.
  if (somma != C(totale))
    out << QString("Totale del documento: imponibile + imposta dei riepiloghi fa %1, non %2").arg(Euro(somma), totale);
  // A file without instalments is accepted; the rule applies only once one is present.
  if (!rate.isEmpty()) {
    qint64 dovuto = 0;
    // No tolerance here: three instalments of 33.33 make 9999 cents, and a total of 100.00 is
    // refused.
    for (const QString& a : rate) dovuto += C(a);
    if (dovuto != C(totale))
      out << QString("Rate di pagamento: sommano %1, non il totale del documento %2").arg(Euro(dovuto), totale);
  }
  return out;
}

// Both checks run even if the first finds something, so the user sees schema and arithmetic faults
// together.
QStringList ErroriFile(const QByteArray& xml) { return ErroriSchema(xml) + ErroriCalcoli(xml); }

QString TestoFileRifiutato(const QStringList& errori) {
  return "Il file della fattura elettronica NON è stato scritto: l'Agenzia delle Entrate lo rifiuterebbe.\r\n\r\n" +
         errori.join("\r\n") + "\r\n\r\nCorreggere i dati indicati e riprovare.";
}

}  // namespace fe
