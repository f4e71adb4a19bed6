#pragma once
// The database engine's English errors as Italian sentences a person can act
// on, and a watch on database files that cannot be trusted or used.
#include <QString>
#include <functional>

namespace plat {

// What an engine error says of the database file itself.
enum class FileFault {
  None,
  Damaged,       // not a database any more, cut short, pages that contradict each other
  DiskFull,
  ReadOnly,      // a disk or file that cannot be written
  InputOutput,   // the disk failed to read or write
  Missing,
  NoPermission,
  InUse,         // another program's engine holds the file open
};
FileFault FileFaultOf(const QString& engineText);
// Whether a fault means the start-up must not go on with the file.
bool StopsTheStart(FileFault fault);

// The engine's text of a failing database file as an Italian sentence naming
// the file (file when the text names none) and what to do; empty for any
// other text.
QString FileFailureText(const QString& engineText, const QString& file = {});

// Every engine error as a person reads it: the failing file, a row another
// user holds, a text or number too large for its column, a value already
// present, a record still referred to or no longer there, a missing required
// value, a server that does not answer, a lost connection, a refused login. Any other text is returned as it is. A damaged
// file, a full or read-only disk go to the file fault handler first.
QString EngineErrorText(const QString& engineText, const QString& file = {});
// Whether an error, in the engine's words or as told in Italian, is a row
// another user holds or changed meanwhile: the work may be tried again.
bool IsRowInUse(const QString& text);
// The same, kept under the name its callers know.
QString LockedRowText(const QString& engineText);

// Called with every fault StopsTheStart names and its sentence, on the thread
// that met it; none by default. The program sets it while it starts.
using FileFaultHandler = std::function<void(FileFault fault, const QString& message)>;
void SetFileFaultHandler(FileFaultHandler handler);

// Ends the process at once: the engine rolls back whatever is open and
// releases its files, and nothing else runs.
[[noreturn]] void EndProcessNow(int status);

}  // namespace plat
