#include "Application.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "Messages.h"

namespace plat {

namespace {

int termPipe[2] = {-1, -1};
std::atomic<bool> g_ending{false};

void onTerminationSignal(int) {
  const int saved = errno;
  const char c = 1;
  // Only async-signal-safe work here: the event loop does the rest.
  [[maybe_unused]] const auto n = ::write(termPipe[1], &c, 1);
  errno = saved;
}

void ignoreTermination() {
  std::signal(SIGTERM, SIG_IGN);
  std::signal(SIGINT, SIG_IGN);
}

}  // namespace

bool Ending() { return g_ending.load(); }
void SetEnding() { g_ending = true; }

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  if (termPipe[0] < 0 && ::pipe(termPipe) == 0) {
    for (int fd : termPipe) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    for (int fd : termPipe) ::fcntl(fd, F_SETFL, O_NONBLOCK);
  }
  if (termPipe[0] >= 0) {
    notifier_ = new QSocketNotifier(termPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { terminate(); });
  }
  catchTermination();
}

Application::~Application() {
  // Once ending, a late signal must not kill the process on its last steps.
  if (Ending()) return;
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
}

void Application::terminate() {
  char buf[16];
  while (::read(termPipe[0], buf, sizeof buf) > 0) {
  }
  if (Ending()) return;
  SetEnding();
  // A second signal while ending changes nothing: ignored, it does not even
  // interrupt a system call.
  ignoreTermination();
  // The signal interrupted the event loop's poll: its EINTR must not reach
  // the database engine.
  errno = 0;
  qWarning("Terminazione richiesta: chiusura del programma");
  if (end_)
    end_();
  else
    QCoreApplication::exit(0);
}

void Application::catchTermination() {
  if (termPipe[0] < 0) return;
  if (Ending()) return ignoreTermination();
  struct sigaction sa {};
  sa.sa_handler = onTerminationSignal;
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
