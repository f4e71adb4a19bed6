// The demonstration installation holds only rows its own editors would store:
// every row of every table an editor edits goes through that editor's checks
// (its lists, ranges and required values), and the figures an editor works
// out when it opens a row are the stored ones, so that opening and saving a
// row changes nothing behind the user's back.
#include <gtest/gtest.h>

#include <QDir>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cmath>
#include <functional>

#include "AccountSql.h"
#include "AlertRules.h"
#include "AlertTypeRules.h"
#include "AppezzamentoRules.h"
#include "ArticoliRules.h"
#include "AttrezzaturaRules.h"
#include "Azienda.h"
#include "CFP.h"
#include "CFPText.h"
#include "CliFor.h"
#include "ContaAnagRules.h"
#include "ContaRules.h"
#include "Coltura.h"
#include "DBData.h"
#include "DayAmount.h"
#include "DocumentiSel.h"
#include "DocumentRules.h"
#include "FasiFenologiche.h"
#include "FilariRules.h"
#include "HardwareRules.h"
#include "HarvestRules.h"
#include "Installation.h"
#include "LavoRules.h"
#include "LavorazioneRules.h"
#include "Luogo.h"
#include "OperatoriRules.h"
#include "Options.h"
#include "OreRules.h"
#include "PianoRules.h"
#include "PodereRules.h"
#include "ProductCards.h"
#include "QdcRules.h"
#include "RegistryEdit.h"
#include "Scadenziario.h"
#include "Schema.h"
#include "SegnalazioniRules.h"
#include "TestData.h"
#include "TipoColtura.h"
#include "TipoLavo.h"
#include "TrattamentiRules.h"
#include "TreatmentRows.h"
#include "YieldRules.h"

namespace {

using accsql::Row;
using reg::FieldNumber;

// A value as the editors' edits hold it: times as "hh:mm".
QString text(const Row& r, const char* column) {
  // A NULL column and a column name the row does not hold both come back as an empty string, so
  // callers see no difference between them. Times need the explicit format because a QTime variant
  // would otherwise turn into text with its seconds, and the hour checks compare and parse
  // "HH:mm".
  const QVariant v = r.value(column);
  return v.typeId() == QMetaType::QTime ? v.toTime().toString("HH:mm") : v.toString();
}
// A number as an editor's edit shows it: decimal comma, no thousands.
QString edit(const Row& r, const char* column) {
  // NULL stays an empty edit instead of becoming "0,00", so a blank value and a stored zero remain
  // distinct. 1234.5 gives "1234,50"; further decimals are rounded off, and whatever is worked out
  // from the edit starts from the rounded figure.
  return r.value(column).isNull() ? QString() : QString::number(r.value(column).toDouble(), 'f', 2).replace('.', ',');
}
// "- label: stored, the editor shows ..." when a stored figure is not the one the editor works out.
QString figure(const char* label, const QVariant& stored, double computed) {
  // Stored and computed figures agree when they differ by less than 0.005: 12.50 against 12.504
  // passes, 12.50 against 12.51 is reported. A NULL is reported even when the computed value is 0,
  // because an editor that shows a figure there would write it on saving.
  if (!stored.isNull() && std::fabs(stored.toDouble() - computed) < 0.005) return {};
  // The two-argument arg() fills %1 and %2 in a single pass, so a percent sign inside the stored
  // text cannot be taken for a placeholder; the computed number then fills %3.
  return QString("- %1: %2 registrato, l'editor mostra %3\r\n").arg(label, stored.toString()).arg(computed);
}

// The percentage of the full dose that the quantity per hectare is, as the
// editor works it out for a typed quantity: the register's full-dose column
// (quantity × 100 / percentage) then reads the dose back.
QString dosePercentage(const Row& r) {
  // A NULL dose reads as 0, so the test below catches missing, zero and negative doses before the
  // division and reports the stored dose instead.
  const double dose = r["DOSE_HA_MAX"].toDouble();
  if (dose <= 0) return "- Dose Max: " + text(r, "DOSE_HA_MAX") + "\r\n";
  // With 1.5 per hectare and a full dose of 2 the expected percentage is 75; with 1 and 3 it is
  // 33.33, rounded to two decimals before the comparison.
  return figure("% Prodotto", r["PERC_FITO_EROGATA"], RoundHalfAwayFromZero(r["QTA_HA"].toDouble() * 100 / dose, 2));
}

// One table and its editor's verdict on a row: "- ..." lines, empty when the
// editor stores it as it is. q stands on the row, as the editor's data set would.
struct Editor {
  // The name goes into the SELECT as plain text and is also the key by which the second test
  // recognises the table as checked, so it has to be written in upper case, as Firebird's
  // catalogue gives it.
  const char* table;
  // r carries the row's values by upper-case column name; q is for the program's own readers, such
  // as ReadAzienda and ReadVariety, which take a query instead of a map. A check must leave q on
  // its row, since the loop that calls it goes on from that position.
  std::function<QString(const Row& r, plat::DbQuery& q)> check;
};

// Disciplinari by identifier, for the variants that copy from them.
Row disciplinare(int id) {
  // The list binds just ID, and :ACCOUNT is left to accsql, as in the other statements here. When
  // no row matches, an empty Row comes back whose columns read as NULL, zero or empty text, so
  // callers test isEmpty() where a missing disciplinare matters.
  const auto rows = accsql::Rows("SELECT * FROM DISCIPLINARE WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", id}});
  return rows.empty() ? Row() : rows.front();
}

