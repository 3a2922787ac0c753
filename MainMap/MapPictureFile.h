#pragma once
// Writing a picture of the map to a file the player chose: PNG, whatever the name's extension,
// written whole or not at all (a failed write leaves what the file held before).

#include <QImage>
#include <QString>

// Writes picture to path. Empty on success, else what went wrong, in a few words.
QString WriteMapPicture(const QImage& picture, const QString& path);
