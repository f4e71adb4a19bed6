#pragma once
// Rules of the treatments reported by the app and of their import into the
// register, on plain values.
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QList>
#include <QPair>
#include <QString>

// ---- list
// "NAME d/m" of a planned row (no leading zeros).
QString AppTipoTrattamento(const QString& nomeModello, const QDate& data);
// First and last day of a month of a year.
QPair<QDate, QDate> AppMeseRange(int mese, int anno);
// Highlight key of a treatments line: type + "|" + internal number, "0" when none.
QString AppChiaveEvidenzia(const QString& tipo, const QString& numero);

extern const char* const kAppGiaConcluso;
extern const char* const kAppGiaInCorso;
extern const char* const kAppNonImportatoSenzaNumero;
QString AppDomandaStato(const QString& stato, const QString& tipo, const QString& prodotti);
QString AppDomandaMarca(const QString& modo, const QString& tipo, const QString& data);

// ---- reconciliation of one product
struct AppDosaggio {
  double qtaHa = 0;
  int perc = 0;
  QString verdetto;     // " CARENTE ", " NEI PARAMETRI ", " ECCEDENTE ", " NON VALUTABILE "
  QString scarichi;     // "SI SCARICHI " / "NO SCARICHI "
  QString note;         // scarichi + "  - QTA " + verdetto
  QString titolo;       // "QTA " + verdetto, at most 30 characters
};
// Area in square metres, quantity withdrawn, maximum dose per hectare. A
// quantity against no maximum dose cannot be judged.
AppDosaggio AppDosa(double areaMq, double quantita, double doseHaMax);
QString AppVerdetto(int perc);

// ---- register row of one estate and one product
struct AppRigaRegistro {
  double qtaTot = 0, costoTotale = 0, prezzoTotale = 0, lunghezzaFilari = 0, grRame = 0;
};
AppRigaRegistro AppRiga(double areaMq, double qtaHa, double costo, double percRicarico, double grammiRame100g);
// The model of a planned group key "TP;yyyy-mm-dd;model"; 0 when missing.
int AppModelloDaChiave(const QString& chiave);

// ---- starting the import
extern const char* const kAppInCorso;
extern const char* const kAppGiaImportato;
extern const char* const kAppNessunRecord;
extern const char* const kAppSuperficieZero;
extern const char* const kAppNessunaAzienda;
extern const char* const kAppImportOk;
extern const char* const kAppImportKo;
extern const char* const kAppModificheNegate;
extern const char* const kAppTrattamentoImportato;
// A group already in the register: late check-ins add only estates it lacks.
extern const char* const kAppNienteDaAggiungere;
extern const char* const kAppImportConcorrente;
extern const char* const kAppImportInterrotto;

// ---- unloading company
QString AppPromptAziende(const QList<QPair<int, QString>>& aziende);
// The listed company the entry names exactly; 0 when none.
int AppAziendaScelta(const QString& voce, const QList<QPair<int, QString>>& aziende);
QString AppAziendaNonCoinvolta(const QString& voce);

// ---- withdrawals of the import window
struct AppQuantita {
  bool vuota = false;
  bool valida = false;
  double valore = 0;
};
// "1.5" and "1,5" both read 1,5.
AppQuantita AppLeggiQuantita(const QString& testo);
QString AppQuantitaNonValida(const QString& testo);
// Adding: the refusal when the total already reaches the maximum, else empty
// and proposta = maximum - total.
QString AppControlloInserimento(const QString& fitoFerti, const QString& nome, const QString& um, double qtaMaxHa,
                                double superficie, double totale, double& proposta);
// Changing a withdrawal of quantity q: the refusal, else empty and proposta.
QString AppControlloModifica(const QString& fitoFerti, const QString& nome, const QString& um, double qtaMaxHa,
                             double superficie, double totale, double q, double& proposta);
QString AppPromptModifica(const QString& fitoFerti, const QString& nome, const QString& superficie);
QString AppMancanti(bool utente, bool quantita);
QString AppDomandaInserisci(const QString& titolo, const QString& prodotto, const QString& quantita);
QString AppDomandaAnnulla(const QString& data, const QString& prodotto, const QString& quantita);

// "dd.mm.yyyy" of a group key "TP;yyyy-mm-dd;model"; empty for a key without "-".
QString AppDataDaChiave(const QString& chiave);

// ---- app events that cannot be true
struct AppEventoLetto {
  int id = 0, tipo = 0;
  QDateTime quando;
  QVariant luogo;  // null: no place given
  bool luogoNoto = true;
  QVariant quantita;
};
// Largest quantity one withdrawal can report.
inline constexpr double kAppQuantitaMax = 1e6;
// Why an event of a treatment cannot be true (a day up to 1900-01-01 or
// after today, a place the account does not have, a quantity beyond
// kAppQuantitaMax); empty when plausible.
QString AppEventoNonPlausibile(const AppEventoLetto& e, const QDate& oggi);
// The refusal naming each event; empty for none.
QString AppEventiDaCorreggere(const QStringList& righe);
