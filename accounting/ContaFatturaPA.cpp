// The documents tab's electronic-invoice actions on the list's current document.
#include "FatturaPAData.h"
#include "MainContabilita.h"
#include "Messages.h"
#include "RecordEditor.h"

namespace {
QString CurrentNdi(plat::DbQuery& doc) {
  return doc.Active() && !doc.IsEmpty() ? doc.FieldByName("NUMERO_DOC_INTERNO").asString() : QString();
}
}  // namespace

QString TfrmMainContabilita::creaFE() {
  const QString ndi = CurrentNdi(SQLDoc);
  QString nf;
  if (!ndi.isEmpty()) RecordEditor::Guard([&] { nf = fe::creaFE(ndi); });
  return nf;
}

void TfrmMainContabilita::imgCreaFEClick() {
  const QString ndi = CurrentNdi(SQLDoc);
  const QString nf = creaFE();
  // A refusal has said why already; a file written says where it is.
  if (nf.isEmpty()) return;
  filtraSQLDoc(ndi);
  plat::ShowMessage("Fattura elettronica salvata nel file:\r\n" + fe::PercorsoFile(nf));
}

void TfrmMainContabilita::imgInviaASDIClick() {
  const QString ndi = CurrentNdi(SQLDoc);
  if (ndi.isEmpty()) return;
  bool sent = false;
  RecordEditor::Guard([&] { sent = fe::InviaASDI(ndi); });
  if (!sent) return;
  filtraSQLDoc();
  SQLDoc.Locate("NUMERO_DOC_INTERNO", ndi);
}

void TfrmMainContabilita::StampaDocumentoModuloSDIClick() {
  const QString ndi = CurrentNdi(SQLDoc);
  if (!ndi.isEmpty()) RecordEditor::Guard([&] { fe::StampaDocumentoModuloSDI(ndi); });
}
