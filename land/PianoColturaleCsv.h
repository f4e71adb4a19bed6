#pragma once
// Reading the vineyard-register CSV: the text of the file, the kind of each
// line, the values of a data line (Italian numbers and dates) and the keys
// built from them.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace pc {

// UTF-8 (with or without byte-order mark); bytes that are not valid UTF-8
// are read as Windows-1252.
QString DecodeRegister(const QByteArray& bytes);
// The lines of the file without their line ends; a last empty line is dropped.
QStringList RegisterLines(const QByteArray& bytes);

enum class LineKind { Other, Company, Municipality, Data };
LineKind ClassifyLine(const QString& line);

// Company line: the 16 characters from position 8.
QString CompanyFiscalCode(const QString& line);

struct MunicipalityLine {
  QString istat;      // as read, blanks removed
  int codIstat = 0;
  QString name;       // from position 16 to the character before "("
  QString nazionale;  // the 5 characters after the first ":"
};
MunicipalityLine ParseMunicipalityLine(const QString& line);

// Italian numbers ("1.234,56", "12,5", "7"); empty is null; anything else fails.
std::optional<QVariant> ItalianNumber(const QString& text);
// "dd/mm/yyyy" or "dd.mm.yyyy"; empty is null; anything else fails.
std::optional<QVariant> ItalianDate(const QString& text);

struct PlanUnit {
  QString c1, c3, c4, c5, c6, c9, c12, c15, c19, c22, c23;
  QVariant progressivo, variazione, foglio, superficieCat, conduzione, ceppi, anno, dataImpianto, forma,
      irrigazione, specializzazione, destinazione, superficieVitata, varietaNazionale;
  QString sezione, particella, sub, sesto;
  QVariant distanzaViti, distanzaFilari;  // the two numbers of the layout "AxB"
};
// A data line's values; on a value that does not convert, error names the field.
std::optional<PlanUnit> ParseDataLine(const QString& line, QString* error);

// "Z.S.c1.c3.c4.c5", with ".c6" only when the sub-parcel is not blank.
QString UnitCode(int azienda, const QString& istat, const PlanUnit& u);
// Units of a company and municipality with the same variety, layout, year and irrigation.
QString GroupKey(int azienda, const QString& istat, const PlanUnit& u);
QString UnitName(const QString& nomeBreve, const QString& comune, const PlanUnit& u);

// A register bigger than this is refused before it is read: a real one is a
// few hundred kilobytes.
inline constexpr qint64 kMaxRegisterBytes = 5 * 1024 * 1024;
QString RegisterTooLarge(const QString& file, qint64 bytes);

// A text longer than its column: the field, the start of the value and the
// limit; empty when it fits.
QString TooLong(const QString& field, const QString& value, int width);
// The first value of a unit that the plan cannot hold or that cannot be
// true (a planting date of 1900-01-01 or 9999-12-31, a count beyond any
// vineyard): field, value and reason; empty when all are plausible.
QString ImplausibleValue(const PlanUnit& u, const QDate& today);
// "Riga N del Piano Colturale non valida: ..." with the file's name.
QString BadLineMessage(int line, const QString& file, const QString& reason);

}  // namespace pc
