// BMP files for the tests of the map picture: a header that declares any size, with or
// without the pixel data it declares.
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace bmp {

inline void Put(QByteArray& b, quint32 v, int bytes) {
  for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xff);
}

// Bytes of the pixel data of a plain BMP of width x |height| at bits a pixel.
inline qint64 DataBytes(qint64 width, qint64 height, int bits = 24) {
  return (width * bits + 31) / 32 * 4 * (height < 0 ? -height : height);
}

// The 54-byte header (file header and 40-byte info header) of a plain BMP; 8-bit pictures get
// a grey palette behind it.
inline QByteArray Header(qint64 width, qint64 height, int bits = 24) {
  const quint32 palette = bits <= 8 ? (1u << bits) * 4 : 0;
  const quint32 offset = 54 + palette;
  QByteArray b("BM");
  Put(b, static_cast<quint32>(offset + DataBytes(width, height, bits)), 4);
  Put(b, 0, 4);
  Put(b, offset, 4);
  Put(b, 40, 4);
  Put(b, static_cast<quint32>(width), 4);
  Put(b, static_cast<quint32>(height), 4);
  Put(b, 1, 2);
  Put(b, static_cast<quint32>(bits), 2);
  Put(b, 0, 4);
  Put(b, static_cast<quint32>(DataBytes(width, height, bits)), 4);
  Put(b, 2835, 4);
  Put(b, 2835, 4);
  Put(b, 0, 4);
  Put(b, 0, 4);
  for (quint32 i = 0; i < palette / 4; ++i) {
    const quint32 grey = i * 255 / ((1u << bits) - 1);
    Put(b, grey | grey << 8 | grey << 16, 4);
  }
  return b;
}

// A whole picture: the header and its pixel data (every byte fill).
inline QByteArray File(qint64 width, qint64 height, int bits = 24, char fill = 0x40) {
  return Header(width, height, bits) + QByteArray(DataBytes(width, height, bits), fill);
}

}  // namespace bmp
