#pragma once
// What the confirmation of a planned treatment is opened with: every planned
// row of the selected row's date and model.
#include <QDate>
#include <QString>

struct GruppoProgrammato {
  bool trovato = false;
  QString idColtura, idTipoTratta, idsFITO, idsFERTI, riepilogo, modello;
  int iFito = 0, iFerti = 0;
  QDate data;
};
// idTP: a TRATTAMENTI_PROG row of the current account.
GruppoProgrammato LeggiGruppoProgrammato(int idTP);
