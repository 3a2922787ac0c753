// A program stopped in the middle of a save, for the test of a kill during one: it starts to
// replace the file named on its command line (writes 4096 bytes through AtomicFile, a named
// temporary file), says "written" on stdout and waits for its end, which the test brings
// (TerminateProcess on Windows, SIGKILL on Unix).
#include <QByteArray>
#include <QString>
#include <cstdio>

#include "world/AtomicFile.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  AtomicFile file(QString::fromLocal8Bit(argv[1]), false);
  if (!file.Open() || !file.Write(QByteArray(4096, 'x'))) return 1;
  std::puts("written");
  std::fflush(stdout);
  // Until the test ends the program: its stdin stays open and silent.
  std::getchar();
  return 3;
}
