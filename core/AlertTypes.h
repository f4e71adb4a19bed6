#pragma once
// The kinds of alert the program knows by number. One table says of each
// whether it is one of the system's own (made for every account, name and
// reference table fixed), whether it is a date alert of a record, and which
// record the alert list opens for its alerts.
#include <QString>
#include <vector>

namespace alerttypes {

inline constexpr int kSensori = 900;                // a reading outside the sensor rules
inline constexpr int kSistema = 901;                // the system's notices
inline constexpr int kPatentino = 1016;             // operator's spraying licence
inline constexpr int kRevisione = 1032;             // machine's periodic inspection
inline constexpr int kFatturaAcquisto = 1033;       // documents paid by instalments
inline constexpr int kLeasing = 1034;
inline constexpr int kFinanziamento = 1035;
inline constexpr int kContrattoAppezzamento = 1038;  // plot's rent contract
inline constexpr int kContrattoPodere = 1046;        // estate's rent contract
inline constexpr int kContrattoOperatore = 1055;     // operator's contract
inline constexpr int kBollo = 1057;                  // machine's road tax
inline constexpr int kAssicurazione = 1058;          // machine's insurance
inline constexpr int kScadenzaSim = 1059;            // device's SIM
inline constexpr int kCambioBatterie = 1060;         // device's battery
inline constexpr int kGaranzia = 1065;               // machine's warranty
// The account's own types are numbered from here; those below are never deleted.
inline constexpr int kPrimoTipoAccount = 1071;

struct TypeInfo {
  int id = 0;
  // What a new account's type holds (the system types only).
  const char* nome = "";
  const char* tabella = "";
  int ggPrima = 0, ggUltimoAlert = 0;
  const char* sendMail2 = nullptr;
  const char* sendMsg2 = nullptr;
  bool system = false;
  // Found by its record even when a document is given; its deletion takes the linked document.
  bool dateAlert = false;
  // A document of this type has an instalment with a due date of its own.
  bool rata = false;
  // The table of the record the alert list opens (empty: the alert's own editor).
  const char* opens = "";
};

const std::vector<TypeInfo>& All();
// Null for a type the table does not name.
const TypeInfo* Find(int id);
bool IsSystem(int id);
bool IsDateAlert(int id);
bool HasRata(int id);

}  // namespace alerttypes
