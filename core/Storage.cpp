/*
 * Keeps the pictures and documents of records in a local cache folder and exchanges them with the
 * account's web storage. getFileNameEPathImgDB gives each file a name made from account, table,
 * company and record, and that same name, in lower case, is its address in the storage. Showing a
 * file therefore means building the name, downloading if needed and opening the local copy; saving
 * one means copying it into the cache and then uploading it. Deletion works the other way round:
 * database rows go first, in one transaction, and cached files only after the commit.
 */
#include "Storage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryFile>
#include <filesystem>

#include "AccountSql.h"
#include "AlertRows.h"
#include "AtomicWork.h"
#include "CFP.h"
#include "DBData.h"
#include "DocumentiRows.h"
#include "Guard.h"
#include "Installation.h"
#include "Messages.h"

using plat::DbError;
using plat::DbQuery;

namespace {

QString& programFolderOverride() {
  static QString f;
  return f;
}

ShellOpener& shellOpener() {
  static ShellOpener o;
  return o;
}

// The last part of a path written with either kind of separator.
QString filePart(const QString& path) {
  const qsizetype cut = qMax(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return cut < 0 ? path : path.mid(cut + 1);
}

// Trailing slashes are cut because storagePath begins with one. An empty result means that the
// account has no web address, and both transfer functions test for that before they build a URL.
QString hostBase() {
  QString h = URL_Nome.trimmed();
  while (h.endsWith('/')) h.chop(1);
  return h;
}

// "from=to;from2=to2": the upload host of a download host.
QString uploadHost(const QString& host) {
  // The first pair whose left side begins the host wins, whatever the case, and the rest of the
  // host is kept. With "old=new" the host "old/site" becomes "new/site"; without a match the
  // download host serves for uploads too.
  for (const QString& pair : Installation().uploadHostMap.split(';', Qt::SkipEmptyParts)) {
    const QString from = pair.section('=', 0, 0).trimmed();
    const QString to = pair.section('=', 1).trimmed();
    if (!from.isEmpty() && host.startsWith(from, Qt::CaseInsensitive)) return to + host.mid(from.size());
  }
  return host;
}

// The name is lowered before it is encoded, so the stored name does not depend on the case used
// locally. Both URL functions lower the scheme and host separately and append this path
// afterwards, which leaves the capital hex digits of the encoding alone.
QString storagePath(int account, const QString& fileName) {
  return "/account/" + QString::number(account) + "/storage/" +
         QString::fromLatin1(QUrl::toPercentEncoding(fileName.toLower()));
}

void removeFile(const QString& path) {
  if (!path.isEmpty() && QFile::exists(path)) QFile::remove(path);
}

void refreshIfOpen(const char* name) {
  // The data module may not exist yet, or may not know the query; neither case is an error for a
  // refresh that is only a courtesy.
  if (!MDBData || !MDBData->hasQuery(name)) return;
  DbQuery& q = MDBData->Q(name);
  if (q.Active()) q.Refresh();
}

// The cached files a record's picture may have, whatever the format.
QStringList pictureVariants(int account, const QString& table, int azienda, int record, const QString& slot) {
  QStringList r;
  for (const char* ext : {"jpg", "jpeg", "png", "pdf"})
    r << getFileNameEPathImgDB(account, table, azienda, record, ext, slot);
  return r;
}

}  // namespace

// ---------------------------------------------------------------- set-up

QString ProgramFolder() {
  const QString& o = programFolderOverride();
  return o.isEmpty() ? QCoreApplication::applicationDirPath() : o;
}

void SetProgramFolder(const QString& folder) { programFolderOverride() = folder; }

plat::HttpSettings WebHttpSettings() {
  const InstallConfig& c = Installation();
  plat::HttpSettings s;
  s.timeoutSec = c.httpTimeout > 0 ? c.httpTimeout : 30;
  s.connectTimeoutSec = c.httpConnectTimeout > 0 ? c.httpConnectTimeout : 10;
  s.caBundle = c.caBundle;
  s.userAgent = kWebUserAgent;
  return s;
}

// An override, when set, takes the place of the real client. Otherwise one client serves all
// callers, and its settings are read again at each call, so a changed configuration applies from
// the next request.
plat::IHttp& WebHttp() {
  if (plat::IHttp* o = plat::HttpOverride()) return *o;
  static plat::CurlHttp client;
  client.settings = WebHttpSettings();
  return client;
}

void SetShellOpener(ShellOpener opener) { shellOpener() = std::move(opener); }

bool ShellOpen(const QUrl& url) {
  if (shellOpener()) return shellOpener()(url);
  return QDesktopServices::openUrl(url);
}

bool ShellOpenFile(const QString& path) { return ShellOpen(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())); }

