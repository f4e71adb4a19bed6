/*
 * Turns two kinds of CSV file into rows of typed values and writes them through one shared upsert.
 * The whole file is parsed before the first write, so a malformed line throws with its file and
 * line number while the table is still untouched. The ministry loader expects a fixed header and
 * reads cells by position, deriving some columns such as the hazard codes and the copper content.
 * The crop rules loader takes its columns from the file's own header. Rows are matched on their
 * key columns, so loading a file again updates its rows instead of doubling them.
 */
#include "FitoLoader.h"
#include "LockWait.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>

#include "DbConnection.h"

namespace db {

using plat::DbError;

namespace {

// The file's text: UTF-8 when it is valid, otherwise the Windows code page the
// ministry's office tools write.
QStringList readLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw DbError("Impossibile aprire il file " + path);
  const QByteArray raw = f.readAll();
  // Stateless decoding takes the buffer as a complete text, so a multi-byte character cut off at
  // the end of the file also counts as an error.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(raw);
  // One invalid sequence sends the whole file through Latin-1, which gives a character for each
  // byte and so cannot fail.
  if (utf8.hasError()) text = QString::fromLatin1(raw);
  // A byte order mark left in place would stick to the first header name and make the header check
  // fail.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // A carriage return stays at the end of each line of a Windows file; the loaders remove it by
  // trimming.
  return text.split('\n');
}

// One CSV line split at ";", double quotes around a field allowed.
QStringList splitCsv(const QString& line) {
  QStringList out;
  QString cur;
  bool quoted = false;
  for (int i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      // The doubled quote must be tested before the closing one, or the first of the pair would
      // end the field.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cur += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
    } else if (c == '"' && cur.trimmed().isEmpty()) {
      // A quote opens a quoted field when just blanks come before it, and those blanks are
      // dropped. In an unquoted text such as 5" the quote is an ordinary character.
      quoted = true;
      cur.clear();
    } else if (c == ';') {
      out << cur.trimmed();
      cur.clear();
    } else {
      cur += c;
    }
  }
  // The last field has no separator after it, so a line with n separators yields n + 1 fields.
  out << cur.trimmed();
  return out;
}

QString where(const QString& path, int line) {
  return "File " + QFileInfo(path).fileName() + ", riga " + QString::number(line) + ": ";
}

// The register's "-" means no value, as an empty cell does. Callers pass trimmed text, so " - "
// counts too.
bool isEmptyValue(const QString& v) { return v.isEmpty() || v == "-"; }

QVariant parseDate(const QString& v, const QString& path, int line, const QString& col) {
  // An empty cell becomes a null that keeps its type, which is written as NULL and answers true to
  // isNull().
  if (isEmptyValue(v)) return QVariant(QMetaType::fromType<QDate>());
  // The calendar is checked as well as the pattern: 31/02/2024 is refused.
  const QDate d = QDate::fromString(v, "dd/MM/yyyy");
  if (!d.isValid()) throw DbError(where(path, line) + "data non valida '" + v + "' in " + col);
  return d;
}

QVariant parseInt(const QString& v, const QString& path, int line, const QString& col) {
  if (isEmptyValue(v)) return QVariant(QMetaType::fromType<int>());
  bool ok = false;
  const int n = v.toInt(&ok, 10);
  if (!ok) throw DbError(where(path, line) + "numero non valido '" + v + "' in " + col);
  return n;
}

QVariant parseDecimal(const QString& v, const QString& path, int line, const QString& col) {
  if (isEmptyValue(v)) return QVariant(QMetaType::fromType<double>());
  QString t = v;
  // The decimal comma becomes a point, so "2,5" is read as 2.5. With a thousands point, "1.234,5"
  // turns into "1.234.5" and is refused instead of being misread.
  t.replace(',', '.');
  bool ok = false;
  const double d = t.toDouble(&ok);
  if (!ok) throw DbError(where(path, line) + "numero non valido '" + v + "' in " + col);
  return d;
}

