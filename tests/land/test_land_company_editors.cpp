// The company and contractor editors, offscreen on copies of the template
// databases.
#include "LandEditorsFixture.h"

namespace {

using landeditors::LandEditorsTest;

// ------------------------------------------------------------ companies

TEST_F(LandEditorsTest, ANewCompanyGetsItsDefaultsAndTheChecksListWhatIsWrong) {
  // The account's first code, whatever codes account 200 holds.
  Exec(main(), "DELETE FROM AZIENDA WHERE ACCOUNT = 100");
  Exec(main(), "UPDATE AZIENDA SET CODICE = 'AZ0007' WHERE ACCOUNT = 200");
  DbQuery& q = data->Q("SQLAziendeTERZISTE");
  CustomOpenQuery(q);
  EXPECT_EQ(q.RecordCount(), 0);
  // The row is already being inserted when the editor receives it. The editor fills in the
  // defaults, but the caller does the posting, as at the end of this test.
  q.Insert();
  TfrmAzienda f(nullptr, &q, "TERZISTA");
  f.show();
  // Numbering looks at the own account only: account 200's AZ0007 must not lead to AZ0008 here.
  EXPECT_EQ(q.FieldByName("CODICE").asString(), "AZ0001");
  EXPECT_EQ(q.FieldByName("COLORE").asString(), "clWindowText");
  EXPECT_EQ(q.FieldByName("CODICE_SDI").asString(), "0000000");
  EXPECT_EQ(q.FieldByName("ATTIVA").asString(), "TRUE");
  EXPECT_EQ(q.FieldByName("SCARICA_FITO").asString(), "TRUE");
  EXPECT_EQ(q.FieldByName("RECUPERO_IVA_ACQ").asString(), "FALSE");
  EXPECT_EQ(q.FieldByName("FORMATO_FILE").asString(), ".jpeg");
  EXPECT_EQ(q.FieldByName("DATA_INSERIMENTO").value().toDate(), QDate::currentDate());
  // The kind comes from the editor's third argument, not from a fixed default.
  EXPECT_EQ(q.FieldByName("TIPO_AZIENDA").asString(), "TERZISTA");
  // An image needs a stored company to belong to, so the button is hidden on a new row. The
  // handler is called directly to show that it refuses on its own too.
  EXPECT_TRUE(f.btCaricaImg->isHidden());
  f.btCaricaImgClick();
  EXPECT_EQ(msgs.last(), "Manca l'Azienda di Riferimento o ID \r\nCaricamento IMG non possibile");

  // The sole-shareholder switch is stored like the others.
  f.tsUnipersonale->click();
  EXPECT_EQ(q.FieldByName("UNIPERSONALE").asString(), "TRUE");

  q.FieldByName("NOME").setValue("TERZISTA SRL");
  q.FieldByName("NOME_BREVE").setValue("TERZ");
  q.FieldByName("COD_NAZIONALE_COMUNE").setValue("Z999");
  q.FieldByName("PEC").setValue("pec.it");
  q.FieldByName("EMAIL").setValue("terz@example.it");
  q.FieldByName("PARTITA_IVA").setValue("00743110157");
  q.FieldByName("CODICE_FISCALE").setValue("00743110157");
  // Six characters instead of seven: together with the PEC lacking its @ this makes two faults,
  // which must both be listed in one message.
  q.FieldByName("CODICE_SDI").setValue("000000");
  // "No" to the cancel question runs the checks (their box: OK).
  msgs.dialogAnswers = {plat::mbNo, plat::mbOK};
  // The first answer declines the cancelling and the second closes the box with the faults, after
  // which the editor must still be open.
  f.Cancel();
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(msgs.last().endsWith("- PEC Errata\r\n- Codice SDI Non Valido\r\n")) << msgs.last().toStdString();
  q.FieldByName("PEC").setValue("terz@pec.it");
  q.FieldByName("CODICE_SDI").setValue("ABCDEFG");
  // One answer is enough now: with valid data no box with faults follows, and declining to cancel
  // ends the editor as accepted.
  msgs.dialogAnswers = {plat::mbNo};
  f.Cancel();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.result(), QDialog::Accepted);
  // Accepting only closes the editor. The row is still pending and reaches the table with this
  // post.
  q.Post();
  EXPECT_EQ(Count("AZIENDA", "ACCOUNT = 100 AND TIPO_AZIENDA = 'TERZISTA' AND UNIPERSONALE = 'TRUE'"), 1);
}

