/*
 * Finds the growth phase a date falls in and, the other way round, the days of a named phase. The
 * two entry points read the crop type's rows and pass them to rules that use no database. Stored
 * rows hold only day and month, so the year comes from the caller, as part of the date or as text.
 */
#include "FaseFenologica.h"

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"

namespace {

const char* const kNonDefinita = "FASE NON DEFINITA";

// A day that does not exist in that year, such as "29/02" in 2023, gives an invalid date, which
// FaseOfDate skips.
QDate dayOf(const QString& ggMese, int year) {
  return QDate::fromString(ggMese.trimmed() + "/" + QString::number(year), "dd/MM/yyyy");
}

QString answer(const QString& nome, const QDate& da, const QDate& a) {
  return nome + ";" + da.toString("dd/MM/yyyy") + ";" + a.toString("dd/MM/yyyy");
}

}  // namespace

QString FaseCalendarioVite(const QDate& data) {
  struct Fase {
    const char* nome;
    int m, d;
  };
  // Must stay sorted by start, since each phase ends where the next begins. RIPOSO stands at both
  // ends because it runs across the new year.
  static const Fase kCal[] = {{"RIPOSO", 1, 1},       {"PIANTO", 3, 1},         {"GERMOGLIAMENTO", 4, 30},
                              {"FIORITURA", 5, 15},   {"ALLEGAGIONE", 6, 15},   {"FINE CRESCITA", 6, 30},
                              {"INVAIATURA", 8, 10},  {"RACCOLTO", 8, 20},      {"FILLOPTOSI", 10, 15},
                              {"RIPOSO", 11, 30}};
  const int y = data.year();
  const int n = int(std::size(kCal));
  // Walks back from the latest start, so the first start not after data wins: 20 May 2024 gives
  // "FIORITURA;15/05/2024;15/06/2024".
  for (int i = n - 1; i >= 0; --i) {
    const QDate from(y, kCal[i].m, kCal[i].d);
    if (data < from) continue;
    const QDate until = i + 1 < n ? QDate(y, kCal[i + 1].m, kCal[i + 1].d) : QDate(y, 12, 31);
    return answer(kCal[i].nome, from, until);
  }
  return kNonDefinita;
}

QString FaseOfDate(const QList<FaseRow>& rows, const QDate& data) {
  if (rows.isEmpty()) return FaseCalendarioVite(data);
  // Both end days count, and where rows overlap the first in stored order wins.
  for (const FaseRow& r : rows) {
    const QDate da = dayOf(r.daGgMese, data.year());
    const QDate a = dayOf(r.aGgMese, data.year());
    if (!da.isValid() || !a.isValid()) continue;
    if (da <= data && data <= a) return answer(r.nome, da, a);
  }
  return kNonDefinita;
}

QString DateOfFase(const QList<FaseRow>& rows, const QString& fase, const QString& anno) {
  for (const FaseRow& r : rows)
    if (r.nome == fase) return r.daGgMese + "/" + anno + "-" + r.aGgMese + "/" + anno;
  return "01/01/1899-01/01/1899";
}

QList<FaseRow> ReadFasi(int tipoColtura) {
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  accsql::Prepare(q,
      "SELECT NOME, DA_GG_MESE, A_GG_MESE FROM FASI_FENOLOGICHE"
      " WHERE ACCOUNT = :ACCOUNT AND TIPO_COLTURA = :TIPO_COLTURA ORDER BY ORDINAMENTO, ID");
  q.ParamByName("TIPO_COLTURA").setAsInteger(tipoColtura);
  q.Open();
  QList<FaseRow> rows;
  for (q.First(); !q.Eof(); q.Next())
    rows.append({q.FieldByName("NOME").asString(), q.FieldByName("DA_GG_MESE").asString(),
                 q.FieldByName("A_GG_MESE").asString()});
  return rows;
}

QString GetFaseFenologica(int TipoColtura, const QDate& data) { return FaseOfDate(ReadFasi(TipoColtura), data); }

QString GetDATEFaseFenologica(int TipoColtura, const QString& fase, const QString& anno) {
  return DateOfFase(ReadFasi(TipoColtura), fase, anno);
}
