#pragma once
// The accounting fixture with the reasons 900 and 901, articles, a product,
// a fertiliser and a machine in both accounts, and helpers to write lines.
#include "AccountingFixture.h"
#include "DocumentData.h"

class DocumentFixture : public AccountingFixture {
 protected:
  void SetUp() override {
    AccountingFixture::SetUp();
    for (int acc : {100, 200}) {
      const int o = off(acc);
      Exec("INSERT INTO ARTICOLI (ID, ACCOUNT, DESCRIZIONE, UM, PREZZO, COSTO, ALIQUOTA_IVA, ABILITA_MAGAZZINO,"
           " ABILITA_ATR) VALUES (?, ?, 'VINO ROSSO', 'BT', 10, 6, 22, 'TRUE', 'TRUE')",
           {501 + o, acc});
      Exec("INSERT INTO ARTICOLI (ID, ACCOUNT, DESCRIZIONE, UM, PREZZO, COSTO, ALIQUOTA_IVA, ABILITA_MAGAZZINO)"
           " VALUES (?, ?, 'CONSULENZA', 'ORE', 50, 30, 22, 'FALSE')",
           {502 + o, acc});
      Exec("INSERT INTO FITOFARMACI (ID, ACCOUNT, DESCRIZIONE, UM_FITO, COSTO) VALUES (?, ?, 'RAMEICO', 'KG', NULL)",
           {503 + o, acc});
      Exec("INSERT INTO FERTILIZZANTI (ID, ACCOUNT, DESCRIZIONE, UM, COSTO, ALIVA)"
           " VALUES (?, ?, 'CONCIME', 'QLI', 20, 4)",
           {504 + o, acc});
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
    r.um = "BT";
    r.qta = qta;
    r.scontato = prezzo;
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
    return Value("SELECT MIN(" + column + ") FROM DOCUMENTI_GEST WHERE ACCOUNT = ? AND NUMERO_DOC_INTERNO = ?",
                 {account, ndi});
  }
};
