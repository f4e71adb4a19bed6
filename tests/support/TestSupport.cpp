/*
 * Carries every database test from a fresh copy of the main template to a connected data module
 * and back. SetUp installs the scripted messages first, copies the file, then builds TMDBData and
 * the objects that lean on it, publishing each through the program's global pointers. TearDown
 * undoes this in reverse.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include "ListPieces.h"

namespace testsupport {

QStringList TabChain(QWidget* window, QWidget* first) {
  QStringList names;
  QWidget* w = first;
  // The cap ends the walk even if the chain never comes back to first.
  for (int i = 0; i < 500; ++i) {
    const QString n = w->objectName();
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled() && !n.isEmpty() &&
        !n.startsWith("qt_") && window->isAncestorOf(w))
      names << n;
    w = w->nextInFocusChain();
    if (w == first) break;
  }
  return names;
}

std::string Joined(const QStringList& names) { return names.join(' ').toStdString(); }

void CoreTest::SetUp() {
  ASSERT_TRUE(dir.isValid());
  msgs.onUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
  plat::SetMessages(&msgs);
  mainPath = CopyTemplate(dir, mainTemplate(), "main.fdb");
  data = std::make_unique<TMDBData>();
  MDBData = data.get();
  reports = std::make_unique<TMDBReport>(data.get());
  MDBReport = reports.get();
  ConnectLocal(data->FDConnection, mainPath);
  cfp = std::make_unique<TMCFP>();
  MCFP = cfp.get();
  AccountUtente = 100;
}

void CoreTest::TearDown() {
  // The report module was built on data's raw pointer, so data goes last.
  cfp.reset();
  reports.reset();
  data.reset();
  MDBData = nullptr;
  MCFP = nullptr;
  plat::SetMessages(nullptr);
}

OneDayPieces::OneDayPieces() { ListPiecesBase::SetPieces(0, 0, 0); }
OneDayPieces::~OneDayPieces() { ListPiecesBase::SetPieces(100, 200, 2000); }

void WaitWhile(const std::function<bool()>& busy) {
  QElapsedTimer waited;
  waited.start();
  while (busy() && waited.elapsed() < 10000) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
}

}  // namespace testsupport