// Both tests walk this list: the first runs each check over the table's rows, the second takes the
// table names as covered. A new entry therefore needs a table with an ACCOUNT column and at least
// one demonstration row, because an empty table fails the first test.
const Editor kEditors[] = {
    // Treatment editor: bars, stage, weather, area and verdict, and the dose.
    {"TRATTAMENTI",
     [](const Row& r, plat::DbQuery&) {
       // The editor offers the executing firm's operators with a licence valid today.
       QString lines;
       // An operator counts when he belongs to the executing firm, has no end of employment and
       // holds a licence that expires today or later. The date compared is the day of the run, not
       // the day of the treatment, and a NULL expiry fails the comparison and so is reported too.
       for (const QString& id : text(r, "OPERATORI_IDS").split(',', Qt::SkipEmptyParts))
         if (accsql::Scalar("SELECT COUNT(*) FROM OPERATORI WHERE ACCOUNT = :ACCOUNT AND ID = :ID AND AZIENDA = :AZ"
                            " AND DATA_SCAD_PAT_FITO >= CURRENT_DATE AND DATA_FINE_RAPPORTO IS NULL",
                            {{"ID", id.toInt()}, {"AZ", r["AZIENDA_CHE_ESEGUE"]}}).toInt() == 0)
           lines += "- Operatore " + id + ": senza patentino valido oggi\r\n";
       // The treatment is read again by its ID because ValoriNonAmmessi works on the record that
       // ReadDone builds, not on a map of columns. The three parts are joined, so one row can
       // report several complaints at once.
       return treatmentrows::ValoriNonAmmessi(*treatmentrows::ReadDone(r["ID"].toInt())) + dosePercentage(r) + lines;
     }},
    {"TRATTAMENTI_PROG",
     [](const Row& r, plat::DbQuery&) {
       // A planned treatment goes through the same value and dose checks as one already done, but
       // its operators' licences are not looked at.
       return treatmentrows::ValoriNonAmmessi(*treatmentrows::ReadPlanned(r["ID"].toInt())) + dosePercentage(r);
     }},
    // Disciplinare editor: its two denomination lists, its required values
    // and the totals it writes when it opens a row for change.
    {"DISCIPLINARE",
     [](const Row& r, plat::DbQuery&) {
       // Two views of the same row are filled: DiscRecord takes the stored text for the required
       // values, while DiscInput takes the numbers as the edits show them, with two decimals and a
       // comma, because the totals are worked out from the edits.
       harvest::DiscRecord d;
       d.account = text(r, "ACCOUNT"), d.anno = text(r, "ANNO_DISCIPLINARE"), d.descrizione = text(r, "NOME");
       d.consorzio = text(r, "CONSORZIO"), d.denominazione = text(r, "DENOMINAZIONE");
       d.resaAnno = text(r, "RESA_QLI_HA_ANNO"), d.resaAnno1 = text(r, "RESA_QLI_HA_ANNO1");
       d.resaTotale = text(r, "RESA_QLI_HA_TOTALE"), d.euroQle = text(r, "EURO_QLE");
       d.tipoColtura = text(r, "TIPO_COLTURA"), d.varieta = text(r, "VARIETA_COLTURA");
       harvest::DiscInput in;
       // NULL and 0 both mean that no variety is chosen.
       in.varietaScelta = r["VARIETA_COLTURA"].toInt() > 0;
       in.annoImpostato = !r["ANNO_DISCIPLINARE"].isNull();
       in.resaAnno = edit(r, "RESA_QLI_HA_ANNO"), in.resaAnno1 = edit(r, "RESA_QLI_HA_ANNO1");
       in.resaAnno2 = edit(r, "RESA_QLI_HA_ANNO2"), in.euroQle = edit(r, "EURO_QLE");
       in.resaSupero = edit(r, "RESA_QLI_HA_ANNO_SUPERO"), in.resaSupero1 = edit(r, "RESA_QLI_HA_ANNO1_SUPERO");
       in.resaSupero2 = edit(r, "RESA_QLI_HA_ANNO2_SUPERO"), in.euroQleSupero = edit(r, "EURO_QLE_SUPERO");
       const harvest::DiscTotals t = harvest::Calcola(in);
       // Refused denominations come first, then missing values, then the three derived figures.
       // All are evaluated even when an earlier part has complained, so a failure lists everything
       // wrong with the row.
       return harvest::DenominazioniNonAmmesse(text(r, "DENOMINAZIONE"), text(r, "DENOMINAZIONE_SUPERO")) +
              harvest::DisciplinareMissing(d) + figure("Resa Max", r["RESA_QLI_HA_TOTALE"], t.totale) +
              figure("Resa Primo Anno", r["RESA_QLI_HA_TOTALE_ANNO1"], t.totale1) +
              figure("Media €-Q.le", r["EURO_AVG_QLE_HA"], t.avg);
     }},
    // Inspection variants: required values, and the denominations and totals
    // copied and worked out from their disciplinare.
    {"DISCIPLINARE_VAR",
     [](const Row& r, plat::DbQuery&) {
       // The variant keeps only the identifier of its disciplinare, so the source of the copied
       // names and of the prices is fetched here. If it is not found, d is empty and
       // VariazioneMissing is told so through its last argument.
       const Row d = disciplinare(r["DISCIPLINARE"].toInt());
       QString lines = harvest::VariazioneMissing(!r["ACCOUNT"].isNull(), !r["QLI_HA_VERBALE"].isNull(), !d.isEmpty()) +
                       harvest::DenominazioniNonAmmesse(text(r, "DENOMINAZIONE"), text(r, "DENOMINAZIONE_SUPERO"));
       // These four columns are copies and have to match the source exactly. NULL and empty text
       // compare as equal, since text() gives an empty string for both.
       for (const char* c : {"CONSORZIO", "DENOMINAZIONE", "CONSORZIO_SUPERO", "DENOMINAZIONE_SUPERO"})
         if (text(r, c) != text(d, c)) lines += QString("- %1: \"%2\" non è quello del disciplinare\r\n").arg(c, text(r, c));
       harvest::VarInput in;
       // The maximum yield and the prices come from the disciplinare, while the area and the
       // granted quantities below come from the variant itself. Mixing up the two rows would still
       // compile and give plausible but wrong totals.
       in.totale = d["RESA_QLI_HA_TOTALE"].toDouble(), in.avgEuro = d["EURO_AVG_QLE_HA"].toDouble();
       in.euroBase = d["EURO_QLE"].toDouble(), in.euroSupero = d["EURO_QLE_SUPERO"].toDouble();
       in.superficie = r["SUPERFICIE"].toDouble();
       in.concessaBase = r["QLI_HA_VERBALE"].toDouble(), in.concessaSupero = r["QLI_HA_VERBALE_SUPERO"].toDouble();
       const harvest::VarValues v = harvest::CalcolaVariazione(in);
       return lines + figure("Q.li Ettaro Concessi", r["QLI_HA_VERBALE_TOT"], v.qliHaTot) +
              figure("Q.li Superficie Concessi", r["QLI_SEL_VERBALE_TOT"], v.qliSelTot) +
              figure("Differenza Q.li", r["QLI_DIFFERENZA_TOT"], v.diffQliSel);
     }},
    // ---- land
    {"AZIENDA",
     [](const Row& r, plat::DbQuery& q) {
       // The column is compared with the first four characters of each list item, not with the
       // whole item, so the list is cut down before the lookup.
       QStringList regimi;
       for (const QString& item : RegimiFiscali()) regimi << item.left(4);
       return AziendaMissing(ReadAzienda(q)) + FuoriElenco("Regime Fiscale", text(r, "REGIME_FISCALE"), regimi);
     }},
    {"LUOGO",
     [](const Row& r, plat::DbQuery&) {
       // The four values are passed by position: name, short name, account and municipality code.
       // Swapping two of them would make the check complain about the wrong one.
       return LuogoMissing({text(r, "NOME"), text(r, "NOME_BREVE"), text(r, "ACCOUNT"), text(r, "COD_NAZIONALE_COMUNE")}) +
              FuoriIntervallo("Zoom", r["ZOOM"], kZoomMin, kZoomMax);
     }},
    {"PODERE",
     [](const Row& r, plat::DbQuery& q) {
       EstateRecord e;
       e.nome = text(r, "NOME"), e.codice = text(r, "CODICE"), e.account = text(r, "ACCOUNT");
       e.codNazComune = text(r, "COD_NAZIONALE_COMUNE"), e.luogo = r["LUOGO"].toInt(), e.azienda = r["AZIENDA"].toInt();
       // The rent terms are gathered apart from the estate because RentMissing judges them
       // together. A NULL date becomes an invalid QDate, which is how an unset first payment or
       // expiry reaches it.
       RentTerms t;
       t.tipoPossesso = text(r, "TIPO_POSSESSO"), t.periodicita = text(r, "PERIODICITA_PAGAMENTO");
       t.importo = FieldNumber(q, "IMPORTO_A_PAGARE");
       t.primoPagamento = r["DATA_PRIMO_PAG"].toDate(), t.scadenza = r["DATA_SCAD_CONTR_MUTUO"].toDate();
       return PodereMissing(e) + RentMissing(t) + FuoriElenco("Tipo Possesso", t.tipoPossesso, PossessiTerreno()) +
              FuoriElenco("Periodicità", t.periodicita, PeriodicitaPagamento()) +
              FuoriIntervallo("Zoom", r["ZOOM"], kZoomMin, kZoomMax);
     }},
    {"APPEZZAMENTO",
     [](const Row& r, plat::DbQuery& q) {
       // The plot stores just identifiers, while PlotMissing wants the variety's name and the
       // crop's area basis, hence the two lookups. A crop or variety that is not found leaves its
       // text empty and so reaches the check as a missing value.
       const auto crop = accsql::Rows("SELECT SUPERFICIE_CAT_VIT_NO FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                                      {{"ID", r["TIPO_COLTURA"]}});
       const auto variety = accsql::Rows("SELECT NOME_VARIETA FROM VARIETA_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                                         {{"ID", r["VARIETA_COLTURA"]}});
       PlotRecord p;
       p.account = text(r, "ACCOUNT"), p.codice = text(r, "CODICE"), p.nome = text(r, "NOME");
       p.codNazComune = text(r, "COD_NAZIONALE_COMUNE");
       p.varieta = variety.empty() ? QString() : variety.front().value("NOME_VARIETA").toString();
       p.basis = crop.empty() ? QString() : crop.front().value("SUPERFICIE_CAT_VIT_NO").toString();
       p.azienda = r["AZIENDA"].toInt(), p.tipoColtura = r["TIPO_COLTURA"].toInt();
       p.superficieCat = FieldNumber(q, "SUPERFICIE_CAT"), p.superficieCol = FieldNumber(q, "SUPERFICIE_VITATA");
       p.fineImpianto = r["DATA_FINE_IMPIANTO"].toDate();
       // The first year is compared only when the end-of-planting date is set, because it is
       // derived from that date; without one, the stored year is left alone.
       return PlotMissing(p) + FuoriElenco("Forma di Allevamento", text(r, "FORMA_ALLEVAMENTO"), FormeAllevamento()) +
              FuoriElenco("Irrigazione", text(r, "IRRIGAZIONE"), Irrigazioni()) +
              FuoriElenco("Tipo Possesso", text(r, "TIPO_POSSESSO"), PossessiTerreno()) +
              FuoriElenco("Periodicità", text(r, "PERIODICITA_PAGAMENTO"), PeriodicitaPagamento()) +
              FuoriElenco("Colore", text(r, "COLORE_APZ"), ColoriAppezzamento()) +
              FuoriIntervallo("Zoom", r["ZOOM"], kZoomMin, kZoomMax) +
              (p.fineImpianto.isValid() ? figure("Primo Anno", r["ANNO_IMPIANTO"], AnnoImpianto(p.fineImpianto)) : QString());
     }},
    {"TIPO_COLTURA",
     [](const Row& r, plat::DbQuery& q) {
       const CropTypeRecord c = ReadCropType(q);
       // Whether the common crop type and the area basis are filled in is passed separately, read
       // from the row's own columns and not from the record that ReadCropType built.
       QString lines = MissingCropTypeInfo(c, !r["ID_TIPO_COLTURA_COMUNE"].isNull(), !text(r, "SUPERFICIE_CAT_VIT_NO").isEmpty()) +
                       InvalidCropTypeValues(c, 0);
       // The counts are worked out from the layout in the record. The plant count and each object
       // count may be absent, and a stored figure is compared only where the editor would have one
       // to show.
       const LayoutCounts n = ComputeLayoutCounts(c.layout);
       if (n.computed && n.plants) lines += figure("Piante Ha", r["N_PIANTE_HA"], *n.plants);
       // Index k runs from 0 to 2 while the columns run from N_DESC1 to N_DESC3, hence k + 1. The
       // pointer from qPrintable lives until the end of the full expression, which is enough
       // because figure() has copied the label into its result by then.
       for (int k = 0; k < 3; ++k)
         if (n.computed && n.objects[k])
           lines += figure(qPrintable("N. " + c.layout.objects[k]), r[QString("N_DESC%1").arg(k + 1)], *n.objects[k]);
       return lines;
     }},
    {"VARIETA_COLTURA",
     [](const Row&, plat::DbQuery& q) {
       // ReadVariety takes its values from the query's current row, so r is not needed here.
       const VarietyRecord v = ReadVariety(q);
       return MissingVarietyInfo(v) + InvalidVarietyValues(v, 0);
     }},
    {"FASI_FENOLOGICHE",
     [](const Row& r, plat::DbQuery&) { return InvalidPhaseRows(r["TIPO_COLTURA"].toInt(), LoadPhaseRows(r["TIPO_COLTURA"].toInt())); }},
    {"SUBFILARE",
     [](const Row& r, plat::DbQuery&) {
       // The distances between vines, rows and posts belong to the plot, not to the piece of row.
       // If the plot is not found they stay empty, and FilarePieceMissing judges them as blank
       // edits.
       const auto plot = accsql::Rows(
           "SELECT DISTANZA_VITI, DISTANZA_FILARI, DISTANZA_PALI FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
           {{"ID", r["APPEZZAMENTO"]}});
       FilarePieceInput in;
       in.piante = text(r, "PIANTE");
       if (!plot.empty()) {
         in.distViti = text(plot.front(), "DISTANZA_VITI"), in.distFilari = text(plot.front(), "DISTANZA_FILARI");
         in.distPali = text(plot.front(), "DISTANZA_PALI");
       }
       in.testate = r["TESTATE"].toInt();
       return FilarePieceMissing(in);
     }},
    // ---- registries
    {"OPERATORI",
     [](const Row& r, plat::DbQuery&) {
       OperatoreRecord o;
       o.cognome = text(r, "COGNOME"), o.nome = text(r, "NOME"), o.azienda = text(r, "AZIENDA");
       o.account = text(r, "ACCOUNT"), o.tipoOperatore = text(r, "TIPO_OPERATORE"), o.costoOra = text(r, "COSTO_ORA");
       o.retribuzioneOra = text(r, "RETRIBUZIONE_ORA"), o.prezzoOra = text(r, "PREZZO_ORA");
       QString lines = OperatoreMissing(o) + FuoriElenco("Tipo Operatore", o.tipoOperatore, TipiOperatore()) +
                       FuoriElenco("Mansione", text(r, "MANSIONE"), Mansioni()) +
                       FuoriElenco("Paese di Nascita", text(r, "PAESE_NASCITA"), Nazioni());
       // The list's entries double as column names, one for each day. A NULL day is accepted as
       // having no time, but any stored value, even an empty string, has to pass OraValida.
       for (const QString& day : GiorniSettimana())
         if (!r[day].isNull() && !OraValida(text(r, qPrintable(day)))) lines += "- " + day + ": ora non valida\r\n";
       return lines;
     }},
    {"ATTREZZATURE",
     [](const Row& r, plat::DbQuery&) {
       AttrezzaturaRecord a;
       a.descrizione = text(r, "DESCRIZIONE"), a.azienda = text(r, "AZIENDA"), a.account = text(r, "ACCOUNT");
       a.tipo = text(r, "TIPO_ATTREZZATURA"), a.capacita = text(r, "CAPACITA_LT"), a.volume = text(r, "VOLUME_ACQUA_LT_HA");
       return AttrezzaturaMissing(a) + FuoriElenco("Tipo Attrezzatura", a.tipo, TipiAttrezzatura()) +
              FuoriElenco("Tipo Possesso", text(r, "TIPO_POSSESSO"), TipiPossesso());
     }},
    // A record's documents: the documents window's checks, the company included.
    {"DOCUMENTI",
     [](const Row& r, plat::DbQuery&) {
       // The company is passed as a QVariant and not as text or a number, so the check can still
       // tell NULL from 0.
       return DocumentoMancanti(text(r, "TIPO_DOCUMENTO"), text(r, "DESCRIZIONE"), r.value("AZIENDA"), true);
     }},
    {"TIPOLAVO",
     [](const Row& r, plat::DbQuery& q) {
       return TipoLavoMissing(ReadTipoLavo(q)) +
              FuoriElenco("Tipo Attrezzatura", text(r, "TIPO_ATTREZZATURA"), TipiAttrezzatura());
     }},
    {"ANACLIFOR",
     [](const Row& r, plat::DbQuery& q) { return CliForMissing(ReadCliFor(q), !r["PAGAMENTO"].isNull()); }},
    // The device editor, where a station is set up (the register window asks a hub of every station).
    {"HARDWARE",
     [](const Row& r, plat::DbQuery&) {
       Hardware2Record h;
       h.descrizione = text(r, "DESCRIZIONE"), h.azienda = text(r, "AZIENDA"), h.luogo = text(r, "LUOGO");
       h.modello = text(r, "MODELLO"), h.connessione = text(r, "CONNESSIONE"), h.sensori = text(r, "ACCE_ONBOARD");
       // Only the exact text TRUE counts as a camera; NULL, lower case or anything else reads as
       // none.
       h.ddns = text(r, "DDNS"), h.camera = text(r, "WEBCAM") == "TRUE";
       return Hardware2Missing(h) + FuoriElenco("Modello", h.modello, Hardware2Models()) +
              FuoriElenco("Connessione", h.connessione, Hardware2Connections());
     }},
    // ---- products: the product card edits a product with one of its per-crop rules
    {"FITO_COLTURA",
     [](const Row& r, plat::DbQuery&) {
       // The card shows values from two tables: the product gives number, description, unit,
       // markup and VAT, and the rule gives adversity, intervals, crop and dose. A rule whose
       // number matches no product leaves the product's half empty, and those blanks go to
       // FitoColturaMissing.
       const auto products = accsql::Rows("SELECT * FROM FITOFARMACI WHERE ACCOUNT = :ACCOUNT AND NUMERO_REGISTRAZIONE = :N",
                                          {{"N", r["FITO_NREG"]}});
       const Row p = products.empty() ? Row() : products.front();
       FitoColturaValues v;
       v.nReg = text(p, "NUMERO_REGISTRAZIONE"), v.descrizione = text(p, "DESCRIZIONE"), v.avversita = text(r, "AVVERSITA");
       v.rientro = text(r, "TEMPO_DI_RIENTRO"), v.copertura = text(r, "TEMPO_DI_COPERTURA");
       v.sicurezza = text(r, "INTERVALLO_SICUREZZA"), v.tipoColtura = text(r, "TIPO_COLTURA");
       v.doseHaMax = text(r, "DOSE_HA_MAX"), v.ricarico = text(p, "PERC_RICARICO"), v.iva = text(p, "ALIVA");
       v.um = text(p, "UM_FITO");
       // The unit is stored twice, on the product and on the rule, and each has to come from the
       // same list, so the labels differ to show which one failed.
       return FitoColturaMissing(v) + FuoriElenco("UM", v.um, kUnitaProdotto) +
              FuoriElenco("UM regola", text(r, "UM_FITO"), kUnitaProdotto);
     }},
    {"FITOFARMACI",
     [](const Row& r, plat::DbQuery&) {
       // The FITO_COLTURA check starts from the rules, so a product without any would not be met
       // there; it is caught here, because the card opens a product together with one of its
       // rules.
       const bool ruled = accsql::Scalar("SELECT COUNT(*) FROM FITO_COLTURA WHERE ACCOUNT = :ACCOUNT AND FITO_NREG = :N",
                                         {{"N", r["NUMERO_REGISTRAZIONE"]}}).toInt() > 0;
       return QString(ruled ? "" : "- nessuna regola per coltura: la scheda non si apre\r\n") +
              FuoriElenco("UM", text(r, "UM_FITO"), kUnitaProdotto);
     }},
    {"FERTILIZZANTI",
     [](const Row& r, plat::DbQuery&) {
       FertilizzanteValues v;
       v.descrizione = text(r, "DESCRIZIONE"), v.tipo = text(r, "TIPO_FERTILIZZANTE");
       v.conAtomizzatore = text(r, "CON_ATOMIZZATORE"), v.npk = text(r, "COMPOSIZIONE_NPK");
       v.ricarico = text(r, "PERC_RICARICO"), v.iva = text(r, "ALIVA"), v.doseHaMax = text(r, "DOSE_HA_MAX"), v.um = text(r, "UM");
       // The NPK composition is compared with a list of one item, rebuilt from the three stored
       // percentages, so the list check serves as a test for equality. Other derived texts further
       // down are checked in the same way.
       return FertilizzanteMissing(v) + FuoriElenco("Tipo Fertilizzante", v.tipo, kTipiFertilizzante) +
              FuoriElenco("UM", v.um, kUnitaProdotto) +
              FuoriElenco("Composizione NPK", v.npk,
                          {NpkComposition(text(r, "AZOTO_PERC"), text(r, "FOSFORO_PERC"), text(r, "POTASSIO_PERC"))});
     }},
    {"AVVERSITA",
     [](const Row& r, plat::DbQuery&) { return AvversitaMissing(text(r, "ACCOUNT"), text(r, "TIPO_COLTURA"), text(r, "NOME")); }},
    // ---- harvest
    {"RACCOLTA",
     [](const Row& r, plat::DbQuery&) {
       // Identifiers that are NULL become 0 in the form, which stands for nothing chosen. The
       // quantity and the grade are passed as edit text because the number check works on what a
       // user would have typed.
       harvest::RaccoltaForm f;
       f.proprietaria = r["AZIENDA_PROPRIETARIA"].toInt(), f.cheEsegue = r["AZIENDA_CHE_ESEGUE"].toInt();
       f.trasporta = r["AZIENDA_CHE_TRASPORTA"].toInt(), f.destinatario = r["DESTINATARIO_PRODOTTO"].toInt();
       f.disciplinare = r["DISCIPLINARE"].toInt(), f.annoDisciplinare = r["ANNO_DISCIPLINARE"].toInt();
       f.tipoColtura = r["TIPO_COLTURA"].toInt(), f.varieta = r["VARIETA_COLTURA"].toInt();
       f.tipoRaccolta = text(r, "TIPO_RACCOLTA"), f.numeroDoc = text(r, "NUMERO_DOC"), f.ora = text(r, "ORA_DOC");
       f.qli = edit(r, "QLI_CONSEGNATI"), f.babo = edit(r, "GRADI_BABO");
       f.anyPlot = !text(r, "APPEZZAMENTI_IDS").isEmpty();
       QString lines = harvest::RaccoltaMissing(f) + harvest::RaccoltaNonAmmessa(f);
       // This check returns a bare message, unlike the two before it, so the dash and the line end
       // are added here to keep the common "- ..." form.
       const QString bad = harvest::RaccoltaBadNumbers(f);
       if (!bad.isEmpty()) lines += "- " + bad + "\r\n";
       // A delivery stands under the disciplinare of its own variety and year.
       const Row d = disciplinare(f.disciplinare);
       // The year comes from the harvest date, not from the row's own ANNO_DISCIPLINARE: a harvest
       // of September 2023 under a disciplinare of 2022 is reported even if the row says 2022. A
       // disciplinare that is not found is skipped at this step.
       if (!d.isEmpty() && (d["VARIETA_COLTURA"].toInt() != f.varieta ||
                            d["ANNO_DISCIPLINARE"].toInt() != r["DATA_RACCOLTO"].toDate().year()))
         lines += "- Disciplinare: non è della varietà e dell'anno della raccolta\r\n";
       return lines;
     }},
    {"MATURAZIONE",
     [](const Row& r, plat::DbQuery&) {
       return harvest::MaturazioneMissing(r["LUOGO"].toInt() > 0, r["TIPO_COLTURA"].toInt() > 0,
                                          r["VARIETA_COLTURA"].toInt() > 0, !text(r, "FATTORE").isEmpty(),
                                          !r["VALORE"].isNull()) +
              harvest::MaturazioneNonAmmessa(text(r, "FATTORE"), text(r, "UM"));
     }},
    // ---- work: the hours editor's times, day total and day amounts
    {"ORE_OPERATORI",
     [](const Row& r, plat::DbQuery&) {
       QString lines;
       // A blank time is allowed, since a day may have just one pair; only times that are filled
       // in have to be valid.
       for (const char* c : {"ORA_IN", "ORA_OUT", "ORA_IN2", "ORA_OUT2"})
         if (!text(r, c).isEmpty() && !ore::EntryValid(text(r, c))) lines += QString("- %1: ora non valida\r\n").arg(c);
       const ore::DayTotal d = ore::DayTotalOf(ore::PairHours(text(r, "ORA_IN"), text(r, "ORA_OUT")),
                                               ore::PairHours(text(r, "ORA_IN2"), text(r, "ORA_OUT2")));
       // The total is compared as text, so the stored form must match exactly: "8:00" and "08:00"
       // would count as different. Pairs that cannot be added up are reported as well, whatever
       // total is stored.
       if (!d.ok || d.text != text(r, "ORE_GIORNO_TOT"))
         lines += "- Ore: " + text(r, "ORE_GIORNO_TOT") + " registrate, le coppie danno " + d.text + "\r\n";
       // Both amounts start from the minutes of the recomputed pairs, not from the stored total,
       // so a change to the times that was not carried through shows up in the amounts too.
       return lines + figure("Costo Giorno", r["COSTO_GG"], DayAmount(d.minutes, r["COSTO_ORA"].toDouble())) +
              figure("Retribuzione Giorno", r["RETRIBUZIONE_GG"], DayAmount(d.minutes, r["RETRIBUZIONE_ORA"].toDouble()));
     }},
    {"LAVORAZIONI",
     [](const Row& r, plat::DbQuery&) {
       QString lines;
       for (const char* c : {"ORA_IN", "ORA_OUT", "ORA_IN2", "ORA_OUT2"})
         if (!text(r, c).isEmpty() && !ore::EntryValid(text(r, c))) lines += QString("- %1: ora non valida\r\n").arg(c);
       const ore::DayTotal d = ore::DayTotalOf(ore::PairHours(text(r, "ORA_IN"), text(r, "ORA_OUT")),
                                               ore::PairHours(text(r, "ORA_IN2"), text(r, "ORA_OUT2")));
       if (!d.ok || d.text != text(r, "ORE_GIORNO_TOT"))
         lines += "- Ore: " + text(r, "ORE_GIORNO_TOT") + " registrate, le coppie danno " + d.text + "\r\n";
       // The work editor counts the farm's plots of the crop.
       const int plots = accsql::Scalar("SELECT COUNT(*) FROM APPEZZAMENTO WHERE ACCOUNT = :ACCOUNT AND AZIENDA = :AZ"
                                        " AND TIPO_COLTURA = :TC", {{"AZ", r["AZIENDA"]}, {"TC", r["TIPO_COLTURA"]}}).toInt();
       // The identifiers are counted after splitting at the commas with empty parts dropped, so
       // "3,5,8" gives 3 and an empty column gives 0. TuttiApz may return no value; "(troppi)"
       // then stands as the expected text, so the mismatch is reported with a readable reason.
       const auto tutti = TuttiApz(int(text(r, "APPEZZAMENTI_IDS").split(',', Qt::SkipEmptyParts).size()), plots);
       lines += FuoriElenco("Tutti/Parziale", text(r, "TUTTI_APZ"), {tutti.value_or("(troppi)")});
       return lines;
     }},
    // The planner writes one row per day, one operator each, over the estates it lists.
    {"LAVORAZIONI_PROG",
     [](const Row& r, plat::DbQuery&) {
       // DISTINCT is needed because the join yields an estate once for each of its plots of that
       // crop. Without it the number of listed estates would be too high and a full selection
       // would look partial.
       const auto listed = accsql::Rows(
           "SELECT DISTINCT p.ID, p.NOME FROM PODERE p JOIN APPEZZAMENTO a ON a.PODERE = p.ID AND a.ACCOUNT = :ACCOUNT"
           " WHERE p.ACCOUNT = :ACCOUNT AND p.AZIENDA = :AZ AND a.TIPO_COLTURA = :TC",
           {{"AZ", r["AZIENDA"]}, {"TC", r["TIPO_COLTURA"]}});
       QStringList checked;
       // Identifiers are stored padded to four digits, so estate 7 is looked up as "0007".
       // Splitting first makes this a comparison of whole entries, not a search inside the text.
       for (const Row& e : listed)
         if (text(r, "PODERI_IDS").split(',').contains(QString("%1").arg(e["ID"].toInt(), 4, 10, QChar('0'))))
           checked << text(e, "NOME");
       const lavo::Estates e = lavo::ChooseEstates(checked, int(listed.size()));
       // The expected all-or-part mark and the joined names both come from ChooseEstates. The
       // operator count has to be 1 because each planned row stands for a single operator.
       return e.error + FuoriElenco("Tutti/Parziale", text(r, "TUTTI_APZ"), {e.tuttiApz}) +
              FuoriElenco("Poderi", text(r, "NOME_PODERI"), {e.nomePoderi}) + figure("Operatori", r["OPERATORI"], 1);
     }},
    // ---- accounting
    {"PAGAMENTI",
     [](const Row& r, plat::DbQuery&) {
       conta::Edits e;
       // The order of the columns is the order of the slots in Edits, from the deposit to 120
       // days; a swapped pair would put a percentage under the wrong term.
       const char* cols[] = {"PERC_ACCONTO", "PERC_CONSEGNA", "PERC_30GG", "PERC_60GG", "PERC_90GG", "PERC_120GG"};
       for (int i = 0; i < 6; ++i) e[i] = edit(r, cols[i]);
       const QString refusal = conta::VerificaPercentuale(e);
       // The refusal is written for a message box and may run over several lines. Its breaks
       // become spaces so that it stays one "- ..." line; the copy is needed because replace()
       // changes the string in place and refusal is const.
       return refusal.isEmpty() ? QString() : "- " + QString(refusal).replace("\r\n", " ") + "\r\n";
     }},
    {"ARTICOLI",
     [](const Row& r, plat::DbQuery&) {
       return conta::ArticoloMancante(text(r, "CODICE"), text(r, "DESCRIZIONE"), text(r, "ALIQUOTA_IVA"), text(r, "UM")) +
              FuoriElenco("UM", text(r, "UM"), conta::UnitaArticolo());
     }},
    // A document line as the document editor writes it: its checks and its VAT.
    {"DOCUMENTI_GEST",
     [](const Row& r, plat::DbQuery&) {
       docgest::Input in;
       in.tipo = text(r, "TIPO_DOC"), in.numero = text(r, "NUMERO_DOC"), in.azienda = r["AZIENDA"].toInt();
       in.causale = r["CAUSALE"].toInt(), in.cliFor = r["CLI_FOR"].toInt(), in.pagamento = r["PAGAMENTO"].toInt();
       // A line may refer to an article, a plant-protection product or a fertiliser, each in its
       // own column, and any one of them counts as the product.
       in.prodotto = !r["ARTICOLO"].isNull() || !r["FITO"].isNull() || !r["FERTI"].isNull();
       in.fito = !r["FITO"].isNull(), in.operatore = r["OPERATORE"].toInt() > 0;
       in.aliquota = text(r, "ALIQUOTA_IVA_ART"), in.um = text(r, "UM"), in.prezzo = edit(r, "PREZZO_ART");
       in.qta = edit(r, "QUANTITA_ART"), in.importo = edit(r, "IMPORTO_ART");
       // The amounts are worked out again from the quantity and price as the edits show them, with
       // two decimals, and from the rate in the form the rate list uses. Taking the raw columns
       // could differ by a cent where more decimals are stored.
       const docgest::Iva iva = docgest::CalcolaIva(in.qta, in.prezzo, docgest::AliquotaItem(r["ALIQUOTA_IVA_ART"].toDouble()));
       QString lines = docgest::VerificaInfo(in) + FuoriElenco("UM", in.um, conta::UnitaArticolo());
       return lines + figure("Importo", r["IMPORTO_ART"], iva.imponibile) + figure("Imposta", r["IMPOSTA_ART"], iva.imposta) +
              figure("Totale Riga", r["IMPORTO_E_IMPOSTA_ART"], iva.totale);
     }},
    // Instalments are what the schedule builds from the document's total, date and term.
    {"SCADENZIARIO",
     [](const Row& r, plat::DbQuery&) {
       // Total, date and payment are read from a single line of the document. There is no
       // ordering, so this relies on all lines with the same internal number carrying the same
       // header values.
       const auto doc = accsql::Rows("SELECT FIRST 1 TOTALE_DOCUMENTO, DATA_DOC, PAGAMENTO FROM DOCUMENTI_GEST"
                                     " WHERE ACCOUNT = :ACCOUNT AND NUMERO_DOC_INTERNO = :N", {{"N", r["NUMERO_DOC_INTERNO"]}});
       // Leaving here, and again below when the payment term is not found, keeps front() from
       // being called on an empty result.
       if (doc.empty()) return QString("- nessun documento %1\r\n").arg(text(r, "NUMERO_DOC_INTERNO"));
       const auto term = accsql::Rows("SELECT * FROM PAGAMENTI WHERE ACCOUNT = :ACCOUNT AND ID = :ID", {{"ID", doc.front()["PAGAMENTO"]}});
       if (term.empty()) return QString("- nessun pagamento\r\n");
       const Row& t = term.front();
       // The shares go in by position, from the deposit to 120 days, and must keep the order that
       // CalcolaRate expects.
       const scad::TermShares shares = {t["PERC_ACCONTO"], t["PERC_CONSEGNA"], t["PERC_30GG"],
                                        t["PERC_60GG"],    t["PERC_90GG"],     t["PERC_120GG"]};
       // The total is handed over as a whole number of ten-thousandths, so 1234.56 becomes
       // 12345600. Rounding, not truncating, matters because the product in floating point can
       // fall just short of the whole number.
       const QList<scad::Rata> rate = scad::CalcolaRate(qRound64(doc.front()["TOTALE_DOCUMENTO"].toDouble() * 10000),
                                                        doc.front()["DATA_DOC"].toDate(), shares, text(t, "FINE_MESE") == "S");
       // "Rata 2/3" is cut after the space to "2/3", then before the slash to "2", which gives
       // index 1. Text that does not follow this form converts to 0 and gives index -1.
       const int k = text(r, "NUMERO_RATA").section(' ', 1).section('/', 0, 0).toInt() - 1;
       // The number is rebuilt with the count of instalments just computed, so "Rata 2/3" is
       // reported when the term now yields four. An empty due type is spelled "(vuoto)" so that it
       // is compared as a value of its own.
       QString lines = FuoriElenco("Numero Rata", text(r, "NUMERO_RATA"), {QString("Rata %1/%2").arg(k + 1).arg(rate.size())}) +
                       FuoriElenco("Tipo Scadenza", text(r, "TIPO_SCADENZA").isEmpty() ? "(vuoto)" : text(r, "TIPO_SCADENZA"),
                                   {scad::TipoScadenza(text(r, "TIPO_DOC"))});
       // An index outside the computed instalments has no counterpart to compare with, and rate[k]
       // below must not be reached; the lines gathered so far already report the wrong number.
       if (k < 0 || k >= rate.size()) return lines;
       // The amount is turned back from ten-thousandths before the comparison, and the due date is
       // compared as text so that both dates can be read in the message.
       return lines + FuoriElenco("Rata", text(r, "DES_RATA"), {rate[k].label}) +
              figure("Importo Rata", r["IMPORTO_RATA"], rate[k].amount4 / 10000.0) +
              FuoriElenco("Scadenza", r["DATA_SCADENZA"].toDate().toString("dd/MM/yyyy"), {rate[k].due.toString("dd/MM/yyyy")});
     }},
    {"PIANO_FINANZIARIO",
     [](const Row& r, plat::DbQuery&) {
       return FuoriElenco("Tipo", text(r, "TIPO_INSERIMENTO"), conta::TipiML()) +
              FuoriElenco("Periodicità", text(r, "PERIODICITA"), conta::PeriodicitaML()) +
              figure("Rate Anno", r["NUMERO_PAGAMENTI_ANNO"], conta::RateAnno(text(r, "PERIODICITA")));
     }},
    {"BENZINE",
     [](const Row& r, plat::DbQuery&) {
       conta::AssegnazioneInput in;
       // The product is not stored by name: it is derived from the article's identifier and passed
       // on for the check of missing values.
       in.azienda = r["AZIENDA"].toInt(), in.prodotto = conta::ProdottoBenzina(r["ARTICOLO"].toInt());
       in.anno = text(r, "ANNO"), in.um = text(r, "UM"), in.qta = edit(r, "QTA_ASSEGNATA");
       // The years allowed depend on the year of the run, so a row that passes today can fall out
       // of the list later if its year is fixed.
       return conta::MancantiAssegnazione(in) +
              FuoriElenco("Anno", in.anno, conta::AnniAssegnazione(QDate::currentDate().year()));
     }},
    // A reason is refused without a description or with one another reason has.
    {"CAUSALI",
     [](const Row& r, plat::DbQuery&) {
       // The count includes the row itself, so a duplicate means more than 1. A NULL description
       // equals nothing in SQL and counts 0; the empty-description test reports that case.
       const int same = accsql::Scalar("SELECT COUNT(*) FROM CAUSALI WHERE ACCOUNT = :ACCOUNT AND DESCRIZIONE = :D",
                                       {{"D", r["DESCRIZIONE"]}}).toInt();
       return QString(text(r, "DESCRIZIONE").isEmpty() ? "- Descrizione\r\n" : "") +
              (same > 1 ? "- Causale già Esistente\r\n" : "");
     }},
    // The settings window edits the options of the program's catalogue.
    {"OPZIONI",
     [](const Row& r, plat::DbQuery&) {
       // The lookup is used only for whether it finds the option; the stored value itself is not
       // checked.
       return FindOption(text(r, "PARAM_NAME")) ? QString() : "- " + text(r, "PARAM_NAME") + ": opzione sconosciuta\r\n";
     }},
    // ---- register: treatment models
    {"TIPO_TRATTAMENTO", [](const Row& r, plat::DbQuery&) { return ModelMissingLines(text(r, "NOME")); }},
    // ---- monitoring
    {"TIPO_ALERT",
     [](const Row& r, plat::DbQuery&) {
       return alerts::TipoAlertMissing(text(r, "NOME"), !r["ID"].isNull(), text(r, "TABELLA"), !r["GG_PRIMA"].isNull());
     }},
    {"ALERT",
     [](const Row& r, plat::DbQuery&) {
       // Account, company and type are kept as variants so that NULL reaches the check as such,
       // while a NULL due date arrives as an invalid QDate.
       alerts::AlertRecord a;
       a.descrizione = text(r, "DESCRIZIONE"), a.account = r["ACCOUNT"], a.azienda = r["AZIENDA"];
       a.tipo = r["ID_TIPO_ALERT"], a.scadenza = r["DATA_SCADENZA"].toDate();
       return alerts::AlertMissing(a);
     }},
    {"SENSORI",
     [](const Row& r, plat::DbQuery&) {
       // The two columns checked below hold a day and month without a year, so the current one is
       // supplied to see whether they form a real date. A value such as 29 February therefore
       // depends on the year in which the test runs.
       const int year = QDate::currentDate().year();
       QString lines = FuoriIntervallo("Avvisi al giorno", r["N_AVVISI_GG_ALERT"], 0, alerts::kMaxAvvisiGiorno) +
                       FuoriElenco("Valore", text(r, "ATTUALE_O_AVG"), alerts::kValoriSensore);
       for (const char* c : {"DA_GG_MESE", "A_GG_MESE"})
         if (!alerts::GgMeseDate(text(r, c), year).isValid()) lines += QString("- %1: giorno non valido\r\n").arg(c);
       return lines;
     }},
    // Report types (above 990) take their colour from the reports window's palette.
    {"TIPO_EVENTO",
     [](const Row& r, plat::DbQuery&) {
       // Rows with an ID of 990 or less pass without any check of their colour.
       return r["ID"].toInt() > 990 ? FuoriElenco("Colore", text(r, "COLOR"), ColoriMarker()) : QString();
     }},
};

// Tables the demonstration fills that no editor of the program edits, with the writer that fills them.
const QHash<QString, QString> kNotEdited = {
    {"ACCOUNT", "the installation"},
    {"DATA_POINTS", "the weather station's readings"},
    {"DATA_SERIES", "the weather station's readings"},
    {"DATA_SUMMARY", "the readings' trigger"},
    {"EVENTO", "the mobile app"},
    {"PERMESSO", "the app-login boxes of the operator and company editors, with the user it lets in"},
    {"PIANO_COLTURALE", "the import of the vineyard-register file"},
    {"UTENTE", "the app-login boxes of the operator and company editors, from a user name and password"},
};

// Builds the demonstration installation once in a temporary folder and shares it between the
// tests, which only read from it. The module and the folder last for the whole suite, while the
// program's globals point to them just for the length of each test.
class DemoRows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new QTemporaryDir;
    const QString data = dir->filePath("data");
    QDir().mkpath(data);
    // The municipalities' database is put into the data folder before the demonstration is made
    // there.
    testsupport::CopyTemplate(*dir, "comuni.fdb", "data/COMUNI.FDB");
    db::MakeDemo(data, dir->filePath("config/solvarta.ini"));
    // The configuration is not loaded from the file; it is filled with the folder alone, to obtain
    // the path of the main database that was just made.
    InstallConfig cfg;
    cfg.dataFolder = data;
    module = new TMDBData;
    testsupport::ConnectLocal(module->FDConnection, cfg.demoMainDbPath());
  }
  static void TearDownTestSuite() {
    // The module goes first because it holds the connection to a database inside the folder, and
    // deleting the QTemporaryDir removes that folder from disk.
    delete module;
    delete dir;
  }
  void SetUp() override {
    // The editors' functions work through these globals and are not handed a connection or an
    // account, so both have to be set before any check runs.
    MDBData = module;
    AccountUtente = db::kDemoAccount;
  }
  void TearDown() override {
    // Clearing both keeps later tests in the same process from working on this suite's module,
    // which is deleted when the suite ends.
    MDBData = nullptr;
    AccountUtente = 0;
  }

  static inline QTemporaryDir* dir = nullptr;
  static inline TMDBData* module = nullptr;
};

