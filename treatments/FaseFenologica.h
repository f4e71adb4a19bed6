#pragma once
// The phenological phase of a date and the days of a named phase, for a crop
// type; a crop type without stored phases follows the built-in vine calendar.
#include <QDate>
#include <QList>
#include <QString>

struct FaseRow {
  QString nome;
  QString daGgMese;  // "dd/mm"
  QString aGgMese;
};

// Rules on plain values: rows in their stored order.
// "FIORITURA;15/05/2024;31/05/2024", or "FASE NON DEFINITA".
QString FaseOfDate(const QList<FaseRow>& rows, const QDate& data);
QString FaseCalendarioVite(const QDate& data);
// "15/05/2024-15/06/2024"; "01/01/1899-01/01/1899" when the phase is missing.
QString DateOfFase(const QList<FaseRow>& rows, const QString& fase, const QString& anno);

// The crop type's phases of the current account, ordered by ORDINAMENTO then ID.
QList<FaseRow> ReadFasi(int tipoColtura);

QString GetFaseFenologica(int TipoColtura, const QDate& data);
QString GetDATEFaseFenologica(int TipoColtura, const QString& fase, const QString& anno);
