/*
 * Answers HTTP requests on the loopback address from a table of prepared answers. Each accepted
 * socket feeds Serve, which gathers the request head, records its first line and looks up the
 * path; Send then writes the header at once and the body in timed pieces. The state of a request
 * lives in properties of its socket, so connections do not mix. Everything runs on the event loop,
 * which must turn for an answer to go out.
 */
#include "TestServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include "TestSystem.h"

TestServer::TestServer() {
  if (!Server.listen(QHostAddress::LocalHost, 0)) qFatal("the test server cannot listen");
  connect(&Server, &QTcpServer::newConnection, this, [this] {
    while (QTcpSocket* socket = Server.nextPendingConnection()) {
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
    }
  });
}

QString TestServer::Url(const QString& path) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
}

void TestServer::Serve(QTcpSocket* socket) {
  // A head may arrive in several reads, so the bytes so far stay on the socket until the blank
  // line is there.
  QByteArray head = socket->property("head").toByteArray() + socket->readAll();
  socket->setProperty("head", head);
  if (!head.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
  socket->setProperty("answered", true);
  const QByteArray line = head.left(head.indexOf("\r\n"));
  RequestLines << QString::fromLatin1(line);
  QString target = QString::fromLatin1(line.split(' ').value(1));
  if (target.startsWith(QLatin1String("http://"))) target = QUrl(target).path();
  const auto it = Answers.constFind(target);
  TestAnswer answer;
  if (it != Answers.constEnd()) {
    answer = *it;
  } else {
    answer.Status = 404;
    answer.Body = "<html><body>Not found</body></html>";
  }
  Send(socket, answer);
}

void TestServer::Send(QTcpSocket* socket, const TestAnswer& a) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(a.Status) + " Test\r\n";
  if (a.SendLength) head += "Content-Length: " + QByteArray::number(a.Body.size()) + "\r\n";
  if (!a.Location.isEmpty()) head += "Location: " + a.Location + "\r\n";
  head += "Content-Type: " + a.ContentType + "\r\nConnection: close\r\n\r\n";
  socket->write(head);

  QByteArray body = a.Body;
  bool close = true;
  // Cut only after the header is written: Content-Length still promises the full body, so the
  // client can tell that bytes are missing.
  if (a.CloseAfter >= 0) body = body.left(a.CloseAfter);
  if (a.StallAfter >= 0) {
    body = body.left(a.StallAfter);
    close = false;
  }
  const int chunks = std::max(1, a.Chunks);
  // Rounded up so that no byte is left over: 10 bytes in 4 parts go as 3, 3, 3 and 1.
  const qsizetype part = (body.size() + chunks - 1) / chunks;
  QPointer<QTcpSocket> guard(socket);
  for (int i = 0; i < chunks; ++i) {
    const QByteArray piece = body.mid(i * part, part);
    const bool last = i == chunks - 1;
    const bool reset = a.Reset;
    QTimer::singleShot(i * a.ChunkDelayMs, this, [guard, piece, last, close, reset] {
      if (!guard) return;
      guard->write(piece);
      guard->flush();
      if (!last || !close) return;
      if (!reset) {
        guard->disconnectFromHost();
        return;
      }
      // Once the client has the bytes: a socket closed with a zero linger time sends RST.
      QTimer::singleShot(300, guard, [guard] {
        // Must come before abort(), which closes the descriptor.
        testsystem::ResetOnClose(guard->socketDescriptor());
        guard->abort();
      });
    });
  }
}

// The system picks a free port and the probe gives it up again, so it refuses connections only
// until something else listens there.
quint16 RefusingPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}
