#pragma once
// The import of a company's vineyard register into PIANO_COLTURALE.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

// Reads the register (the file's bytes) for the current account: the company
// check with its question, the missing varieties from the common list, one
// plan row per unit (edited when its code is already stored), inactivation of
// the units left out and the automatic plots in step, all in one transaction.
// Every message goes through the message layer and names the file and line of
// a value refused. progress(done, total) while the rows are written; false
// from it stops the import with nothing kept. True when the import was kept.
bool ImportPianoColturale(const QByteArray& bytes, const QDateTime& now = QDateTime::currentDateTime(),
                          const QString& fileName = {}, const std::function<bool(int, int)>& progress = {});

// Makes the automatic place and estate of each municipality (the estate per
// company) and one automatic plot per group of active units, or brings the
// existing ones in step, and links the plan rows; all in one transaction.
// The number of plots made; -1 on a database error (shown).
int CreaAppezzamentiPC();
