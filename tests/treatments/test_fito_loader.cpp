// The loaders of the common product list: the ministry's register file and the
// per-crop rules, with the sample a new installation holds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FitoLoader.h"
#include "Schema.h"
#include "TreatmentsFixture.h"

namespace {

using testsupport::Exec;
using testsupport::Scalar;
using treattest::TreatmentsTest;

// The comma, the pipe and the plus sign each separate substances, and names come out in capitals.
// A comma inside a name must not split it: "2,4-D, MCPA" gives two entries, not three. The
// register's dash for "nothing" and an empty field both give an empty list, not a list holding one
// blank name.
TEST(FitoParsing, SubstancesInEveryFormTheRegisterUses) {
  struct Case {
    QString field;
    QStringList out;
  };
  const Case cases[] = {{"FOLPET", {"FOLPET"}},
                        {"FOLPET, FOSETYL-ALUMINIUM", {"FOLPET", "FOSETYL-ALUMINIUM"}},
                        {"COPPER OXYCHLORIDE|FOLPET", {"COPPER OXYCHLORIDE", "FOLPET"}},
                        {"copper hydroxide + cymoxanil", {"COPPER HYDROXIDE", "CYMOXANIL"}},
                        {"2,4-D, MCPA", {"2,4-D", "MCPA"}},
                        {"-", {}},
                        {"", {}}};
  for (const Case& c : cases) EXPECT_EQ(db::SplitSostanze(c.field), c.out) << c.field.toStdString();
}

TEST(FitoParsing, HazardCodesAndCopper) {
  // Comma and dash separators both become a semicolon without spaces, and the lower-case suffix of
  // H361d is raised to a capital.
  EXPECT_EQ(db::CodiciPericoloH("H317, H361d, H400 - EUH401"), "H317;H361D;H400;EUH401");
  EXPECT_EQ(db::CodiciPericoloH("-"), "");
  EXPECT_EQ(db::GrammiRame({"COPPER OXYCHLORIDE"}, "20"), 20.0);
  // The comma is both decimal mark and separator here: "15,5, 30" reads as 15.5 and 30, and
  // copper, first in the list of substances, takes the first quantity.
  EXPECT_EQ(db::GrammiRame({"COPPER OXYCHLORIDE", "FOLPET"}, "15,5, 30"), 15.5);
  // A product without copper is a known zero, which is different from the missing value expected
  // below.
  EXPECT_EQ(db::GrammiRame({"FOLPET"}, "80"), 0.0);
  // Two substances with a single quantity cannot be paired, so no copper figure is returned rather
  // than a guessed 20.
  EXPECT_FALSE(db::GrammiRame({"COPPER HYDROXIDE", "FOLPET"}, "20").has_value());
}

class FitoLoader : public TreatmentsTest {
 protected:
  QString Ref(const QString& name) { return QDir(db::ScriptsDir()).filePath("reference/" + name); }
  // Writes the text as UTF-8 into the test's directory and returns the full path. The file is
  // closed when f goes out of scope, so its content is complete before a loader opens it. EXPECT
  // is used because ASSERT cannot appear in a function that returns a value.
  QString Write(const QString& name, const QString& text) {
    const QString p = dir.filePath(name);
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return p;
  }
  // Taken from the loader's own column list, so the rows written by hand below must keep to its 26
  // fields and their order.
  QString Header() { return db::MinistryHeader().join(';'); }
  int Products() { return Scalar(comuni(), "SELECT COUNT(*) FROM FITOFARMACI").toInt(); }
  // The column name is joined into the SQL because a parameter can only stand for a value; pass
  // only fixed names here. The registration number is bound.
  QVariant Common(const QString& col, int nreg) {
    return Scalar(comuni(), "SELECT " + col + " FROM FITOFARMACI WHERE NUMERO_REGISTRAZIONE = ?", {nreg});
  }
};

TEST_F(FitoLoader, SampleLoadedTwiceKeepsOneRowPerRegistrationNumber) {
  const db::LoadResult first = db::LoadFitofarmaciFile(comuni(), Ref("fitofarmaci_sample.csv"));
  EXPECT_EQ(first.inserted, 7);
  EXPECT_EQ(first.updated, 0);
  // Changes one column that the file supplies and one that it does not, so that the second load
  // must restore the first and leave the second alone.
  Exec(comuni(), "UPDATE FITOFARMACI SET DESCRIZIONE = 'CAMBIATO', BIO_CONSENTITO = 'TRUE' WHERE NUMERO_REGISTRAZIONE = 990003");
  const db::LoadResult second = db::LoadFitofarmaciFile(comuni(), Ref("fitofarmaci_sample.csv"));
  EXPECT_EQ(second.inserted, 0);
  EXPECT_EQ(second.updated, 7);
  EXPECT_EQ(Products(), 7);
  EXPECT_EQ(Scalar(comuni(), "SELECT COUNT(DISTINCT NUMERO_REGISTRAZIONE) FROM FITOFARMACI").toInt(), 7);
  EXPECT_EQ(Common("DESCRIZIONE", 990003).toString(), "FOLPROVA 80 WG");
  // The program's own columns survive a reload.
  EXPECT_EQ(Common("BIO_CONSENTITO", 990003).toString(), "TRUE");

  EXPECT_EQ(Common("PRINCIPIO_ATTIVO", 990007).toString(), "FOLPET|FOSETYL-ALUMINIUM");
  EXPECT_EQ(Common("GR_PER_100G_DI_PRODOTTO", 990007).toString(), "25, 50");
  EXPECT_EQ(Common("STATO_AMMINISTRATIVO", 990004).toString(), "REVOCATO");
  EXPECT_EQ(Common("DATA_DECORRENZA_REVOCA", 990004).toDate(), QDate(2021, 1, 4));
  EXPECT_EQ(Common("DATA_DECRETO_REVOCA", 990004).toDate(), QDate(2020, 12, 5));
  // A product that was not revoked holds NULL in the date, not a placeholder.
  EXPECT_TRUE(Common("DATA_DECORRENZA_REVOCA", 990001).isNull());
  EXPECT_EQ(Common("SCADENZA_AUTORIZZAZIONE", 990001).toDate(), QDate(2030, 12, 31));
  EXPECT_EQ(Common("INDICAZIONI_DI_PERICOLO_H", 990002).toString(), "H302;H410");
  EXPECT_DOUBLE_EQ(Common("GRAMMI_RAME_PER_100G_PRODOTTO", 990002).toDouble(), 30);
  EXPECT_EQ(Common("PRODUTTORE", 990001).toString(), "SOLVARTA DATI DI PROVA S.R.L.");

  const db::LoadResult rules = db::LoadFitoColturaFile(comuni(), Ref("fito_coltura_sample.csv"));
  EXPECT_EQ(rules.inserted, 7);
  // Loading the same rules again finds the seven existing rows and counts them as updated, so the
  // table still holds seven.
  EXPECT_EQ(db::LoadFitoColturaFile(comuni(), Ref("fito_coltura_sample.csv")).updated, 7);
  EXPECT_EQ(Scalar(comuni(), "SELECT COUNT(*) FROM FITO_COLTURA").toInt(), 7);
  EXPECT_DOUBLE_EQ(Scalar(comuni(), "SELECT DOSE_HA_MAX FROM FITO_COLTURA WHERE FITO_NREG = 990001").toDouble(), 4);
  EXPECT_EQ(Scalar(comuni(), "SELECT FASE_DIVIETO FROM FITO_COLTURA WHERE FITO_NREG = 990003").toString(), "FIORITURA");
  EXPECT_TRUE(Scalar(comuni(), "SELECT FINO_A_FASE FROM FITO_COLTURA WHERE FITO_NREG = 990003").isNull());
}

TEST_F(FitoLoader, PublishedFormatWithLatin1TextLeadingZerosAndQuotes) {
  // The quoted name contains the field separator, the number has leading zeros and must be found
  // as 123, and the thirteenth field, the expiry date, is a dash that must become NULL.
  const QString body = Header() + "\r\n" +
                       "000123;\"PRODOTTO; CON PUNTO E VIRGOLA\";DITTA DI PROVA;-;-;-;-;-;-;-;-;01/02/2003;-;-;"
                       "ERBICIDA;-;-;GLYPHOSATE;36;NO;NO;NO;Autorizzato;-;-;-\r\n";
  const QString p = dir.filePath("latin1.csv");
  QFile f(p);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The accented letter is written as a single Latin-1 byte followed by a semicolon, which is not
  // valid UTF-8, so the name survives only if the loader reads the file as Latin-1.
  f.write(QString(body).replace("DITTA DI PROVA", "DITTA PROVA È").toLatin1());
  // Needed because f stays in scope: the buffered text must reach the disk before the loader opens
  // the same path.
  f.close();
  EXPECT_EQ(db::LoadFitofarmaciFile(comuni(), p).inserted, 1);
  EXPECT_EQ(Common("DESCRIZIONE", 123).toString(), "PRODOTTO; CON PUNTO E VIRGOLA");
  EXPECT_EQ(Common("PRODUTTORE", 123).toString(), "DITTA PROVA È");
  EXPECT_TRUE(Common("SCADENZA_AUTORIZZAZIONE", 123).isNull());
}

TEST_F(FitoLoader, BadFilesLoadNothingAndSayWhere) {
  // With seven products already present, a failed load must leave exactly seven, which also shows
  // that it does not empty the table first.
  db::LoadFitofarmaciFile(comuni(), Ref("fitofarmaci_sample.csv"));
  const QString good = "990100;BUONO;DITTA;-;-;-;-;-;-;-;-;01/01/2020;31/12/2030;-;FUNGICIDA;-;-;FOLPET;80;NO;NO;NO;"
                       "Autorizzato;-;-;-";
  struct Case {
    QString name, text, message;
  };
  const Case cases[] = {
      {"data.csv", Header() + "\n" + good + "\n" + QString(good).replace("31/12/2030", "31/02/2030"),
       "File data.csv, riga 3: data non valida '31/02/2030' in data_scadenza_autorizzazione"},
      {"numero.csv", Header() + "\n" + good + "\n" + QString(good).replace("990100", "99A100"),
       "File numero.csv, riga 3: numero di registrazione non valido '99A100'"},
      {"campi.csv", Header() + "\n" + good + ";EXTRA", "File campi.csv, riga 2: attesi 26 campi, trovati 27"},
      {"intestazione.csv", "NREG;NOME\n" + good,
       "Il file intestazione.csv non è il registro dei prodotti fitosanitari del Ministero: intestazione non "
       "riconosciuta."},
      {"vuoto.csv", "", "Il file vuoto.csv non è il registro dei prodotti fitosanitari del Ministero: intestazione "
                        "non riconosciuta."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    try {
      db::LoadFitofarmaciFile(comuni(), Write(c.name, c.text));
      ADD_FAILURE() << "no error";
    } catch (const plat::DbError& e) {
      EXPECT_EQ(e.text(), c.message);
    }
    EXPECT_EQ(Products(), 7);
    // The valid row ahead of the bad one must be missing too: a file is loaded whole or not at
    // all.
    EXPECT_TRUE(Common("ID", 990100).isNull());
  }
}

TEST_F(FitoLoader, BadRuleFilesLoadNothing) {
  const QString head = "FITO_NREG;TIPO_COLTURA_ID_COMUNE;DOSE_HA_MAX;N_MAX_INTERVENTI_ANNO";
  struct Case {
    QString name, text, message;
  };
  const Case cases[] = {
      {"dose.csv", head + "\n990001;1169;2,5;3\n990002;1169;due;3",
       "File dose.csv, riga 3: numero non valido 'due' in DOSE_HA_MAX"},
      {"interi.csv", "# prova\n" + head + "\n990001;1169;2,5;3,5",
       "File interi.csv, riga 3: numero non valido '3,5' in N_MAX_INTERVENTI_ANNO"},
      {"chiave.csv", head + "\n-;1169;2;3", "File chiave.csv, riga 2: mancano FITO_NREG o TIPO_COLTURA_ID_COMUNE"},
      // Values their columns cannot hold: the line and the field, nothing cut or wrapped.
      {"grande.csv", head + "\n990001;1169;2,5;3\n990002;1169;100000000000000;3",
       QString::fromUtf8("File grande.csv, riga 3: Il campo DOSE_HA_MAX accetta numeri da -99.999.999.999.999,9999 a "
                         "99.999.999.999.999,9999, con al massimo 4 decimali (è stato scritto 100.000.000.000.000): "
                         "nulla è stato salvato")},
      {"lungo.csv", "FITO_NREG;TIPO_COLTURA_ID_COMUNE;UM_FITO\n990001;1169;" + QString(17, 'K'),
       QString::fromUtf8("File lungo.csv, riga 2: Il campo UM_FITO accetta al massimo 16 caratteri (ne sono stati "
                         "scritti 17): nulla è stato salvato")},
      {"colonna.csv", "FITO_NREG;TIPO_COLTURA_ID_COMUNE;ACCOUNT\n1;1169;5",
       "Il file colonna.csv non è un elenco di regole per coltura: intestazione non riconosciuta."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    try {
      db::LoadFitoColturaFile(comuni(), Write(c.name, c.text));
      ADD_FAILURE() << "no error";
    } catch (const plat::DbError& e) {
      EXPECT_EQ(e.text(), c.message);
    }
    EXPECT_EQ(Scalar(comuni(), "SELECT COUNT(*) FROM FITO_COLTURA").toInt(), 0);
  }
}

// The database refuses a row half-way through a load: nothing of that load
// stays, seen from a second connection, and the engine's reason is told.
TEST_F(FitoLoader, ARowRefusedHalfWayKeepsNothingOfTheLoad) {
  Exec(comuni(), "CREATE EXCEPTION E_CARICO 'riga rifiutata'");
  plat::DbConnection other("fito_loader_other");
  // Opens the same database a second time; this connection sees only committed work, so it shows
  // what a failed load really left behind.
  testsupport::ConnectLocal(other, comuni().param("Database"));
  // Sums up the tables as products/renamed products/rules. With the sample loaded and renamed this
  // is 7/7/0, and an update kept from a failed load would lower the middle figure.
  auto state = [&] {
    return Scalar(other, "SELECT (SELECT COUNT(*) FROM FITOFARMACI) || '/' ||"
                         " (SELECT COUNT(*) FROM FITOFARMACI WHERE DESCRIZIONE = 'CAMBIATO') || '/' ||"
                         " (SELECT COUNT(*) FROM FITO_COLTURA) FROM RDB$DATABASE")
        .toString();
  };
  // The preload decides the path taken: on an empty table the load inserts, while on existing rows
  // it updates, which is what a BEFORE UPDATE trigger needs in order to fire.
  const struct {
    const char* what;
    bool preload;  // the sample already loaded once, one name changed since
    const char* trigger;
    bool rules;
  } cases[] = {
      {"fourth new product", false,
       "FOR FITOFARMACI BEFORE INSERT AS BEGIN IF (NEW.NUMERO_REGISTRAZIONE = 990004) THEN EXCEPTION E_CARICO; END",
       false},
      {"fifth product updated", true,
       "FOR FITOFARMACI BEFORE UPDATE AS BEGIN IF (NEW.NUMERO_REGISTRAZIONE = 990005) THEN EXCEPTION E_CARICO; END",
       false},
      {"fifth rule", true,
       "FOR FITO_COLTURA BEFORE INSERT AS BEGIN IF (NEW.FITO_NREG = 990005) THEN EXCEPTION E_CARICO; END", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Exec(comuni(), "DELETE FROM FITO_COLTURA");
    Exec(comuni(), "DELETE FROM FITOFARMACI");
    if (c.preload) {
      db::LoadFitofarmaciFile(comuni(), Ref("fitofarmaci_sample.csv"));
      Exec(comuni(), "UPDATE FITOFARMACI SET DESCRIZIONE = 'CAMBIATO'");
    }
    // Created only after the preload, since the renaming above would itself set off the trigger
    // that refuses updates of 990005.
    Exec(comuni(), QString("CREATE OR ALTER TRIGGER T_CARICO ") + c.trigger);
    const QString before = state();
    try {
      if (c.rules)
        db::LoadFitoColturaFile(comuni(), Ref("fito_coltura_sample.csv"));
      else
        db::LoadFitofarmaciFile(comuni(), Ref("fitofarmaci_sample.csv"));
      ADD_FAILURE() << "no error";
    } catch (const plat::DbError& e) {
      EXPECT_TRUE(e.text().contains("riga rifiutata")) << e.text().toStdString();
    }
    EXPECT_EQ(state(), before);
    // Must go before the next case, whose preload it would otherwise refuse: the first trigger
    // blocks the insert of 990004, the second the renaming.
    Exec(comuni(), "DROP TRIGGER T_CARICO");
  }
  other.Disconnect();
}

TEST_F(FitoLoader, NewInstallationHoldsTheSample) {
  // The fixture's connection is moved to the newly created file, so that the helpers below query
  // that one. Creation and sample loading take a path, not this connection.
  data->FDConnectionCOMUNI.Disconnect();
  const QString path = dir.filePath("nuovo_comuni.fdb");
  db::CreateComuniDb(path);
  db::LoadSampleProducts(path);
  testsupport::ConnectLocal(data->FDConnectionCOMUNI, path);
  EXPECT_EQ(Products(), 7);
  EXPECT_EQ(Scalar(comuni(), "SELECT COUNT(*) FROM FITO_COLTURA WHERE TIPO_COLTURA_ID_COMUNE = 1169").toInt(), 7);
}

}  // namespace
