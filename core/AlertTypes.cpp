/*
 * Holds the fixed list of alert types known by number and answers questions about them. Every
 * query goes through Find, which searches that list, and a number not in it gets a null pointer or
 * false.
 */
#include "AlertTypes.h"

#include <algorithm>

namespace alerttypes {

// Members left out of an entry keep the defaults of TypeInfo, so kLeasing has an empty name and is
// not a system type. The designators must follow the order in which TypeInfo declares its members,
// or the list no longer compiles.
const std::vector<TypeInfo>& All() {
  static const std::vector<TypeInfo> types = {
      {.id = kSensori, .nome = "ALERT SENSORI", .tabella = "SENSORI", .sendMail2 = "TRUE", .sendMsg2 = "TRUE",
       .system = true},
      {.id = kSistema, .nome = "ALERT DI SISTEMA", .tabella = "ALERT", .system = true},
      {.id = kPatentino, .nome = "SCADENZA PATENTINO FITOSANITARI", .tabella = "OPERATORI", .ggPrima = 60,
       .system = true, .dateAlert = true, .opens = "OPERATORI"},
      {.id = kRevisione, .nome = "REVISIONE PERIODICA", .tabella = "ATTREZZATURE", .ggPrima = 30, .system = true,
       .dateAlert = true, .opens = "ATTREZZATURE"},
      {.id = kFatturaAcquisto, .rata = true, .opens = "ATTREZZATURE"},
      {.id = kLeasing, .rata = true, .opens = "ATTREZZATURE"},
      {.id = kFinanziamento, .rata = true, .opens = "ATTREZZATURE"},
      {.id = kContrattoAppezzamento, .nome = "SCADENZA CONTRATTO APPEZZAMENTO", .tabella = "APPEZZAMENTO",
       .ggPrima = 60, .system = true, .opens = "APPEZZAMENTO"},
      {.id = kContrattoPodere, .nome = "SCADENZA CONTRATTO PODERE", .tabella = "PODERE", .ggPrima = 60,
       .system = true, .opens = "PODERE"},
      {.id = kContrattoOperatore, .nome = "SCADENZA CONTRATTO OPERATORE", .tabella = "OPERATORI", .ggPrima = 30,
       .system = true, .opens = "OPERATORI"},
      {.id = kBollo, .nome = "BOLLO", .tabella = "ATTREZZATURE", .ggPrima = 30, .system = true, .dateAlert = true,
       .opens = "ATTREZZATURE"},
      {.id = kAssicurazione, .nome = "ASSICURAZIONE", .tabella = "ATTREZZATURE", .ggPrima = 30, .system = true,
       .dateAlert = true, .opens = "ATTREZZATURE"},
      {.id = kScadenzaSim, .nome = "SCADENZA SIM", .tabella = "HARDWARE", .ggPrima = 30, .system = true,
       .dateAlert = true, .opens = "HARDWARE"},
      {.id = kCambioBatterie, .nome = "CAMBIO BATTERIE", .tabella = "HARDWARE", .ggPrima = 30, .system = true,
       .dateAlert = true, .opens = "HARDWARE"},
      {.id = kGaranzia, .nome = "FINE GARANZIA", .tabella = "ATTREZZATURE", .ggPrima = 30, .system = true,
       .opens = "ATTREZZATURE"},
  };
  return types;
}

// The pointer leads into the static list, which never changes, so it may be kept. An account's own
// type, such as 1071, gives null, which callers must check for.
const TypeInfo* Find(int id) {
  const auto& all = All();
  const auto it = std::find_if(all.begin(), all.end(), [id](const TypeInfo& t) { return t.id == id; });
  return it == all.end() ? nullptr : &*it;
}

bool IsSystem(int id) {
  const TypeInfo* t = Find(id);
  return t && t->system;
}

// False for kGaranzia, although it belongs to a record: code that treats a warranty like a date
// alert has to name it as well.
bool IsDateAlert(int id) {
  const TypeInfo* t = Find(id);
  return t && t->dateAlert;
}

// True for 1033, 1034 and 1035 only.
bool HasRata(int id) {
  const TypeInfo* t = Find(id);
  return t && t->rata;
}

}  // namespace alerttypes
