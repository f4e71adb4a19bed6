#pragma once
// Two accounts with a farm, a party, a reason, payment terms and documents of
// every type, on the schema as the program upgrades it.
#include <QDate>
#include <QDir>
#include <QColor>
#include <QFile>
#include <ostream>

#include "CFP.h"
#include "DocumentRows.h"
#include "RegisterAccounting.h"
#include "RegisterRegistries.h"
#include "Scadenziario.h"
#include "ScadenziarioRows.h"
#include "Seed.h"
#include "Storage.h"
#include "TestSupport.h"
#include "TreatmentQueries.h"

class AccountingFixture : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    // The accounting windows use the data module's lists.
    RegisterAccounting();
    // Removing a party and a product's cost from a document reach the
    // subsystems that own those records.
    RegisterRegistries();
    RegisterTreatments();
    CoreTest::SetUp();
    workDir = QDir::currentPath();
    // Templates of the repository, as the program finds them beside itself.
    QDir::setCurrent(SOLVARTA_SOURCE_DIR);
    prog = dir.filePath("prog");
    QDir().mkpath(prog + "/ProgramImages/IconeProgramma");
    QFile::copy(QStringLiteral(SOLVARTA_SOURCE_DIR "/ProgramImages/IconeProgramma/Solvarta.png"),
                prog + "/ProgramImages/IconeProgramma/Solvarta.png");
    SetProgramFolder(prog);
    for (int acc : {100, 200}) {
      const int o = off(acc);
      seed::Add(main(), seed::Company{.id = 1 + o, .account = acc, .code = "AZ1",
          .name = acc == 100 ? "AGRICOLA COLLE" : "ALTRO ACCOUNT", .shortName = acc == 100 ? "COLLE" : "ALTRO",
          .kind = "PROPRIA", .colour = "clRed", .email = "info@colle.it"});
      seed::Add(main(), seed::Party{.id = 2 + o, .account = acc, .code = "C1",
          .name = acc == 100 ? "ENOTECA ROSSI" : "CLIENTE 200", .kind = "CLI", .shortName = "ROSSI",
          .more = {{"EMAIL", "ordini@rossi.it"}}});
      seed::Add(main(), seed::Reason{.id = 3 + o, .account = acc, .name = "VENDITA"});
      seed::Add(main(), seed::Payment{.id = 4 + o, .account = acc, .name = acc == 100 ? "BB 30 60 90 FM" : "SOLO 200",
          .instalments = 3, .more = {{"FINE_MESE", "S"}, {"PERC_30GG", 33.33}, {"PERC_60GG", 33.33},
          {"PERC_90GG", 33.33}}});
      seed::Add(main(), seed::Payment{.id = 5 + o, .account = acc, .name = "BB 30% Acconto  70% alla Consegna",
          .instalments = 2, .more = {{"FINE_MESE", "N"}, {"PERC_ACCONTO", 30}, {"PERC_CONSEGNA", 70}}});
      seed::Add(main(), seed::Payment{.id = 6 + o, .account = acc, .name = "BB 30 60 90 GG", .instalments = 3,
          .more = {{"FINE_MESE", "N"}, {"PERC_30GG", 33.33}, {"PERC_60GG", 33.33}, {"PERC_90GG", 33.33}}});
    }
  }
  void TearDown() override {
    QDir::setCurrent(workDir);
    SetProgramFolder({});
    CoreTest::TearDown();
  }
  static int off(int account) { return account == 100 ? 0 : 1000; }
  void Exec(const QString& sql, const QVariantList& v = {}) { testsupport::Exec(main(), sql, v); }
  QVariant Value(const QString& sql, const QVariantList& v = {}) { return testsupport::Scalar(main(), sql, v); }

  // A document of `lines` lines whose totals are `total`; the first line may
  // carry a machine.
  void addDoc(int account, const QString& ndi, const QString& tipo, int numero, const QDate& data, double total,
              QVariant pagamento = {}, int lines = 1, bool atr = false) {
    const int o = off(account);
    testsupport::AsAccount as(account);
    for (int i = 0; i < lines; ++i) {
      documentrows::DocumentRow r{.anno = data.year(), .tipoDoc = tipo, .numeroDoc = numero, .numeroDocInterno = ndi,
                             .dataDoc = data, .azienda = 1 + o, .cliFor = 2 + o, .causale = 3 + o};
      if (!pagamento.isNull()) r.pagamento = pagamento.toInt() + o;
      r.descrizioneArt = QString("riga %1").arg(i);
      r.importoArt = total / lines;
      r.totaleImponibileDoc = total / 1.22;
      r.totaleImpostaDoc = total - total / 1.22;
      r.totaleDocumento = total;
      if (atr && i == 0) r.attrezzatura = 77;
      r.note = "nota del documento";
      documentrows::Write(r);
    }
  }
  // A document's instalments of an account, as their one writer stores them.
  void rates(int account, const QString& ndi, std::vector<scadenziariorows::RataRow> rows) {
    testsupport::AsAccount as(account);
    scadenziariorows::ReplaceDocument(ndi, rows);
  }
  int rate(const QString& ndi, int account = 100) {
    return Value("SELECT COUNT(*) FROM SCADENZIARIO WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = ?", {account, ndi})
        .toInt();
  }
  QString workDir, prog;
};

// Failures print texts readably.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name(QColor::HexArgb).toStdString(); }