// A text as the file has it: one longer than its column is refused by name
// with its line (upsert), never cut.
QVariant text(const QString& v) {
  // Since the null is written like any other value, loading a row whose cell has been emptied
  // clears what the column held.
  if (isEmptyValue(v)) return QVariant(QMetaType::fromType<QString>());
  return v;
}

// Upsert of parsed rows in one transaction: all or nothing.
LoadResult upsert(plat::DbConnection& c, const QString& table, const QStringList& cols, const QStringList& keys,
                  QList<QVariantList> rows, const QString& path, const QList<int>& lines) {
  // The lists run in parallel: rows[i] came from file line lines[i], and the values of a row
  // follow the order of cols. Each name in keys must also be in cols, because the key is picked
  // out of the row by position.
  LoadResult r;
  // Every value against its column before the first write: a value out of
  // range or too long is told by the file's line and the field.
  QList<bool> exact;
  for (int i = 0; i < rows.size(); ++i) {
    try {
      // The flags kept are those of the last row checked. With no rows the list is empty, and
      // value(i) below then falls back to a plain placeholder.
      exact = plat::CheckColumnValues(c, table, cols, rows[i]);
    } catch (const plat::ValueRangeError& e) {
      throw DbError(where(path, lines.value(i)) + e.text());
    }
  }
  QSqlDatabase d = c.db();
  // UPDATE OR INSERT does not say which of the two it did, so the keys already in the table are
  // read beforehand to count them apart. The inner block ends this query before the transaction
  // starts.
  QSet<QString> existing;
  {
    QSqlQuery q(d);
    q.setForwardOnly(true);
    if (!q.exec("SELECT " + keys.join(", ") + " FROM " + table))
      throw DbError(plat::LockedRowText(q.lastError().databaseText()));
    while (q.next()) {
      QStringList k;
      for (int i = 0; i < keys.size(); ++i) k << q.value(i).toString();
      existing.insert(k.join('|'));
    }
  }
  QStringList marks;
  // One marker for each column, in the order of cols, because the values are bound by position.
  for (int i = 0; i < cols.size(); ++i) marks << (exact.value(i) ? plat::kExactDecimalMarker : "?");
  QList<int> keyPos;
  for (const QString& k : keys) keyPos << cols.indexOf(k);
  if (!d.transaction()) throw DbError(plat::LockedRowText(d.lastError().databaseText()));
  QSqlQuery q(d);
  // Firebird updates the row whose MATCHING columns are equal, or inserts one if there is none.
  // Columns not listed keep their value on an update.
  const QString sql = "UPDATE OR INSERT INTO " + table + " (" + cols.join(", ") + ") VALUES (" + marks.join(", ") +
                      ") MATCHING (" + keys.join(", ") + ")";
  if (!q.prepare(sql)) {
    d.rollback();
    throw DbError(q.lastError().databaseText());
  }
  for (const QVariantList& row : rows) {
    for (int i = 0; i < row.size(); ++i) q.bindValue(i, row[i]);
    if (!q.exec()) {
      // The error text is copied before the rollback, which works on the same connection.
      const QString e = q.lastError().databaseText();
      d.rollback();
      throw DbError(plat::LockedRowText(e));
    }
    QStringList k;
    for (int p : keyPos) k << row[p].toString();
    // The parts are joined as for the existing keys, for example "12345|7", so the two texts can
    // be compared.
    const QString key = k.join('|');
    if (existing.contains(key)) {
      ++r.updated;
    } else {
      ++r.inserted;
      // A key seen twice in the file counts as an insert and then an update, and the later line's
      // values remain.
      existing.insert(key);
    }
  }
  if (!d.commit()) {
    const QString e = d.lastError().databaseText();
    d.rollback();
    throw DbError(plat::LockedRowText(e));
  }
  return r;
}

}  // namespace

