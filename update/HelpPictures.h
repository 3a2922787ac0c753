#pragma once
// The small pictures of the Help menu's entries and of the download dialog's buttons, drawn in
// code (16 by 16).

#include <QIcon>

QIcon ContentsPicture();  // an open book
QIcon UpdatePicture();    // a globe with an arrow coming down from it
QIcon AboutPicture();     // the program's emblem
QIcon DownloadPicture();  // an arrow into a tray
QIcon CancelPicture();    // a red cross