TEST_F(DemoRows, EveryRowIsOneItsEditorStoresAsItIs) {
  for (const Editor& e : kEditors) {
    SCOPED_TRACE(e.table);
    plat::DbQuery q(&module->FDConnection, &module->FDTransaction);
    // The table name is inserted as text because SQL cannot bind an identifier as a parameter; it
    // comes from the fixed list above. Ordering by the first column keeps failures in the same
    // order from run to run.
    accsql::Prepare(q, QString("SELECT * FROM %1 WHERE ACCOUNT = :ACCOUNT ORDER BY 1").arg(e.table));
    q.Open();
    // Without this an empty table would pass with nothing checked. It is an expectation and not an
    // assertion, so the remaining tables are still examined.
    EXPECT_FALSE(q.IsEmpty()) << "no demonstration row to check";
    for (q.First(); !q.Eof(); q.Next()) {
      Row r;
      // The keys are put in upper case because the checks look columns up that way, and a key in
      // another case would read as NULL.
      for (const QString& f : q.fieldNames()) r.insert(f.toUpper(), q.FieldByName(f).value());
      // Comparing the text with an empty string makes a failure print the editor's complaints
      // themselves. For a table without an ID column the number after the table name is simply
      // blank.
      EXPECT_EQ(e.check(r, q).toStdString(), "") << e.table << " " << text(r, "ID").toStdString();
    }
  }
}

