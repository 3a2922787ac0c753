#include "mapview/MapPicture.h"

#include <QBuffer>
#include <QDir>
#include <QFileDevice>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>

#include "world/AtomicFile.h"
#include "world/FileNames.h"
#include "world/LoadObserver.h"

const QString MapPictureName = QStringLiteral("velmarch.bmp");

namespace {

quint32 U16(QByteArrayView b, int at) {
  return static_cast<quint32>(static_cast<unsigned char>(b[at])) |
         static_cast<quint32>(static_cast<unsigned char>(b[at + 1])) << 8;
}

quint32 U32(QByteArrayView b, int at) { return U16(b, at) | U16(b, at + 2) << 16; }

qint64 I32(QByteArrayView b, int at) { return static_cast<qint32>(U32(b, at)); }

// Info header sizes of the BMP variants the decoder reads (the 12-byte one is the oldest, with
// 16-bit sizes and 3-byte palette entries).
bool KnownInfoSize(quint32 size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 ||
         size == 124;
}

enum Compression : quint32 { Plain = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

bool KnownLayout(int bits, quint32 compression) {
  switch (compression) {
    case Plain:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case Rle8:
      return bits == 8;
    case Rle4:
      return bits == 4;
    case BitFields:
      return bits == 16 || bits == 32;
    default:
      return false;
  }
}

}  // namespace

MapPictureCheck CheckMapPicture(QByteArrayView head, qint64 fileSize) {
  MapPictureCheck c;
  const auto refuse = [&c](const QString& why) {
    c.Problem = why;
    return c;
  };
  if (head.size() < 18 || head[0] != 'B' || head[1] != 'M')
    return refuse(QStringLiteral("it is not a BMP picture"));
  const quint32 dataOffset = U32(head, 10);
  const quint32 infoSize = U32(head, 14);
  if (!KnownInfoSize(infoSize))
    return refuse(QStringLiteral("it is not a BMP picture of a known kind"));
  if (head.size() < 14 + static_cast<qsizetype>(infoSize))
    return refuse(QStringLiteral("it is incomplete: the file ends inside its header"));
  const bool core = infoSize == 12;
  // 64 bits, so that the smallest height (rows stored top down) can be negated.
  const qint64 width = core ? U16(head, 18) : I32(head, 18);
  const qint64 height = core ? U16(head, 20) : I32(head, 22);
  const int bits = static_cast<int>(core ? U16(head, 24) : U16(head, 28));
  const quint32 compression = core ? Plain : U32(head, 30);
  const quint32 compressedSize = core ? 0 : U32(head, 34);
  const quint32 coloursUsed = core ? 0 : U32(head, 46);
  const qint64 rows = height < 0 ? -height : height;
  if (width <= 0 || rows == 0)
    return refuse(QStringLiteral("its header declares %1 x %2 pixels").arg(width).arg(rows));
  if (width > MaxMapPictureSide || rows > MaxMapPictureSide)
    return refuse(QStringLiteral("it declares %1 x %2 pixels; a map picture may have at most %3 "
                                 "pixels a side")
                      .arg(width)
                      .arg(rows)
                      .arg(MaxMapPictureSide));
  if (!KnownLayout(bits, compression))
    return refuse(QStringLiteral("it is a kind of BMP that cannot be read (%1 bits a pixel, "
                                 "compression %2)")
                      .arg(bits)
                      .arg(compression));

  // Where the pixel data start: at the declared offset, or right after the header, the colour
  // masks and the palette when the offset points into them (the decoder does the same).
  qint64 palette = 0;
  if (bits <= 8) {
    const qint64 colours = coloursUsed ? coloursUsed : qint64(1) << bits;
    if (colours > 256) return refuse(QStringLiteral("its header declares a damaged palette"));
    palette = colours * (core ? 3 : 4);
  }
  const qint64 masks = infoSize == 40 && compression == BitFields ? 12 : 0;
  const qint64 headerEnd = 14 + qint64(infoSize) + masks + palette;
  const qint64 dataStart = std::max<qint64>(dataOffset, headerEnd);

  qint64 dataBytes = 0;
  if (compression == Rle8 || compression == Rle4) {
    // Compressed data have no size of their own; the header must say it. A run of one pixel
    // takes two bytes, so no honest picture needs more than that per pixel and row.
    if (compressedSize == 0)
      return refuse(QStringLiteral("its header declares no size for its compressed pixels"));
    if (compressedSize > rows * (2 * width + 4) + 2)
      return refuse(
          QStringLiteral("its header declares more compressed data than the picture "
                         "can hold"));
    dataBytes = compressedSize;
  } else {
    const qint64 stride = (width * bits + 31) / 32 * 4;
    dataBytes = stride * rows;
  }
  c.FileBytes = dataStart + dataBytes;
  if (fileSize < c.FileBytes)
    return refuse(QStringLiteral("it is incomplete: the file holds %1 of the %2 bytes that its "
                                 "header declares")
                      .arg(fileSize)
                      .arg(c.FileBytes));
  c.Ok = true;
  c.Width = static_cast<int>(width);
  c.Height = static_cast<int>(rows);
  c.ImageBytes = width * rows * 4;
  return c;
}

QImage DecodeMapPicture(const QByteArray& bytes, const MapPictureCheck& check, QString& problem) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  // The decoder's own limit (256 MB) would refuse pictures of more than 8192 x 8192 pixels that
  // the check accepts; the check has made sure that the file holds what the header declares.
  reader.setAllocationLimit(static_cast<int>(check.ImageBytes >> 20) + 1);
  QImage picture = reader.read();
  if (picture.isNull()) {
    problem = QStringLiteral("it cannot be decoded (%1)").arg(reader.errorString());
    return {};
  }
  if (picture.size() != QSize(check.Width, check.Height)) {
    problem = QStringLiteral("it decodes to %1 x %2 pixels, not the %3 x %4 its header declares")
                  .arg(picture.width())
                  .arg(picture.height())
                  .arg(check.Width)
                  .arg(check.Height);
    return {};
  }
  return picture;
}

