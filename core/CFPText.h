#pragma once
// Texts, numbers, dates and fiscal identifiers shared by every module.
// Display texts are always Italian (decimal comma, thousands point), whatever
// the machine's locale; SQL texts never depend on the locale.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// Field number col (from 1) of riga split at deli; a surrounding pair of
// double quotes is removed. Empty past the last field or for col < 1.
// Amounts rounded as a person reads them (decimal, not binary, halves).
double RoundHalfAwayFromZero(double value, int decimals);
double RoundHalfEven(double value, int decimals);

QString CsvCol(const QString& riga, const QString& deli, int col);

// "dd.mm.yyyy", the form of SQL date literals.
QString dtos(const QDate& value);
QString dtos(const QDateTime& value);

// Italian number text ("1.234,50€") to a number; 0 when it is not one.
double stof(const QString& value);
// The same figure as a bound value: a double while it keeps every digit (15),
// the exact text ("99999999999999.9999") beyond, as a scaled column holds 18.
QVariant stofExact(const QString& value);

// Display: 2 decimals, "1.234.567,89"; null gives "0".
QString ftos(const QVariant& value);
// Display with QuantiDec decimals; null gives "0".
QString ftosNdec(const QVariant& value, int QuantiDec);
// SQL literal: fixed notation, 2 decimals, "." as decimal point; null gives "0".
QString ftosSQL(const QVariant& value);
// Rounded to nDecimal first, then written as ftosSQL does.
QString ftosSQL_nDecimal(const QVariant& value, int nDecimal);

// "VAT;total" written by ftos.
QString getImpostaImponieImposta(double imponibile, double percIva);

// "hh:mm" to hours; a missing or non-numeric part counts as 0.
float TimeToSingle(const QString& OreMinString);
// Hours to "hh:mm", rounded to the nearest minute.
QString SingleToTimeString(float S);

// Italian month name in capitals; empty outside 1..12.
QString getMeseNome(int meseNumero);

// "lat, lng" pasted from a map to "lat;lng" with decimal commas; "45;11"
// when the text holds no point.
QString getLAT_LNG_FromString(const QString& value);

// Random light colour, red in the low byte, green next, blue in the third.
int getcolor();

// text padded with "." up to nChar characters, on the right (Dx) or on the
// left (Sx); unchanged when already that long.
QString FormatDx(const QString& text, int nChar);
QString FormatSx(const QString& text, int nChar);

// Key filters of edits: the key back, or QChar(0) to refuse it.
QChar VerificaCaratteri(QChar Key);
QChar CheckFloatFormat(QChar Key);

// A stored value an editor's list or range refuses, as one line "- label: ..."
// followed by "\r\n"; empty when it is allowed. Empty and null values pass:
// whether one is required is the required-values check's matter.
QString FuoriElenco(const QString& label, const QString& value, const QStringList& ammessi);
QString FuoriIntervallo(const QString& label, const QVariant& value, double min, double max);

// Italian fiscal identifiers.
bool CheckCF(const QString& cf);
// Accepts the substitution letters L M N P Q R S T U V in place of digits.
bool VerifyCodiceFiscale(const QString& cf);
// The code with substitution letters at the digit positions turned back into
// digits: what birth date and sex are read from.
QString CodiceFiscaleDigits(const QString& cf);
QChar CalcChecksum(const QString& cf);
bool CheckPIVA(const QString& PartitaIVA);

// "major.minor.release.build", or "n/a" when the file carries no version.
QString FileVersion(const QString& path);
// This computer's host name and first IPv4 address; false with WSAErr set
// when they cannot be read.
bool GetIPFromHost(QString& HostName, QString& IPaddr, QString& WSAErr);
// This computer's name; empty when unknown.
QString GetComputerNetName();
// The file-name part of fileName when folder + fileName exists; else empty.
QString SearchFile(const QString& folder, const QString& fileName);
// Writes Riga and a CR LF, appending unless fgcrea or the file is missing.
// Throws std::runtime_error when the file cannot be opened or written.
void WriteFile(const QString& Filename, const QString& Riga, bool fgcrea);
// Size in bytes of the file matched by path (wildcards allowed); 0 when none.
qint64 GetLocalFileSize(const QString& path);
