// Core's modules (a header with its source) include each other downwards only:
// no two modules reach each other, and the data layer (connections, the
// account helper, transactions, the query declarations) includes nothing of
// the function collection, the prints or the storage above it. Core includes
// no header of the folders above it (the subsystems, the program's entry).
// In every folder of the program the modules include each other downwards
// too.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>

namespace {

// Module -> the modules it includes, each with the first line doing it ("CFP.cpp:4").
using Graph = QMap<QString, QMap<QString, QString>>;

// The module graph of one folder's files (file name -> text). A module is a
// header with its source; a source without a header of its own is none.
Graph ModuleGraph(const QMap<QString, QString>& files) {
  QSet<QString> modules;
  for (auto it = files.begin(); it != files.end(); ++it)
    if (it.key().endsWith(".h")) modules.insert(it.key().chopped(2));
  static const QRegularExpression include(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
  Graph g;
  for (const QString& m : modules) g[m];
  for (auto it = files.begin(); it != files.end(); ++it) {
    const QString own = it.key().section('.', 0, 0);
    if (!modules.contains(own)) continue;
    const QStringList lines = it.value().split('\n');
    for (int i = 0; i < lines.size(); ++i) {
      const QRegularExpressionMatch m = include.match(lines[i]);
      if (!m.hasMatch()) continue;
      const QString header = m.captured(1).section('/', -1);
      if (!header.endsWith(".h")) continue;
      const QString other = header.chopped(2);
      if (other == own || !modules.contains(other) || g[own].contains(other)) continue;
      g[own].insert(other, QString("%1:%2").arg(it.key()).arg(i + 1));
    }
  }
  return g;
}

// One cycle of the graph, each step with the line that makes it
// ("A -> B (A.cpp:3)"), the first module again last; empty when there is none.
QStringList FindCycle(const Graph& g) {
  enum Mark { Unseen, OnPath, Done };
  QMap<QString, Mark> mark;
  QStringList path;
  QStringList found;
  std::function<bool(const QString&)> visit = [&](const QString& m) {
    mark[m] = OnPath;
    path << m;
    const QMap<QString, QString> next = g.value(m);
    for (auto it = next.begin(); it != next.end(); ++it) {
      if (mark.value(it.key()) == OnPath) {
        const QStringList loop = path.mid(path.indexOf(it.key())) << it.key();
        for (int i = 0; i + 1 < loop.size(); ++i)
          found << QString("%1 -> %2 (%3)").arg(loop[i], loop[i + 1], g.value(loop[i]).value(loop[i + 1]));
        return true;
      }
      if (mark.value(it.key()) == Unseen && visit(it.key())) return true;
    }
    path.removeLast();
    mark[m] = Done;
    return false;
  };
  for (auto it = g.begin(); it != g.end(); ++it)
    if (mark.value(it.key()) == Unseen && visit(it.key())) return found;
  return {};
}

// Every loop of the graph: per group of modules that reach each other (more
// than one), "A B C: " and one cycle through them as FindCycle names it.
QStringList FindCycles(const Graph& g) {
  // Tarjan's strongly connected components.
  QMap<QString, int> index, low;
  QStringList stack;
  QSet<QString> onStack;
  QList<QStringList> groups;
  int next = 0;
  std::function<void(const QString&)> visit = [&](const QString& m) {
    index[m] = low[m] = next++;
    stack << m;
    onStack.insert(m);
    const QMap<QString, QString> out = g.value(m);
    for (auto it = out.begin(); it != out.end(); ++it) {
      if (!index.contains(it.key())) {
        visit(it.key());
        low[m] = std::min(low[m], low[it.key()]);
      } else if (onStack.contains(it.key())) {
        low[m] = std::min(low[m], index[it.key()]);
      }
    }
    if (low[m] != index[m]) return;
    QStringList group;
    QString w;
    do {
      w = stack.takeLast();
      onStack.remove(w);
      group << w;
    } while (w != m);
    if (group.size() > 1) groups << group;
  };
  for (auto it = g.begin(); it != g.end(); ++it)
    if (!index.contains(it.key())) visit(it.key());
  QStringList out;
  for (QStringList group : groups) {
    group.sort();
    Graph inside;
    for (const QString& m : group) {
      inside[m];
      const QMap<QString, QString> to = g.value(m);
      for (auto it = to.begin(); it != to.end(); ++it)
        if (group.contains(it.key())) inside[m].insert(it.key(), it.value());
    }
    out << group.join(' ') + ": " + FindCycle(inside).join(", ");
  }
  out.sort();
  return out;
}

// The files of one folder (not of its subfolders), name -> text.
QMap<QString, QString> FolderFiles(const QString& folder) {
  const QDir dir(QStringLiteral(SOLVARTA_SOURCE_DIR "/") + folder);
  QMap<QString, QString> files;
  for (const QString& name : dir.entryList({"*.h", "*.cpp"}, QDir::Files)) {
    QFile f(dir.filePath(name));
    if (f.open(QIODevice::ReadOnly)) files.insert(name, QString::fromUtf8(f.readAll()));
  }
  return files;
}

// The program's folders: each top folder with a CMakeLists of its own, the
// tests aside.
QStringList ProgramFolders() {
  const QDir root(QStringLiteral(SOLVARTA_SOURCE_DIR));
  QStringList out;
  for (const QString& dir : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (dir != "tests" && QFile::exists(root.filePath(dir + "/CMakeLists.txt"))) out << dir;
  return out;
}

QMap<QString, QString> CoreFiles() { return FolderFiles("core"); }

// Header file name -> its folder, for every folder built above core: each
// top folder with a CMakeLists of its own but core and platform.
QMap<QString, QString> HeadersAbove() {
  const QDir root(QStringLiteral(SOLVARTA_SOURCE_DIR));
  QMap<QString, QString> out;
  for (const QString& dir : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (dir == "core" || dir == "platform" || !QFile::exists(root.filePath(dir + "/CMakeLists.txt"))) continue;
    QDirIterator it(root.filePath(dir), {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out.insert(QFileInfo(it.next()).fileName(), dir);
  }
  return out;
}

// Each line of the files that includes a header of the folders above
// ("Modules.cpp:3 -> land/RegisterLand.h"); a name the files hold themselves
// is their own header.
QStringList IncludesAbove(const QMap<QString, QString>& files, const QMap<QString, QString>& above) {
  static const QRegularExpression include(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
  QStringList out;
  for (auto it = files.begin(); it != files.end(); ++it) {
    const QStringList lines = it.value().split('\n');
    for (int i = 0; i < lines.size(); ++i) {
      const QRegularExpressionMatch m = include.match(lines[i]);
      if (!m.hasMatch()) continue;
      const QString header = m.captured(1).section('/', -1);
      if (files.contains(header) || !above.contains(header)) continue;
      out << QString("%1:%2 -> %3/%4").arg(it.key()).arg(i + 1).arg(above.value(header), header);
    }
  }
  return out;
}

TEST(CoreLayers, TheScanFindsALoopAndNamesIt) {
  struct Case {
    const char* what;
    QMap<QString, QString> files;
    QStringList cycle;
  };
  const Case cases[] = {
      {"a source including back closes the loop",
       {{"A.h", "#include \"B.h\"\n"}, {"B.h", ""}, {"B.cpp", "#include \"B.h\"\n\n#include \"A.h\"\n"}},
       {"A -> B (A.h:1)", "B -> A (B.cpp:3)"}},
      {"three modules round",
       {{"A.h", ""}, {"A.cpp", "#include <B.h>\n"}, {"B.h", "#include \"sub/C.h\"\n"}, {"C.h", ""},
        {"C.cpp", "  #  include \"A.h\"\n"}},
       {"A -> B (A.cpp:1)", "B -> C (B.h:1)", "C -> A (C.cpp:1)"}},
      {"a chain downwards",
       {{"A.h", "#include \"B.h\"\n"}, {"B.h", ""}, {"B.cpp", "#include \"B.h\"\n#include \"C.h\"\n"}, {"C.h", ""}},
       {}},
      {"a source without a header of its own is no module",
       {{"A.h", ""}, {"A.cpp", "#include \"Main.h\"\n"}, {"Main.cpp", "#include \"A.h\"\n"}}, {}},
      {"an include put out of use",
       {{"A.h", "#include \"B.h\"\n"}, {"B.h", ""}, {"B.cpp", "// #include \"A.h\"\n"}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindCycle(ModuleGraph(c.files)), c.cycle) << c.what;
}

TEST(CoreLayers, TheScanFindsEveryLoopOfAFolder) {
  struct Case {
    const char* what;
    QMap<QString, QString> files;
    QStringList cycles;
  };
  const Case cases[] = {
      {"two loops apart, each named",
       {{"A.h", "#include \"B.h\"\n"}, {"B.h", ""}, {"B.cpp", "#include \"A.h\"\n"}, {"C.h", "#include \"D.h\"\n"},
        {"D.h", ""}, {"D.cpp", "#include \"C.h\"\n"}, {"E.h", "#include \"A.h\"\n#include \"C.h\"\n"}},
       {"A B: A -> B (A.h:1), B -> A (B.cpp:1)", "C D: C -> D (C.h:1), D -> C (D.cpp:1)"}},
      {"two loops through one module are one group",
       {{"A.h", "#include \"B.h\"\n#include \"C.h\"\n"}, {"B.h", "#include \"A.h\"\n"}, {"C.h", "#include \"A.h\"\n"}},
       {"A B C: A -> B (A.h:1), B -> A (B.h:1)"}},
      {"a module leading into a loop stays out of it",
       {{"A.h", "#include \"B.h\"\n"}, {"B.h", "#include \"C.h\"\n"}, {"C.h", "#include \"B.h\"\n"}},
       {"B C: B -> C (B.h:1), C -> B (C.h:1)"}},
      {"a declaration moved to a header of its own ends the loop",
       {{"Main.h", "#include \"Tab.h\"\n"}, {"Tab.h", ""}, {"Tab.cpp", "#include \"Today.h\"\n"}, {"Today.h", ""},
        {"Today.cpp", "#include \"Today.h\"\n"}, {"Main.cpp", "#include \"Today.h\"\n"}},
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindCycles(ModuleGraph(c.files)), c.cycles) << c.what;
}

TEST(CoreLayers, NoFolderHasAnIncludeCycle) {
  const QStringList folders = ProgramFolders();
  // The scan sees the program as it is: a blind one would find no cycle either.
  ASSERT_TRUE(folders.contains("treatments") && folders.contains("platform") && !folders.contains("tests"));
  ASSERT_TRUE(ModuleGraph(FolderFiles("platform")).value("ReportDesigner").contains("ReportDesignCanvas"));
  QStringList found;
  for (const QString& folder : folders)
    for (const QString& cycle : FindCycles(ModuleGraph(FolderFiles(folder)))) found << folder + "/" + cycle;
  EXPECT_TRUE(found.isEmpty()) << "modules that include each other:\n  " << found.join("\n  ").toStdString();
}

TEST(CoreLayers, CoreHasNoIncludeCycle) {
  const Graph g = ModuleGraph(CoreFiles());
  // The scan sees core as it is: a blind one would find no cycle either.
  ASSERT_GT(g.size(), 50);
  ASSERT_TRUE(g.value("CFP").contains("DBData"));
  const QStringList cycle = FindCycle(g);
  EXPECT_TRUE(cycle.isEmpty()) << "core's modules include each other:\n  " << cycle.join("\n  ").toStdString();
}

TEST(CoreLayers, TheDataLayerIncludesNothingAboveIt) {
  const QSet<QString> data = {"QueryDecls", "Session",    "CoreQueries", "DocQueries",  "SharedQueries",
                              "StorageQueries", "DBData", "AccountBind", "AccountSql", "AtomicWork"};
  const Graph g = ModuleGraph(CoreFiles());
  QStringList upwards;
  for (const QString& m : data) {
    ASSERT_TRUE(g.contains(m)) << m.toStdString();
    const QMap<QString, QString> next = g.value(m);
    for (auto it = next.begin(); it != next.end(); ++it)
      if (!data.contains(it.key())) upwards << QString("%1 -> %2 (%3)").arg(m, it.key(), it.value());
  }
  upwards.sort();
  EXPECT_TRUE(upwards.isEmpty()) << upwards.join("\n").toStdString();
}

TEST(CoreLayers, TheScanFindsAnIncludeFromAbove) {
  const QMap<QString, QString> above = {{"RegisterLand.h", "land"}, {"Subsystems.h", "app"}, {"Modules.h", "land"}};
  struct Case {
    const char* what;
    QMap<QString, QString> files;
    QStringList found;
  };
  const Case cases[] = {
      {"a subsystem's header, by name or by path",
       {{"A.cpp", "#include \"A.h\"\n#include \"RegisterLand.h\"\n"}, {"A.h", "#include <app/Subsystems.h>\n"}},
       {"A.cpp:2 -> land/RegisterLand.h", "A.h:1 -> app/Subsystems.h"}},
      {"a name core holds itself is its own", {{"Modules.h", ""}, {"B.cpp", "#include \"Modules.h\"\n"}}, {}},
      {"an include put out of use", {{"A.cpp", "// #include \"RegisterLand.h\"\n"}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(IncludesAbove(c.files, above), c.found) << c.what;
}

TEST(CoreLayers, CoreIncludesNothingOfTheFoldersAboveIt) {
  const QMap<QString, QString> above = HeadersAbove();
  // The scan sees the folders as they are: a blind one would find nothing either.
  ASSERT_EQ(above.value("RegisterLand.h"), "land");
  ASSERT_EQ(above.value("Subsystems.h"), "app");
  const QStringList found = IncludesAbove(CoreFiles(), above);
  EXPECT_TRUE(found.isEmpty()) << found.join("\n").toStdString();
}

}  // namespace
