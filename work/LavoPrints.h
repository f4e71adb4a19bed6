#pragma once
// The work prints: the register of work done on a company's fields and the
// planned work day by day, per company or per employee.
#include <QDate>
#include <QString>

#include "LavoData.h"

// Statements of the prints, bound by the callers (exposed for the tests).
QString SQLRegistro();
QString PlannedPrintSQL(const QString& mode, const lavo::PlanFilter& f);

// pdf: the file to write, empty for the preview. False when nothing printed.
bool PrintRegistroLavorazioni(int azienda, const QDate& daData, const QDate& aData, const QString& pdf);
// mode "PER AZIENDA" or "PER DIPENDENTE"; the lines go to the report
// module's SQLLavorazioni.
bool PrintLavorazioniProg(const QString& mode, const lavo::PlanFilter& f, const QString& pdf);

// The first text of the report module's planned-work query.
void RegisterWorkPrintQueries();
