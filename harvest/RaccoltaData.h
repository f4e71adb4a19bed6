#pragma once
// The statements of the harvest windows' lists and the values they read: the
// lists' statements take ACCOUNT (and P0 where named) and give ID and caption.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace harvest {

// The account's companies by short name.
QString AziendeSQL();
// The crop types and varieties the disciplinari name, by name.
QString ColtureDisciplinariSQL();
QString VarietaDisciplinariSQL();
// The disciplinari by name; with ofYear those of the year P0.
QString DisciplinariSQL(bool ofYear);
// The disciplinari and recipients the deliveries name.
QString DisciplinariRaccoltaSQL();
QString DestinatariRaccoltaSQL();
// The places with plots of more than ten square metres of vines: of the
// company P0 by name, or all by short name.
QString LuoghiVitatiSQL(bool ofCompany);
// The delivery document numbers of a year, of one recipient when above 0.
QStringList NumeriDocRaccolta(int anno, int destinatario);

// The harvest editor's lists: customers and suppliers by short name or by
// name, crop types by name, varieties of the crop type P0, disciplinari of
// the variety P0.
QString AnaclifoBreviSQL();
QString DestinatariSQL();
QString TipiColturaSQL();
QString VarietaDiColturaSQL();
QString DisciplinariDiVarietaSQL();
// The delivery rows of a disciplinare year (ANNO), of one document (RAG) when
// byDocument, with recipient, disciplinare, variety and place names.
QString RigheRaccoltaSQL(bool byDocument);

// ID and name of the crop types, and of the varieties of a crop type, by name.
using IdNames = QList<std::pair<int, QString>>;
IdNames TipiColtura();
IdNames VarietaColtura(int tipoColtura);
// The names of a crop type and a variety; empty where the key is null or unknown.
std::pair<QString, QString> NomiColturaVarieta(const QVariant& tipoColtura, const QVariant& varieta);

}  // namespace harvest
