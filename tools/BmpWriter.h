// Writes a 24-bit uncompressed BMP file (bottom-up rows padded to four bytes).
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace sampleworld {

// rgb holds width*height pixels, rows top to bottom, red-green-blue. Returns false when
// the file cannot be written; an existing file is then left as it was.
bool WriteBmp(const QString& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace sampleworld
