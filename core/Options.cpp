/*
 * Looks options up in a fixed table and reads or writes their stored values through MCFP. A name
 * goes through FindOption to its declaration, whose scope decides the computer argument passed to
 * MCFP and whose default answers when nothing is stored. Reading and writing derive that argument
 * in the same helper, so a value is looked for under the scope it was written with.
 */
#include "Options.h"

#include <QHash>

#include "CFP.h"
#include "Installation.h"

namespace {
using S = OptionScope;
}

const QList<OptionDecl>& OptionCatalogue() {
  // Built once, on the first call, and const from then on, so the references and the OptionDecl
  // pointers handed out stay valid. In the rows {} leaves the default null, while "" is an empty
  // text and counts as a default.
  static const QList<OptionDecl> all = [] {
    QList<OptionDecl> l = {
        {"StileForm", S::Computer, "Onyx Blue"},
        {"StileIcone", S::Computer, "N"},
        {"StileIconeSEL", S::Computer, "O"},
        {"Animazione", S::Computer, "SI"},
        // What the settings window writes when it finds none.
        {"WebNavigator", S::Computer, "EXPLORER"},
        // A tax number several companies may share (no duplicate check for it).
        {"CodiceFiscaleEsente", S::Account, ""},
        // The weather point without a place is the installation's.
        {"LuogoMeteoDefLuogo", S::Account, {}},
        {"LuogoMeteoDefLAT", S::Account, {}, [] { return QVariant(Installation().weatherDefaultLat); }},
        {"LuogoMeteoDefLNG", S::Account, {}, [] { return QVariant(Installation().weatherDefaultLng); }},
        {"GGMeteo", S::Account, "OGGI"},
        {"OreGGLavorazione", S::Account, {}},
        {"GGPrimaLavProg", S::Account, {}},
        {"GGDopoLavProg", S::Account, {}},
        {"AzLavoProg", S::Account, {}},
        {"ColturaLavProg", S::Account, {}},
        {"MailAccount", S::Account, {}},
        {"PECAccount", S::Account, {}},
        {"PEC_Host", S::Account, {}},
        {"PEC_Port", S::Account, {}},
        {"PEC_MailDest", S::Account, {}},
        {"PEC_MailMitt", S::Account, {}},
        {"PEC_Username", S::Account, {}},
        {"PEC_passwd", S::Account, {}},
        // No tolerance: clockings are taken as they are.
        {"MinTolleranzaENT", S::Account, ""},
        {"MinTolleranzaUSC", S::Account, ""},
        {"ArrotondaAlPiuVicinoIN_OUT", S::Account, "NO"},
        {"KgRame7Anni", S::Account, "28"},
        {"StazioneDemo", S::Account, "ON"},
        {"VisibleRisorseUmane", S::Account, "ON"},
        {"PWDRisorseUmane", S::Account, {}},
        {"UltimoAggFito", S::Account, {}},
        // The standard working day of the hours editor.
        {"eINMattSTD", S::Account, "08:00"},
        {"eOUTMattSDR", S::Account, "12:00"},
        {"eOreMatSTD", S::Account, "04:00"},
        {"eINPomSTD", S::Account, "13:00"},
        {"eOUTPomSDR", S::Account, "17:00"},
        {"eOrePomSTD", S::Account, "04:00"},
        {"Liquidita_Tutte", S::Account, {}},
    };
    // The layout of the home panels, one per position.
    const char* panels[] = {"SUPERFICI", "ALERT TRATTAMENTI", "RACCOLTO",    "SCADENZE",
                            "LAVORAZIONI", "MONITORAGGI",     "COSTI",       "BILANCIO"};
    // The names run from cbH1 (SUPERFICI) to cbH8 (BILANCIO): k - 1 indexes the array, so the
    // bound must follow its length.
    for (int k = 1; k <= 8; ++k) l.append({"cbH" + QString::number(k), S::Computer, QString(panels[k - 1])});
    return l;
  }();
  return all;
}

const OptionDecl* FindOption(const QString& name) {
  // Maps names to positions in the catalogue. The match is exact, case included, and of two
  // entries with one name the later would win.
  static const QHash<QString, int> index = [] {
    QHash<QString, int> h;
    const QList<OptionDecl>& all = OptionCatalogue();
    for (int i = 0; i < all.size(); ++i) h.insert(all[i].name, i);
    return h;
  }();
  const auto it = index.constFind(name);
  return it == index.constEnd() ? nullptr : &OptionCatalogue()[*it];
}

QVariant OptionDefault(const QString& name) {
  const OptionDecl* d = FindOption(name);
  if (!d) return {};
  // The function is called at each request, not when the table is built.
  return d->configuredDefault ? d->configuredDefault() : d->defaultValue;
}

namespace {
QString pcArgument(const QString& name) {
  const OptionDecl* d = FindOption(name);
  // An unknown name is treated like an account option: both give a null text.
  return d && d->scope == OptionScope::Computer ? QStringLiteral("PC") : QString();
}
}  // namespace

QVariant ReadOption(const QString& name) {
  // Without MCFP there is nothing to ask, so the default stands.
  if (!MCFP) return OptionDefault(name);
  const QVariant v = MCFP->GetOptionFromDatabase(name, pcArgument(name));
  return v.isNull() ? OptionDefault(name) : v;
}

bool WriteOption(const QString& name, const QVariant& value) {
  // False without MCFP, with nothing written. The name need not be in the catalogue.
  return MCFP && MCFP->SetOptionToDatabase(name, value, pcArgument(name));
}
