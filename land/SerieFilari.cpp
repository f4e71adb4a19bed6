/*
 * Reads, creates and deletes the numbered vine rows of one place in SUBFILARE, and refills the
 * chart rows that show them. Both creations follow one path: the panel is checked, the target plot
 * looked up, the user asked to confirm, then the rows are inserted one by one, each in its own
 * transaction, so a creation stopped halfway keeps the rows already written. The rows of a series
 * share one NOME, "from,to" as typed in the panel. Deletion depends on that label: the panel's
 * range finds it, and the label then selects the rows to remove.
 */
#include "SerieFilari.h"

#include <QDate>
#include <QLocale>

#include "AccountSql.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "ChartRows.h"
#include "DBData.h"
#include "Guard.h"
#include "LandRegistryRows.h"
#include "Messages.h"

using plat::DbError;
using plat::DbQuery;

namespace {

// Only the values a statement names are bound: one key serves several statements.
DbQuery& prepared(DbQuery& q, const QString& sql, const QVariantMap& params) {
  // The statement has to be set before the loop, because hasParam looks at the parameters of the
  // statement now in the query. None of the maps built here holds ACCOUNT, so that value is left
  // to this call.
  accsql::Prepare(q, sql);
  for (auto it = params.begin(); it != params.end(); ++it)
    if (q.hasParam(it.key())) q.ParamByName(it.key()).value = it.value();
  return q;
}

// Italian grouping and no decimals: 12345.6 is shown as "12.346".
QString fmt0(double v) { return QLocale(QLocale::Italian, QLocale::Italy).toString(v, 'f', 0); }

QString errorLines(const QString& lines) { return "Attenzione, ci sono delle informazioni mancanti o Errate \r\n" + lines; }

void showError(const QString& lines) { plat::MessageDlg(errorLines(lines), plat::MsgType::Error, plat::mbOKCancel); }

// The checks shared by both creations; S and E are valid numbers when it returns empty.
QString creationLines(const PlaceRef& place, const SeriesPanel& panel, std::optional<SeriesPlot>& plot) {
  // The problems are gathered rather than stopping at the first, so the user sees them in one
  // message. The text doubles as the result: the callers go on only when it is empty.
  QString lines = SeriesPanelLines(panel, true);
  const std::optional<int> s = ReadWhole(panel.daN), e = ReadWhole(panel.aN);
  // Only a filled field that is not a whole number is reported here; an empty one gets no line
  // from these two checks.
  if (!panel.daN.trimmed().isEmpty() && !s) lines += "- Da N.  Non Valorizzato \r\n";
  if (!panel.aN.trimmed().isEmpty() && !e) lines += "- a N.  Non Valorizzato \r\n";
  if (s && e) {
    // BETWEEN includes both ends, so a new series 10 to 20 clashes with an existing row 20.
    // Without two valid numbers there is nothing to compare and the query is skipped.
    DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
    prepared(q,
             "SELECT COUNT(*) FROM SUBFILARE WHERE ACCOUNT = :ACCOUNT AND LUOGO = :LUOGO"
             " AND NF_LUOGO BETWEEN :S AND :E",
             {{"LUOGO", place.id}, {"S", *s}, {"E", *e}})
        .Open();
    // COUNT without GROUP BY gives one row even when nothing matches, so the field can be read
    // without testing for an empty result.
    const int already = q.Fields(0).asInteger();
    if (already > 0)
      lines += "- Serie di Filari da n. " + panel.daN.trimmed() + " a n. " + panel.aN.trimmed() + "\r\n" +
               "  Totalmente o Parzialmente già Inserita. " + "\r\n" + "  Già inseriti n. " +
               QString::number(already) + "\r\n";
  }
  // A missing plot adds a line, so an empty result also tells the callers that plot holds a value
  // and may be dereferenced.
  plot = SeriesPlotOfPlace(place.id);
  if (!plot) lines += "- Nessun Appezzamento associato al Luogo " + place.nome + "\r\n";
  return lines;
}

bool confirm(const PlaceRef& place, int count) {
  return plat::MessageDlg("Vuoi inserire " + QString::number(count) + " Filari" + "\r\n" + "Nel Luogo" + "\r\n" +
                              place.nome + " ?",
                          plat::MsgType::Confirmation, plat::mbYesNo) == plat::mbYes;
}

// One row of the series, committed on its own; a failure is shown and the next row follows.
void writeRow(const SeriesPlot& plot, int n, const QString& nome, const SeriesRow& r) {
  // The unit of work lives inside the guarded block, so a failure concerns this row alone and
  // leaves the rows committed before it in place.
  Guard([&] {
    AtomicWork work;
    // The same n fills FILARE, NF_LUOGO, NF_APPEZZAMENTO and, as text, SUB. NOME is the label of
    // the whole series and not of the row: DeleteSeries finds the series by it, so its "from,to"
    // form must be kept.
    landregistryrows::InsertRowPiece({{"AZIENDA", plot.azienda}, {"LUOGO", plot.luogo}, {"PODERE", plot.podere},
                              {"APPEZZAMENTO", plot.id}, {"TIPO_COLTURA", plot.tipoColtura}, {"FILARE", n},
                              {"NF_LUOGO", n}, {"NF_APPEZZAMENTO", n}, {"SUB", QString::number(n)},
                              {"CODICE", "000"}, {"NOME", nome}, {"MASTER", 1}, {"PIANTE", r.piante},
                              {"TESTATE", r.testate}, {"PALI", r.pali}, {"TONDINI", r.tondini},
                              {"LUNGHEZZA", r.lunghezza}, {"AREA", r.area}});
    work.commit();
  }, "Anomalia in POST Filare :\r\n");
}

}  // namespace