QString StorageDownloadUrl(const QString& fileName, bool demoStation) {
  const int account = demoStation ? 100 : AccountUtente;
  return (Installation().storageScheme + "://" + hostBase()).toLower() + storagePath(account, fileName);
}

QString StorageUploadUrl(const QString& fileName) {
  return (Installation().uploadScheme + "://" + uploadHost(hostBase())).toLower() +
         storagePath(AccountUtente, fileName);
}

// ---------------------------------------------------------------- cache names

QString getFileNameEPathImgDB(int AccountID, const QString& TableName, int AziendaID, int RecordID,
                              const QString& extension, const QString& Img1orImg2) {
  // Account 12, table AZIENDA, company 7, record 7, "jpg" and IMG1 give
  // "000012.AZIENDA.000007.000007.00.jpg"; any slot other than IMG1 gives "02". The dot is removed
  // from the extension because the join adds its own. An empty table or extension yields an empty
  // path, which callers have to test. Asking for a name also creates the table's folder, so a
  // download can write there at once.
  QString ext = extension;
  ext.remove('.');
  if (TableName.isEmpty() || ext.isEmpty()) return {};
  const QString folder = QDir(ProgramFolder()).filePath("Images_DB/" + TableName);
  QDir().mkpath(folder);
  auto six = [](int v) { return QString("%1").arg(v, 6, 10, QChar('0')); };
  const QString name = QStringList{six(AccountID), TableName, six(AziendaID), six(RecordID),
                                   Img1orImg2 == "IMG1" ? "00" : "02", ext}
                           .join('.');
  return QDir(folder).filePath(name);
}

// ---------------------------------------------------------------- download / upload

bool getFileFromSTORAGE(const QString& nfToGet, const QString& nfLocal, const QString& nomeTable) {
  // Returns true when the local copy may be used, either because it was just fetched or because
  // the server has nothing newer. A failed request gives false even if an older copy exists, so
  // callers that can live with that copy look for the file and not at this result.
  if (hostBase().isEmpty() || nfLocal.isEmpty()) return false;
  const QFileInfo local(nfLocal);
  // A missing file counts as the oldest possible copy.
  const QDateTime localTime = local.exists() ? local.lastModified().toUTC() : QDateTime();
  const QString url = StorageDownloadUrl(filePart(nfToGet), fgDemoStation && nomeTable == "DEMO STATION");

  plat::IHttp& http = WebHttp();
  const plat::HttpResult head = http.Head(url);
  if (!head.ok) return false;
  const QDateTime serverTime = head.lastModified;
  bool newer;
  if (!serverTime.isValid())
    newer = !local.exists();  // no date to compare: fetch only what we lack
  else if (!localTime.isValid())
    newer = true;
  else
    newer = localTime < serverTime && localTime.secsTo(serverTime) / 60 >= 6;
  if (!newer) return true;

  // Bodies of 100 bytes or less are error pages or empty answers, not files.
  const plat::HttpResult got = http.GetToFile(url, nfLocal, 101, serverTime);
  return got.ok;
}

bool loadFileToSTORAGE(const QString& nomefile) {
  // Without the account's web address there is nowhere to send it.
  if (hostBase().isEmpty()) {
    plat::ShowMessage("Errore Carico file \r\nIndirizzo web dell'account non impostato: file non caricato.");
    return false;
  }
  const plat::HttpResult r = WebHttp().PutFile(StorageUploadUrl(filePart(nomefile)), nomefile);
  if (r.ok) return true;
  plat::ShowMessage("Errore Carico file \r\n" + r.error);
  return false;
}

