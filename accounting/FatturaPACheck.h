#pragma once
// What the exchange system would refuse, found before a file is written: the
// texts the format cannot carry, the schema, and the arithmetic rules.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "FatturaPA.h"

namespace fe {

// The format takes Latin-1 only: characters with a plain equivalent ("€" ->
// "EUR", dashes -> "-", typographic quotes -> straight ones, "…" -> "...")
// are replaced; the others stay, for the check to name them.
QString TestoLatino1(const QString& s);
// Every text of the document passed through TestoLatino1.
void ConvertiTesti(Documento& d);

// The schema's verdict on the file, one Italian message per wrong field
// ("Denominazione del cliente: al massimo 80 caratteri"); empty when valid.
QStringList ErroriSchema(const QByteArray& xml);

// The exchange system's arithmetic on the file's own figures: quantity x unit
// price gives each line's amount, each rate's tax is its taxable amount x
// rate / 100 and its taxable amount the sum of its lines (all within 0,01),
// the summaries add up to ImportoTotaleDocumento and the instalments to it,
// to the cent. One message per rule broken; empty when all hold.
QStringList ErroriCalcoli(const QByteArray& xml);

// Both checks; empty when the file can be written.
QStringList ErroriFile(const QByteArray& xml);

// The message the user sees when the file is refused.
QString TestoFileRifiutato(const QStringList& errori);

}  // namespace fe
