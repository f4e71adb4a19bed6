/*
 * Turns the data of one treatment into a function that runs a check by its code and returns its
 * text. Nothing is read when EsitoControllo is called; each check runs when the returned function
 * receives its code.
 */
#include "TrattControlli.h"

#include "ControlliFito.h"

std::function<QString(int)> EsitoControllo(const ControlliDati& d) {
  // The data are captured by copy, so the function stays valid after the caller's ControlliDati is
  // gone, but it does not see later changes to it.
  return [d](int code) -> QString {
    // The checks that take a table name look at planned or done treatments accordingly.
    const QString table = d.programmato ? "TRATTAMENTI_PROG" : "TRATTAMENTI";
    const int az = d.azienda;
    switch (code) {
      case 101: return FitoAziBIO(d.fito, d.aziendaBIO);
      case 102: return FitoAziSQNPI(d.fito, d.aziendaSQNPI);
      case 103:
        return FitoAziSQNPIQuanteVOLTE(d.fito, az, d.coltura, d.poderi, table, d.aziendaNome, d.data, d.aziendaSQNPI,
                                       "TR_PROG");
      // Codes 104 to 106 start from the rule's id, not the product's as the others do, except 109,
      // which takes neither.
      case 104: return FitoAziN_MAX_INTERVENTI(d.regola, az, d.coltura, d.poderi, table, d.aziendaNome, d.data, "TR_PROG");
      case 105:
        return FitoAziN_MAX_INTERVENTI_CONSECUTIVI(d.regola, az, d.coltura, d.poderi, table, d.aziendaNome, d.data,
                                                   "TR_PROG");
      case 106: return FitoAziFASE_FENOLOGICA(d.regola, 0, d.coltura, d.data);
      case 107: return FitoAziLimitiCOMUNE(d.fito, az, d.appezzamenti);
      case 108: return FitoAziLimitiCORPI_IDRICI(d.fito, az, d.poderi);
      case 109: return qtaAccumuloRAME(az, d.poderi, table, d.aziendaNome, QString::number(d.coltura), d.data);
      case 110:
        return FitoAziSQNPINumeroPA(d.fito, az, d.coltura, d.poderi, table, d.aziendaNome, d.data, d.aziendaSQNPI,
                                    "TR_PROG");
      case 111:
        return FitoAziSQNPIProduttoriPA(d.fito, az, d.coltura, d.poderi, table, d.aziendaNome, d.data, d.aziendaSQNPI,
                                        "TR_PROG");
      case 112: return ScadenzaRitiroFito(QString::number(d.fito), d.data);
    }
    // An unknown code gives an empty text.
    return {};
  };
}
