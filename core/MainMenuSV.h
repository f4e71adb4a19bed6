#pragma once
// The program's main window. Its start-up half (connections, account, the
// second half of the initialisation) lives here too.
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>

#include "Startup.h"

class TfrmMainMenuSV : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmMainMenuSV(QWidget* parent = nullptr);
  ~TfrmMainMenuSV() override;

  QGroupBox* gbInfo;
  QLabel* lbServer;

  // Connects the accounts database, obtains the account and connects its main
  // database; false when the program must end.
  bool TryConnection(const QString& supervisor);
  // Shows a new login dialog modally; true when it closed with OK.
  bool Login();
  // Municipalities, demonstration and storage databases, schema upgrade,
  // report module, styles and shared queries.
  void FormInitialization();

  // The account's row as TryConnection read it.
  AccountRow accountRow;
};

extern TfrmMainMenuSV* frmMainMenuSV;

// The shared queries opened at start, in order (those declared by the
// subsystems built so far).
const QStringList& StartupQueries();
