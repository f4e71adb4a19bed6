#pragma once
// The one writer of DISCIPLINARE_RESE_APPO, the account's scratch rows of the
// yield reports. The per-plot print fills it, and the home balance panel
// replaces the account's rows with its own seven: the table holds whichever
// ran last, so both writers live here, below the harvest and the main window.
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "RowTable.h"

namespace reseapporows {

using Int = std::optional<int>;
using Num = std::optional<double>;

// A null text is stored as NULL, as is an empty optional.
struct ReseAppoRow {
  int id = 0;  // 0: the table's generator numbers it
  QString azienda, podere, appezzamento, mappali;
  Int annoImpianto, nAnniImp;
  Num superficie;
  QString disciplinare, annoDisciplinare;
  Int tipoColtura, varietaColtura;
  QString nomeColtura, nomeVarieta, denominazione, denominazioneSupe;
  Num eurQleDiscBase, eurQleDiscSupe, qliHaDiscBase, qliHaDiscSupe, qliHaAnno1DiscBase, qliHaAnno1DiscSupe;
  Num qliAppDiscBase, eurAppDiscBase, qliAppDiscSupe, eurAppDiscSupe, qliAppDiscTot, eurAppDiscTot;
  Num qliHaVerbBase, qliAppVerbBase, eurAppVerbBase, qliHaVerbSupe, qliAppVerbSupe, eurAppVerbSupe;
  Num qliAppVerbTot, eurAppVerbTot, qliAppDelta, eurAppDelta, eurAvgQle;
  Num qliProducibiliBase, eurProducibiliBase, qliProducibiliSupero, eurProducibiliSupero;
  Num qliProducibiliTot, eurProducibiliTot;
  QString note;
};

std::vector<rowtable::Described> Tables();

// In the caller's work: the account's rows deleted, and the account held until
// that work ends, so another computer's fill waits or is refused meanwhile.
void Clear(const rowtable::On& on = {});

// Many rows one after another in the caller's work, each checked against its
// columns first (a refusal throws before that row is written).
class Writer {
 public:
  Writer();
  ~Writer();
  void insert(const ReseAppoRow& r);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// The account's rows replaced by these, in one work of their own (or a
// savepoint of the work already open).
void Replace(const std::vector<ReseAppoRow>& rows, int account = 0);

}  // namespace reseapporows
