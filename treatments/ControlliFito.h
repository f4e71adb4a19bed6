#pragma once
// The numbered rule checks of a plant-protection product (100 to 112) on the
// database: the functions named as the callers know them read the records
// once and call the rules of ControlliFitoRegole.h.
#include <QDateTime>
#include <QString>

#include "ControlliFitoRegole.h"

// TableFrom is "TRATTAMENTI" or "TRATTAMENTI_PROG"; idAzienda 0 or less
// matches recorded rows by AzNome. idFito is the product for 101, 102, 103,
// 107, 108, 110, 111 and 112, the per-crop rule row for 104, 105 and 106.
QString FitoAziBIO(int idFito, bool aziendaBIO);
QString FitoAziSQNPI(int idFito, bool aziendaSQNPI);
QString FitoAziSQNPIQuanteVOLTE(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                                bool aziendaSQNPI, const QString& ChiChiede);
// InterventiStessoPA on the estate's recorded rows of the year.
int getNumeroInterventiEffettuatiAnno(const QString& principioAttivo, int podere, int idAzienda, int tipoColturaID,
                                      const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                                      const QString& ChiChiede);
QString FitoAziN_MAX_INTERVENTI(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                                const QString& ChiChiede);
QString FitoAziN_MAX_INTERVENTI_CONSECUTIVI(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                            const QString& TableFrom, const QString& AzNome,
                                            const QDateTime& dataTR, const QString& ChiChiede);
QString FitoAziFASE_FENOLOGICA(int idFito, int idAzienda, int tipoColturaID, const QDateTime& dataTR);
QString FitoAziLimitiCOMUNE(int idFito, int idAzienda, const QString& appezzaIDS);
QString FitoAziLimitiCORPI_IDRICI(int idFito, int idAzienda, const QString& poderiIDS);
QString qtaAccumuloRAME(int idAzienda, const QString& poderiIDS, const QString& TableFrom, const QString& AzNome,
                        const QString& tipoColtura, const QDateTime& dataTR);
QString FitoAziSQNPINumeroPA(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                             const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                             bool aziendaSQNPI, const QString& ChiChiede);
QString FitoAziSQNPIProduttoriPA(int idFito, int idAzienda, int tipoColturaID, const QString& poderiIDS,
                                 const QString& TableFrom, const QString& AzNome, const QDateTime& dataTR,
                                 bool aziendaSQNPI, const QString& ChiChiede);
QString ScadenzaRitiroFito(const QString& idFito, const QDateTime& dt);

// The copper limit in kg per hectare ("28" when unset).
QString OpzioneKgRame7Anni();