bool CheckFilesize(const QString& nf, const QString& DimInPixel) {
  Q_UNUSED(DimInPixel);
  const QFileInfo fi(nf);
  const QString ext = "." + fi.suffix();
  if (ext != ".jpeg" && ext != ".jpg") return true;
  if (!fi.exists()) return true;
  // Sizes are counted in thousands of bytes and rounded down, so 300999 bytes pass and 301000
  // bring up the question. The question asks whether to cancel, which is why Yes returns false.
  const qint64 kb = fi.size() / 1000;
  if (kb <= 300) return true;
  const int answer = plat::MessageDlg("La dimensione dell'immagine che si vuole caricare è di " + QString::number(kb) +
                                          " KB" + "Si consiglia di caricare un immagine di dimensioni inferiori a questa soglia. " +
                                          "Vuoi Annullare il Caricamento? ",
                                      plat::MsgType::Confirmation, plat::mbYesNo);
  return answer != plat::mbYes;
}

bool CustomMoveFile(const QString& SourceFile, const QString& DestFile, const QString& DimInPixel) {
  // A refusal by the user ends here with no further message. Past this point the result is that of
  // the upload: it can be false although the new picture is already in the local cache.
  if (!CheckFilesize(SourceFile, DimInPixel)) return false;
  const QFileInfo src(SourceFile), dst(DestFile);
  // The chosen file may already be the cached one, perhaps reached by another path, hence the
  // canonical names. In that case nothing is copied, as clearing the old formats would delete the
  // source, and only the upload remains.
  const bool sameFile = dst.exists() && src.canonicalFilePath() == dst.canonicalFilePath();

  bool copied = sameFile;
  if (!sameFile && src.exists()) {
    // Copy beside the target first: the record keeps its old picture when the copy fails.
    QDir().mkpath(dst.absolutePath());
    QTemporaryFile tmp(dst.absoluteFilePath() + ".XXXXXX.part");
    QFile in(SourceFile);
    if (tmp.open() && in.open(QIODevice::ReadOnly)) {
      copied = true;
      while (copied && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty read before the end of the file means a read error, and a short write a full
        // disk; either stops the loop with copied false.
        copied = !chunk.isEmpty() && tmp.write(chunk) == chunk.size();
      }
      copied = copied && tmp.flush();
      // A temporary file is created for its owner alone; without this the picture would keep those
      // rights after the rename.
      tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::ReadOther);
      const QString tmpName = tmp.fileName();
      tmp.close();
      if (copied) {
        const QString base = dst.absolutePath() + "/" + dst.completeBaseName();
        // One picture per record and slot: an old .png would otherwise stay beside a new .jpg. The
        // base name keeps its inner dots, since completeBaseName cuts only the last extension.
        for (const char* ext : {".jpg", ".jpeg", ".png", ".pdf"}) removeFile(base + ext);
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(tmpName.toStdU16String()),
                                std::filesystem::path(dst.absoluteFilePath().toStdU16String()), ec);
        copied = !ec;
        // After a failure automatic removal stays on, so the partial file disappears with tmp.
        if (copied) tmp.setAutoRemove(false);
      }
    }
  }
  if (sameFile) {
    const QString base = dst.absolutePath() + "/" + dst.completeBaseName();
    for (const char* ext : {".jpg", ".jpeg", ".png", ".pdf"})
      if (base + ext != dst.absoluteFilePath()) removeFile(base + ext);
  }

  const bool loaded = copied && loadFileToSTORAGE(DestFile);
  plat::ShowMessage(loaded ? "Immagine Caricata" : "Immagine NON Caricata");
  return loaded;
}

// ---------------------------------------------------------------- pictures

