#pragma once
// The registry window opened by the main window's registry icon: for now one
// button per registry that has its editors.
#include <QDialog>

class QPushButton;

class TfrmAnagrafiche : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmAnagrafiche(QWidget* parent = nullptr);

  QPushButton* btTipoLavo;
  QPushButton* btCliFor;
  QPushButton* btTipoColtura;
  QPushButton* btFasiFenologiche;
  QPushButton* btAzienda;
  QPushButton* btTerzisti;
  QPushButton* btLuogo;
  QPushButton* btPodere;
  QPushButton* btAppezzamento;
  QPushButton* btOperatori;
};

void OpenAnagrafiche(QWidget* parent);
