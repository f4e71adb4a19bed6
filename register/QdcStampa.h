#pragma once
// The printed register of treatments ("FITO"), fertilisations ("FERTI") and
// copper ("RAME"): the account's QDC rows rebuilt from TRATTAMENTI for one
// company and period, then printed from its template.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "CopiedColumns.h"

class QWidget;

// ---------------------------------------------------------------- rules

// One source row, in the print order.
struct QdcSorgente {
  int azienda = 0;
  QVariant esegue;  // firm that did the work, null when none
  QDate dataQdc;
  int idProdotto = 0;  // registration number of a product, identifier of a fertiliser
  QString fitoFerti;   // "FITO" / "FERTI"
  QString clima, note2;
  double grRame = 0;
  int tipoColtura = 0;
  QString operatoriIds, luoghiIds;
  double superficie = 0, qta = 0;
};

// One printed line: the last source row's values, the joined identifier
// lists and the sums.
struct QdcLinea {
  QdcSorgente ultima;
  QString operatoriIds, luoghiIds;
  double qta = 0, superficie = 0, grRame = 0;
};

// Consecutive rows of the same day and product make one line; a last line
// of quantity 0 is dropped.
QList<QdcLinea> QdcUnisciRighe(const QList<QdcSorgente>& righe);
// The same, the rows given one at a time.
class QdcUnione {
 public:
  void add(const QdcSorgente& r);
  QList<QdcLinea> finish();

 private:
  QList<QdcLinea> out_;
  QdcLinea cur_;
  bool vuota_ = true;
};
// The identifiers a line names: the list's fields up to the limit, stopping
// at the first empty one, each once.
QList<int> QdcIdsDaNominare(const QString& lista, int limite);
inline constexpr int kQdcMaxOperatori = 10;
inline constexpr int kQdcMaxLuoghi = 50;
// Copper of a line in kilograms, and per hectare rounded to 2 decimals
// (0 when the line has no area).
double QdcRameKg(double grammi);
double QdcRameKgHa(double grammi, double metriQuadri);

// The template of a mode ("Qdc.rtm" ...), empty for an unknown mode.
QString QdcTemplate(const QString& modo);

// ---------------------------------------------------------------- database

struct QdcRichiesta {
  QString modo;      // "FITO", "FERTI", "RAME"
  QVariant azienda;  // null: none chosen
  int tipoColtura = 0;  // 0: every crop
  QDate da, a;
  // Told each line written and the number of lines.
  std::function<void(int linea, int linee)> avanzamento;
};

struct QdcRicostruito {
  int linee = 0;      // lines written, 0 when no source row
  int azienda = 0;    // company and firm of the last line
  QVariant esegue;
};
// Rebuilds the account's QDC rows in one transaction; throws plat::DbError
// (nothing changed then).
QdcRicostruito RicostruisciQDC(const QdcRichiesta& r);

// The whole print: checks, rebuild, report. pdfFile empty: screen preview.
// False when nothing was printed (the reason already shown).
bool StampaQDC(const QdcRichiesta& r, QWidget* parent, const QString& pdfFile = {});

// The treatment columns the register reads, by name, and those it leaves.
const CopiedColumns& QdcColonneStampate();
// The source rows of a mode, unordered (parameters ACCOUNT, AZ, DA, A, and
// TC with a crop); the rebuild puts them in the print order.
QString QdcSQLSorgente(const QString& modo, bool conColtura);
// The report's queries.
QString QdcSQLQDC();
QString QdcSQLPoderi();
QString QdcSQLOperatori();
QString QdcSQLRame();
