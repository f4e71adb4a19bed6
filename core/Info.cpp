/*
 * Builds a dialog filled edge to edge by one read-only text box, whose long lines scroll sideways
 * instead of wrapping.
 */
#include "Info.h"

#include <QTextEdit>
#include <QVBoxLayout>

TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent) {
  setObjectName("frmInfo");
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  reInfo = new QTextEdit(this);
  reInfo->setObjectName("reInfo");
  reInfo->setReadOnly(true);
  reInfo->setLineWrapMode(QTextEdit::NoWrap);
  lay->addWidget(reInfo);
  resize(400, 300);
}
