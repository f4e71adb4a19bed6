#pragma once
// Rules of the planned-treatments list and of the product-needs simulator, on
// plain values.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "QdcFilter.h"

// The model item that stands for every model.
extern const char* const kTuttiTrProgr;

// ---- filter bar of the planned treatments (both tabs read one data set)
struct TpSelezione {
  QString modello;          // model item "0012-NAME"; empty or "TUTTI TR PROGR." for all
  QString mese;             // MESE as stored
  int prodottoKey = -1;     // key of the product list: ID (FI) or ID + 10000 (FE)
  QString prodottoText;     // "NAME (FI)" / "NAME (FE)"
  QString avversita;
  QString principioAttivo;
  QString coltura;          // crop item "0003-VITE"
  QString anno;             // "2021"
};

// Client-side filter of the planned list: "TRUE " followed by " AND ..."
// conditions, texts quoted so that apostrophes and percent signs match
// literally.
QString TpFilter(const TpSelezione& s);
// Whether the selection holds any condition.
bool TpHasFilter(const TpSelezione& s);
// The same selection as a bound condition on TRATTAMENTI_PROG (no alias).
SqlCondition TpWhere(const TpSelezione& s);

// ---- deletion of a planned row
QString TpDomandaCancella(const QString& prodotto, const QString& azienda, const QString& data);
extern const char* const kTpAnnullaEventi;
// The note of an event whose planned row is deleted: the old note with the
// trace "  ANN. dd.mm.yyyy TP id FITO product AZ. company" appended, within
// maxLen characters (the old note gives way first).
QString TpNotaAnnullata(const QString& nota, const QDate& oggi, int id, const QString& prodotto,
                        const QString& azienda, int maxLen);

// ---- a model's surface applied to its planned rows
QString TpDomandaAggiorna(const QString& modello, const QString& data);
QString TpAggiornati(const QString& modello);
// A label's whole number of square metres ("25.000" or "25,000" is 25000); 0
// when nothing parses.
double SuperficieDaEtichetta(const QString& text);

// ---- simulator
// Selection title: "GIORNO dd.mm.yyyy", "MESE DI m" or "ANNO yyyy".
enum class SimPeriodo { Giorno, Mese, Anno };
QString SimTitolo(SimPeriodo p, const QDate& d);
// "TUTTI-j-n" when every one is chosen, "PARZIALE-j-n" otherwise.
QString SimCopertura(int scelti, int totale);
// "TUTTI" unless the coverage is partial with something chosen: then the names
// as comma text, double quotes turned into blanks.
QString SimNomiScelti(const QString& copertura, int scelti, const QStringList& nomi);
// The missing choices, one "- ...\r\n" line each; empty when complete.
QString SimMancanti(bool azienda, bool appezzamenti, bool terzistaMancante);
extern const char* const kSimMancantiTitolo;
// NOME_AZIENDA from a farm item "0012-NAME": the text between the code and the
// next dash, in upper case.
QString SimNomeAzienda(const QString& item);
// Quantity to order: need minus stock, never below 0.
double SimDaOrdinare(double fabbisogno, double giacenza);
double Round2(double v);

// Contractor mode for one product over the whole selection.
struct SimTerzista {
  double fabbisogno = 0;  // QTA_HA x hectares
  double daOrdinare = 0;  // max(0, need - stock)
  double costo = 0;       // unit cost x quantity to order, 2 decimals
};
SimTerzista SimCalcoloTerzista(double qtaHa, double ettari, double giacenza, double costoUm);

// ---- needs-versus-stock chart
struct SimProdotto {
  QString nome;
  double fabbisogno = 0;
  double giacenza = 0;
};
struct SimBarra {
  int id = 0;
  int livello = 0;
  QString nome;
  double valore = 0;
};
// Three bars per product k (1-based): need "(N)", stock "(M)" and their
// difference "(D)" at levels 5k-2, 5k-1, 5k; ids 1, 2, 3 ... in order.
QList<SimBarra> SimBarre(const QList<SimProdotto>& prodotti);
// False when some product's stock is below its need.
bool SimBarreOk(const QList<SimBarra>& barre);

// ---- simulator rows
// Ids as comma text, in order.
QString SimListaIds(const QList<int>& ids);
// The whole numbers of a comma list, blanks and anything else skipped.
QList<int> SimIdsDaTesto(const QString& text);

// The product of a planned row: a plant-protection product when FITOFARMACO
// is set, a fertiliser otherwise (its adversity then reads "FERTILIZZANTE").
struct SimProdottoRiga {
  QString kind;  // "FITO" or "FERTI"
  int id = 0;
  QString nome, um, avversita;
  double costo = 0, qtaHa = 0;
  QVariant doseMax;
};
SimProdottoRiga SimProdottoDellaRiga(const QVariantMap& riga);

// What one ticked farm contributes, the same for every planned row.
struct SimFattoria {
  int id = 0;
  QString nome;
  double ettari = 0, filari = 0;
  QList<int> poderi, appezzamenti, luoghi;
  QStringList nomiPoderi, nomiAppezza;
  int nPoderi = 0, nAppezza = 0;
};

// The choices a simulation is run with, the same for all its rows.
struct SimScelte {
  QString titolo;
  QVariant coltura;
  QString modo;          // "AZIENDA", "TERZISTA" or "TUTTI MAG"
  bool terzista = false;  // products supplied by a contractor
  int magazzino = 0;
  QString magNome;
};

// One FITO_APPO row: the product of planned row `riga` for farm f, with the
// stock against it and, in contractor mode, the totals over the selection.
QVariantMap SimRigaFitoAppo(const SimScelte& s, const QVariantMap& riga, const SimProdottoRiga& p,
                            const SimFattoria& f, double giacenza, const SimTerzista& t, double costoTotale);
// The chart's axis labels: each bar's name, with its level added when an
// earlier bar already has that name (the axis takes each label once).
QStringList SimEtichette(const QList<SimBarra>& barre);