// The short name is typed whole and refused at the save past 8 characters,
// by its label, with what was typed kept; a longer one already stored is left
// alone while it is not typed again.
TEST_F(LandEditorsTest, AShortNamePastEightCharactersTypedIsRefusedAtTheSaveByItsLabel) {
  // The contractor added here is the company with ID 5 and has no app login yet.
  AddContractor({});
  // At 15 characters the stored name is over the limit of 8 but fits the column's 16, so it can
  // exist and must survive a save that does not touch it.
  Exec(main(), "UPDATE AZIENDA SET NOME_BREVE = 'TERZISTA GRANDE' WHERE ID = 5");
  const struct {
    const char* typed;  // nothing: the stored name left as it is
    const char* refusal;
  } cases[] = {{nullptr, ""},
               {"TERZISTA", ""},
               {"TERZISTAX", "- Nome Breve: massimo 8 caratteri"},
               {"TERZISTI RIUNITI", "- Nome Breve: massimo 8 caratteri"},
               // Past the column too: its one line.
               {"TERZISTI RIUNITI SRL", "- Nome Breve: massimo 16 caratteri"}};
  // The lengths run along both limits: 8 passes, 9 and 16 break the short limit, and 20 breaks the
  // column's as well.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : "(stored)");
    DbQuery& q = data->Q("SQLAziendeTERZISTE");
    q.Close();
    CustomOpenQuery(q);
    ASSERT_TRUE(q.Locate("ID", 5));
    q.Edit();
    TfrmAzienda f(nullptr, &q, "TERZISTA");
    f.show();
    if (c.typed) {
      f.eNomeBreve->setFocus();
      f.eNomeBreve->selectAll();
      // Real key events are sent because setText would not count as typing: Qt emits textEdited
      // only for the user's changes, and the check depends on whether the name was typed.
      for (const QChar ch : QString::fromLatin1(c.typed)) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(f.eNomeBreve, &key);
      }
      // The field must not cut the text at 8 characters, or the user would save a shortened name
      // without noticing.
      EXPECT_EQ(f.eNomeBreve->text(), QString::fromLatin1(c.typed));
    }
    msgs.clear();
    // The first character of an empty text is the terminating zero, so an empty refusal reads as
    // false.
    const bool refused = *c.refusal;
    child<QPushButton>(&f, "Button2")->click();
    if (refused) {
      // The whole list is compared, so the 20-character name must give one line for the column and
      // not a second one for the limit of 8.
      EXPECT_EQ(msgs.texts(),
                QStringList{"Attenzione, ci sono dei valori non validi \r\n" + QString::fromLatin1(c.refusal) + "\r\n"});
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(f.eNomeBreve->text(), QString::fromLatin1(c.typed));
    } else {
      EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join('|').toStdString();
      EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    // Nothing is posted in any case. Dropping the edit brings the stored name back for the next
    // one.
    q.Cancel();
  }
}

// The company's code and short name are written in its colour: on the dark style a dark red must still read.
TEST_F(LandEditorsTest, TheCompanyColourOnItsCodeReadsOnTheDarkStyle) {
  // Palette and style belong to the whole application, so they are kept here and put back at the
  // end for the tests that follow.
  const QPalette palette = QApplication::palette();
  const QString style = QApplication::style()->name();
  ASSERT_TRUE(ApplyVisualStyle("Onyx Blue"));
  seed::Add(main(), seed::Company{.id = 2, .code = "AZ0002", .name = "MIA", .shortName = "MIA", .kind = "PROPRIA",
                                  .colour = "clMaroon"});
  DbQuery& q = data->Q("SQLAzienda");
  CustomOpenQuery(q);
  ASSERT_TRUE(q.Locate("ID", 2));
  {
    TfrmAzienda f(nullptr, &q, "PROPRIA");
    f.show();
    // The style sheet starts with "color: ", which is 7 characters long, and the 7 after it are
    // the colour as #rrggbb. It is compared with the background of the field itself, not with a
    // fixed dark tone.
    for (QWidget* e : {static_cast<QWidget*>(f.eCodice), static_cast<QWidget*>(f.eNomeBreve)}) {
      const QString css = e->styleSheet();
      ASSERT_TRUE(css.startsWith("color: #")) << css.toStdString();
      const QColor text(css.mid(7, 7));
      EXPECT_GE(plat::ContrastRatio(text, e->palette().color(QPalette::Base)), 3.0) << css.toStdString();
      // Contrast alone would also be met by plain white, so the hue is checked as well.
      EXPECT_GT(text.red(), text.green()) << "still the company's red";
    }
  }
  QApplication::setPalette(palette);
  QApplication::setStyle(style);
}

