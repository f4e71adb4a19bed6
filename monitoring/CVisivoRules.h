#pragma once
// The camera evaluation window's rules as functions of plain values: the
// picture period and hours of a chosen day, the day scroll, which picture
// name to ask for, when a fetched picture may be shown, the texts of a
// missing picture, the parts of a picture name the time-lapse matches, and
// the name given to a view.
#include <QDate>
#include <QString>
#include <QStringList>

// Days of the month before today's.
int DaysOfPreviousMonth(const QDate& today);

// What choosing a day sets.
struct DayChoice {
  bool future = false;      // refused: the message is shown and the window goes back to today
  QDate date;               // the day shown (moved forward to a Friday for "ANNO")
  QString periodo;          // "LIVE", "GIORNO", "MESE", "ANNO"
  QStringList hours;        // the hour list
  QString hour;             // its selection
  bool hourEnabled = false;
  bool scrollVisible = false;
  int scrollMax = 2;        // the day scroll runs 1..scrollMax, starting at 1
};
DayChoice ChooseDay(const QDate& chosen, const QDate& today);
extern const char* const kFutureDayMessage;

// The day scroll moved from position prev to pos.
struct DayScroll {
  QDate date, start, monthLimit;
  int daysPrevMonth = 30;
  QString periodo;
  int pos = 1, prev = 1, max = 2;
};
// The state after the move (date, period, position and previous position);
// reload tells whether the pictures and the weather are to be read again.
DayScroll ScrollDay(DayScroll s, int newPos, const QDate& today, bool* reload = nullptr);

// The period the picture name is built for: a live view asked for at an hour
// other than "00" is the day-of-week picture of that hour.
QString PictureMode(const QString& periodo, const QString& hour);
// A fetched picture is shown only when it is of the period's day: a live
// picture of today, a day picture of the chosen day.
bool PictureUsable(const QString& periodo, const QDate& fileDay, const QDate& today, const QDate& chosen);
// "IMG NON DISPONIBILE NORD ORE 08  13/05/2024" (one view) and
// "NORD - IMG NON DISP." (six views).
QString NoImgSingleText(const QString& view, const QString& hour, const QDate& chosen);
QString NoImgGridText(const QString& view);
// The six default view names.
QString DefaultViewName(int view);

// A picture name "account.device.year.month.day.week.dow.hour.position.0000.jpeg"
// split into the camera prefix "account.device." and the view tail
// "position.0000.jpeg"; both empty for a name of another shape.
struct PictureKeyParts {
  QString prefix, tail;
};
PictureKeyParts TimeLapseKeyParts(const QString& name);
// True when a storage key is a picture of that camera and view.
bool KeyOfCameraView(const QString& key, const PictureKeyParts& parts);

// The name stored for a view: trimmed, upper case. One its column cannot
// hold is refused when stored, never cut.
QString ViewNameText(const QString& text);
// The HARDWARE column of view 1..6; empty otherwise.
QString ViewColumn(int view);

// The time-lapse step label for the step scroll's position ("Cambio ogni 3 sec.").
QString StepLabel(int position);

// "12-VIGNA" → 12; 0 when the label has no number.
int IdOfLabel(const QString& label);