// A table the demonstration comes to fill is either checked above or named
// with the writer that fills it: no demonstration row escapes its editor.
TEST_F(DemoRows, EveryTableTheDemonstrationFillsHasItsEditorsCheck) {
  QSet<QString> checked;
  for (const Editor& e : kEditors) checked << e.table;
  QSqlQuery tables(module->FDConnection.db());
  // Asks the catalogue for user tables with an ACCOUNT column, leaving out system tables and
  // views. TRIM is needed because catalogue names can come padded with blanks, and a padded name
  // would match neither list.
  ASSERT_TRUE(tables.exec(
      "SELECT TRIM(r.RDB$RELATION_NAME) FROM RDB$RELATIONS r JOIN RDB$RELATION_FIELDS f"
      " ON f.RDB$RELATION_NAME = r.RDB$RELATION_NAME AND f.RDB$FIELD_NAME = 'ACCOUNT'"
      " WHERE r.RDB$SYSTEM_FLAG = 0 AND r.RDB$VIEW_BLR IS NULL ORDER BY 1"));
  QStringList unchecked;
  while (tables.next()) {
    const QString t = tables.value(0).toString();
    if (checked.contains(t) || kNotEdited.contains(t)) continue;
    // A table without rows for the account is let through, so one that neither list names starts
    // to fail this test as soon as the demonstration puts a row in it.
    if (accsql::Scalar(QString("SELECT COUNT(*) FROM %1 WHERE ACCOUNT = :ACCOUNT").arg(t)).toInt() > 0) unchecked << t;
  }
  // The names are joined so that a failure shows all the uncovered tables at once.
  EXPECT_EQ(unchecked.join(", ").toStdString(), "");
}

}  // namespace