QString MapPictureEntry(const QString& folder) {
  const QString file = FindFile(folder, MapPictureName);
  if (!file.isEmpty()) return file;
  const QDir dir(folder);
  for (const QString& entry :
       dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot))
    if (entry.compare(MapPictureName, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return {};
}

QImage ReadMapPicture(QFileDevice& file, QString& problem, LoadObserver* progress) {
  const qint64 size = file.size();
  QByteArray bytes = file.read(MapPictureHeadBytes);
  const MapPictureCheck check = CheckMapPicture(bytes, size);
  if (!check.Ok) {
    problem = check.Problem;
    return {};
  }
  bytes.reserve(check.FileBytes);
  constexpr qint64 Slice = 1 << 20;
  while (bytes.size() < check.FileBytes) {
    const QByteArray part = file.read(std::min(Slice, check.FileBytes - bytes.size()));
    if (part.isEmpty()) break;
    bytes.append(part);
    if (progress) progress->ShowProgress(static_cast<int>(bytes.size() * 90 / check.FileBytes));
  }
  if (file.error() != QFileDevice::NoError) {
    problem = file.errorString();
    return {};
  }
  if (bytes.size() < check.FileBytes) {
    problem = QStringLiteral("it is incomplete: the file got shorter while it was read");
    return {};
  }
  return DecodeMapPicture(bytes, check, problem);
}

QString WriteMapPicture(const QImage& picture, const QString& path) {
  if (picture.isNull()) return QStringLiteral("there is no picture of the map yet");
  // Made whole in memory first, then written by the file layer, which checks every write, the
  // sync and the close: an encoder writing to the file itself reports a full disk as "Unknown
  // error", and a failure that only the last flush meets would go unseen.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(picture)) return writer.errorString();
  QString error;
  if (!WriteFileAtomically(path, png, error)) return error;
  return {};
}
