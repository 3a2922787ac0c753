// Writes the program's icons for the desktop: the emblem as PNG at the usual sizes, each in
// the hicolor layout (<size>x<size>/apps/vorlith.png), and as SVG (scalable/apps/vorlith.svg);
// with ICO, also as the Windows icon file ICO (for the program's resources and the installer).
// Usage: vorlith-icons FOLDER [ICO]
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <cstdio>

#include "update/Emblem.h"

namespace {

// A Windows icon file holding the emblem at each size as a PNG image (which Windows reads in
// icon files since Vista): the header, one directory entry per image, then the images.
QByteArray IconFile(const QList<int>& sizes) {
  QList<QByteArray> images;
  for (const int size : sizes) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    EmblemImage(size).save(&buffer, "PNG");
    images << png;
  }
  QByteArray file;
  auto put = [&file](auto v) {
    const auto little = qToLittleEndian(v);
    file.append(reinterpret_cast<const char*>(&little), sizeof little);
  };
  auto put16 = [&put](quint16 v) { put(v); };
  auto put32 = [&put](quint32 v) { put(v); };
  put16(0);  // reserved
  put16(1);  // an icon, not a cursor
  put16(static_cast<quint16>(sizes.size()));
  quint32 offset = 6 + 16 * static_cast<quint32>(sizes.size());
  for (qsizetype i = 0; i < sizes.size(); ++i) {
    const int size = sizes[i];
    file.append(static_cast<char>(size >= 256 ? 0 : size));  // 0 stands for 256
    file.append(static_cast<char>(size >= 256 ? 0 : size));
    file.append(char(0));  // no palette
    file.append(char(0));  // reserved
    put16(1);              // colour planes
    put16(32);             // bits per pixel
    put32(static_cast<quint32>(images[i].size()));
    put32(offset);
    offset += static_cast<quint32>(images[i].size());
  }
  for (const QByteArray& image : images) file += image;
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: vorlith-icons FOLDER [ICO]\n");
    return 2;
  }
  if (argc == 3) {
    QFile ico(QString::fromLocal8Bit(argv[2]));
    const QByteArray bytes = IconFile({16, 24, 32, 48, 64, 256});
    if (!ico.open(QIODevice::WriteOnly) || ico.write(bytes) != bytes.size()) {
      std::fprintf(stderr, "vorlith-icons: cannot write %s\n", argv[2]);
      return 1;
    }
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
