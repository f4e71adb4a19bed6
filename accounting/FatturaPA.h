#pragma once
// The FatturaPA 1.2 file of a sales invoice or credit note, written from plain
// values: the issuing farm, the customer, the lines, the VAT summaries and
// the instalments of one management document.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace fe {

struct Cedente {
  QString partitaIva, codiceFiscale, nome, regimeFiscale;
  QString indirizzo, cap, comune, provincia;
  QString reaProvincia, reaNumero, capitaleSociale, unipersonale;
};

struct Cessionario {
  QString partitaIva, codiceFiscale, denominazione;
  QString indirizzo, cap, comune, provincia;
  QString codiceSdi, pec, banca, iban;
};

struct Linea {
  QString codiceArticolo{}, descrizione{}, um{};
  double quantita = 0, prezzo = 0, importo = 0, aliquota = 0;
};

struct Rata {
  QDate scadenza;
  double importo = 0;
};

struct Documento {
  QString tipoDoc, numeroDocInterno;
  QDate data;
  int numero = 0;
  double totale = 0;
  Cedente cedente;
  Cessionario cessionario;
  QList<Linea> linee;
  int nRate = 0;
  QString descrizionePagamento;
  QList<Rata> rate;
};

// The VAT summary of the lines: one per rate, ascending, the taxable amount
// the sum of the lines' amounts to the cent and the tax computed on it.
struct Riepilogo {
  double aliquota = 0, imponibile = 0, imposta = 0;
};
QList<Riepilogo> Riepiloghi(const QList<Linea>& linee);

// "IT" + VAT number + "_" + the type's letter for the year's last digit
// ("0" for other types) + the number with at least four digits + ".xml".
QString getNomeFileSDI(const QString& tipoDoc, const QString& annoDoc, const QString& pivaAzi, int nDoc);
// "MP02" for "AB", "MP05" for "BB", "MP12" for "RB", else "MP05".
QString ModalitaPagamento(const QString& descrizionePagamento);
// Apostrophes, commas and full stops become blanks.
QString DescrizioneLinea(const QString& text);
// The recipient code: "0000000" when the customer has none.
QString CodiceDestinatario(const QString& codiceSdi);
// A public office has a six-character code and takes its own format, "FPA12";
// everyone else "FPR12".
QString FormatoTrasmissione(const QString& codiceDestinatario);
// The nature code of exempt amounts, on the lines and their summary alike.
inline constexpr const char* kNaturaEsente = "N4";

// The values the format requires that the document lacks, as "- ..." lines;
// empty when the file can be written.
QString ValoriMancanti(const Documento& d);

// The file's bytes: UTF-8, indented, with the stylesheet instruction.
QByteArray FatturaElettronicaXml(const Documento& d);

}  // namespace fe
