#pragma once
// The selection of the register list: company, crop, product, active
// ingredient, adversity, operator, place and period. One selection gives the
// client-side filters of the detail and grouped views and the bound WHERE on
// TRATTAMENTI that the bulk actions, the printed register and the checks run.
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "DbQuery.h"

struct QdcSelection {
  QVariant azienda;         // company identifier, null for all
  QString coltura;          // crop item ("0012-VITE") or its code
  int prodottoKey = 0;      // key of the product list: ID (FI) or ID + 10000 (FE); 0 none
  QString prodottoText;     // "NAME (FI)" / "NAME (FE)"
  QString principioAttivo;  // detail view only
  QString avversita;        // detail view only
  QString operatore;        // operator item ("0012-ROSSI") or its code
  QString luogo;            // place item or its code
  QDate da, a;
  bool dataQdc = true;      // toggle "DATA QDC" (on) / "DATA REALE" (off)
  bool dettaglio = false;   // the detail view is the one shown
};

// A condition on TRATTAMENTI: " AND ..." fragments with :name parameters.
struct SqlCondition {
  QString text;
  QVariantMap params;
};

// The code of a combo item: the text before the first "-", trimmed.
QString QdcItemCode(const QString& item);
// What the grouped view matches a product by: the name before "(", its first
// 10 characters, trimmed (the same cut that builds PRODOTTI).
QString QdcProdottoNome(const QString& text);
// Whether the product item is a fertiliser ("(FE)") and the row key it stands for.
enum class QdcProdotto { None, Fito, Ferti };
QdcProdotto QdcProdottoKind(const QString& text);
int QdcProdottoId(const QString& text, int key);

// The date column the detail view filters on.
QString QdcDetailDateColumn(const QdcSelection& s);

// Client-side filter of a comma list column holding the identifier, written
// with four digits or plainly: "12" and "0012" match 12, "112" does not.
QString IdListFilter(const QString& column, int id);

// Client-side filter of the local limits on a municipality's national code
// and a hazard statement, each null for any; empty when both are.
QString QdcLimitiFilter(const QVariant& codNazionaleComune, const QVariant& indicazioneDiPericolo);

// Client-side filter texts ("TRUE " followed by " AND " conditions).
QString QdcDetailFilter(const QdcSelection& s);
QString QdcSintFilter(const QdcSelection& s);
// The same selection as the detail view's filter, product included, as a
// bound condition on TRATTAMENTI (no alias).
SqlCondition QdcWhere(const QdcSelection& s);

// The grouped view: the treatment rows (parameter ACCOUNT) and the folder that
// makes one row per group of them, surfaces and costs summed, the distinct
// operators, places, adversities and products listed (cut to 260 characters,
// the full place and operator lists to 4000), latest date first. Grouping on
// the client spares the server one sort per list and group.
// The treatments the grouped list folds. alongIndex: latest day first along
// the descending index, and the folder then gives each day's groups as the
// next day's first row comes; else in no order, folded at the end.
QString QdcSintSQL(bool alongIndex = true);
std::shared_ptr<plat::RowFolder> QdcSintFolder(bool alongIndex = true);
// The distinct texts of a column as SELECT DISTINCT lists them: in the
// server's order, trailing blanks not setting two apart.
QStringList QdcDistinctTexts(std::vector<QString> values);
// The detail view's active-ingredient and adversity lists from the treatment
// rows it read (FITOFARMACO, PRINCIPIO_ATTIVO, AVVERSITA): the ingredients of
// product treatments, and the adversities among those the crops list
// (`ammesse`), each as the server's SELECT DISTINCT gives it.
struct QdcDetailLists {
  QStringList principi, avversita;
};
QdcDetailLists QdcDetailFilterLists(const plat::DbQuery& righe, const QStringList& ammesse);
// The product choice list: products "(FI)" with key ID, fertilisers "(FE)"
// with key ID + 10000 (parameter ACCOUNT).
QString QdcFitoFertiSQL();
// The companies of the register's filter, by short name (parameter ACCOUNT).
QString QdcAziendeSQL();
// Conditions of the filter lists (parameter ACC_T): the crop types that have
// treatments, the adversities the crops list.
QString QdcColtureTrattateWhere();
QString QdcAvversitaColtureWhere();
// The active ingredients of the products used, and the operators still employed.
QString QdcPrincipiUsatiWhere();
QString QdcOperatoriAttiviWhere();
