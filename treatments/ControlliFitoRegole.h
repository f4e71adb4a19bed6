#pragma once
// The numbered rule checks of a plant-protection product (100 to 112) as
// functions of plain values. Each check returns one text: report lines joined
// by "\r\n", ";" and a verdict part; some add "@" parts. A result fails when
// it holds "False" or "NON OK". ControlliFito.h reads the records for them.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "FaseFenologica.h"

// ---------------------------------------------------------------- values

// One recorded treatment row, as the counting checks read it.
struct RigaTrattamento {
  int fitofarmaco = 0;  // 0 for a fertiliser row
  QDate data;
  QString poderiIds;  // "0012,0112", as stored
  QString principioAttivo;
};

struct Podere {
  int id = 0;
  QString nome;
};

// The per-crop rule row of a product.
struct RegolaFito {
  int nMaxInterventiAnno = 0;
  int maxConsecutivi = 0;
  QString finoAFase;
  QString dopoFase;
  QString faseDivieto;
};

struct Comune {
  QString codice;
  QString localita;
  QString provincia;
  QStringList sigle;  // hazard codes the municipality lists
};

struct PodereAcqua {
  QString nome;
  int metri = 0;
};

// Ingredient text, producer and trade name of one product.
struct ProdottoPA {
  QString principioAttivo;
  QString produttore;
  QString descrizione;
};

struct RameSomme {
  double anno = 0;
  double setteAnni = 0;
  double totale = 0;
};

// 1 for the treatment about to be recorded, 0 when the register ("QDC")
// examines a recorded one.
int QuestoTrattamento(const QString& ChiChiede);

// "0012,0112" in the order written, repeats kept.
QList<int> PoderiInOrdine(const QString& poderiIDS);
bool RigaSuPodere(const RigaTrattamento& r, int podere);
// The rows that name the estate.
QList<RigaTrattamento> RigheDelPodere(const QList<RigaTrattamento>& righe, int podere);

// Ingredient names of a text: split at "|", double quotes dropped, at most ten.
QStringList NomiPrincipiAttivi(const QString& principioAttivo);

// ---------------------------------------------------------------- rules

// 100: stock against the requirement (equal passes).
QString EsitoMagazzino(const QString& um, double richiesti, double disponibili);
// 101, 102.
QString EsitoBio(bool aziendaBIO, const QString& bioConsentito);
QString EsitoSqnpi(bool aziendaSQNPI, const QString& sqnpiConsentito);
// 103: rows of the estate's year per estate, in the order of poderi.
QString EsitoSqnpiQuanteVolte(const QString& principioAttivo, const QList<Podere>& poderi,
                              const QList<RigaTrattamento>& righeAnno, const QDate& dataTR,
                              const QDate& fineFioritura, const QString& ChiChiede);
// The estate's rows of the year whose ingredients contain the whole text,
// plus the treatment itself unless "QDC".
int InterventiStessoPA(const QList<RigaTrattamento>& righeAnno, int podere, const QString& principioAttivo,
                       const QString& ChiChiede);
// 104: rows of the year, crop and company; prodotti are the rule's products.
QString EsitoMaxInterventi(int nMax, const QList<Podere>& poderi, const QList<RigaTrattamento>& righeAnno,
                           const QSet<int>& prodotti, const QString& ChiChiede);
// 105.
int InterventiConsecutivi(const QList<RigaTrattamento>& righeAnno, int podere, const QSet<int>& prodotti);
QString EsitoMaxConsecutivi(int maxConsecutivi, const QList<Podere>& poderi, const QList<RigaTrattamento>& righeAnno,
                            const QSet<int>& prodotti, const QString& ChiChiede);
// 106: fasi are the crop type's phases (missing phases fall on 01/01/1899).
QString EsitoFaseFenologica(const RegolaFito* regola, const QList<FaseRow>& fasi, const QDate& dataTR);
// 107.
QString EsitoLimitiComune(const QString& indicazioniH, const QList<Comune>& comuni);
// 108.
QString EsitoCorpiIdrici(int metriFito, const QList<PodereAcqua>& poderi);
// 109: grams of copper and square metres.
QString EsitoAccumuloRame(const RameSomme& grammi, double metriQuadri, double limiteKgHa);
// 110: principiAttivi are the texts of the estate's day, per estate.
QString EsitoNumeroPA(bool aziendaSQNPI, const QString& bioConsentito, const QList<Podere>& poderi,
                      const QList<QStringList>& principiAttiviGiorno, const QString& principioAttivo,
                      const QString& ChiChiede);
// 111.
QString EsitoProduttoriPA(bool aziendaSQNPI, const QList<Podere>& poderi,
                          const QList<QList<ProdottoPA>>& prodottiGiorno, const ProdottoPA& prodotto,
                          const QString& ChiChiede);
// 112: a null date stands for 31/12/2100.
QString EsitoScadenzaRitiro(const QDate& scadenza, const QDate& revoca, const QDate& smaltimento, const QDate& data);
