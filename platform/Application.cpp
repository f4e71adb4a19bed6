#include "Application.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "Messages.h"

namespace plat {

namespace {

int termPipe[2] = {-1, -1};

void onTermination(int) {
  const char c = 1;
  // Only async-signal-safe work here: the event loop does the rest.
  [[maybe_unused]] const auto n = ::write(termPipe[1], &c, 1);
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  if (termPipe[0] < 0 && ::pipe(termPipe) == 0) {
    for (int fd : termPipe) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(termPipe[1], F_SETFL, O_NONBLOCK);
  }
  if (termPipe[0] >= 0) {
    notifier_ = new QSocketNotifier(termPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
      char c;
      [[maybe_unused]] const auto n = ::read(termPipe[0], &c, 1);
      qWarning("Terminazione richiesta: chiusura del programma");
      QCoreApplication::exit(0);
    });
  }
  catchTermination();
}

Application::~Application() {
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

void Application::catchTermination() {
  if (termPipe[0] < 0) return;
  struct sigaction sa {};
  sa.sa_handler = onTermination;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  Guard([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace plat
