// Serves one places database on 127.0.0.1 for the test of the real program: the file at
// /places.asp in a number of parts some time apart, so that the download can be watched.
// Prints the port it listens on, then serves until it has answered --requests requests or
// --seconds have passed.
// Usage: vorlith-testserver FILE [--chunks N] [--delay MS] [--seconds S]
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "TestServer.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr,
                 "usage: vorlith-testserver FILE [--chunks N] [--delay MS] [--seconds S]\n");
    return 2;
  }
  QFile file(args[1]);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
    return 1;
  }
  auto value = [&](const char* option, int fallback) {
    const qsizetype i = args.indexOf(QString::fromLatin1(option));
    return i > 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
  };
  TestAnswer answer;
  answer.Body = file.readAll();
  answer.Chunks = value("--chunks", 1);
  answer.ChunkDelayMs = value("--delay", 0);
  TestServer server;
  server.Answer("/places.asp", answer);
  std::printf("%d\n", server.Port());
  std::fflush(stdout);
  QTimer::singleShot(value("--seconds", 240) * 1000, &app, &QCoreApplication::quit);
  return app.exec();
}
