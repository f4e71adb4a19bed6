#pragma once
// What the camera evaluation window reads and writes: the work of the last
// 60 days at a place, the view names of a camera, the stored pictures of one
// camera view for the time-lapse, and the day's weather values of a station.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct CVisivoWork {
  QDate data;
  QString lavorazione;
  QString chi;  // "OPE" hours, "TER" contractor work, "TRA" treatments
};
// Hours and planned work (treatments' type excluded) and treatments of the
// company at the place over the 60 days up to today; newest first, then by name.
// A place matches only a whole element of the record's place list. In
// demonstration mode the demonstration account's records.
QList<CVisivoWork> WorkList60(int azienda, int luogo, const QDate& today);

// The six view names of a camera (TLC_NOME_VISTA1..6, the default name where
// null); the defaults for an unknown device.
QStringList ViewNames(int device);
// Stores the name of a view (upper case, at most 24 characters) on the
// current account's device; committed. The stored text; empty when no row
// was changed.
QString RenameView(int device, int view, const QString& text);

// The stored pictures of the camera and view of pictureName dated on or after
// from (by UPDATED_AT, else CREATED_AT), oldest first.
struct StoredPicture {
  QString key;
  QDateTime when;
};
QList<StoredPicture> TimeLapsePictures(const QString& pictureName, const QDate& from);

// The day's values of a station for temperature, humidity, wind and rain:
// each "value;hint" text, empty when the station has no summary that day.
QStringList DayWeather(int station, const QDate& day);