// The colour list reads in Italian; the row keeps the colour's stored name.
TEST_F(LandEditorsTest, TheColourListShowsItalianNamesAndStoresTheColour) {
  seed::Add(main(), seed::Company{.id = 2, .code = "AZ0002", .name = "MIA", .shortName = "MIA", .kind = "PROPRIA",
                                  .colour = "clMaroon"});
  DbQuery& q = data->Q("SQLAzienda");
  CustomOpenQuery(q);
  ASSERT_TRUE(q.Locate("ID", 2));
  q.Edit();
  TfrmAzienda f(nullptr, &q, "PROPRIA");
  f.show();
  auto* combo = f.findChild<QComboBox*>("clbColore");
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), "Bordeaux");
  for (int i = 0; i < combo->count(); ++i) EXPECT_FALSE(combo->itemText(i).startsWith("cl")) << i;
  combo->setFocus();
  // A key press counts as the user's choice, for which Qt emits activated; setting the index from
  // code would not. One step down leads from Bordeaux to Verde, so from clMaroon to clGreen.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(combo, &down);
  EXPECT_EQ(combo->currentText(), "Verde");
  EXPECT_EQ(q.FieldByName("COLORE").asString(), "clGreen");
  // Ends the pending edit, so this test does not post the row.
  q.Cancel();
}

// The organic and integrated-production badges follow the row at opening and
// the switches after; a colour chosen is stored at once for every user, while
// the company's other changes wait for "Conferma" and go with "Annulla".
TEST_F(LandEditorsTest, TheCompanyBadgesFollowTheRowAndItsColourIsStoredAtOnce) {
  // Both accounts get a company with the same code and name. The twin in account 200 shows later
  // that storing the colour touches one row only.
  for (int account : {100, 200})
    seed::Add(main(), seed::Company{.id = account == 100 ? 2 : 52, .account = account, .code = "AZ0002", .name = "MIA",
                                    .shortName = "MIA", .kind = "PROPRIA", .colour = "clMaroon",
                                    .more = {{"BIO", "FALSE"}, {"SQNPI", "TRUE"}}});
  // Company 1 gets the opposite flags of company 2, so badges that ignored the row would fail on
  // one of the two.
  Exec(main(), "UPDATE AZIENDA SET BIO = 'TRUE', SQNPI = 'FALSE' WHERE ID = 1");
  // A second connection stands for another user's computer: it sees what is really stored, not
  // what is pending in the editor's row.
  plat::DbConnection other("altro-pc");
  ConnectLocal(other, main().param("Database"));
  auto stored = [&](int id) {
    return testsupport::Scalar(other, "SELECT COLORE || '|' || BIO || '|' || SQNPI || '|' || NOME FROM AZIENDA WHERE ID = ?", {id})
        .toString();
  };
  // The mark is scaled to the height shown, in the same smooth way, and compared as an image. The
  // null check matters because two empty images would compare as equal.
  auto badge = [](QLabel* l, const QImage& mark) {
    const QImage shown = l->pixmap().toImage();
    return l->text().isEmpty() && !shown.isNull() &&
           shown == QPixmap::fromImage(mark).scaledToHeight(shown.height(), Qt::SmoothTransformation).toImage();
  };
  DbQuery& q = data->Q("SQLAzienda");
  CustomOpenQuery(q);
  {
    // The inner block closes this editor before the query moves on to the other company.
    ASSERT_TRUE(q.Locate("ID", 1));
    TfrmAzienda f(nullptr, &q, "PROPRIA");
    f.show();
    EXPECT_TRUE(f.findChild<QLabel*>("imgBio")->isVisibleTo(&f));
    EXPECT_FALSE(f.findChild<QLabel*>("imgSQNPI")->isVisibleTo(&f));
  }
  ASSERT_TRUE(q.Locate("ID", 2));
  TfrmAzienda f(nullptr, &q, "PROPRIA");
  f.show();
  auto* bio = f.findChild<QLabel*>("imgBio");
  auto* sqnpi = f.findChild<QLabel*>("imgSQNPI");
  EXPECT_FALSE(bio->isVisibleTo(&f));
  EXPECT_TRUE(sqnpi->isVisibleTo(&f));
  EXPECT_TRUE(badge(sqnpi, marks::Sqnpi()));
  // The hidden badge has its picture loaded too, so the switch only has to show it.
  EXPECT_TRUE(badge(bio, marks::Bio()));
  f.tsBio->click();
  EXPECT_TRUE(bio->isVisibleTo(&f));
  EXPECT_EQ(q.FieldByName("BIO").asString(), "TRUE");

  auto* combo = f.findChild<QComboBox*>("clbColore");
  combo->setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(combo, &down);
  EXPECT_EQ(combo->currentText(), "Verde");
  // Only the colour has arrived in the database. BIO is still FALSE there, although the switch has
  // already set it to TRUE in the row.
  EXPECT_EQ(stored(2), "clGreen|FALSE|TRUE|MIA");
  EXPECT_EQ(q.FieldByName("BIO").asString(), "TRUE");  // still pending
  // Storing the colour must leave the row's edit open: a refresh or a post at that point would
  // lose or save the other changes too early.
  EXPECT_TRUE(q.modified());

  msgs.dialogAnswers = {plat::mbYes};
  f.Cancel();
  EXPECT_TRUE(msgs.last().startsWith("Vuoi DAVVERO ANNULLARE"));
  // Cancelling drops the BIO change but does not take the colour back.
  EXPECT_EQ(stored(2), "clGreen|FALSE|TRUE|MIA");
  EXPECT_EQ(stored(52), "clMaroon|FALSE|TRUE|MIA");
  other.Disconnect();
}

