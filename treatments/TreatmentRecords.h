#pragma once
// Rules of the treatment rows that every writer and list shares.
#include <QDate>
#include <QString>
#include <optional>

// "TP;2021-06-04;0901" for a planned treatment, "TR;..." for a done one.
QString creaCodRaggruppamento(bool planned, const QDate& data, int modelloId);

// Name under which the mobile app lists a planned row:
// "04/06  VIG  RAMEOK 20 WG EX".
QString NomeTrattamentoApp(const QDate& data, const QString& nomeModello, const QString& descrizioneProdotto);

// "GEN" ... "DIC".
QString NomeMeseBreve(int month);

// The full dose per hectare recovered from the quantity and the percentage
// applied; none when the percentage is missing or zero.
std::optional<double> DoseHaMx(std::optional<double> qtaHa, std::optional<double> percErogata);
