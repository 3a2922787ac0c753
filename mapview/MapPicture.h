// The map picture's files: the world picture beside the program, read with progress and
// decoded, and the pictures of the map area the player saves.
//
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

class LoadObserver;
class QFileDevice;

// The world picture's file name in the program folder (matched in any letter case).
extern const QString MapPictureName;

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

// The world picture's entry in folder: the file of that name (any case), or else whatever else
// bears its name (a pipe, a directory, a link to nothing), so that a message can say what stands
// there instead. Empty when there is nothing of that name.
QString MapPictureEntry(const QString& folder);

// Reads the picture from file (open for reading, at its start) in slices, so that progress
// (may be null) can show how far it has got: up to 90 percent while reading, as the decoder
// itself reports nothing. The header is checked first: only a picture that the view can carry
// and whose file is whole is read on and decoded. A null image, with problem set, otherwise.
// Safe on any thread (nothing here paints).
QImage ReadMapPicture(QFileDevice& file, QString& problem, LoadObserver* progress);

// Writes picture to path as PNG, whatever the name's extension, whole or not at all (a failed
// write leaves what the file held before). Empty on success, else what went wrong, in a few
// words.
QString WriteMapPicture(const QImage& picture, const QString& path);
