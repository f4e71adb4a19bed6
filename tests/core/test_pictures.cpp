// Every picture the program's code asks for by name is shipped under
// ProgramImages: whole file names, and the icons named by a code that the
// icon style completes ("116_" + style + ".png").
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kRoot = QStringLiteral(SOLVARTA_SOURCE_DIR);
const QStringList kStyles = {"N", "B", "O", "G", "V"};

QSet<QString> ShippedPictures() {
  QSet<QString> out;
  QDirIterator it(kRoot + "/ProgramImages", {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) out << QFileInfo(it.next()).fileName();
  return out;
}

// The program's sources: every subsystem folder, not the tests nor the tools.
QMap<QString, QString> ProgramSources() {
  QMap<QString, QString> out;
  for (const char* dir : {"accounting", "app", "attendance", "core", "harvest", "land", "monitoring", "platform",
                          "register", "registries", "treatments", "work"}) {
    QDirIterator it(kRoot + "/" + dir, {"*.cpp", "*.h", "*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile f(it.next());
      if (f.open(QIODevice::ReadOnly)) out.insert(f.fileName().mid(kRoot.size() + 1), QString::fromUtf8(f.readAll()));
    }
  }
  return out;
}

struct Asked {
  QSet<QString> files;  // whole names, "KO.png"
  QSet<QString> codes;  // completed by a style letter, "116"
};

Asked PicturesAsked(const QMap<QString, QString>& sources) {
  // A file name in a literal, without the patterns of file dialogs and of
  // texts completed elsewhere (".png", "_OFF.png" after a sensor's number).
  static const QRegularExpression file(R"re("(?:[^"\n]*/)?([^"/\n|*%<]+\.png)")re");
  static const QRegularExpression styled(
      R"re(([A-Za-z0-9]+)_"\s*\+\s*\(?\s*(?:hovered\s*\?\s*)?(?:StileIcone|StileIconeSEL)\b)re");
  static const QRegularExpression styleFirst(R"re(\+\s*StileIcone\w*\s*\+\s*"([A-Za-z]+\.png)")re");
  static const QRegularExpression property(R"re(icon(?:Code|Prefix)" stdset="0"><string>([A-Za-z0-9]+)_?<)re");
  static const QRegularExpression pair(R"re(\{\s*ui->img\w+,\s*"([A-Za-z0-9]+)_?"\s*\})re");
  static const QRegularExpression call(R"re((?:HoverIcon\([^,()]+|iconPath\()\s*,?\s*"([A-Za-z0-9]+)")re");
  Asked a;
  for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
    const QString& text = it.value();
    for (const auto& m : file.globalMatch(text)) {
      const QString name = m.captured(1);
      // A text appended to a name made elsewhere ("..." + " SF 32x32.png").
      const QString before = text.left(m.capturedStart()).trimmed();
      if (before.endsWith('+') || name.startsWith('.') || name.startsWith(' ') ||
          (name.startsWith('_') && name.at(1).isUpper()))
        continue;
      a.files << name;
    }
    for (const QRegularExpression* re : {&styled, &property, &pair, &call})
      for (const auto& m : re->globalMatch(text)) a.codes << m.captured(1);
    for (const auto& m : styleFirst.globalMatch(text))
      for (const QString& s : kStyles) a.files << s + m.captured(1);
  }
  return a;
}

TEST(Pictures, EveryPictureTheCodeNamesIsShipped) {
  const QSet<QString> shipped = ShippedPictures();
  const Asked asked = PicturesAsked(ProgramSources());
  // The scan finds the names it must: a scan that finds nothing proves nothing.
  for (const char* f : {"KO.png", "FITO_ON.png", "IVA_OFF.png", "bagnatura3.png", "OHL.png"})
    EXPECT_TRUE(asked.files.contains(f)) << f;
  for (const char* c : {"114", "115", "116", "117", "118", "Stampa", "SU", "GIU", "ANIM"})
    EXPECT_TRUE(asked.codes.contains(c)) << c;

  QStringList missing;
  for (const QString& f : asked.files)
    if (!shipped.contains(f)) missing << f;
  for (const QString& c : asked.codes)
    for (const QString& s : kStyles)
      if (!shipped.contains(c + "_" + s + ".png")) missing << c + "_" + s + ".png";
  missing.sort();
  EXPECT_EQ(missing.join(", ").toStdString(), "");
}

}  // namespace