// The narrow right-hand fields still show their whole value at the editor's size.
TEST_F(LandEditorsTest, TheCompanysShortFieldsShowTheirWholeValue) {
  seed::Add(main(), seed::Company{.id = 2, .code = "AZ0002", .name = "MIA", .shortName = "MIA", .kind = "PROPRIA",
                                  .more = {{"TELEFONO", "0577 000001"}, {"CODICE_SDI", "0000000"}}});
  DbQuery& q = data->Q("SQLAzienda");
  CustomOpenQuery(q);
  ASSERT_TRUE(q.Locate("ID", 2));
  TfrmAzienda f(nullptr, &q, "PROPRIA");
  f.show();
  // Lets the pending layout events run, since the widths measured below are final only after them.
  QApplication::processEvents();
  const struct {
    const char* edit;
    const char* text;
  } cases[] = {{"eTipoAz", "PROPRIA"}, {"eTelefono", "0577 000001"}, {"eSDI", "0000000"}, {"eAccount", "100"}};
  for (const auto& c : cases) {
    auto* e = f.findChild<QLineEdit*>(c.edit);
    ASSERT_NE(e, nullptr) << c.edit;
    EXPECT_EQ(e->text(), c.text);
    QStyleOptionFrame opt;
    opt.initFrom(e);
    // The style gives the rectangle inside the frame. The 4 pixels taken off are the margins of 2
    // that QLineEdit keeps on the left and on the right of its text.
    const int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - 4;
    EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()), room) << c.edit;
  }
}

