/*
 * Inserts one small farm world with fixed ids, so that tests can refer to rows by number without
 * looking them up. The rows hang together by those ids: plots point to an estate, a place, a
 * company and a crop type, estates to a company and a place. Account 200 gets a few rows under ids
 * of its own, which turn up in a result when a query forgets the account. The ids are constants,
 * so the function expects a database that does not hold these rows yet.
 */
#pragma once
// Companies, work types, places, estates, plots, operators and an app user of
// accounts 100 and 200 shared by the field work tests.
#include "Seed.h"
#include "TestData.h"

inline void InsertLavoFixture(plat::DbConnection& db) {
  seed::Add(db, seed::Company{.id = 1, .account = 100, .code = "A1", .name = "UNO", .shortName = "UNO",
      .kind = "PROPRIA"});
  seed::Add(db, seed::Company{.id = 2, .account = 100, .code = "A2", .name = "DUE", .shortName = "DUE",
      .kind = "PROPRIA"});
  seed::Add(db, seed::Company{.id = 9, .account = 200, .code = "A9", .name = "NOVE", .shortName = "NOVE",
      .kind = "PROPRIA"});
  // The work types cover the three states of REGISTRO_LAVO: "TRUE" here, null for 105 and "FALSE"
  // for 111. A query that tests only for one of the texts treats the null row differently.
  seed::Add(db, seed::WorkType{.id = 101, .account = 100, .code = "T", .name = "TRATT", .kind = "MECCANICA",
      .tractor = "NO", .more = {{"REGISTRO_LAVO", "TRUE"}}});
  seed::Add(db, seed::WorkType{.id = 105, .account = 100, .code = "R", .name = "RACCOLTA", .kind = "MANUALE",
      .tractor = "NO", .more = {{"REGISTRO_LAVO", QVariant()}}});
  seed::Add(db, seed::WorkType{.id = 110, .account = 100, .code = "P", .name = "POTATURA", .kind = "MANUALE",
      .tractor = "NO", .more = {{"REGISTRO_LAVO", "TRUE"}}});
  seed::Add(db, seed::WorkType{.id = 111, .account = 100, .code = "F", .name = "FUORI REG", .kind = "MANUALE",
      .tractor = "NO", .more = {{"REGISTRO_LAVO", "FALSE"}}});
  seed::Add(db, seed::WorkType{.id = 950, .account = 100, .code = "C", .name = "CASSA", .kind = "MANUALE",
      .tractor = "NO", .more = {{"REGISTRO_LAVO", "TRUE"}}});
  seed::Add(db, seed::WorkType{.id = 210, .account = 200, .code = "X", .name = "ALTRO", .kind = "MANUALE",
      .tractor = "NO", .more = {{"REGISTRO_LAVO", "TRUE"}}});
  seed::Add(db, seed::Place{.id = 7, .account = 100, .name = "CASCINA", .shortName = "CAS"});
  seed::Add(db, seed::Place{.id = 8, .account = 100, .name = "COLLE", .shortName = "COL"});
  seed::Add(db, seed::Place{.id = 90, .account = 200, .name = "ALTRO", .shortName = "ALT"});
  // Estates 12 and 13 share place 7, while 14 and 15 share place 8 but belong to companies 1 and
  // 2. Filtering place 8 by company 1 must leave only 14.
  seed::Add(db, seed::Estate{.id = 12, .account = 100, .code = "P12", .name = "NORD", .company = 1, .place = 7});
  seed::Add(db, seed::Estate{.id = 13, .account = 100, .code = "P13", .name = "SUD", .company = 1, .place = 7});
  seed::Add(db, seed::Estate{.id = 14, .account = 100, .code = "P14", .name = "EST", .company = 1, .place = 8});
  seed::Add(db, seed::Estate{.id = 15, .account = 100, .code = "P15", .name = "ALTRUI", .company = 2, .place = 8});
  // Plots 21 and 22 are of crop type 3 and make up 25000 on place 7; plot 23 is of crop type 4 on
  // place 8, so either filter separates it.
  seed::Add(db, seed::Plot{.id = 21, .account = 100, .code = "A", .name = "A21", .company = 1, .estate = 12,
      .place = 7, .cropType = 3, .area = 15000});
  seed::Add(db, seed::Plot{.id = 22, .account = 100, .code = "B", .name = "A22", .company = 1, .estate = 13,
      .place = 7, .cropType = 3, .area = 10000});
  seed::Add(db, seed::Plot{.id = 23, .account = 100, .code = "C", .name = "A23", .company = 1, .estate = 14,
      .place = 8, .cropType = 4, .area = 5000});
  seed::Add(db, seed::Operator{.id = 3, .account = 100, .company = 1, .surname = "ROSSI", .name = "Mario",
      .kind = "DIP"});
  seed::Add(db, seed::Operator{.id = 4, .account = 100, .company = 1, .surname = "BIANCHI", .name = "Luca",
      .kind = "DIP"});
  seed::Add(db, seed::Operator{.id = 7, .account = 100, .company = 1, .surname = "VERDI", .name = "Anna",
      .kind = "DIP"});
  seed::Add(db, seed::Operator{.id = 93, .account = 200, .company = 9, .surname = "NERI", .name = "Ugo",
      .kind = "DIP"});
  seed::Add(db, seed::User{.id = 5, .account = 100, .name = "APP", .company = 2});
  seed::Add(db, seed::CropType{.id = 3, .account = 100, .name = "VITE", .treatments = "TRUE"});
  // The counterpart of crop type 3, with treatments switched off.
  seed::Add(db, seed::CropType{.id = 4, .account = 100, .name = "OLIVO", .treatments = "FALSE"});
}
