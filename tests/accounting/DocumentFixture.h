/*
 * Adds stock items to both accounts and supplies the parts of a document as plain structs. head
 * points at rows of the given account, and line works out its amount; neither writes to the
 * database. count and col read the stored lines back by account and internal number. line takes
 * the article id as it is, so for account 200 the caller adds the offset.
 */
#pragma once
// The accounting fixture with the reasons 900 and 901, articles, a product,
// a fertiliser and a machine in both accounts, and helpers to write lines.
#include "AccountingFixture.h"
#include "DocumentData.h"
#include "Seed.h"

class DocumentFixture : public AccountingFixture {
 protected:
  void SetUp() override {
    AccountingFixture::SetUp();
    for (int acc : {100, 200}) {
      const int o = off(acc);
      seed::Add(main(), seed::Article{.id = 501 + o, .account = acc, .name = "VINO ROSSO", .unit = "BT",
          .more = {{"PREZZO", 10}, {"COSTO", 6}, {"ALIQUOTA_IVA", 22}, {"ABILITA_MAGAZZINO", "TRUE"},
          {"ABILITA_ATR", "TRUE"}}});
      // Not enabled for the warehouse, unlike VINO ROSSO, so both cases are at hand.
      seed::Add(main(), seed::Article{.id = 502 + o, .account = acc, .name = "CONSULENZA", .unit = "ORE",
          .more = {{"PREZZO", 50}, {"COSTO", 30}, {"ALIQUOTA_IVA", 22}, {"ABILITA_MAGAZZINO", "FALSE"}}});
      // COSTO is given as a null value, not as 0.
      seed::Add(main(), seed::Product{.id = 503 + o, .account = acc, .name = "RAMEICO", .unit = "KG",
          .more = {{"COSTO", QVariant()}}});
      seed::Add(main(), seed::Fertiliser{.id = 504 + o, .account = acc, .name = "CONCIME", .unit = "QLI", .cost = 20,
          .more = {{"ALIVA", 4}}});
    }
  }
  docgest::Testa head(const QString& ndi, const QString& tipo, const QString& numero, const QDate& data,
                      int account = 100) {
    const int o = off(account);
    docgest::Testa t;
    t.ndi = ndi;
    t.tipo = tipo;
    t.numero = numero;
    t.azienda = 1 + o;
    t.cliFor = 2 + o;
    t.causale = 3 + o;
    t.pagamento = 4 + o;
    t.data = data;
    return t;
  }
  static docgest::Riga line(int article, const QString& qta, const QString& prezzo, const QString& aliquota = "22") {
    docgest::Riga r;
    r.tipo = docgest::Tipo::Articolo;
    r.item = article;
    // The unit and the description below stay the same whichever article id is passed.
    r.um = "BT";
    r.qta = qta;
    r.scontato = prezzo;
    // Quantity 3 at price 9 gives an amount of 27.
    r.importo = ftos(stof(qta) * stof(prezzo));
    r.aliquota = aliquota;
    r.descrizione = "VINO ROSSO";
    return r;
  }
  int count(const QString& ndi, int account = 100) {
    return Value("SELECT COUNT(*) FROM DOCUMENTI_GEST WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = ?", {account, ndi})
        .toInt();
  }
  QVariant col(const QString& column, const QString& ndi, int account = 100) {
    // MIN reduces the document's lines to one value: the shared one for a head column, the lowest
    // for a column that differs by line. Without lines it is null.
    return Value("SELECT MIN(" + column + ") FROM DOCUMENTI_GEST WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = ?",
                 {account, ndi});
  }
};
