#pragma once
// Pictures and documents of records: the local cache Images_DB, downloads from
// and uploads to the account's web host, and their removal with the records.
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

#include "DbQuery.h"
#include "Http.h"

class QComboBox;
class QLabel;
class QWidget;

// ---- where the program keeps its folders (Images_DB, EtichetteMinisteriali ...)
// Beside the program unless set (tests set their own folder).
QString ProgramFolder();
void SetProgramFolder(const QString& folder);  // empty: back to the program's folder

// ---- the HTTP client of the web functions, configured from the installation
plat::IHttp& WebHttp();
plat::HttpSettings WebHttpSettings();
// The user agent the web host and the label service expect.
inline constexpr const char* kWebUserAgent = "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0";

// ---- opening a file or an address with the system's program
using ShellOpener = std::function<bool(const QUrl&)>;
void SetShellOpener(ShellOpener opener);  // nullptr: back to QDesktopServices
bool ShellOpen(const QUrl& url);
bool ShellOpenFile(const QString& path);

// ---- storage addresses on the account's web host
QString StorageDownloadUrl(const QString& fileName, bool demoStation = false);
QString StorageUploadUrl(const QString& fileName);

// ---- the functions of the records' pictures and documents
QString getFileNameEPathImgDB(int AccountID, const QString& TableName, int AziendaID, int RecordID,
                              const QString& extension, const QString& Img1orImg2);
bool getFileFromSTORAGE(const QString& nfToGet, const QString& nfLocal, const QString& nomeTable);
bool loadFileToSTORAGE(const QString& nomefile);
bool CheckFilesize(const QString& nf, const QString& DimInPixel);
bool CustomMoveFile(const QString& SourceFile, const QString& DestFile, const QString& DimInPixel = {});
void loadImgDB(QLabel* CompImg, int AccountID, const QString& TableName, int AziendaID, int RecordID,
               const QVariant& extension, const QString& Img1orImg2);
// The first picture of a record of the account (AZIENDA, OPERATORI,
// ATTREZZATURE...); cleared when the record has none.
void loadRecordImg(QLabel* img, const QString& table, int id);
void loadImgNAME(QLabel* CompImg, const QString& filename, const QString& IDColtura, const QString& Prefisso);
void ShowDoc(plat::DbQuery& SQLLookup, QComboBox* cb, const QString& FormatoFile);
// After its question, removes the documents of a record, their alerts and
// the record's alerts in one transaction, then the cached files.
bool deleteDocsAndImg(plat::DbQuery& SQLLookup, const QString& TableName, const QString& Description,
                      const QString& ID_From);
// The same with the record itself: deleteRecord runs last inside the same
// transaction (it raises plat::DbError to undo everything), and recordFiles
// (cached pictures of the record) are removed with the others only after the
// commit. False, with the error shown, when nothing was removed. Without
// askFirst the caller has already asked its own question.
bool deleteRecordWithDocsAndImg(plat::DbQuery& SQLLookup, const QString& TableName, const QString& Description,
                                const QString& ID_From, const std::function<void()>& deleteRecord,
                                const QStringList& recordFiles = {}, bool askFirst = true);
