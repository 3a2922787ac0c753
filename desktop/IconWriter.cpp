// Writes the program's icons for the desktop: the emblem as PNG at the usual sizes, each in
// the hicolor layout (<size>x<size>/apps/vorlith.png), and as SVG (scalable/apps/vorlith.svg).
// Usage: vorlith-icons FOLDER
#include <QDir>
#include <QFile>
#include <QImage>
#include <cstdio>

#include "update/Emblem.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorlith-icons FOLDER\n");
    return 2;
  }
  const QDir root(QString::fromLocal8Bit(argv[1]));
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    const QString dir = root.filePath(QStringLiteral("%1x%1/apps").arg(size));
    if (!QDir().mkpath(dir) || !EmblemImage(size).save(dir + "/vorlith.png", "PNG")) {
      std::fprintf(stderr, "vorlith-icons: cannot write %s\n", qPrintable(dir));
      return 1;
    }
  }
  const QString scalable = root.filePath(QStringLiteral("scalable/apps"));
  QFile svg(scalable + "/vorlith.svg");
  if (!QDir().mkpath(scalable) || !svg.open(QIODevice::WriteOnly) ||
      svg.write(EmblemSvg().toUtf8()) < 0) {
    std::fprintf(stderr, "vorlith-icons: cannot write %s\n", qPrintable(svg.fileName()));
    return 1;
  }
  return 0;
}
