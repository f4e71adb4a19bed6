#pragma once
// Rows a test starts from, one builder per registry table. A builder names
// each column of its table once, so a column the schema adds (or makes NOT
// NULL) is stated here and nowhere else. A test gives only the values it
// checks: a required column left out takes the builder's default; an optional
// one left null is not written at all (the database's default stands), and
// `more` carries the columns a test rarely sets, by name. Each builder returns
// the row's key (the one given, or the one the database drew for id 0).
// Rows of the tables a rows file owns are written through that file, as the
// rows' account (testsupport::AsAccount), not here.
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "DbConnection.h"

namespace seed {

using V = QVariant;

// AZIENDA of a main database
struct Company {
  int id = 0;
  int account = 100;
  QString code = "AZ";
  QString name = "AZIENDA";
  V shortName{}, kind{}, colour{}, appUser{}, vat{}, taxCode{}, email{};
  QVariantMap more{};
};
// LUOGO
struct Place {
  int id = 0;
  int account = 100;
  QString name = "LUOGO";
  QString shortName{};  // empty: the name, cut to its column
  V code{}, lat{}, lng{}, town{};
  QVariantMap more{};
};
// PODERE
struct Estate {
  int id = 0;
  int account = 100;
  QString code = "P";
  QString name = "PODERE";
  int company = 0;
  int place = 0;
  QVariantMap more{};
};
// APPEZZAMENTO
struct Plot {
  int id = 0;
  int account = 100;
  QString code = "A";
  QString name = "APPEZZAMENTO";
  int company = 0;
  int estate = 0;
  V place{}, cropType{}, variety{}, area{};  // area: SUPERFICIE_VITATA, square metres
  QVariantMap more{};
};
// TIPO_COLTURA
struct CropType {
  int id = 0;
  int account = 100;
  QString name = "COLTURA";
  V treatments{}, common{};  // TRATTAMENTI, ID_TIPO_COLTURA_COMUNE
  QVariantMap more{};
};
// VARIETA_COLTURA
struct Variety {
  int id = 0;
  int account = 100;
  V name{}, cropType{};
  QVariantMap more{};
};
// FITOFARMACI
struct Product {
  int id = 0;
  int account = 100;
  V code{}, name{}, registration{}, unit{}, cost{};  // name: DESCRIZIONE
  QVariantMap more{};
};
// FERTILIZZANTI
struct Fertiliser {
  int id = 0;
  int account = 100;
  V name{}, unit{}, cost{};  // name: DESCRIZIONE
  QVariantMap more{};
};
// OPERATORI
struct Operator {
  int id = 0;
  int account = 100;
  int company = 0;
  QString surname = "ROSSI";
  QString name = "MARIO";
  QString kind = "DIP";  // TIPO_OPERATORE
  V appUser{}, costPerHour{}, payPerHour{};
  QVariantMap more{};
};
// TIPOLAVO
struct WorkType {
  int id = 0;
  int account = 100;
  QString code = "L";
  QString name = "LAVORAZIONE";
  QString kind = "MANUALE";  // TIPO_LAVORAZIONE
  QString tractor = "NO";    // SOGG_A_TRATTRICE
  V pricePerHour{}, pricePerHa{};
  QVariantMap more{};
};
// ANACLIFOR
struct Party {
  int id = 0;
  int account = 100;
  QString code = "CF";
  QString name = "CLIENTE";  // DENOMINAZIONE
  QString kind = "FOR";      // TIPO
  V shortName{};
  QVariantMap more{};
};
// ATTREZZATURE
struct Equipment {
  int id = 0;
  int account = 100;
  int company = 0;
  QString code = "AT";
  QString name = "ATTREZZATURA";  // DESCRIZIONE
  QString kind = "TRATTORE";      // TIPO_ATTREZZATURA
  QVariantMap more{};
};
// TIPO_TRATTAMENTO
struct TreatmentType {
  int id = 0;
  int account = 100;
  QString name = "TRATTAMENTO";
  QVariantMap more{};
};
// ARTICOLI
struct Article {
  int id = 0;
  int account = 100;
  V code{}, name{}, unit{};  // name: DESCRIZIONE
  QVariantMap more{};
};
// HARDWARE
struct Device {
  int id = 0;
  int account = 100;
  int company = 0;
  QString code = "HW";
  QString kind = "HUB";  // TIPO_HDW
  V name{}, place{};  // name: DESCRIZIONE
  QVariantMap more{};
};
// UTENTE, of a main database (the app's users) or of the accounts database
struct User {
  int id = 0;
  V account{};  // left out on the accounts database, which has no such column
  V name{}, email{}, kind{}, company{}, password{};  // kind: TIPO_UTENTE
  QVariantMap more{};
};
// PERMESSO
struct Permission {
  int id = 0;
  int account = 100;
  int user = 0;
  V active{};
  QVariantMap more{};
};
// TIPO_ALERT; replaces the account's type of that id
struct AlertType {
  int id = 0;
  int account = 100;
  QString name = "SCADENZA";
  QString table;
  V daysBefore{};  // GG_PRIMA
  QVariantMap more{};
};
// PAGAMENTI
struct Payment {
  int id = 0;
  int account = 100;
  QString name = "RIMESSA DIRETTA";  // DESCRIZIONE
  V instalments{};                   // NRATE
  QVariantMap more{};
};
// CAUSALI
struct Reason {
  int id = 0;
  int account = 100;
  QString name = "VENDITA";  // DESCRIZIONE
  QVariantMap more{};
};
// DISCIPLINARE
struct Disciplinare {
  int id = 0;
  int account = 100;
  QString name = "DOC";
  V cropType{}, variety{}, year{}, yield{}, price{};  // ANNO_DISCIPLINARE, RESA_QLI_HA_ANNO, EURO_QLE
  QVariantMap more{};
};
// FITO_COLTURA: what a product may do on a crop (registration: FITO_NREG).
struct ProductRule {
  int id = 0;
  int account = 100;
  V registration{}, cropType{};
  QVariantMap more{};
};
// FASI_FENOLOGICHE: a crop's growth phase, from..to as "dd/mm".
struct Phase {
  int id = 0;
  int account = 100;
  V cropType{}, order{}, name{}, from{}, to{};  // order: ORDINAMENTO
  QVariantMap more{};
};
// AVVERSITA: a crop's adversity.
struct Adversity {
  int id = 0;
  int account = 100;
  V cropType, name;
  QVariantMap more{};
};
// OPZIONI: one option of an account, of every computer or of one (pc).
struct Option {
  int id = 0;
  int account = 100;
  QString name;
  V value{}, pc{};
  QVariantMap more{};
};
// TIPO_EVENTO
struct EventType {
  int id = 0;
  int account = 100;
  V name{}, colour{};
  QVariantMap more{};
};
// EVENTO: what a user reports from the field. Its rows file (core/EventRows)
// draws a new event's id itself; a test names its events, so the columns are
// stated here, under the rows file's names.
struct Event {
  int id = 0;
  int account = 100;
  // at: DATA_EVENTO, work: TIPO_LAVORAZIONE
  V user{}, type{}, place{}, at{}, work{}, quantity{}, multiplier{}, deleted{}, lat{}, note{};
  // DATA_LAVORAZIONE, FITOFARMACO, FERTILIZZANTE, TRATTAMENTO_PROGRAMMATO
  V workDay{}, product{}, fertiliser{}, planned{};
  QVariantMap more{};
};
// SUBFILARE: a piece of a plot's row (row: NF_LUOGO, the row's number on the
// place; plotRow: NF_APPEZZAMENTO; master: 1 on a row's first piece).
struct RowPiece {
  int id = 0;
  int account = 100;
  int company = 1;
  int place = 1;
  int estate = 1;
  int plot = 1;
  int row = 1;
  int plotRow = 1;
  QString sub = "A";
  QString code = "C";
  QString name = "N";
  int master = 0;
  V cropType{}, length{}, area{};  // LUNGHEZZA metres, AREA square metres
  QVariantMap more{};
};
// DOCUMENTI: a file attached to a record (table: FROM_TABLE, record: FROM_ID).
struct Attachment {
  int id = 0;
  int account = 100;
  V company{}, table{}, record{}, kind{}, format{};  // kind: TIPO_DOCUMENTO, format: FORMATO_FILE
  QVariantMap more{};
};
// DATA_SERIES: a station's measure ("h.<station>.<measure>") and its unit.
struct Series {
  int id = 0;
  int account = 100;
  QString name;  // NOME
  V unit;        // UDM
  QVariantMap more{};
};
// ACCOUNT of a main database: the account's own row.
struct MainAccount {
  int id = 100;
  V code{}, name{};
  QVariantMap more{};
};

int Add(plat::DbConnection& c, const Company& r);
int Add(plat::DbConnection& c, const Place& r);
int Add(plat::DbConnection& c, const Estate& r);
int Add(plat::DbConnection& c, const Plot& r);
int Add(plat::DbConnection& c, const CropType& r);
int Add(plat::DbConnection& c, const Variety& r);
int Add(plat::DbConnection& c, const Product& r);
int Add(plat::DbConnection& c, const Fertiliser& r);
int Add(plat::DbConnection& c, const Operator& r);
int Add(plat::DbConnection& c, const WorkType& r);
int Add(plat::DbConnection& c, const Party& r);
int Add(plat::DbConnection& c, const Equipment& r);
int Add(plat::DbConnection& c, const TreatmentType& r);
int Add(plat::DbConnection& c, const Article& r);
int Add(plat::DbConnection& c, const Device& r);
int Add(plat::DbConnection& c, const User& r);
int Add(plat::DbConnection& c, const Permission& r);
int Add(plat::DbConnection& c, const AlertType& r);
int Add(plat::DbConnection& c, const Payment& r);
int Add(plat::DbConnection& c, const Reason& r);
int Add(plat::DbConnection& c, const Disciplinare& r);
int Add(plat::DbConnection& c, const ProductRule& r);
int Add(plat::DbConnection& c, const Phase& r);
int Add(plat::DbConnection& c, const Adversity& r);
int Add(plat::DbConnection& c, const Option& r);
int Add(plat::DbConnection& c, const EventType& r);
int Add(plat::DbConnection& c, const Event& r);
int Add(plat::DbConnection& c, const RowPiece& r);
int Add(plat::DbConnection& c, const Attachment& r);
int Add(plat::DbConnection& c, const Series& r);
// The account's row, unless the database has it already.
int Add(plat::DbConnection& c, const MainAccount& r);

// A row of a table whose columns a rows file states: its columns by name as
// that file gives them, nulls left out (the database's default stands).
int AddColumns(plat::DbConnection& c, const QString& table, int id, int account, const QVariantMap& columns);

}  // namespace seed
