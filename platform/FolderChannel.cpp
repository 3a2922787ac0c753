/*
 * Passes one line of text from a later start of the program to the one already running on the same
 * folder, over a local socket. Both ends work out the socket's address from the folder through
 * ChooseChannelPlace, so they meet without exchanging anything first. HandOver connects, writes
 * the line and blocks for the answer. On the other end Accept admits the peer, Read takes its line
 * into Queue, and Deliver hands it to the receiver and sends back "ok" or "no" with a reason.
 * Lines that arrive before SetReceiver wait in Queue.
 */
#include "platform/FolderChannel.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QVariant>
#include <cstdio>

#include "platform/FolderLock.h"

namespace {

void Say(const QString& text) { std::fprintf(stderr, "vorlith: %s\n", qPrintable(text)); }

// A peer that has not sent its line by then is dropped: a connection left open keeps nothing.
constexpr int PeerPatienceMs = 5000;
// Connections at once; more are dropped at once.
constexpr int MostPeers = 8;

// The first 24 hex digits (96 bits) of the SHA-256: a short name of fixed length without path
// separators, whatever the text holds.
QString HashOf(const QString& text) {
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
}

// Whether text holds a character no line of text holds.
bool HoldsControls(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
  return false;
}

}  // namespace

// Fills either the address or the reason for refusing, never both; callers test for an empty
// address.
ChannelPlace ChooseChannelPlace(const ChannelFacts& facts) {
  if (facts.Windows) {
    // One namespace for every user and session: the user is part of the name, and letter case
    // is not, as Windows names the folder either way.
    return {QStringLiteral("vorlith-") + HashOf(facts.UserKey + u'\n' + facts.Folder.toLower()),
            {}};
  }
  const QString why = QStringLiteral("the runtime directory %1 ").arg(facts.RuntimeDir);
  if (facts.RuntimeDir.isEmpty()) return {{}, QStringLiteral("there is no runtime directory")};
  if (!facts.RuntimeDirIsDir) return {{}, why + QStringLiteral("is no directory")};
  if (!facts.RuntimeDirOwned) return {{}, why + QStringLiteral("belongs to another user")};
  if (!facts.RuntimeDirPrivate) return {{}, why + QStringLiteral("is open to other users")};
  const QString path =
      facts.RuntimeDir + QStringLiteral("/vorlith-") + HashOf(facts.Folder) + QStringLiteral(".socket");
  // Counted in UTF-8 bytes, not characters: an "ü" in the path takes two.
  if (path.toUtf8().size() > SocketPathLimit)
    return {{}, why + QStringLiteral("has too long a path for a socket")};
  return {path, {}};
}

// ---- Messages ------------------------------------------------------------------------------

std::optional<QByteArray> HandoffMessage(const QString& text) {
  // The reader stops at the first line feed, so a break inside the text would cut the message
  // short.
  if (text.contains(u'\n') || text.contains(u'\r')) return std::nullopt;
  QByteArray bytes = text.toUtf8() + '\n';
  // The line end counts towards the limit, leaving HandoffLimit - 1 bytes for the text;
  // ReadHandoffMessage counts the same way.
  if (bytes.size() > HandoffLimit) return std::nullopt;
  return bytes;
}

// Expects the bytes from the message's start on every call. An incomplete result means wait for
// more; a complete one carries either the text or a problem.
HandoffReading ReadHandoffMessage(const QByteArray& received, bool ended) {
  const qsizetype end = received.indexOf('\n');
  const QString tooLong = QStringLiteral("a message longer than %1 bytes").arg(HandoffLimit);
  if (end < 0) {
    // With this many bytes and still no line end, the message would be at least HandoffLimit + 1
    // bytes long, so there is no need to wait for the rest.
    if (received.size() >= HandoffLimit) return {true, std::nullopt, tooLong};
    if (ended) return {true, std::nullopt, QStringLiteral("a message without its line end")};
    return {};
  }
  if (end + 1 > HandoffLimit) return {true, std::nullopt, tooLong};
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // The decoding happens in the conversion to QString, so hasError can only be asked afterwards.
  const QString text = utf8(received.left(end));
  if (utf8.hasError()) return {true, std::nullopt, QStringLiteral("a message that is no UTF-8")};
  if (HoldsControls(text))
    return {true, std::nullopt, QStringLiteral("a message with control characters")};
  return {true, text, {}};
}

QByteArray AnswerBytes(const HandoffAnswer& answer) {
  if (answer.Taken) return QByteArrayLiteral("ok\n");
  QString problem = answer.Problem;
  problem.replace(u'\n', u' ').replace(u'\r', u' ');
  return "no " + problem.toUtf8().left(HandoffLimit) + '\n';
}

std::optional<HandoffAnswer> ReadAnswer(const QByteArray& bytes) {
  const qsizetype end = bytes.indexOf('\n');
  if (end < 0) return std::nullopt;
  const QByteArray line = bytes.left(end);
  if (line == "ok") return HandoffAnswer{true, {}};
  if (line.startsWith("no ")) return HandoffAnswer{false, QString::fromUtf8(line.mid(3))};
  return std::nullopt;
}

// ---- The running program's end -------------------------------------------------------------

HandoffServer::HandoffServer(std::unique_ptr<QLocalServer> server) : Server(std::move(server)) {
  Server->setMaxPendingConnections(MostPeers);
  connect(Server.get(), &QLocalServer::newConnection, this, [this] { Accept(); });
}

HandoffServer::~HandoffServer() = default;

