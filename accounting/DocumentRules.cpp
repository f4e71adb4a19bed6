/*
 * Works out what the document editor shows, proposes and refuses, from plain values and without
 * reading the database. The document type is a text compared by its spelling, and InfoTipo turns
 * it into label, direction, reason and captions. Line figures mostly arrive as the texts of the
 * edits, are read with stof and go back as texts, while CalcolaIva returns the rounded numbers.
 * Nothing is kept between calls, so the caller has to pass current values each time.
 */
#include "DocumentRules.h"

#include <QMap>
#include <cmath>
#include <utility>

#include "CFPText.h"

namespace docgest {

// These spellings are compared literally in the functions below, so a changed one must change
// there too. InfoTipo also knows "ORDINE A FOR", which is not offered here.
QStringList TipiEditor() {
  return {"FATTURA", "FATTURA FOR", "NOTA CREDITO", "NOTA CREDITO FOR", "DDT",
          "DDT FOR", "PROFORMA",    "CARICO MAG",   "SCARICO MAG"};
}

bool TipoFornitore(const QString& tipo) {
  return tipo == "FATTURA FOR" || tipo == "NOTA CREDITO FOR" || tipo == "DDT FOR";
}

// An own "DDT" with internal number 123 shows "-123"; the hyphen is what NumeroProvvisorioText
// looks for later.
QString NumeroProvvisorio(const QString& tipo, const QString& ndocInterno) {
  return TipoFornitore(tipo) ? QString() : "-" + ndocInterno;
}

bool NumeroProvvisorioText(const QString& numero) { return numero.contains('-'); }

QString TestoNumeroAllaConferma(int numero) {
  return numero > 0 ? QString::number(numero) + " (alla conferma)" : QString("alla conferma");
}

// An empty number passes, as VerificaInfo reports it. Nine digits at most keep the value within a
// 32-bit int, and the comparison admits plain 0 to 9, not the digits of other scripts.
bool NumeroFornitoreValido(const QString& numero) {
  if (numero.size() > 9) return false;
  for (QChar c : numero)
    if (c < '0' || c > '9') return false;
  return true;
}

namespace {
// InfoTipo also compares against these texts to tell the direction of an opened document, so they
// are more than captions.
constexpr const char* kCarico = "+ CARICO MAG.";
constexpr const char* kScarico = "- SCARICO MAG.";
}  // namespace

TipoInfo InfoTipo(const QString& tipo, bool aperto) {
  TipoInfo t;
  const bool fornitore = TipoFornitore(tipo);
  if (tipo == "FATTURA" || tipo == "DDT" || tipo == "SCARICO MAG") {
    t.etichetta = kScarico;
    t.colore = conta::Tinta::Red;
  } else if (tipo == "FATTURA FOR" || tipo == "NOTA CREDITO" || tipo == "DDT FOR" || tipo == "CARICO MAG") {
    t.etichetta = kCarico;
    t.colore = conta::Tinta::Green;
  } else if (tipo == "NOTA CREDITO FOR") {
    t.etichetta = kScarico;
    t.colore = conta::Tinta::Red;
  }
  // These types keep reason 0 and the "..." label, having matched no branch above. A type not
  // named anywhere here would fall into the else and get 901.
  if (tipo == "PROFORMA" || tipo.isEmpty() || tipo == "ORDINE A FOR") {
    t.azione = "NON MOVIMENTA";
  } else {
    t.causale = fornitore || tipo == "CARICO MAG" ? 900 : 901;
    t.azione = fornitore || tipo == "CARICO MAG" ? "+ CARICO" : "- SCARICO";
  }
  // The two ways differ for credit notes: "NOTA CREDITO" shows the discount when chosen but not
  // when opened, and "NOTA CREDITO FOR" the other way round.
  if (aperto) {
    // An opened document follows its label's direction.
    t.sconto = t.etichetta == kScarico;
  } else {
    t.sconto = tipo == "FATTURA" || tipo == "NOTA CREDITO" || tipo == "DDT" || tipo == "SCARICO MAG";
  }
  t.captionPrezzo = t.sconto ? "Prezzo UM" : "Costo UM";
  t.ddtRif = tipo == "FATTURA FOR" || tipo == "NOTA CREDITO FOR";
  t.rate = scad::HasInstalments(tipo);
  return t;
}

// The tick can only take the movement away: a "PROFORMA" stays "NON MOVIMENTA" even when ticked.
QString Azione(const QString& tipo, bool movimenta) {
  return movimenta ? InfoTipo(tipo).azione : QStringLiteral("NON MOVIMENTA");
}

// Price 10, discount 20 and quantity 3 give 8 and 24.
Calcolo CalcolaPrezzo(const QString& prezzo, const QString& sconto, const QString& qta) {
  if (prezzo.trimmed().isEmpty() || qta.trimmed().isEmpty()) return {};
  const double p = stof(prezzo);
  const double d = stof(sconto);
  Calcolo c;
  // Without a discount the typed price is passed on unchanged. The amount is reckoned from the
  // discounted text, so it agrees with the price on screen.
  c.scontato = d <= 0 ? prezzo : ftos(p - p * d / 100);
  c.importo = ftos(stof(qta) * stof(c.scontato));
  return c;
}

// With 5 units per package, 20 per package, 3 packages and discount 10, the unit price is 4,
// discounted 3.6, the quantity 15 and the amount 54.
Confezioni CalcolaConfezioni(const QString& confDa, const QString& prezzoConf, const QString& nConf,
                             const QString& sconto) {
  Confezioni r;
  const double u = stof(confDa);
  // A package of no units has no unit price and no quantity.
  const bool haU = !confDa.trimmed().isEmpty() && u != 0;
  if (haU && !prezzoConf.trimmed().isEmpty()) {
    const double p = stof(prezzoConf) / u;
    const double d = stof(sconto);
    r.prezzo = ftosNdec(p, 4);
    r.scontato = d <= 0 ? r.prezzo : ftosNdec(p - p * d / 100, 4);
  }
  if (haU && !nConf.trimmed().isEmpty()) {
    r.qta = ftosNdec(u * stof(nConf), 2);
  } else {
    // Without a number of packages the unit prices just found are dropped too, so the whole result
    // is empty. With packages but no package price, the quantity alone is filled.
    r.prezzo.clear();
    r.scontato.clear();
  }
  if (!r.qta.isEmpty() && !r.scontato.isEmpty()) r.importo = ftosNdec(stof(r.qta) * stof(r.scontato), 4);
  return r;
}

// Quantity 3 at 1.15 with rate 22 gives 3.45 taxable, VAT 0.759 rounded to 0.76, and total 4.21.
Iva CalcolaIva(const QString& qta, const QString& scontato, const QString& aliquota) {
  // The stored amount is to the cent: VAT and total start from it, or they drift a cent from it.
  Iva r;
  r.imponibile = RoundHalfAwayFromZero(stof(qta) * stof(scontato), 2);
  r.totale = r.imponibile;
  // Leaves with rate and VAT at 0 and the total equal to the taxable amount.
  if (aliquota.trimmed() == "ESENTE") return r;
  r.aliquota = stof(aliquota);
  r.imposta = RoundHalfAwayFromZero(r.imponibile * r.aliquota / 100, 2);
  r.totale = RoundHalfAwayFromZero(r.imponibile + r.imposta, 2);
  return r;
}

// Undoes the discount: a stored 8 with 20 % gives 8 * 100 / 80 = 10. From 100 % on the divisor
// would be zero or negative.
QString PrezzoListino(double prezzoArt, const QVariant& percSconto) {
  if (percSconto.isNull()) return ftosNdec(prezzoArt, 4);
  const double d = percSconto.toDouble();
  if (d >= 100) return {};
  return ftosNdec(prezzoArt * 100 / (100 - d), 4);
}

QString AliquotaItem(double aliquota) {
  if (aliquota == 0) return "ESENTE";
  const double r = std::round(aliquota);
  // A rate that is not whole, such as 7.5, keeps its decimals; the tolerance lets a whole rate
  // carrying floating-point noise still become two digits, 4 giving "04".
  if (std::abs(r - aliquota) > 1e-9) return ftos(aliquota);
  return QString("%1").arg(qlonglong(r), 2, 10, QChar('0'));
}

QString VerificaInfo(const Input& in) {
  // Covers both "DDT" and "DDT FOR": delivery notes may lack price and amount, but still need a
  // quantity.
  const bool ddt = in.tipo.contains("DDT");
  QString s;
  auto add = [&](bool missing, const char* text) {
    if (missing) s += QString::fromUtf8(text) + "\r\n";
  };
  add(in.tipo.isEmpty(), "- Tipo Documento");
  add(in.azienda <= 0, "- Azienda");
  add(in.numero.trimmed().isEmpty(), "- Numero Documento");
  add(in.causale <= 0, "- Causale");
  add(in.cliFor <= 0, "- Fornitore");
  add(in.pagamento <= 0, "- Tipo Pagamento");
  add(!in.prodotto, "- Prodotto");
  // Asked only for plant-protection products; other lines pass without an operator.
  add(in.fito && !in.operatore, "- Operatore Abilitato");
  add(in.aliquota.trimmed().isEmpty(), "- Aliquota IVA");
  add(in.um.trimmed().isEmpty(), "- Unità di Misura");
  add(!ddt && in.prezzo.trimmed().isEmpty(), "- Prezzo");
  // Numbers typed wrong read as 0.
  add(in.qta.trimmed().isEmpty() || stof(in.qta) == 0, "- Quantità");
  add(!ddt && stof(in.importo) == 0, "- Importo NON Valido");
  return s;
}

QString TestoMancanti(const QString& items) { return "Attenzione, ci sono delle informazioni mancanti \r\n" + items; }

QString CampoPrezzoArticolo(const QString& tipoDoc) {
  return tipoDoc.contains(" FOR") || tipoDoc.contains("CARICO MAG") ? "COSTO" : "PREZZO";
}

QString PrezzoArticolo(const QVariant& valore, bool abilitaMagazzino) {
  if (!abilitaMagazzino || valore.isNull()) return "0";
  return ftos(valore);
}

QString PrezzoProdotto(const QVariant& costo) { return costo.isNull() ? QString("0") : ftos(costo); }

QString AliquotaProposta(const QVariant& aliquota) {
  // Only a missing rate gets the default. A stored 0 is a rate of its own and becomes "ESENTE".
  if (aliquota.isNull() || aliquota.toString().trimmed().isEmpty()) return "10";
  return AliquotaItem(aliquota.toDouble());
}

bool MovimentaProdotto(const QString& tipoDoc) { return tipoDoc.contains("DDT"); }

// An invalid QVariant tells the caller to leave the card alone. A card at 2.5 stays for a line at
// 2.5, while a line at 2.756 returns 2.76; a card without a price takes the line's.
QVariant NuovoPrezzoScheda(Tipo tipo, bool abilitaMagazzino, const QVariant& valoreScheda, double scontato,
                           double importo) {
  if (importo <= 0) return {};
  if (tipo == Tipo::Articolo && !abilitaMagazzino) return {};
  // Compared as fixed-point integers, so floating-point noise does not count as a new price.
  if (!valoreScheda.isNull() && scad::ToFixed4(valoreScheda.toDouble()) == scad::ToFixed4(scontato)) return {};
  return RoundHalfAwayFromZero(scontato, 2);
}

QString TestoNArt(int n) { return QString::number(n) + (n == 1 ? "   PROD. INSERITO" : "   PROD. INSERITI"); }

QString RiepilogoIva(const QList<RigaIva>& righe) {
  // The integer key brings equal rates together despite floating-point noise, and QMap's key order
  // gives the ascending lines. Two lines at 22 with 100 and 50 taxable become one with 150.
  QMap<qint64, RigaIva> perAliquota;
  for (const RigaIva& r : righe) {
    RigaIva& s = perAliquota[scad::ToFixed4(r.aliquota)];
    s.aliquota = r.aliquota;
    s.imponibile += r.imponibile;
    s.imposta += r.imposta;
  }
  QStringList out;
  for (const RigaIva& r : perAliquota) {
    // Rate 0 is written "00" here because AliquotaItem would put "ESENTE" before the percent sign.
    const QString aliq = r.aliquota == 0 ? QString("00") : AliquotaItem(r.aliquota);
    out << "Iva " + aliq + " %  " + "\t" + "Imp. " + FormatSx(ftos(r.imponibile), 10) + "  " + "\t" +
               QString::fromUtf8("Iva € ") + FormatSx(ftos(r.imposta), 10);
  }
  return out.join("\n");
}

QString MsgDocGiaInserito(const QString& tipo, const QString& cliFor, const QString& numero, int anno) {
  return "IL DOCUMENTO" + QString(31, ' ') + "\r\n\r\n\tTipo          \t" + tipo + "\r\n" + "\t" +
         "Azienda       " + "\t" + cliFor + "\r\n" + "\t" + "Numero        " + "\t" + numero + "\r\n" + "\t" +
         "Anno          " + "\t" + QString::number(anno) + "\r\n" + "\r\n" + "\t" + "E' GIA' STATO REGISTRATO" +
         "\r\n" + "\t" + "INSERIMENTO INPOSSIBILE";
}

QString MsgDocumentoSalvato(const QString& tipo, const QString& numero, const QDate& data) {
  return "Documento " + tipo + " nr. " + numero.trimmed() + " del " + data.toString("dd/MM/yyyy") + " salvato";
}

QString TestoOkkioMag(const QString& numeroDdt, bool registrato) {
  // Needs both a stored note and a number to name in the warning; otherwise the label shows its
  // neutral dots.
  if (!registrato || numeroDdt.trimmed().isEmpty()) return "...";
  return "ATTENZIONE ALLO SCARICO MAGAZZINO: IL DDT N. " + numeroDdt + " E' GIA' STATO REGISTRATO";
}

QString DomandaRipetuto(Tipo tipo, const QString& nome) {
  const QString head = tipo == Tipo::Articolo ? "L'ARTICOLO "
                       : tipo == Tipo::Fito   ? "IL FITOFARMACO "
                                              : "IL FERTILIZZANTE ";
  return head + nome + "\r\n" + "\r\n" + "\t" + QString::fromUtf8("è già PRESENTE") + "\r\n" + "\t" +
         "in questa FATTURA." + "\r\n" + "\t" + "Vuoi INSERIRLO COMUNQUE ?";
}

QString DomandaElimina(const QString& tipo, const QString& numero, const QDate& data, const QString& cliFor,
                       const QString& azienda) {
  return "SEI SICURO DI VOLER CANCELLARE\r\n\r\n\tIl Documento\t\r\n\tTipo Documento  \t" + tipo + "\r\n" + "\t" +
         "Numero     " + "\t" + "\t" + numero + "\r\n" + "\t" + "Data       " + "\t" + "\t" + "\t" +
         data.toString("dd.MM.yyyy") + "\r\n" + "\t" + "Cli-For    " + "\t" + "\t" + cliFor + "\r\n" + "\t" +
         "dell'Azienda " + "\t" + "\t" + azienda + " ?";
}

// Either text being "MODIFICA" is enough for the modified wording. The item name is left out when
// the amount is not positive.
QString TestoStato(const QString& frmStato, const QString& operazione, const QString& nome, double importo) {
  const QString head = frmStato != "MODIFICA" && operazione != "MODIFICA" ? "Ultimo Articolo INSERITO "
                                                                          : "Ultimo Articolo MODIFICATO ";
  return head + (importo > 0 ? nome : QString());
}

QStringList AnteprimaScadenze(const QString& tipo, const QString& totale, const QDate& data,
                              const scad::TermShares& shares, bool fineMese) {
  if (!scad::HasInstalments(tipo)) return {};
  // The total goes to fixed point before it is split, and a total that is empty or reads as 0
  // gives no lines.
  const qint64 t4 = scad::ToFixed4(stof(totale));
  if (t4 == 0) return {};
  QStringList out;
  // The year whole, as every date of the window shows it.
  for (const scad::Rata& r : scad::CalcolaRate(t4, data, shares, fineMese))
    out << r.label + "\t" + ftos(scad::FromFixed4(r.amount4)) + QString::fromUtf8(" €") + "\t" +
               r.due.toString("dd/MM/yyyy");
  return out;
}

// The QVariant's type carries the message: a price or quantity arriving as a string has too many
// digits for a double. Both are looked at, so one answer can name the two.
QString CifreRigaRifiutate(const QString& prezzoLabel, const QVariant& prezzo, const QString& qtaLabel,
                           const QVariant& qta, const Iva& iva, const plat::ColumnSpec& spec) {
  QString out;
  // A figure read as text holds more digits than a double reckons with.
  for (const auto& [label, v] : {std::pair{prezzoLabel, prezzo}, std::pair{qtaLabel, qta}})
    if (v.typeId() == QMetaType::QString)
      out += "- " + label + ": troppe cifre per calcolare l'importo della riga (è stato scritto " +
             v.toString().replace('.', ',') + ")\r\n";
  // After a digit complaint the amounts are not checked, since they were reckoned from figures
  // already cut short.
  if (!out.isEmpty() || !spec.isWholeOrDecimal()) return out;
  // Turns the column's largest stored integer into a value: 999999 units at scale 2 make 9999.99.
  const double limite = double(spec.maxUnits) / std::pow(10.0, spec.scale);
  // Compares absolute values, so negative amounts are limited too, and stops at the first figure
  // past the limit, as one message per line is enough.
  for (const double x : {iva.imponibile, iva.imposta, iva.totale})
    if (std::abs(x) > limite)
      return "- " + prezzoLabel + ", " + qtaLabel + ": l'importo della riga sarebbe " + ftos(x) +
             "; ammessi " + spec.limitText() + "\r\n";
  return out;
}

}  // namespace docgest
