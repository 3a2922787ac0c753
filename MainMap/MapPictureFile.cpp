#include "MainMap/MapPictureFile.h"

#include <QBuffer>
#include <QImageWriter>

#include "world/AtomicFile.h"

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
