/*
 * Seeds two accounts with the same small set of land rows and gives the editors' tests helpers to
 * open, extend and check them. SetUp builds on the land fixture's main and municipality databases,
 * connects the accounts database and inserts rows from company down to plot. Account 200's looped
 * rows carry account 100's ids plus 50, so a change meant for one account can be looked for in the
 * other. OtherAccountTouched does that check with a count that starts at 0.
 */
#pragma once
// The land editors' tests: a place with its estate and plots in both accounts,
// a contractor firm and a row piece on demand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QTextEdit>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QValueAxis>

#include "Azienda.h"
#include "Contrast.h"
#include "Filare.h"
#include "LandFixture.h"
#include "Marks.h"
#include "Luogo.h"
#include "Options.h"
#include "OrdinaMateriali.h"
#include "PaintCheck.h"
#include "Styles.h"

using landtest::LandTest;
using plat::DbQuery;
using testsupport::ConnectLocal;
using testsupport::CopyTemplate;
using testsupport::Exec;

namespace landeditors {


// Encodes a small green image straight into a byte array, so a test that needs picture bytes needs
// no file on disk.
inline QByteArray png() {
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(Qt::green);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return b;
}

class LandEditorsTest : public LandTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it prepares data and dir, and it points main() at the
    // upgraded copy that must receive the rows seeded below.
    LandTest::SetUp();
    ConnectLocal(data->FDConnACCOUNTDB, CopyTemplate(dir, "accounts.fdb"));
    Exec(comuni(),
         "INSERT INTO COMUNI_IT (ID, DENOMINAZIONE, SIGLA_PROV, COD_NAZIONALE, CAP, PREFISSO_TEL, LAT, LNG)"
         " VALUES (99001, 'ZZ PROVA', 'RM', 'Z999', '00100', '06', 41.8, 12.4)");
    for (int account : {100, 200}) {
      // Account 100 keeps the plain ids and account 200 adds 50: company 1 becomes 51, plots 11
      // and 12 become 61 and 62.
      const int b = account == 100 ? 0 : 50;
      seed::Add(main(), seed::Company{.id = 1 + b, .account = account, .code = "AZ0001", .name = "AZ",
                                      .shortName = "AZ", .kind = "PROPRIA"});
      seed::Add(main(), seed::Place{.id = 1 + b, .account = account, .name = "COLLE", .shortName = "COL",
                                    .code = "LU0001", .more = {{"ZOOM", 18}}});
      seed::Add(main(), seed::Estate{.id = 1 + b, .account = account, .code = "PO0001", .name = "P", .company = 1 + b,
                                     .place = 1 + b});
      for (int plot : {11, 12})
        seed::Add(main(), seed::Plot{.id = plot + b, .account = account, .code = "AP0001", .name = "A",
                                     .company = 1 + b, .estate = 1 + b, .place = 1 + b,
                                     .more = {{"DISTANZA_VITI", 110}, {"DISTANZA_FILARI", 280}, {"DISTANZA_PALI", 440}}});
    }
    // Account 200's rows name place 1 too: no copy may reach them.
    seed::Add(main(), seed::Estate{.id = 90, .account = 200, .code = "PO", .name = "X", .company = 51, .place = 1});
    // Plot 91 belongs to account 200 but sits on place 1, so an update that filters by place
    // without the account would reach it.
    seed::Add(main(), seed::Plot{.id = 91, .account = 200, .code = "AP", .name = "X", .company = 51, .estate = 90,
                                 .place = 1});
  }
  template <class W>
  static W* child(QWidget* f, const char* name) {
    // A missing child is recorded as a failure but does not end the test, so the caller still
    // receives the null pointer.
    W* w = f->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  DbQuery& luoghi() {
    DbQuery& q = data->Q("SQLLuogo");
    // Closing first makes the query read again, so it picks up rows written since it was last
    // opened.
    q.Close();
    CustomOpenQuery(q);
    return q;
  }
  // A contractor firm of account 100, with its app user when given.
  void AddContractor(const QVariant& appUser) {
    seed::Add(main(), seed::Company{.id = 5, .code = "AZ0005", .name = "TERZISTA SRL", .shortName = "TERZ",
                                    .kind = "TERZISTA", .appUser = appUser, .vat = "00743110157",
                                    .taxCode = "00743110157", .email = "terz@example.it",
                                    .more = {{"PEC", "terz@pec.it"}, {"CODICE_SDI", "0000000"},
                                             {"COD_NAZIONALE_COMUNE", "Z999"}, {"RECUPERO_IVA_ACQ", "FALSE"}}});
  }
  // The first piece of plot 11's first row.
  void AddRowPiece(const QVariantMap& more) {
    seed::Add(main(), seed::RowPiece{.id = 1, .plot = 11, .sub = "1", .code = "000", .name = "1,1", .master = 1,
                                     .more = more});
  }
  int OtherAccountTouched() {
    // An untouched account 200 gives 0, because the seeds set none of these columns on estates or
    // plots, ids 90 and 91 included. Places are left out since their seed already has a zoom.
    return Count("PODERE", "ACCOUNT = 200 AND (LAT IS NOT NULL OR ZOOM IS NOT NULL OR INDIRIZZO IS NOT NULL)") +
           Count("APPEZZAMENTO", "ACCOUNT = 200 AND (LAT IS NOT NULL OR ZOOM IS NOT NULL OR INDIRIZZO IS NOT NULL)");
  }
};

}  // namespace landeditors