std::optional<SeriesPlot> SeriesPlotOfPlace(int luogo) {
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  // The order by ID makes the choice repeatable when a place has several plots: each creation on
  // that place picks the same one.
  prepared(q,
           "SELECT FIRST 1 ID, AZIENDA, LUOGO, PODERE, TIPO_COLTURA FROM APPEZZAMENTO"
           " WHERE ACCOUNT = :ACCOUNT AND LUOGO = :LUOGO ORDER BY ID",
           {{"LUOGO", luogo}})
      .Open();
  if (q.IsEmpty()) return std::nullopt;
  SeriesPlot p;
  p.id = q.FieldByName("ID").asInteger();
  p.azienda = q.FieldByName("AZIENDA").asInteger();
  p.luogo = q.FieldByName("LUOGO").asInteger();
  p.podere = q.FieldByName("PODERE").asInteger();
  // Kept as a variant and handed on as it is to the insert, so no number has to be invented for a
  // plot without a crop type.
  p.tipoColtura = q.FieldByName("TIPO_COLTURA").value();
  return p;
}

RowsChart RefreshRowsChart(int luogo) {
  RowsChart c;
  const QVariantMap key{{"LUOGO", luogo}};
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  // CutRowSeries receives the numbers in ascending order thanks to the ORDER BY. The loop below
  // reads the fields by position, so a change to the column list must be matched there.
  prepared(q,
           "SELECT NF_LUOGO, LUNGHEZZA, PIANTE, TESTATE, PALI FROM SUBFILARE WHERE ACCOUNT = :ACCOUNT"
           " AND LUOGO = :LUOGO ORDER BY NF_LUOGO",
           key)
      .Open();
  QList<int> numbers;
  for (q.First(); !q.Eof(); q.Next()) {
    numbers << q.Fields(0).asInteger();
    c.metres += q.Fields(1).asFloat();
    c.plants += q.Fields(2).asInteger();
    c.heads += q.Fields(3).asInteger();
    c.posts += q.Fields(4).asInteger();
  }
  c.rows = numbers.size();
  c.series = CutRowSeries(numbers);
  {
    // The account's chart rows are replaced; the shared generator only moves on.
    AtomicWork work;
    // The clearing and the refill share one transaction, so the emptied chart is not committed
    // without the new rows. Each insert has its own guard: one that fails does not keep the others
    // from being tried.
    chartrows::Clear();
    for (const RowSeries& s : c.series) {
      Guard([&] {
        chartrows::ChartRow r;
        r.nomech = s.name();
        r.levelchAtr = s.count();
        r.dataInizio = QDate::currentDate();
        chartrows::Insert(r);
      });
    }
    work.commit();
  }
  // Tested after the refill, so a place without rows also empties the stored chart. The proposal
  // stays unset, since last() below needs at least one series.
  if (c.series.isEmpty()) {
    c.foot = "Nessun Filare Inserito";
    return c;
  }
  c.proposal = ProposeSeries(c.series.last());
  c.foot = "Tot. n. " + fmt0(c.rows) + "   m. " + fmt0(c.metres) + "   piante " + fmt0(c.plants) + "   test. " +
           fmt0(c.heads) + "   pali " + fmt0(c.posts);
  return c;
}

