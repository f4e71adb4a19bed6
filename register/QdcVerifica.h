#pragma once
// Checks of the register's filtered rows after the fact: the product limits
// ("LIMITAZIONI", rule checks 101 to 112) and the stock on hand per day
// ("MAGAZZINO"). Results are two lists: anomaly keys "dd/mm/yyyy|" + the
// first 10 characters of the product, and info lines of ";" fields
// (day "dd.mm.yyyy", product, unit, used, on hand, kind, identifier, "TUTTI"
// or "QTA", check text).
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "QdcFilter.h"

// ---------------------------------------------------------------- rules

QString QdcChiaveAnomalia(const QDate& giorno, const QString& nomeProdotto);

// One register row as the limits check reads it.
struct QdcRigaLimiti {
  int fitofarmaco = 0;
  QString nomeProdotto, um;
  int tipoColtura = 0;
  int azienda = 0;
  QString aziendaNome;
  QString poderiIds, appezzamentiIds;
  QDate dataQdc;
};

// Records one check result when it fails ("False" or "NON OK"): the row's
// key and its info line, each once.
void QdcRegistraLimite(QStringList& chiavi, QStringList& info, const QdcRigaLimiti& r, const QString& titolo,
                       const QString& esito);
// The failing part of an answer with "@" parts (checks 103 and 106): the
// first ";" field of the second "@" field.
QString QdcParteNonOk(const QString& esito);
// The results check 107 records: one per municipality when the answer
// counts them after "@", else the whole answer.
QStringList QdcEsitiComune(const QString& esito);

// Truncated to one decimal, towards zero (-0.05 -> 0, -0.15 -> -0.1).
double QdcTronca1(double v);
// Records a negative stock of a day and product.
void QdcRegistraMagazzino(QStringList& chiavi, QStringList& info, const QDate& giorno, const QString& nomeProdotto,
                          const QString& um, double usata, double disponibile, const QString& tipo, int id);

// The pop-up of a day: its text (empty when the day has no anomaly) and
// whether the results are of a stock check.
struct QdcPopup {
  QString testo;
  bool magazzino = false;
};
QdcPopup QdcTestoPopup(const QStringList& info, const QDate& giorno);
// The kind of the results: a stock check when the first line says "QTA".
bool QdcRisultatiMagazzino(const QStringList& info);
// Whether a row of the views has an anomaly: a key of its day whose product
// part occurs in the row's product text (NOME_PRODOTTO or PRODOTTI).
bool QdcRigaAnomala(const QStringList& chiavi, const QDate& giorno, const QString& prodotti);

// The limits check refuses without crop or company: the message, or empty.
QString QdcMancantiLimiti(const QdcSelection& s);

// ---------------------------------------------------------------- database

using QdcAvanzamento = std::function<void(int riga, int righe)>;

// Runs the twelve checks of one register row.
void verificaTrattamenti(const QdcRigaLimiti& r, QStringList& chiavi, QStringList& info);
// The limits check over the account's rows of the selection (both lists are
// emptied first); returns the rows read.
int QdcVerificaLimiti(const QdcSelection& s, QStringList& chiavi, QStringList& info,
                      const QdcAvanzamento& avanzamento = {});
// The stock check per day and product of the selection; dataQdc chooses the
// date (DATA_QDC or DATA). Returns the days and products read; the lists are
// emptied only when there is one.
int QdcVerificaMagazzino(const QdcSelection& s, bool dataQdc, QStringList& chiavi, QStringList& info,
                         const QdcAvanzamento& avanzamento = {});