// The lock parameter is unused but makes the caller present the folder's lock: without it,
// removeServer could take the address from a program still running. On null, error says why.
std::unique_ptr<HandoffServer> HandoffServer::Listen(const QString& folder, const FolderLock&,
                                                     QString& error) {
  const ChannelPlace place = ChooseChannelPlace(ChannelFactsFor(folder));
  if (place.Address.isEmpty()) {
    error = QStringLiteral("a second start on this folder cannot hand over to this program: %1.")
                .arg(place.Refused);
    return nullptr;
  }
  auto server = std::make_unique<QLocalServer>();
  // Has to be set before listen, which applies it.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  // A socket left there is one of a program that held the lock before and ended: the lock is
  // this one's now, and so is the channel.
  QLocalServer::removeServer(place.Address);
  if (!server->listen(place.Address)) {
    error = QStringLiteral("a second start on this folder cannot hand over to this program: %1 "
                           "(%2).")
                .arg(place.Address, server->errorString());
    return nullptr;
  }
  return std::unique_ptr<HandoffServer>(new HandoffServer(std::move(server)));
}

QString HandoffServer::Address() const { return Server->fullServerName(); }

void HandoffServer::SetReceiver(Receiver receiver) {
  Take = std::move(receiver);
  Deliver();
}

void HandoffServer::Accept() {
  while (QLocalSocket* peer = Server->nextPendingConnection()) {
    peer->setParent(this);
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    // The count includes this peer: with eight connected, the ninth makes 9 > 8 and is dropped.
    if (findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly).size() > MostPeers) {
      Say(QStringLiteral("too many starts hand over at once; one was dropped."));
      peer->abort();
      continue;
    }
    if (!PeerIsThisUser(peer->socketDescriptor())) {
      Say(QStringLiteral("a program of another user tried to hand over a location; it was "
                         "ignored."));
      peer->abort();
      continue;
    }
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] { Read(peer); });
    // A peer that leaves early gets a last Read, which sees it as ended. The deleteLater connected
    // above only deletes it back in the event loop, so peer is still valid here.
    connect(peer, &QLocalSocket::disconnected, this, [this, peer] { Read(peer); });
    QTimer::singleShot(PeerPatienceMs, peer, [peer] {
      if (peer->property("read").toBool()) return;
      Say(QStringLiteral("a start that connected sent nothing to hand over; it was dropped."));
      peer->abort();
    });
    // Bytes that came before readyRead was connected may bring no further signal.
    Read(peer);
  }
}

void HandoffServer::Read(QLocalSocket* peer) {
  if (peer->property("read").toBool()) return;
  const bool ended = peer->state() != QLocalSocket::ConnectedState;
  // What comes after the first line is never read: one message a connection.
  const HandoffReading reading = ReadHandoffMessage(peer->peek(HandoffLimit + 1), ended);
  if (!reading.Complete) return;
  // Set before abort, whose disconnected signal calls Read again.
  peer->setProperty("read", true);
  if (!reading.Text) {
    Say(QStringLiteral("a start sent %1; it was ignored.").arg(reading.Problem));
    peer->abort();
    return;
  }
  Queue.push_back({peer, *reading.Text});
  Deliver();
}

void HandoffServer::Deliver() {
  if (!Take) return;
  std::vector<Waiting> due;
  // Swapped out first, so that a message queued while Take runs does not disturb the loop.
  due.swap(Queue);
  for (const Waiting& w : due) {
    // Becomes null if the socket is deleted while Take runs; the text is then handled but not
    // answered.
    const QPointer<QLocalSocket> peer(w.Peer);
    const HandoffAnswer answer = Take(w.Text);
    if (!answer.Taken) Say(answer.Problem);
    if (peer) Answer(peer, answer);
  }
}

void HandoffServer::Answer(QLocalSocket* peer, const HandoffAnswer& answer) {
  if (peer->state() != QLocalSocket::ConnectedState) return;
  peer->write(AnswerBytes(answer));
  peer->flush();
  // Closes only after the pending bytes are written, where abort would discard them.
  peer->disconnectFromServer();
}

// ---- A later start's end -------------------------------------------------------------------

Handover HandOver(const QString& folder, const QString& text, int waitMs) {
  const ChannelPlace place = ChooseChannelPlace(ChannelFactsFor(folder));
  if (place.Address.isEmpty()) return {false, {}, place.Refused};
  // A text that cannot be one message is no location either: the running program is told of
  // what fits, and says it cannot read that.
  QString sent = text;
  sent.replace(u'\n', u' ').replace(u'\r', u' ');
  std::optional<QByteArray> message = HandoffMessage(sent);
  // Breaks are already replaced, so only length can fail here. A surrogate pair goes as a whole,
  // and the loop ends at the latest with an empty text.
  while (!message) {
    sent.chop(sent.size() > 1 && sent.back().isLowSurrogate() ? 2 : 1);
    message = HandoffMessage(sent);
  }
  // One budget for connecting and waiting: with waitMs 1000 and 300 ms spent connecting, 700 ms
  // remain for the answer.
  QElapsedTimer clock;
  clock.start();
  QLocalSocket socket;
  socket.connectToServer(place.Address);
  if (!socket.waitForConnected(waitMs)) return {false, {}, socket.errorString()};
  LetPeerComeForward(socket.socketDescriptor());
  socket.write(*message);
  QByteArray answer;
  while (!answer.contains('\n') && answer.size() <= HandoffLimit * 2) {
    const qint64 left = waitMs - clock.elapsed();
    if (left <= 0 || !socket.waitForReadyRead(static_cast<int>(left))) break;
    answer += socket.readAll();
  }
  answer += socket.readAll();
  const std::optional<HandoffAnswer> read = ReadAnswer(answer);
  // The text may still have been taken, if the answer came too late.
  if (!read)
    return {false, {}, QStringLiteral("the program that holds the folder did not answer")};
  // True means answered, even when the answer is a refusal.
  return {true, *read, {}};
}