bool CreateSeriesAverage(const PlaceRef& place, const SeriesPanel& panel, bool byMetres,
                         const SeriesProgress& progress) {
  QString answer;
  const QString prompt = byMetres ? "Mediamente Quanti METRI è lungo il Filare? (Es. 96,80 o 100) "
                                  : "Mediamente Quante PIANTE compongono il Filare? (Es. 100 o 24) ";
  if (!plat::InputQuery("Inserimento Nuovi Filari", prompt, answer)) return false;
  // A dot counts as the decimal mark, so "96.80" and "96,80" are read alike. It is not a thousands
  // mark: "1.200" is passed on as "1,200".
  answer.replace('.', ',');
  const std::optional<double> value = ReadDecimal(answer);
  if (!value) {
    plat::ShowMessage("Valore non Numerico");
    return false;
  }
  // The panel's distances and heads are whole numbers; plants and posts need a distance.
  const std::optional<int> d = ReadWhole(panel.cmPiante), p = ReadWhole(panel.cmPali), t = ReadWhole(panel.nTeste);
  if (!d || !p || !t || *d <= 0 || *p <= 0 || *t < 0) {
    plat::ShowMessage("Distanza Piante, Distanza Pali e N. Testate devono essere numeri interi maggiori di 0");
    return false;
  }
  std::optional<SeriesPlot> plot;
  // The remarks on the answer and those on the panel are joined, so both appear in the same
  // message.
  QString lines = AverageAnswerCheck(answer, *value, byMetres);
  lines += creationLines(place, panel, plot);
  if (!lines.isEmpty()) {
    showError(lines);
    return false;
  }
  const int s = *ReadWhole(panel.daN), e = *ReadWhole(panel.aN);
  if (!confirm(place, *ReadWhole(panel.nFilari))) return false;
  const double length = AverageRowLength(*value, byMetres, *d);
  const QString nome = panel.daN.trimmed() + "," + panel.aN.trimmed();
  // Computed once, outside the loop: the rows of an average series differ only in their number.
  const SeriesRow row = AverageSeriesRow(length, *d, *p, *t);
  // Both ends are included: 5 to 8 writes the rows 5, 6, 7 and 8.
  for (int n = s; n <= e; ++n) {
    if (progress) progress(n, e);
    writeRow(*plot, n, nome, row);
  }
  plat::ShowMessage("Operazione Completata.");
  return true;
}

