/*
 * Describes FERTILIZZANTI once, as a map from column names to members of FertiliserRow, and sends
 * its writes through that map. Write and the posts taken over by Own handle whole rows, compared
 * with what the editor read. SetCost and Remove work by identifier alone, and each commits its own
 * AtomicWork.
 */
#include "FertilizzantiRows.h"

#include "AtomicWork.h"
#include "DbQuery.h"
#include "OwnedDataSet.h"

namespace fertilizzantirows {

namespace {

using Fertilisers = rowtable::Table<FertiliserRow>;

// Built on the first call and then shared, so it does not depend on the order in which global
// objects are initialised.
const Fertilisers& Table() {
  using F = FertiliserRow;
  // Each entry ties a column to a member, with a caption where one is given. Kind::Number is
  // spelled out for the QVariant figures because that type does not show that they hold numbers;
  // aliva, an optional double, needs no such mark. A new column needs both a member and an entry
  // here, otherwise the row writes do not know it.
  static const Fertilisers t("FERTILIZZANTI", {"ID", &F::id},
                             {
                                 {"DESCRIZIONE", &F::descrizione, "Descrizione"},
                                 {"PRODUTTORE", &F::produttore, "Produttore"},
                                 {"FORNITORE", &F::fornitore},
                                 {"TIPO_FERTILIZZANTE", &F::tipoFertilizzante, "Tipo Fertilizzante"},
                                 {"CON_ATOMIZZATORE", &F::conAtomizzatore},
                                 {"BIO_CONSENTITO", &F::bioConsentito},
                                 {"COMPOSIZIONE_NPK", &F::composizioneNpk, "Composizione NPK"},
                                 {"AZOTO_PERC", &F::azotoPerc, rowtable::Kind::Number, "Azoto"},
                                 {"FOSFORO_PERC", &F::fosforoPerc, rowtable::Kind::Number, "Fosforo"},
                                 {"POTASSIO_PERC", &F::potassioPerc, rowtable::Kind::Number, "Potassio"},
                                 {"AZOTO_QTA_UM", &F::azotoQtaUm, rowtable::Kind::Number},
                                 {"FOSFORO_QTA_UM", &F::fosforoQtaUm, rowtable::Kind::Number},
                                 {"POTASSIO_QTA_UM", &F::potassioQtaUm, rowtable::Kind::Number},
                                 {"MICRO_ELEMENTI_UNO_DESC", &F::microElementiUno, "Microelementi"},
                                 {"MICRO_ELEMENTI_DUE_DESC", &F::microElementiDue},
                                 {"MICRO_ELEMENTI_TRE_DESC", &F::microElementiTre},
                                 {"DURATA_MESI", &F::durataMesi, "Durata"},
                                 {"UM", &F::um, "Unità di misura"},
                                 {"DOSE_HA_MIN", &F::doseHaMin, rowtable::Kind::Number, "Dose Minima HA"},
                                 {"DOSE_HA_MAX", &F::doseHaMax, rowtable::Kind::Number, "Dose Massima HA"},
                                 {"DOSE_HL_MAX", &F::doseHlMax, rowtable::Kind::Number, "Dose Massima HL"},
                                 {"COSTO", &F::costo, rowtable::Kind::Number, "Costo"},
                                 {"ALIVA", &F::aliva, "Iva"},
                                 {"COSTO_CON_IVA", &F::costoConIva, rowtable::Kind::Number, "Costo con Iva"},
                                 {"PERC_RICARICO", &F::percRicarico, rowtable::Kind::Number, "Ricarico"},
                                 {"GRAMMI_RAME_PER_100G_PRODOTTO", &F::grammiRame, rowtable::Kind::Number, "Rame"},
                                 {"GIACENZA_INIZIALE", &F::giacenzaIniziale, rowtable::Kind::Number, "Giacenza iniziale"},
                                 {"NOTE", &F::note, "Note"},
                                 {"FASE_UTILIZZO", &F::faseUtilizzo},
                                 {"ABILITA_MAGAZZINO", &F::abilitaMagazzino},
                             },
                             "GEN_FERTILIZZANTI_ID");
  return t;
}

}  // namespace

std::vector<rowtable::Described> Tables() { return {Table().described()}; }

void Write(FertiliserRow& row, const QVariantMap* read) { rowtable::WriteKeyedAsRead(Table(), row, read); }

// A new fertiliser takes the generator's next number.
void Own(plat::DbQuery& q) { rowtable::OwnKeyedAsRead(q, Table()); }

int SetCost(int id, double costo) {
  const auto& t = Table();
  // This path does not go through Write, so the cost is checked here explicitly. Doing it before
  // AtomicWork starts means a refused cost has begun no work.
  rowtable::detail::Check(rowtable::detail::ConnectionOf({}), t.name(), "COSTO", costo, "Costo");
  AtomicWork work;
  // Only COSTO is set, so the other columns of the row keep what is stored.
  const int n = rowtable::Exec({}, t.setSql({"COSTO"}, " AND ID = :ID"), {{"COSTO", costo}, {"ID", id}});
  work.commit();
  return n;
}

// An exception from the deletion leaves before commit() is reached, so the caller gets a count
// only for a committed deletion.
int Remove(int id) {
  AtomicWork work;
  const int n = Table().remove(" AND ID = :ID", {{"ID", id}});
  work.commit();
  return n;
}

}  // namespace fertilizzantirows
