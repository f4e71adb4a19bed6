#pragma once
// The sprayer dosage sheets of a planned treatment: what goes into a full
// tank, the loads for a surface, the product per place. Each can be shown and
// stored as a PDF where the app fetches it, its name then recorded in every
// planned row of the group. Callable from any window (plain values only).
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace plat {
class DbQuery;
class Report;
}

// The sheets' preview; tests replace it. Default: the report's preview.
void SetDosaggiAnteprima(std::function<void(plat::Report&)> anteprima);

// modo "HA_ATR" (full tank) or any other text (loads for supMQ m²); idTP a
// planned row of the group; daChi "TP" (the treatment editor) takes every
// owned sprayer and shows no preview, any other origin the sprayers given.
// idsPoderi: the estates whose distance from the centre counts as transfer.
// False when nothing was made (the reason already shown).
bool stampaDosaggiFITO(const QString& modo, int idTP, const QList<int>& idsPoderi, const QString& nomiAzi,
                       const QString& nomiPoderi, double supMQ, bool fgCaricaSuSTO, const QList<int>& attrezzature,
                       const QString& daChi);

// Product at the maximum and the planned dose for each planted place.
bool stampaQtaLuogo(const QString& raggruppamento, const QString& titolo, const QDate& dataTP, int idRaggruppa,
                    bool caricaFTP, bool stampa);

// The rows of the product-per-place sheet (:RAGGR, :TITOLO).
QString ProdLuogoSQL();
// The same, opened.
void ApriProdLuogo(plat::DbQuery& q, const QString& raggruppamento, const QString& titolo);

// The editor's "CLOUD" box after saving a planned treatment: both sprayer
// sheets of the group of (data, modello) uploaded, again for the old group
// when the date or the model changed, then the place sheet.
void caricaDosaggiTP(const QDate& data, int modello, double supMQ, const QDate& dataOrig = {}, int modelloOrig = 0);