const QStringList& MinistryHeader() {
  // The order matters as much as the names, since LoadFitofarmaciFile reads cells by index, such
  // as 17 for the substances and 18 for their contents. The names are spelled as the file has
  // them, including the blank in "motivo_della revoca".
  static const QStringList h = {"num_registrazione", "denominazione_prodotto", "ragione_sociale",
                                "indirizzo_sede_legale", "cap_sede_legale", "comune_sede_legale",
                                "provincia_sede_legale", "indirizzo_sede_amministrativa", "cap_sede_amministrativa",
                                "comune_sede_amministrativa", "provincia_sede_amministrativa", "data_registrazione",
                                "data_scadenza_autorizzazione", "indicazioni_di_pericolo", "attivita",
                                "codice_formulazione", "descrizione_formulazione", "sostanze_attive",
                                "contenuto_per_100g_di_prodotto", "importazione_parallela", "PFnPO", "PFnPE",
                                "stato_amministrativo", "motivo_della revoca", "data_decreto_revoca",
                                "data_decorrenza_revoca"};
  return h;
}

QStringList SplitSostanze(const QString& field) {
  if (isEmptyValue(field.trimmed())) return {};
  // "|", "+" and a comma followed by a blank separate substances; a comma
  // inside a name ("2,4-D") has no blank after it.
  static const QRegularExpression sep(R"(\s*[|+]\s*|,\s+)");
  // "2,4-D, MCPA + Dicamba" gives 2,4-D, MCPA and DICAMBA. The order is kept, because GrammiRame
  // pairs substances and contents by position.
  QStringList out;
  for (const QString& s : field.split(sep, Qt::SkipEmptyParts))
    if (!s.trimmed().isEmpty()) out << s.trimmed().toUpper();
  return out;
}

QString CodiciPericoloH(const QString& field) {
  static const QRegularExpression re(R"(\b(EUH\d{3}|H\d{3}[A-Za-z]{0,2})\b)");
  QStringList out;
  // Codes are kept in order of first appearance and repeats are dropped: "H302+H312, EUH401, H302"
  // gives "H302;H312;EUH401".
  for (auto it = re.globalMatch(field); it.hasNext();) {
    const QString c = it.next().captured(1).toUpper();
    if (!out.contains(c)) out << c;
  }
  return out.join(';');
}

std::optional<double> GrammiRame(const QStringList& sostanze, const QString& contenuti) {
  // No value means the copper content is unknown, while 0 means the substances are known and none
  // is copper. For COPPER OXYCHLORIDE and MANCOZEB with contents "20,5 | 10" the result is 20.5.
  if (sostanze.isEmpty()) return std::nullopt;
  static const QRegularExpression sep(R"(\s*[|+]\s*|\s+-\s+|,\s+)");
  static const QRegularExpression num(R"((\d+(?:[.,]\d+)?))");
  const QStringList parts = contenuti.split(sep, Qt::SkipEmptyParts);
  // With different counts a content cannot be assigned to its substance, so no value is given,
  // even if none of the substances is copper.
  if (parts.size() != sostanze.size()) return std::nullopt;
  double total = 0;
  bool any = false;
  for (int i = 0; i < sostanze.size(); ++i) {
    if (!sostanze[i].contains("COPPER") && !sostanze[i].contains("RAME")) continue;
    const auto m = num.match(parts[i]);
    // One copper substance without a readable number makes the whole total unknown, instead of a
    // sum that is too low.
    if (!m.hasMatch()) return std::nullopt;
    QString n = m.captured(1);
    n.replace(',', '.');
    total += n.toDouble();
    any = true;
  }
  return any ? std::optional<double>(total) : std::optional<double>(0.0);
}

