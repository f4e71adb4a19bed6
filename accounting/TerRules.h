#pragma once
// Rules of the work-for-other-farms tab on plain values: the priced summary
// of hours, treatment products and app withdrawals, the statements that list
// exactly the rows it counts, the invoice lines made from its rows, the
// messages and the grid's colours.
#include <QColor>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace conta {

enum class TerStato { NonFatturati, Fatturati, Tutti };
struct TerFilter {
  int aziendaChe = 0, aziendaDove = 0;  // 0: any
  QDate da, a;                          // both days included
  bool prezzoOperatore = true;          // "OPERATORI"; else the work type's price
  bool prodotti = true, articoli = true;
  bool dettagliata = true;
  TerStato stato = TerStato::NonFatturati;
  double sconto = 0;                    // per cent
};
// The summary: 21 columns per row, amounts rounded to cents (discount,
// taxable, tax and total of each row from its rounded amount).
QString ConteggioSQL(const TerFilter& f, QVariantMap& params);
// The identifiers of the rows each source contributes to that summary.
QString OreIdsSQL(const TerFilter& f, QVariantMap& params);
QString TrattamentiIdsSQL(const TerFilter& f, QVariantMap& params);
QString EventiIdsSQL(const TerFilter& f, QVariantMap& params);

// "7:05" for 25500 seconds.
QString OreMinuti(qint64 secondi);
// "GEN 2024".
QString AnnoMese(int anno, int mese);

// One summary row as the invoice reads it.
struct RigaConteggio {
  QString nomeLuogo, descrizione, manMec, annoMese;
  int idArticolo = 0;
  double qtaArticolo = 0;
  double aliva = 0, imponibile = 0, imposta = 0, impEIva = 0;
};
struct LineaFattura {
  int articolo = 0;
  double quantita = 1, prezzo = 0, importo = 0, aliquota = 0, imposta = 0, totale = 0;
  QString descrizione;  // at most 64 characters
  QString azione;       // "- SCARICO" for article lines, else empty
};
LineaFattura LineaDaRiga(const RigaConteggio& r, bool dettagliata);

// What an invoice lacks, each item followed by "\r\n"; empty when complete.
QString FatturaTerMancante(bool pagamento, bool aziendaChe, bool aziendaDove, bool cliente, bool righe);
QString DomandaFatturaTer(const QString& aziendaChe, const QString& cliente, const QDate& da, const QDate& a,
                          const QDate& dataFattura);
QString NotaTer(const QDate& da, const QDate& a);

// Text colour of a summary cell by its column title; invalid: white.
QColor ColoreConteggio(const QString& titolo, const QString& testo, const QString& coloreAzienda);

}  // namespace conta