TEST_F(LandEditorsTest, ATaxCodeOfAnotherCompanyIsEmptiedUnlessSameShortNameOrExempt) {
  // Company 1 is in the same account as the one edited, company 51 in the other account. Only the
  // first may cause a refusal.
  Exec(main(), "UPDATE AZIENDA SET CODICE_FISCALE = 'RSSMRA80A01H501U', NOME_BREVE = 'ALTRA' WHERE ID = 1");
  Exec(main(), "UPDATE AZIENDA SET CODICE_FISCALE = 'VRDLGI80A01H501X' WHERE ID = 51");
  seed::Add(main(), seed::Company{.id = 2, .code = "AZ0002", .name = "MIA", .shortName = "MIA", .kind = "PROPRIA"});
  DbQuery& q = data->Q("SQLAzienda");
  CustomOpenQuery(q);
  ASSERT_TRUE(q.Locate("ID", 2));
  TfrmAzienda f(nullptr, &q, "PROPRIA");
  f.show();
  struct Case {
    const char* what;
    QString value, shortName, exempt, shown;
  };
  const Case cases[] = {
      {"another company's code", "RSSMRA80A01H501U", "MIA", "",
       "Codice Fiscale - CUAA RSSMRA80A01H501U già inserita per azienda: \r\nALTRA"},
      {"the same short name", "RSSMRA80A01H501U", "ALTRA", "", ""},
      {"the exempt number", "RSSMRA80A01H501U", "MIA", "RSSMRA80A01H501U", ""},
      {"another account's code", "VRDLGI80A01H501X", "MIA", "", ""},
      // Wider than the column: no company can hold it, and the lookup is not refused.
      {"a code too long", "RSSMRA80A01H501URSSMRA80A01H501U", "MIA", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    msgs.clear();
    // Written for every case, also when empty, so that the exempt number of one case does not
    // carry over to the next.
    WriteOption("CodiceFiscaleEsente", c.exempt);
    q.Edit();
    // The short name is set in the pending row only, so the comparison has to use the value being
    // edited and not the stored one.
    q.FieldByName("NOME_BREVE").setValue(c.shortName);
    f.eCF->setText(c.value);
    // Setting the text from code does not emit editingFinished, so the signal that starts the
    // lookup is sent by hand.
    emit f.eCF->editingFinished();
    if (c.shown.isEmpty()) {
      EXPECT_TRUE(msgs.texts().isEmpty());
      EXPECT_EQ(f.eCF->text(), c.value);
    } else {
      EXPECT_EQ(msgs.last(), c.shown);
      EXPECT_EQ(f.eCF->text(), "");
      // The refusal has to clear the row as well as the field, otherwise the next save would still
      // store the duplicate code.
      EXPECT_TRUE(q.FieldByName("CODICE_FISCALE").value().isNull());
    }
    q.Cancel();
  }
}

TEST_F(LandEditorsTest, AContractorFirmGetsItsAppLoginAndASecondSaveEditsIt) {
  AddContractor({});
  // A name another account's user holds.
  seed::Add(data->FDConnACCOUNTDB, seed::User{.id = 700, .email = "usato@example.it"});
  // The permission ties the name to account 200, so the refusal below shows that login names are
  // unique across accounts.
  seed::Add(data->FDConnACCOUNTDB, seed::Permission{.account = 200, .user = 700});
  DbQuery& q = data->Q("SQLAziendeTERZISTE");
  CustomOpenQuery(q);
  ASSERT_EQ(q.RecordCount(), 1);
  // The dialog blocks while it is open, so the steps go in the first function, run on the open
  // dialog, and the second function opens it.
  WithModal(
      [&](QDialog* d) {
        auto* f = static_cast<TfrmAzienda*>(d);
        // A company without a login offers the button to enable it and keeps the panel hidden; the
        // click swaps in the panel, with the company's mail as the proposed user name.
        EXPECT_FALSE(f->btAbilitaAPP->isHidden());
        EXPECT_TRUE(f->gbAPP->isHidden());
        f->btAbilitaAPP->click();
        EXPECT_FALSE(f->gbAPP->isHidden());
        EXPECT_EQ(f->eUtenteAPP->text(), "terz@example.it");
        EXPECT_EQ(f->eAttivoAPP->text(), "1");
        f->eUtenteAPPEnter();
        f->eUtenteAPP->setText("usato@example.it");
        f->eUtenteAPPExit();
        EXPECT_EQ(msgs.last(), "Nome Utente NON UTILIZZABILE. \r\nusato@example.it\r\n già in USO.\r\n");
        EXPECT_EQ(f->eUtenteAPP->text(), "");
        f->eUtenteAPP->setText("terz@example.it");
        f->ePwdAPP->setText("1234567");
        // Leaving the field checks the length: 7 characters are refused and emptied, 8 are kept.
        f->ePwdAPPExit();
        EXPECT_EQ(f->ePwdAPP->text(), "");
        EXPECT_TRUE(msgs.last().startsWith("La lunghezza minima della password è di 8 caratteri."));
        f->ePwdAPP->setText("12345678");
        f->ePwdAPPExit();
        EXPECT_EQ(f->ePwdAPP->text(), "12345678");
        // Suspended today: inactive; tomorrow: active.
        f->dtpDataSospAPP->setDate(QDate::currentDate());
        // The suspension counts from its own day, so today's date already makes the login
        // inactive. The test ends on tomorrow, which is why the stored user is expected with
        // ATTIVO = 1.
        f->dtpDataSospAPPCloseUp();
        EXPECT_EQ(f->eAttivoAPP->text(), "0");
        f->dtpDataSospAPP->setDate(QDate::currentDate().addDays(1));
        f->dtpDataSospAPPCloseUp();
        EXPECT_EQ(f->eAttivoAPP->text(), "1");
        child<QPushButton>(d, "Button2")->click();
        EXPECT_FALSE(d->isVisible());
      },
      [&] { OpenAzienda(nullptr, nullptr, q, "TERZISTA"); });
  // Posts only if the row still has changes pending after the editor has closed.
  if (q.modified()) q.Post();
  const int id = Value("SELECT ID_UTENTE_ACC_APP FROM AZIENDA WHERE ID = 5").toInt();
  ASSERT_GT(id, 0);
  // The id stored on the company must be the user's id in the main database as well as in the
  // accounts database, each with one permission for account 100.
  EXPECT_EQ(Count("UTENTE", "ID = " + QString::number(id) + " AND TIPO_UTENTE = 'AZIENDA' AND ATTIVO = 1"), 1);
  EXPECT_EQ(Count("PERMESSO", "ACCOUNT = 100 AND UTENTE = " + QString::number(id)), 1);
  EXPECT_EQ(testsupport::Scalar(data->FDConnACCOUNTDB, "SELECT COUNT(*) FROM PERMESSO WHERE ACCOUNT = 100 AND UTENTE = ?",
                                {id})
                .toInt(),
            1);

  // Opened again: the panel shows the login; a new password edits the same rows.
  q.Refresh();
  WithModal(
      [&](QDialog* d) {
        auto* f = static_cast<TfrmAzienda*>(d);
        EXPECT_FALSE(f->gbAPP->isHidden());
        EXPECT_EQ(f->eUtenteAPP->text(), "terz@example.it");
        f->ePwdAPP->setText("nuova-password");
        q.Edit();
        child<QPushButton>(d, "Button2")->click();
      },
      [&] { OpenAzienda(nullptr, nullptr, q, "TERZISTA"); });
  if (q.modified()) q.Post();
  // Still one user and one permission: the second save found the login through the company's
  // stored id instead of adding another.
  EXPECT_EQ(Count("UTENTE"), 1);
  EXPECT_EQ(Count("PERMESSO"), 1);
  EXPECT_EQ(Value("SELECT PASSWD FROM UTENTE").toString(), "nuova-password");
  // The two users are the seeded 700 and the contractor's login.
  EXPECT_EQ(testsupport::Scalar(data->FDConnACCOUNTDB, "SELECT COUNT(*) FROM UTENTE").toInt(), 2);
  // Account 200's companies never appear here.
  DbQuery& own = data->Q("SQLAzienda");
  CustomOpenQuery(own);
  EXPECT_FALSE(own.Locate("ID", 51));
}

TEST_F(LandEditorsTest, ALoginWhoseUserTheAccountsDatabaseLostIsLinkedByTheNewId) {
  // The company points to user 900, which is seeded in the main database only, so the link leads
  // nowhere in the accounts database.
  AddContractor(900);
  seed::Add(main(), seed::User{.id = 900, .account = 100, .email = "terz@example.it", .password = "vecchia-pw",
                               .more = {{"UTENTE_APP", "terz@example.it"}, {"ID_UTENTE_ACC_APP", 900}}});
  DbQuery& q = data->Q("SQLAziendeTERZISTE");
  CustomOpenQuery(q);
  WithModal(
      [&](QDialog* d) {
        auto* f = static_cast<TfrmAzienda*>(d);
        // The password can only come from the main database's copy, as that is the only place
        // where user 900 exists.
        EXPECT_EQ(f->ePwdAPP->text(), "vecchia-pw");
        child<QPushButton>(d, "Button2")->click();
        EXPECT_FALSE(d->isVisible());
      },
      [&] { OpenAzienda(nullptr, nullptr, q, "TERZISTA"); });
  if (q.modified()) q.Post();
  const int id = Value("SELECT ID_UTENTE_ACC_APP FROM AZIENDA WHERE ID = 5").toInt();
  EXPECT_GT(id, 0);
  // The save creates the missing user under a fresh id, and the company must follow it rather than
  // keep the dead 900.
  EXPECT_NE(id, 900);
  EXPECT_EQ(testsupport::Scalar(data->FDConnACCOUNTDB, "SELECT COUNT(*) FROM UTENTE WHERE ID = ?", {id}).toInt(), 1);
  // The main database's user carries the new id in both columns, and its permission does too, so
  // all the links agree again.
  EXPECT_EQ(Count("UTENTE", "ID = " + QString::number(id) + " AND ID_UTENTE_ACC_APP = ID"), 1);
  EXPECT_EQ(Count("PERMESSO", "UTENTE = " + QString::number(id)), 1);
}

}  // namespace