bool CreateSeriesReal(const PlaceRef& place, const SeriesPanel& panel, bool byMetres,
                      const SeriesProgress& progress) {
  const std::optional<double> d = ReadDecimal(panel.cmPiante);
  const double p = stof(panel.cmPali);
  const std::optional<int> heads0 = ReadWhole(panel.nTeste);
  // A plant distance of 0 is accepted when the answers are plants, but not when they are metres.
  // The decimals of the distances are kept here, while the average creation takes whole numbers
  // only.
  if (!d || (byMetres && *d <= 0) || (!byMetres && *d < 0) || !ReadDecimal(panel.cmPali) || !heads0) {
    plat::ShowMessage("Distanza Piante, Distanza Pali e N. Testate devono essere numeri validi");
    return false;
  }
  std::optional<SeriesPlot> plot;
  const QString lines = creationLines(place, panel, plot);
  if (!lines.isEmpty()) {
    showError(lines);
    return false;
  }
  const int s = *ReadWhole(panel.daN), e = *ReadWhole(panel.aN);
  if (!confirm(place, *ReadWhole(panel.nFilari))) return false;
  const QString nome = panel.daN.trimmed() + "," + panel.aN.trimmed();
  // The last accepted length or plant count, offered as the default for the next row, so a run of
  // equal rows needs only a confirmation each.
  QString previous;
  bool stopped = false;
  for (int n = s; n <= e && !stopped; ++n) {
    if (progress) progress(n, e);
    const QString of = QString::number(n) + "/" + QString::number(e);
    // Repeats the questions for the same row until it has been handed to writeRow or the user
    // cancels. An invalid answer uses continue, which starts again from the length or plants.
    for (;;) {
      QString answer = previous;
      const QString prompt = byMetres ? "Quanti METRI è lungo il il Filare " + QString::number(n) + "  (" + of +
                                            ") ?" + "\r\n" + "(es. 190.7 o 190,7)"
                                      : "Quante PIANTE Compongono il Filare  " + QString::number(n) + "  (" + of +
                                            ") ?";
      if (!plat::InputQuery("Inserimento Nuovi Filari", prompt, answer)) {
        // Ends the outer loop too, while break leaves only the inner one. The rows written so far
        // stay.
        stopped = true;
        break;
      }
      std::optional<double> value;
      if (byMetres) {
        answer.replace('.', ',');
        value = ReadDecimal(answer);
        if (!value) {
          plat::ShowMessage("Lunghezza FILARE non Valida");
          continue;
        }
      } else {
        const std::optional<int> whole = ReadWhole(answer);
        if (!whole || *whole < 1) {
          plat::ShowMessage("Numero VITI NON Valido");
          continue;
        }
        value = *whole;
      }
      // Stored before the heads are asked, so after an invalid number of heads the first question
      // comes back with the value just given.
      previous = answer;
      int heads = 0;
      // With a post distance of 0 the question is skipped and the row gets 0 heads. Otherwise the
      // panel's number is proposed for each row, not the answer given for the row before.
      if (p > 0) {
        QString h = QString::number(*heads0);
        if (!plat::InputQuery("Inserimento Nuovi Filari", "Quante TESTATE ha il filare  " + QString::number(n) + "  ?",
                              h)) {
          stopped = true;
          break;
        }
        const std::optional<int> hv = ReadWhole(h);
        if (!hv || *hv < 0) {
          plat::ShowMessage("Numero di TESTATE NON Valido");
          continue;
        }
        heads = *hv;
      }
      writeRow(*plot, n, nome, RealSeriesRow(*value, byMetres, *d, p, heads));
      break;
    }
  }
  if (stopped) plat::ShowMessage("Operazione interrotta su richiesta.");
  plat::ShowMessage("Operazione Completata.");
  return true;
}

bool DeleteSeries(const PlaceRef& place, const SeriesPanel& panel) {
  QString lines = SeriesPanelLines(panel, false);
  const std::optional<int> s = ReadWhole(panel.daN), e = ReadWhole(panel.aN);
  if (lines.isEmpty() && (!s || !e)) lines += !s ? "- Da N.  Non Valorizzato \r\n" : "- a N.  Non Valorizzato \r\n";
  if (!lines.isEmpty()) {
    showError(lines);
    return false;
  }
  const QVariantMap key{{"LUOGO", place.id}, {"S", *s}, {"E", *e}};
  DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  // The range serves only to find a label. With rows named "1,10", a panel range of 3 to 5 leads
  // to the question about rows 1 to 10. If the range touches several series, the first label in
  // text order is taken, one series per call.
  prepared(q,
           "SELECT NOME FROM SUBFILARE WHERE ACCOUNT = :ACCOUNT AND LUOGO = :LUOGO AND NF_LUOGO BETWEEN :S AND :E"
           " ORDER BY NOME",
           key)
      .Open();
  if (q.IsEmpty()) {
    plat::ShowMessage("Non trovo la serie da " + panel.daN.trimmed() + " a " + panel.aN.trimmed());
    return false;
  }
  const QString label = q.Fields(0).asString();
  // The series as it stands when the question is asked: one another user
  // changes meanwhile is kept.
  const QList<QVariantMap> read = landregistryrows::PlaceRowPiecesOf(place.id, label);
  if (plat::MessageDlg("Sei sicuro di voler cancellare i Filari\r\nDa n. " + CsvCol(label, ",", 1) + " a n. " +
                           CsvCol(label, ",", 2) + "\r\n" + "Del Luogo" + "\r\n" + place.nome + " ?",
                       plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes)
    return false;
  // A failure makes Guard return false, so the completion message is shown only after the commit.
  if (!Guard([&] {
    AtomicWork work;
    landregistryrows::RemovePlaceRowPieces(place.id, label, read);
    work.commit();
  })) return false;
  plat::ShowMessage("Operazione Completata.");
  return true;
}
