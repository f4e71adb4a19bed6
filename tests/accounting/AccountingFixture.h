#pragma once
// Two accounts with a farm, a party, a reason, payment terms and documents of
// every type, on the schema as the program upgrades it.
#include <QDate>
#include <QDir>
#include <QColor>
#include <QFile>
#include <ostream>

#include "CFP.h"
#include "RegisterAccounting.h"
#include "Scadenziario.h"
#include "ScadenziarioRows.h"
#include "Storage.h"
#include "TestSupport.h"

class AccountingFixture : public testsupport::CoreTest {
 protected:
  QString mainTemplate() const override { return "main-upgraded.fdb"; }
  void SetUp() override {
    // The accounting windows use the data module's lists.
    RegisterAccounting();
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
      Exec("INSERT INTO AZIENDA (ID, ACCOUNT, CODICE, NOME, NOME_BREVE, EMAIL, COLORE, TIPO_AZIENDA)"
           " VALUES (?, ?, 'AZ1', ?, ?, 'info@colle.it', 'clRed', 'PROPRIA')",
           {1 + o, acc, acc == 100 ? "AGRICOLA COLLE" : "ALTRO ACCOUNT", acc == 100 ? "COLLE" : "ALTRO"});
      Exec("INSERT INTO ANACLIFOR (ID, ACCOUNT, CODICE, DENOMINAZIONE, NOME_BREVE, TIPO, EMAIL)"
           " VALUES (?, ?, 'C1', ?, 'ROSSI', 'CLI', 'ordini@rossi.it')",
           {2 + o, acc, acc == 100 ? "ENOTECA ROSSI" : "CLIENTE 200"});
      Exec("INSERT INTO CAUSALI (ID, ACCOUNT, DESCRIZIONE) VALUES (?, ?, 'VENDITA')", {3 + o, acc});
      Exec("INSERT INTO PAGAMENTI (ID, ACCOUNT, DESCRIZIONE, NRATE, FINE_MESE, PERC_30GG, PERC_60GG, PERC_90GG)"
           " VALUES (?, ?, ?, 3, 'S', 33.33, 33.33, 33.33)",
           {4 + o, acc, acc == 100 ? "BB 30 60 90 FM" : "SOLO 200"});
      Exec("INSERT INTO PAGAMENTI (ID, ACCOUNT, DESCRIZIONE, NRATE, FINE_MESE, PERC_ACCONTO, PERC_CONSEGNA)"
           " VALUES (?, ?, 'BB 30% Acconto  70% alla Consegna', 2, 'N', 30, 70)",
           {5 + o, acc});
      Exec("INSERT INTO PAGAMENTI (ID, ACCOUNT, DESCRIZIONE, NRATE, FINE_MESE, PERC_30GG, PERC_60GG, PERC_90GG)"
           " VALUES (?, ?, 'BB 30 60 90 GG', 3, 'N', 33.33, 33.33, 33.33)",
           {6 + o, acc});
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
    for (int i = 0; i < lines; ++i)
      Exec("INSERT INTO DOCUMENTI_GEST (ACCOUNT, ANNO, TIPO_DOC, NUMERO_DOC, NUMERO_DOC_INTERNO, DATA_DOC, AZIENDA,"
           " CLI_FOR, PAGAMENTO, CAUSALE, DESCRIZIONE_ART, IMPORTO_ART, TOTALE_IMPONIBILE_DOC, TOTALE_IMPOSTA_DOC,"
           " TOTALE_DOCUMENTO, ATTREZZATURA, NOTE)"
           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'nota del documento')",
           {account, data.year(), tipo, numero, ndi, data, 1 + o, 2 + o,
            pagamento.isNull() ? QVariant() : QVariant(pagamento.toInt() + o), 3 + o, QString("riga %1").arg(i),
            total / lines, total / 1.22, total - total / 1.22, total,
            atr && i == 0 ? QVariant(77) : QVariant(QMetaType::fromType<int>())});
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
