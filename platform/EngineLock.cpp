/*
 * Finds out whether another process keeps the engine's lock file locked, and words the message for
 * it. StuckEngineLockHolder tries a shared lock without blocking until it succeeds or the patience
 * runs out, then looks up the holder in /proc/locks by inode and its name in /proc.
 * StuckEngineMessage turns that result into the advice shown.
 */
#include "EngineLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

QString lockFile() {
  QString folder = qEnvironmentVariable("FIREBIRD_LOCK");
  if (folder.isEmpty()) folder = "/tmp/firebird";
  return folder + "/fb_init";
}

// The process holding a lock on the file of this inode, from the kernel's list.
qint64 holderOf(ino_t inode) {
  QFile locks("/proc/locks");
  if (!locks.open(QIODevice::ReadOnly)) return 0;
  // The leading colon makes the whole inode number match: 824 must not match 10952824.
  const QByteArray suffix = ":" + QByteArray::number(qulonglong(inode));
  for (const QByteArray& line : locks.readAll().split('\n')) {
    // "1: FLOCK  ADVISORY  WRITE 15901 fe:00:10952824 0 EOF"
    const QList<QByteArray> f = line.simplified().split(' ');
    // A waiting lock's line has an extra "->", which moves its pid to the sixth place, so waiters
    // do not match.
    if (f.size() >= 6 && f[5].endsWith(suffix)) return f[4].toLongLong();
  }
  return 0;
}

}  // namespace

EngineLockHolder StuckEngineLockHolder(int patienceMs) {
  const QByteArray path = QFile::encodeName(lockFile());
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};  // no engine has run here yet
  struct stat st {};
  ::fstat(fd, &st);
  EngineLockHolder holder;
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
      ::flock(fd, LOCK_UN);
      break;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    // With a patience of 120 and pauses of 50, tries fall at about 0, 50, 100 and 150, and the
    // last gives up.
    if (waited.elapsed() >= patienceMs) {
      holder.pid = holderOf(st.st_ino);
      // -1 means held by a process that could not be identified; the message then advises a
      // restart of the computer.
      if (holder.pid == 0) holder.pid = -1;
      break;
    }
    QThread::msleep(50);
  }
  ::close(fd);
  errno = 0;
  if (holder.pid > 0) {
    QFile comm(QString("/proc/%1/comm").arg(holder.pid));
    if (comm.open(QIODevice::ReadOnly)) holder.name = QString::fromLocal8Bit(comm.readAll()).trimmed();
  }
  return holder;
}

QString StuckEngineMessage(const EngineLockHolder& holder) {
  QString who = "Un altro programma";
  if (holder.pid > 0)
    who += QString(" (%1, processo %2)").arg(holder.name.isEmpty() ? "?" : holder.name).arg(holder.pid);
  QString text = who + " è bloccato e tiene occupati i database di Solvarta: il programma non può aprirli.\n\n";
  if (holder.pid > 0)
    text += QString("Chiudere quel processo (da Monitor di sistema, o con il comando \"kill -9 %1\") "
                    "oppure riavviare il computer, poi avviare di nuovo il programma.")
                .arg(holder.pid);
  else
    text += "Riavviare il computer, poi avviare di nuovo il programma.";
  return text;
}

}  // namespace plat
