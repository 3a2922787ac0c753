/*
 * Builds the whole BMP in one zero-filled buffer, headers first and pixels after, and writes it in
 * a single call. The helpers store header numbers low byte first, whatever the machine's own byte
 * order. QSaveFile replaces the target only on commit, so a failed write leaves the old file in
 * place.
 */
#include "tools/BmpWriter.h"

#include <QSaveFile>

namespace sampleworld {

namespace {

void Put16(QByteArray& out, int at, std::uint16_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>(v >> 8);
}

void Put32(QByteArray& out, int at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

bool WriteBmp(const QString& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  // Rounds up to a multiple of four: a width of 3 needs 9 bytes and takes 12, the last three
  // staying zero.
  const int rowBytes = (width * 3 + 3) & ~3;
  const int headerBytes = 14 + 40;
  const int imageBytes = rowBytes * height;
  QByteArray out(headerBytes + imageBytes, '\0');
  // File header.
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<std::uint32_t>(headerBytes + imageBytes));
  Put32(out, 10, headerBytes);
  // Info header: no compression, 24 bits, about 72 dots per inch.
  Put32(out, 14, 40);
  Put32(out, 18, static_cast<std::uint32_t>(width));
  Put32(out, 22, static_cast<std::uint32_t>(height));
  Put16(out, 26, 1);
  Put16(out, 28, 24);
  Put32(out, 30, 0);
  Put32(out, 34, static_cast<std::uint32_t>(imageBytes));
  Put32(out, 38, 2835);
  Put32(out, 42, 2835);
  char* data = out.data() + headerBytes;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = rgb.data() + static_cast<std::size_t>(y) * width * 3;
    // The positive height in the header means bottom-up rows, so source row 0 lands last.
    char* dst = data + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    for (int x = 0; x < width; ++x) {
      // BMP stores blue first, so red and blue change places.
      dst[x * 3] = static_cast<char>(src[x * 3 + 2]);
      dst[x * 3 + 1] = static_cast<char>(src[x * 3 + 1]);
      dst[x * 3 + 2] = static_cast<char>(src[x * 3]);
    }
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(out) != out.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace sampleworld