void loadRecordImg(QLabel* img, const QString& table, int id) {
  img->clear();
  if (id <= 0) return;
  plat::DbQuery q(&MDBData->FDConnection, &MDBData->FDTransaction);
  // A company is its own company, so for AZIENDA the second column is ID. The table name cannot be
  // bound as a parameter and is joined into the text, which is why it goes through CheckIdent.
  accsql::Prepare(q, "SELECT FORMATO_FILE, " + QString(table == "AZIENDA" ? "ID" : "AZIENDA") + " FROM " +
                         plat::CheckIdent(table) + " WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                  {{"ID", id}});
  q.Open();
  if (q.Eof() || q.Fields(0).isNull()) return;
  loadImgDB(img, AccountUtente, table, q.Fields(1).asInteger(), id, q.Fields(0).value(), "IMG1");
}

void loadImgDB(QLabel* CompImg, int AccountID, const QString& TableName, int AziendaID, int RecordID,
               const QVariant& extension, const QString& Img1orImg2) {
  if (!CompImg) return;
  const QString ext = extension.isNull() || extension.toString().isEmpty() ? QString("png") : extension.toString();
  const QString path = getFileNameEPathImgDB(AccountID, TableName, AziendaID, RecordID, ext, Img1orImg2);
  // The storage is asked only when the file is missing, so a cached picture is shown without
  // looking for a newer one. ShowDoc differs: it checks the server at each opening.
  if (!path.isEmpty() && !QFile::exists(path)) getFileFromSTORAGE(QFileInfo(path).fileName(), path, TableName);
  if (!path.isEmpty() && QFile::exists(path)) {
    QPixmap p;
    if (p.load(path)) CompImg->setPixmap(p);  // a picture that does not decode leaves the control as it was
  } else {
    CompImg->clear();
  }
  CompImg->update();
}

void loadImgNAME(QLabel* CompImg, const QString& filename, const QString& IDColtura, const QString& Prefisso) {
  if (!CompImg) return;
  const QString prefix = Prefisso.toLower();
  QString name1, name2;
  // Two names are tried for a crop: first its own identifier, then that of the common crop type it
  // points to. With prefix "TC", identifier 12 and common type 5 these are "tc_12.png" and
  // "tc_5.png". A database error only loses the second name. Without an identifier the given file
  // name is used as it is.
  if (!IDColtura.isEmpty()) {
    name1 = prefix + "_" + IDColtura + ".png";
    bool ok = false;
    const int id = IDColtura.toInt(&ok);
    if (ok && MDBData && MDBData->FDConnection.Connected()) {
      try {
        DbQuery q(&MDBData->FDConnection, nullptr);
        accsql::Prepare(q, "SELECT ID_TIPO_COLTURA_COMUNE FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                        {{"ID", id}});
        q.Open();
        if (!q.IsEmpty() && !q.Fields(0).isNull()) name2 = prefix + "_" + q.Fields(0).asString() + ".png";
      } catch (const DbError&) {
      }
    }
  } else {
    name1 = filename;
  }
  QString sub;
  // The tests are not exclusive: when a prefix contains more than one of these pairs, the last
  // match decides the folder. With no match the file is sought directly in Images_DB.
  if (prefix.contains("tc")) sub = "COLTURA";
  if (prefix.contains("ff")) sub = "FASI_FENOLOGICHE";
  if (prefix.contains("vg")) sub = "VEGETAZIONE";
  const QDir folder(QDir(ProgramFolder()).filePath("Images_DB/" + sub));
  QString found;
  if (!name1.isEmpty() && QFile::exists(folder.filePath(name1)))
    found = folder.filePath(name1);
  else if (!name2.isEmpty() && QFile::exists(folder.filePath(name2)))
    found = folder.filePath(name2);
  if (!found.isEmpty()) {
    QPixmap p;
    if (p.load(found)) CompImg->setPixmap(p);
  } else {
    CompImg->clear();
  }
  CompImg->update();
}

// ---------------------------------------------------------------- documents

void ShowDoc(DbQuery& SQLLookup, QComboBox* cb, const QString& FormatoFile) {
  Q_UNUSED(cb);
  if (FormatoFile.isEmpty()) {
    plat::ShowMessage("Documento NON TROVATO");
    return;
  }
  Guard([&] {
    QString ext = FormatoFile;
    ext.remove('.');
    const QString path = getFileNameEPathImgDB(AccountUtente, "DOCUMENTI", SQLLookup.FieldByName("AZIENDA").asInteger(),
                                               SQLLookup.FieldByName("ID").asInteger(), ext, "IMG1");
    // The result is ignored on purpose of the check below: when the storage cannot be reached, a
    // copy already in the cache still opens.
    getFileFromSTORAGE(QFileInfo(path).fileName(), path, {});
    if (!QFile::exists(path)) {
      plat::ShowMessage("Documento NON TROVATO");
      return;
    }
    if (!ShellOpenFile(path))
      plat::MessageDlg("There is no application associated with the given extension.", plat::MsgType::Error,
                       plat::mbOK);
  }, "Errore Apertura file \r\n");
}

bool deleteDocsAndImg(DbQuery& SQLLookup, const QString& TableName, const QString& Description,
                      const QString& ID_From) {
  // With no deletion function only the documents, alerts and cached files go; the record's own row
  // is left to the caller.
  return deleteRecordWithDocsAndImg(SQLLookup, TableName, Description, ID_From, nullptr);
}

bool deleteRecordWithDocsAndImg(DbQuery& SQLLookup, const QString& TableName, const QString& Description,
                                const QString& ID_From, const std::function<void()>& deleteRecord,
                                const QStringList& recordFiles, bool askFirst) {
  const QString question = "Cancellando \r\n" + Description.toUpper() + "\r\n" + "Verranno CANCELLATI anche" + "\r\n" +
                           "i Documenti e Immagini Correlati." + "\r\n" + "Vuoi eliminarla lo stesso ?";
  if (askFirst && plat::MessageDlg(question, plat::MsgType::Confirmation, plat::mbYesNo) != plat::mbYes) return false;

  bool okId = false;
  const int fromId = ID_From.trimmed().toInt(&okId);
  if (!okId) {
    // A record never stored has nothing to remove but itself.
    if (!deleteRecord) return true;
    if (!Guard([&] {
      AtomicWork work;
      deleteRecord();
      work.commit();
    })) return false;
    return true;
  }

  // File names are gathered before anything is deleted, because the documents' names depend on
  // rows that are about to go.
  QStringList cached = recordFiles;
  bool committed = false;
  if (!Guard([&] {
    // A company's own picture is named with its own identifier as the company.
    int azienda = 0;
    if (TableName == "AZIENDA")
      azienda = fromId;
    else if (TableName != "LUOGO" && SQLLookup.fieldIndex("AZIENDA") >= 0)  // no company column: 0
      azienda = SQLLookup.FieldByName("AZIENDA").asInteger();
    cached << pictureVariants(AccountUtente, TableName, azienda, fromId, "IMG1");
    if (TableName == "ATTREZZATURE") cached << pictureVariants(AccountUtente, TableName, azienda, fromId, "IMG2");

    AtomicWork work;
    for (const documentirows::DocumentoRow& d : documentirows::OfRecord(TableName, fromId)) {
      const int docAz = d.azienda.value_or(0);
      QString fmt = d.formatoFile;
      fmt.remove('.');
      // The pdf name is listed whatever the stored format, and the stored format is added when it
      // differs. Names without a file do no harm, as removeFile checks that the file exists.
      cached << getFileNameEPathImgDB(AccountUtente, "DOCUMENTI", docAz, d.id, "pdf", "IMG1");
      if (!fmt.isEmpty() && fmt.compare("pdf", Qt::CaseInsensitive) != 0)
        cached << getFileNameEPathImgDB(AccountUtente, "DOCUMENTI", docAz, d.id, fmt, "IMG1");
    }

    // The record's alerts and its documents' alerts go with the documents.
    alertrows::RemoveOfRecord(TableName, fromId);
    documentirows::RemoveOfRecord(TableName, fromId);
    // The record itself last, in the same transaction: when it cannot go,
    // its documents, alerts and pictures stay.
    if (deleteRecord) deleteRecord();
    // Read while the work is still open. It stays false inside a caller's transaction, which could
    // still roll back and would then need the cached files.
    committed = work.outermost();
    work.commit();
  })) return false;
  // Only what the database no longer names leaves the cache; inside a
  // caller's transaction the files stay until that transaction is committed.
  if (committed)
    for (const QString& f : cached) removeFile(f);
  // The deletion is already done here, so a failed refresh of the open lists must not make it look
  // as if it had not happened.
  try {
    refreshIfOpen("SQLDOC");
    refreshIfOpen("SQLAlert");
  } catch (const DbError&) {
  }
  return true;
}