LoadResult LoadFitofarmaciFile(plat::DbConnection& comuni, const QString& path) {
  const QStringList lines = readLines(path);
  const QStringList& expected = MinistryHeader();
  QStringList header = lines.isEmpty() ? QStringList() : splitCsv(lines.first().trimmed());
  bool same = header.size() == expected.size();
  // The sizes are compared first, so expected[i] stays in range; the loop stops at the first name
  // that differs.
  for (int i = 0; same && i < header.size(); ++i) same = header[i].compare(expected[i], Qt::CaseInsensitive) == 0;
  if (!same)
    throw DbError("Il file " + QFileInfo(path).fileName() +
                  " non è il registro dei prodotti fitosanitari del Ministero: intestazione non riconosciuta.");

  // These names pair by position with the values appended to rows below. A column added here needs
  // its value at the same place there.
  const QStringList cols = {"NUMERO_REGISTRAZIONE", "DESCRIZIONE", "PRODUTTORE", "SEDE_LEGALE_IMPRESA",
                            "DATA_REGISTRAZIONE", "SCADENZA_AUTORIZZAZIONE", "INDICAZIONI_DI_PERICOLO",
                            "INDICAZIONI_DI_PERICOLO_H", "ATTIVITA", "CODICE_FORMULAZIONE", "DESC_FORMULAZIONE",
                            "PRINCIPIO_ATTIVO", "GR_PER_100G_DI_PRODOTTO", "GRAMMI_RAME_PER_100G_PRODOTTO", "IP",
                            "PPO", "STATO_AMMINISTRATIVO", "MOTIVO_DELLA_REVOCA", "DATA_DECRETO_REVOCA",
                            "DATA_DECORRENZA_REVOCA"};
  QList<QVariantList> rows;
  QList<int> rowLines;
  for (int l = 1; l < lines.size(); ++l) {
    const QString line = lines[l].trimmed();
    if (line.isEmpty()) continue;
    // Lines are numbered from 1 with the header and the blank lines counted, so the number in an
    // error matches a text editor.
    const int n = l + 1;
    const QStringList v = splitCsv(line);
    if (v.size() != expected.size())
      throw DbError(where(path, n) + "attesi " + QString::number(expected.size()) + " campi, trovati " +
                    QString::number(v.size()));
    const QString nreg = v[0];
    // Nine digits at most keep toInt within range: 999999999 is below the int limit of 2147483647.
    static const QRegularExpression digits("^\\d{1,9}$");
    if (!digits.match(nreg).hasMatch())
      throw DbError(where(path, n) + "numero di registrazione non valido '" + nreg + "'");
    // Street, postcode, town and province are joined without the empty ones: "VIA ROMA 1", "-",
    // "SIENA", "SI" gives "VIA ROMA 1 SIENA SI".
    QStringList sede;
    for (int i : {3, 4, 5, 6})
      if (!isEmptyValue(v[i])) sede << v[i];
    const QStringList sostanze = SplitSostanze(v[17]);
    const std::optional<double> rame = GrammiRame(sostanze, v[18]);
    rowLines << n;
    rows << QVariantList{nreg.toInt(),
                         text(v[1]),
                         text(v[2]),
                         text(sede.join(" ")),
                         parseDate(v[11], path, n, expected[11]),
                         parseDate(v[12], path, n, expected[12]),
                         text(v[13]),
                         text(CodiciPericoloH(v[13])),
                         text(v[14]),
                         text(v[15]),
                         text(v[16]),
                         text(sostanze.join('|')),
                         text(v[18]),
                         rame ? QVariant(*rame) : QVariant(QMetaType::fromType<double>()),
                         text(v[19]),
                         text(v[20]),
                         text(v[22].toUpper()),
                         text(v[23]),
                         parseDate(v[24], path, n, expected[24]),
                         parseDate(v[25], path, n, expected[25])};
  }
  return upsert(comuni, "FITOFARMACI", cols, {"NUMERO_REGISTRAZIONE"}, rows, path, rowLines);
}

