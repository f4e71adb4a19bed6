#include "CropTypeDeletion.h"

#include <QDir>

#include "AccountSql.h"
#include "CFP.h"
#include "DBData.h"
#include "EditedRows.h"
#include "FasiFenologiche.h"
#include "Guard.h"
#include "InUse.h"
#include "LandRegistryRows.h"
#include "Messages.h"
#include "Storage.h"
#include "VCLEdit.h"

using plat::DbQuery;

namespace {

QStringList galleryPictures(int tipoColtura) {
  const QDir dir(QDir(ProgramFolder()).filePath("Images_DB"));
  const QString id = QString::number(tipoColtura);
  QStringList files{dir.filePath("COLTURA/tc_" + id + ".png")};
  for (int k = 1; k <= kPhasePanels; ++k)
    files << dir.filePath("FASI_FENOLOGICHE/ff" + QString::number(k) + "_" + id + ".png");
  return files;
}

// The crop type's rows of a table as the person read them: the shared list's
// when it shows this crop type's rows, else as stored when the deletion began.
QList<QVariantMap> groupAsRead(const char* list, const char* table, int tipoColtura) {
  DbQuery& shown = MDBData->Q(list);
  if (shown.Active() && shown.hasParam("tipocolturaID") &&
      shown.ParamByName("tipocolturaID").value.toInt() == tipoColtura)
    return editedrows::ShownRows(shown, table);
  return editedrows::StoredRows(table, "TIPO_COLTURA", tipoColtura, {});
}

}  // namespace

bool DeleteCropType(DbQuery& tipi) {
  if (!tipi.Active() || tipi.IsEmpty() || tipi.modified()) return false;
  const int id = tipi.FieldByName("ID").asInteger();
  const QString nome = tipi.FieldByName("NOME").asString();
  const QVariantMap read = editedrows::Read(tipi, "TIPO_COLTURA");
  QList<QVariantMap> varieties, phases;

  // A crop type belongs to no company: its pictures are named with company 0.
  DbQuery record(&MDBData->FDConnection, &MDBData->FDTransaction);
  bool allowed = false;
  if (!Guard([&] {
    accsql::Prepare(record,
                    "SELECT ID, CAST(0 AS INTEGER) AS AZIENDA FROM TIPO_COLTURA WHERE ACCOUNT = :ACCOUNT AND ID = :ID",
                    {{"ID", id}});
    record.Open();
    if (record.IsEmpty()) {
      plat::ShowMessage(plat::RowChanged::Text(plat::RowChanged::Deleted, plat::RowChanged::Deleting));
      return;
    }
    if (idBusy("TRATTAMENTI,TRATTAMENTI_PROG,LAVORAZIONI,LAVORAZIONI_PROG",
               "TIPO_COLTURA,TIPO_COLTURA,TIPO_COLTURA,TIPO_COLTURA", QString::number(id)))
      return;
    if (getValueFieldsWhere("COUNT", "ID", "APPEZZAMENTO", " AND TIPO_COLTURA = :ID", {{"ID", id}}) > 0) {
      plat::ShowMessage(inuse::kBusy);
      return;
    }
    varieties = groupAsRead("SQLVarietaColt", "VARIETA_COLTURA", id);
    phases = groupAsRead("SQLFasiFenologiche", "FASI_FENOLOGICHE", id);
    allowed = true;
  }) || !allowed)
    return false;

  // The owner's check of the row as read comes last, after the rows that
  // hang on it: a refusal undoes them all. Varieties and phases another user
  // changed, deleted or added since they were read keep the crop type too.
  const auto deleteRows = [id, &read, &varieties, &phases] {
    landregistryrows::DependantsUnchanged("FASI_FENOLOGICHE", "TIPO_COLTURA", id, phases);
    landregistryrows::DependantsUnchanged("VARIETA_COLTURA", "TIPO_COLTURA", id, varieties);
    landregistryrows::RemovePhasesOf(id);
    landregistryrows::RemoveVarietiesOf(id);
    landregistryrows::RemoveCropType(id, read);
  };
  return deleteRecordWithDocsAndImg(record, "TIPO_COLTURA", "Il Tipo Coltura " + nome, QString::number(id),
                                    deleteRows, galleryPictures(id));
}
