// What a map picture must be before it is decoded: a BMP file whose header declares a size
// that the view arithmetic carries in 32 bits at every zoom level, and whose file holds all
// the pixel data the header declares. Only the header is read for the check, so a picture
// that declares 100,000 x 100,000 pixels is refused before anything is allocated for it, and
// a half-written picture is refused instead of showing black rows where its data stop.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>

// The largest side of a map picture. At level 10 it is 16384 * 1000 / 15 (about 1.1 million)
// map pixels; every conversion of the view (and the window size at FitLevel) stays far inside
// 32 bits with it, while 2,200,000 pixels overflow MapWidth * 1000.
constexpr int MaxMapPictureSide = 16384;
// Bytes at the start of a BMP file that hold every header CheckMapPicture reads.
constexpr int MapPictureHeadBytes = 14 + 124;

struct MapPictureCheck {
  bool Ok = false;
  QString Problem;  // why not, as a phrase for a message ("it is not a BMP picture")
  int Width = 0;
  int Height = 0;
  qint64 FileBytes = 0;   // bytes from the start of the file to the end of the pixel data
  qint64 ImageBytes = 0;  // memory of the decoded picture, 32 bits a pixel
};

// head: the first MapPictureHeadBytes bytes of the file (all of it when it is shorter);
// fileSize: the size of the whole file.
MapPictureCheck CheckMapPicture(QByteArrayView head, qint64 fileSize);

// Decodes a picture that passed the check from the first FileBytes bytes of its file. A null
// image, with problem set, when the decoder fails or gives another size than the header.
QImage DecodeMapPicture(const QByteArray& bytes, const MapPictureCheck& check, QString& problem);
