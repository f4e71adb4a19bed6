#pragma once
// The registry hub's rules on plain values: the list filters, the lines of
// the operators' summary, the device pictures, the grids' font colours and
// the machine columns a document's due date goes to.
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace anag {

// A LIKE operand that finds text anywhere, quotes doubled and wildcards
// typed by the user taken literally: '%...%' ESCAPE '\'.
QString LikeContains(const QString& text);

enum class Stato { Tutti, Attivi, NonAttivi };

// Operators: starts "TRUE "; active means no end of employment or one from today on.
QString OperatoriFilterText(Stato stato, std::optional<int> azienda, std::optional<int> stabilimento,
                            const QString& tipo, const QDate& today);
// Machines: starts " TRUE "; active means not sold.
QString AttrezzatureFilterText(std::optional<int> azienda, const QString& tipo, const QString& possesso,
                               Stato stato);
inline const QString kAttrezzatureStart = QStringLiteral(" TRUE ");
// Customers and suppliers: empty for an empty text (no filter).
QString CliForFilterText(const QString& text);
// Work types: empty for no choice.
QString TipoLavoFilterText(const QString& tipo);
// Devices: the place item "0007-NAME" filters on place 7.
QString HardwareFilterText(std::optional<int> azienda, const QString& luogoItem, Stato stato);

// ---- the operators' summary
// The first 10 characters of the text, then "." up to 11.
QString SummaryLabel(const QString& text);
// n as "000", preceded by "." up to 10 characters.
QString SummaryCount(int n);
struct TypeCount {
  QString tipo;
  int count = 0;
};
struct OperatorDoc {
  QString nome, cognome, tipoDocumento;
  QDate scadenza;
};
// The lines of the summary box, counts by type then valid documents by operator.
QStringList OperatorSummaryLines(const QList<TypeCount>& counts, const QList<OperatorDoc>& docs);

// ---- device pictures (file names of ProgramImages/Hardware)
// nullopt: the picture stays as it is; empty: cleared.
std::optional<QString> ModelPicture(const QString& modello);
std::optional<QString> ConnectionPicture(const QString& connessione);
// The eight sensor pictures, lit when their code is in the on-board list.
QStringList SensorPictures(const QString& acceOnBoard);

// ---- grid font colours; an invalid colour leaves the cell's own
QColor CliForCellColor(const QString& columnTitle, const QString& tipo, double saldo);
QColor AttrezzaturaCellColor(const QString& columnTitle, const QString& colore, const QString& coloreConcesso,
                             bool venduta);

// ---- documents of a machine: the alert types whose due date (and amount)
// go into the machine's own columns.
struct DeadlineColumns {
  QString dateField;
  QString amountField;  // empty: the type carries no amount
};
std::optional<DeadlineColumns> MachineDeadlineColumns(int alertType);

}  // namespace anag
