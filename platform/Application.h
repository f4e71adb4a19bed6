#pragma once
// The program's application object: an exception thrown by a slot or event
// handler is shown to the user instead of ending the program, and SIGTERM or
// SIGINT (the desktop session ending, Ctrl+C) end it as a person's close does.
#include <QApplication>
#include <functional>

class QSocketNotifier;

namespace plat {

class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  ~Application() override;
  bool notify(QObject* receiver, QEvent* event) override;
  // (Re)installs the handlers: a library loaded later may have replaced them.
  void catchTermination();
  // What a termination signal runs on the event loop, once; by default it
  // quits every event loop.
  void onTermination(std::function<void()> end) { end_ = std::move(end); }

 private:
  void terminate();

  QSocketNotifier* notifier_ = nullptr;
  std::function<void()> end_;
};

// True once the program was told to end: long work on the interface thread
// stops, and nothing asks the user anything any more.
bool Ending();
void SetEnding();

}  // namespace plat