LoadResult LoadFitoColturaFile(plat::DbConnection& comuni, const QString& path) {
  enum Kind { Int, Dec, Text };
  // Serves both as the list of accepted column names and as the choice of parser for each.
  static const QHash<QString, Kind> kCols = {
      {"FITO_NREG", Int},          {"TIPO_COLTURA_ID_COMUNE", Int}, {"INTERVALLO_SICUREZZA", Text},
      {"TEMPO_DI_RIENTRO", Int},   {"TEMPO_DI_COPERTURA", Int},     {"DOSE_HA_MIN", Dec},
      {"DOSE_HA_MAX", Dec},        {"DOSE_HL_MAX", Dec},            {"QTA_MAX_ANNO_HA", Dec},
      {"N_MAX_INTERVENTI_ANNO", Int}, {"MAX_CONSECUTIVI", Int},     {"FINO_A_FASE", Text},
      {"DOPO_FASE", Text},       {"FASE_DIVIETO", Text},        {"NOTE_LIMITI_USO", Text},
      {"FASCE_DI_RISPETTO", Text}, {"AVVERSITA", Text},         {"AVVERSITA_COLLATERALI", Text},
      {"UM_FITO", Text},          {"INDICAZIONI_DI_PERICOLO_H", Text}, {"M_DA_CORPI_IDRICI", Int},
      {"FASE_UTILIZZO", Text},   {"MOA", Text},                  {"UTILIZZO", Text},
      {"GRUPPO_CHIMICO", Text},  {"NOTE", Text}};
  const QStringList lines = readLines(path);
  QStringList header;
  int l = 0;
  // Lines starting with "#" are comments (the sample says it is test data).
  while (l < lines.size() && (lines[l].trimmed().isEmpty() || lines[l].trimmed().startsWith('#'))) ++l;
  if (l < lines.size())
    for (const QString& h : splitCsv(lines[l].trimmed())) header << h.toUpper();
  // Both key columns are needed and no column may appear twice. Header names go into the SQL text
  // of upsert, so a name outside kCols is refused as well. A file without a header line leaves the
  // list empty and fails here.
  bool ok = header.contains("FITO_NREG") && header.contains("TIPO_COLTURA_ID_COMUNE") &&
            header.size() == QSet<QString>(header.begin(), header.end()).size();
  for (const QString& h : header) ok = ok && kCols.contains(h);
  if (!ok)
    throw DbError("Il file " + QFileInfo(path).fileName() +
                  " non è un elenco di regole per coltura: intestazione non riconosciuta.");
  QList<QVariantList> rows;
  QList<int> rowLines;
  // l still points at the header, so it is advanced before the first data line.
  for (++l; l < lines.size(); ++l) {
    const QString line = lines[l].trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const int n = l + 1;
    const QStringList v = splitCsv(line);
    if (v.size() != header.size())
      throw DbError(where(path, n) + "attesi " + QString::number(header.size()) + " campi, trovati " +
                    QString::number(v.size()));
    QVariantList row;
    for (int i = 0; i < header.size(); ++i) {
      const Kind kind = kCols.value(header[i]);
      row << (kind == Int ? parseInt(v[i], path, n, header[i])
              : kind == Dec ? parseDecimal(v[i], path, n, header[i])
                            : text(v[i]));
    }
    // Both parts of the key must have a value, since upsert finds the row by them. The header
    // check above ensures that indexOf finds the two columns.
    if (row[header.indexOf("FITO_NREG")].isNull() || row[header.indexOf("TIPO_COLTURA_ID_COMUNE")].isNull())
      throw DbError(where(path, n) + "mancano FITO_NREG o TIPO_COLTURA_ID_COMUNE");
    rows << row;
    rowLines << n;
  }
  return upsert(comuni, "FITO_COLTURA", header, {"FITO_NREG", "TIPO_COLTURA_ID_COMUNE"}, rows, path, rowLines);
}

}  // namespace db
