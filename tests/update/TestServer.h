#pragma once
// A small HTTP server on 127.0.0.1 for the download tests, written here so that nothing
// leaves the machine: it answers each path with a prepared answer (status, body, with or
// without "Content-Length", a redirection, a body cut off or stalled half way, a slow body)
// and records every request line it receives, so it also plays the proxy.

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

struct TestAnswer {
  int Status = 200;
  QByteArray Body;
  bool SendLength = true;     // a "Content-Length" header with the body's full length
  QByteArray Location;        // a "Location" header
  qsizetype CloseAfter = -1;  // close the connection after this many body bytes
  bool Reset = false;         // ... by a reset (RST) instead of an orderly close
  qsizetype StallAfter = -1;  // send this many body bytes, then nothing, connection kept
  int Chunks = 1;             // the body in this many parts ...
  int ChunkDelayMs = 0;       // ... this far apart
  QByteArray ContentType = "text/plain";
};

Q_DECLARE_METATYPE(TestAnswer)

class TestServer : public QObject {
  Q_OBJECT

 public:
  TestServer();
  quint16 Port() const { return Server.serverPort(); }
  QString Url(const QString& path) const;
  // The answer for path ("/places.asp"); a request for a path without one gets 404. A proxy
  // request ("GET http://host/places.asp") is answered by its path.
  void Answer(const QString& path, const TestAnswer& answer) { Answers.insert(path, answer); }
  QStringList RequestLines;

 private:
  void Serve(QTcpSocket* socket);
  void Send(QTcpSocket* socket, const TestAnswer& answer);
  QTcpServer Server;
  QHash<QString, TestAnswer> Answers;
};

// A port on 127.0.0.1 with nothing listening.
quint16 RefusingPort();
