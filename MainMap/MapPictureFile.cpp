/*
 * Encodes the image through a QSaveFile, so the target path changes only at commit.
 */
#include "MainMap/MapPictureFile.h"

#include <QImageWriter>
#include <QSaveFile>

QString WriteMapPicture(const QImage& picture, const QString& path) {
  if (picture.isNull()) return QStringLiteral("there is no picture of the map yet");
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  QImageWriter writer(&file, "png");
  if (!writer.write(picture)) {
    // Drops the partial data; the writer still holds its own error text.
    file.cancelWriting();
    return writer.errorString();
  }
  if (!file.commit()) return file.errorString();
  return {};
}
