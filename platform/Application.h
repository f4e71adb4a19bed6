#pragma once
// The program's application object: an exception thrown by a slot or event
// handler is shown to the user instead of ending the program, and SIGTERM or
// SIGINT (the desktop session ending) quit the event loop normally, so the
// databases are closed on the way out.
#include <QApplication>

class QSocketNotifier;

namespace plat {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  ~Application() override;
  bool notify(QObject* receiver, QEvent* event) override;
  // (Re)installs the handlers: a library loaded later may have replaced them.
  void catchTermination();

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace plat
