// The channel a second start hands its location through: where it lies for a folder (the
// user's own runtime directory on Unix, a pipe named after the user and the folder on
// Windows), what a message and an answer are, and the channel itself: a text handed over
// reaches the receiver and its answer comes back, also when it came before the receiver; a
// peer that sends what is no message is dropped and reaches nothing; a program that does not
// answer, or no program at all, is no answer; a socket left by an ended program is taken over.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "TestMain.h"
#include "platform/FolderChannel.h"
#include "platform/FolderLock.h"

#ifndef Q_OS_WIN
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

ChannelFacts UnixFacts() {
  ChannelFacts f;
  f.Folder = "/home/player/velmarch";
  f.UserKey = "/home/player";
  f.RuntimeDir = "/run/user/1000";
  f.RuntimeDirIsDir = f.RuntimeDirOwned = f.RuntimeDirPrivate = true;
  return f;
}

// HandOver on a thread of its own (it waits for the answer, which this thread's event loop
// makes): the result once it is there.
class Handing {
 public:
  Handing(const QString& folder, const QString& text, int waitMs = 10000)
      : Thread([this, folder, text, waitMs] {
          Result = HandOver(folder, text, waitMs);
          Done = true;
        }) {}
  ~Handing() { Thread.join(); }
  bool Finished() { return QTest::qWaitFor([this] { return Done.load(); }, 20000); }
  Handover Result;

 private:
  std::atomic<bool> Done{false};
  std::thread Thread;
};

// The program's end of the channel on a folder of its own.
struct Holder {
  QTemporaryDir Dir;
  std::unique_ptr<FolderLock> Lock;
  std::unique_ptr<HandoffServer> Server;
  QStringList Received;
  QString Error;
  bool Listen() {
    FolderLockRefusal refusal;
    Lock = FolderLock::Take(Dir.path(), refusal);
    if (!Lock) return false;
    Server = HandoffServer::Listen(Dir.path(), *Lock, Error);
    return Server != nullptr;
  }
  void Receive() {
    Server->SetReceiver([this](const QString& text) {
      Received << text;
      return HandoffAnswer{!text.startsWith("bad"), text.startsWith("bad") ? "cannot" : ""};
    });
  }
};

}  // namespace

class FolderChannelTest : public QObject {
  Q_OBJECT

 private slots:
  void place_data();
  void place();
  void windowsNames();
  void messages_data();
  void messages();
  void answers();
  void handedTextIsAnswered_data();
  void handedTextIsAnswered();
  void textBeforeTheReceiverWaits();
  void peersThatSendNoMessageReachNothing_data();
  void peersThatSendNoMessageReachNothing();
  void noAnswerIsNoHandover();
  void leftSocketIsTakenOver();
#ifndef Q_OS_WIN
  void anotherUsersPeerIsRefused();
#endif
};

void FolderChannelTest::place_data() {
  QTest::addColumn<int>("change");
  QTest::addColumn<QString>("refused");  // a part of the reason; empty: a place
  QTest::newRow("the user's own runtime directory") << 0 << "";
  QTest::newRow("none") << 1 << "no runtime directory";
  QTest::newRow("a file in its place") << 2 << "is no directory";
  QTest::newRow("another user's") << 3 << "belongs to another user";
  QTest::newRow("open to others") << 4 << "open to other users";
  QTest::newRow("too long a path") << 5 << "too long a path";
}

void FolderChannelTest::place() {
  QFETCH(int, change);
  QFETCH(QString, refused);
  ChannelFacts f = UnixFacts();
  switch (change) {
    case 1: f.RuntimeDir.clear(); break;
    case 2: f.RuntimeDirIsDir = false; break;
    case 3: f.RuntimeDirOwned = false; break;
    case 4: f.RuntimeDirPrivate = false; break;
    case 5: f.RuntimeDir = "/run/" + QString(80, u'd'); break;
  }
  const ChannelPlace p = ChooseChannelPlace(f);
  QCOMPARE(p.Address.isEmpty(), !refused.isEmpty());
  QVERIFY2(p.Refused.contains(refused), qPrintable(p.Refused));
  if (!refused.isEmpty()) return;
  QVERIFY(p.Address.startsWith("/run/user/1000/vorlith-"));
  QVERIFY(p.Address.toUtf8().size() <= SocketPathLimit);
  // One place a folder, another for another folder.
  QCOMPARE(ChooseChannelPlace(f).Address, p.Address);
  f.Folder += "2";
  QVERIFY(ChooseChannelPlace(f).Address != p.Address);
}

void FolderChannelTest::windowsNames() {
  ChannelFacts f;
  f.Windows = true;
  f.Folder = "C:/Users/Player/AppData/Roaming/Vorlith";
  f.UserKey = "C:/Users/Player";
  const QString name = ChooseChannelPlace(f).Address;
  QVERIFY(name.startsWith("vorlith-"));
  QVERIFY(!name.contains(u'/') && !name.contains(u'\\'));
  ChannelFacts upper = f;
  upper.Folder = f.Folder.toUpper();  // the same folder on Windows
  QCOMPARE(ChooseChannelPlace(upper).Address, name);
  ChannelFacts other = f;
  other.UserKey = "C:/Users/Guest";  // one namespace for all users: another user, another name
  QVERIFY(ChooseChannelPlace(other).Address != name);
}

void FolderChannelTest::messages_data() {
  QTest::addColumn<QByteArray>("received");
  QTest::addColumn<bool>("ended");
  QTest::addColumn<bool>("complete");
  QTest::addColumn<QString>("text");     // the message read
  QTest::addColumn<QString>("problem");  // why it is none
  QTest::newRow("a link") << QByteArray("vorlith:12.3N,45.6W\n") << false << true
                          << "vorlith:12.3N,45.6W" << "";
  QTest::newRow("nothing: the window comes to the front") << QByteArray("\n") << false << true
                                                          << "" << "";
  QTest::newRow("UTF-8") << QByteArray("Caf\xC3\xA9\n") << false << true
                         << QString::fromUtf8("Caf\xC3\xA9") << "";
  QTest::newRow("only the first of two") << QByteArray("a0a00024\nzzz\n") << false << true
                                         << "a0a00024" << "";
  QTest::newRow("at the limit") << QByteArray(HandoffLimit - 1, 'x') + '\n' << false << true
                                << QString(HandoffLimit - 1, u'x') << "";
  QTest::newRow("half of one: more to come") << QByteArray("vorlith:12") << false << false << ""
                                             << "";
  QTest::newRow("half of one, and the peer gone") << QByteArray("vorlith:12") << true << true
                                                  << "" << "line end";
  QTest::newRow("one byte beyond the limit") << QByteArray(HandoffLimit, 'x') + '\n' << false
                                             << true << "" << "longer than";
  QTest::newRow("endless, no line end") << QByteArray(HandoffLimit + 1, 'x') << false << true
                                        << "" << "longer than";
  QTest::newRow("no UTF-8") << QByteArray("\xFF\xFE\n") << false << true << "" << "no UTF-8";
  QTest::newRow("a control character") << QByteArray("a0a0\x1b[2J\n") << false << true << ""
                                        << "control characters";
  QTest::newRow("a NUL") << QByteArray("a0a0\0x\n", 7) << false << true << ""
                         << "control characters";
}

void FolderChannelTest::messages() {
  QFETCH(QByteArray, received);
  QFETCH(bool, ended);
  QFETCH(bool, complete);
  QFETCH(QString, text);
  QFETCH(QString, problem);
  const HandoffReading r = ReadHandoffMessage(received, ended);
  QCOMPARE(r.Complete, complete);
  QCOMPARE(r.Text.has_value(), complete && problem.isEmpty());
  if (r.Text) QCOMPARE(*r.Text, text);
  QVERIFY2(r.Problem.contains(problem), qPrintable(r.Problem));
  // What a start sends reads back as it was sent.
  if (r.Text) QCOMPARE(ReadHandoffMessage(*HandoffMessage(text), false).Text, r.Text);
}

void FolderChannelTest::answers() {
  for (const HandoffAnswer& a :
       {HandoffAnswer{true, {}}, HandoffAnswer{false, "cannot read the location \"x\": give ..."}}) {
    const std::optional<HandoffAnswer> back = ReadAnswer(AnswerBytes(a));
    QVERIFY(back);
    QCOMPARE(back->Taken, a.Taken);
    QCOMPARE(back->Problem, a.Problem);
  }
  // A problem with line breaks is still one line.
  QCOMPARE(AnswerBytes({false, "one\ntwo"}).count('\n'), 1);
  QVERIFY(!ReadAnswer("maybe\n"));
  QVERIFY(!ReadAnswer("ok"));  // no line end: cut short
  QVERIFY(!HandoffMessage("two\nlines"));
  QVERIFY(!HandoffMessage(QString(HandoffLimit, u'x')));
}

void FolderChannelTest::handedTextIsAnswered_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("taken");
  QTest::addColumn<QString>("received");
  QTest::newRow("taken") << "vorlith:12.3N,45.6W" << true << "vorlith:12.3N,45.6W";
  QTest::newRow("refused, with the reason") << "bad link" << false << "bad link";
  QTest::newRow("nothing") << "" << true << "";
  // Lines of a text that is no message become blanks, and it is cut to fit.
  QTest::newRow("two lines") << "bad\nline" << false << "bad line";
  QTest::newRow("too long") << "bad" + QString(2 * HandoffLimit, u'x') << false
                            << "bad" + QString(HandoffLimit - 4, u'x');
}

void FolderChannelTest::handedTextIsAnswered() {
  QFETCH(QString, text);
  QFETCH(bool, taken);
  QFETCH(QString, received);
  Holder h;
  QVERIFY2(h.Listen(), qPrintable(h.Error));
  h.Receive();
  Handing handing(h.Dir.path(), text);
  QVERIFY(handing.Finished());
  QVERIFY2(handing.Result.Answered, qPrintable(handing.Result.Why));
  QCOMPARE(handing.Result.Answer.Taken, taken);
  QCOMPARE(handing.Result.Answer.Problem, QString(taken ? "" : "cannot"));
  QCOMPARE(h.Received, QStringList{received});
}

// A start during the first one's start-up (before its window takes what is handed over) is
// answered once the window is there.
void FolderChannelTest::textBeforeTheReceiverWaits() {
  Holder h;
  QVERIFY2(h.Listen(), qPrintable(h.Error));
  Handing handing(h.Dir.path(), "a0a00024");
  QVERIFY(QTest::qWaitFor([&] { return h.Server->Pending() == 1; }, 10000));
  QVERIFY(h.Received.isEmpty());
  h.Receive();
  QVERIFY(handing.Finished());
  QVERIFY(handing.Result.Answered);
  QVERIFY(handing.Result.Answer.Taken);
  QCOMPARE(h.Received, QStringList{"a0a00024"});
}

void FolderChannelTest::peersThatSendNoMessageReachNothing_data() {
  QTest::addColumn<QByteArray>("sent");
  QTest::addColumn<bool>("close");  // the peer closes after sending
  QTest::newRow("endless bytes") << QByteArray(8 * HandoffLimit, 'x') << false;
  QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n", 8) << false;
  QTest::newRow("half a message, then gone") << QByteArray("vorlith:12.3N") << true;
}

void FolderChannelTest::peersThatSendNoMessageReachNothing() {
  QFETCH(QByteArray, sent);
  QFETCH(bool, close);
  Holder h;
  QVERIFY2(h.Listen(), qPrintable(h.Error));
  h.Receive();
  QLocalSocket peer;
  peer.connectToServer(h.Server->Address());
  QVERIFY(peer.waitForConnected(5000));
  peer.write(sent);
  peer.flush();
  if (close) peer.disconnectFromServer();
  // The program drops the peer (or sees it go) and hands nothing to the window.
  QVERIFY(QTest::qWaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }, 10000));
  QVERIFY(h.Received.isEmpty());
  // And the channel goes on serving.
  Handing handing(h.Dir.path(), "a0a00024");
  QVERIFY(handing.Finished());
  QVERIFY(handing.Result.Answered);
  QCOMPARE(h.Received, QStringList{"a0a00024"});
}

void FolderChannelTest::noAnswerIsNoHandover() {
  // No program listens.
  QTemporaryDir dir;
  {
    Handing handing(dir.path(), "a0a00024", 2000);
    QVERIFY(handing.Finished());
    QVERIFY(!handing.Result.Answered);
    QVERIFY(!handing.Result.Why.isEmpty());
  }
  // One listens but never answers (a program that hangs): no answer within the time given.
  const ChannelPlace place = ChooseChannelPlace(ChannelFactsFor(dir.path()));
  QVERIFY2(!place.Address.isEmpty(), qPrintable(place.Refused));
  QLocalServer silent;
  QLocalServer::removeServer(place.Address);
  QVERIFY(silent.listen(place.Address));
  Handing handing(dir.path(), "a0a00024", 200);
  QVERIFY(handing.Finished());
  QVERIFY(!handing.Result.Answered);
  QVERIFY(handing.Result.Why.contains("did not answer"));
}

// A program killed while it held the folder leaves its socket (Unix): the next holder takes it
// over.
void FolderChannelTest::leftSocketIsTakenOver() {
  Holder h;
  const ChannelPlace place = ChooseChannelPlace(ChannelFactsFor(h.Dir.path()));
  QVERIFY2(!place.Address.isEmpty(), qPrintable(place.Refused));
#ifndef Q_OS_WIN
  {
    // A socket file nobody listens on, as a killed program leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(place.Address);
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(place.Address));
  }
#endif
  QVERIFY2(h.Listen(), qPrintable(h.Error));
  h.Receive();
  Handing handing(h.Dir.path(), "a0a00024");
  QVERIFY(handing.Finished());
  QVERIFY(handing.Result.Answered);
}

#ifndef Q_OS_WIN
// A peer of another user is refused, whatever it sends: the server checks the user of every
// peer (beside the directory that keeps other users out). The peer runs in a child process as
// "nobody", on a socket of the test's own that it may reach.
void FolderChannelTest::anotherUsersPeerIsRefused() {
  QTemporaryDir dir;
  QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
  const QString path = dir.filePath("s");
  QLocalServer server;
  server.setSocketOptions(QLocalServer::WorldAccessOption);
  QVERIFY(server.listen(path));
  const pid_t child = ::fork();
  QVERIFY(child >= 0);
  if (child == 0) {
    if (::geteuid() != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(4);
    char byte = 0;
    ::_exit(::read(fd, &byte, 1) >= 0 ? 0 : 5);  // waits until the parent is done with it
  }
  QVERIFY(server.waitForNewConnection(10000));
  QLocalSocket* peer = server.nextPendingConnection();
  QVERIFY(peer);
  const bool same = PeerIsThisUser(peer->socketDescriptor());
  peer->abort();
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  // 3: not run as root, so there is no other user to be (CI runs as root); 4: no connection
  QCOMPARE(WEXITSTATUS(status), 0);
  QVERIFY(!same);
  // This process's own peer is the user.
  QLocalSocket own;
  own.connectToServer(path);
  QVERIFY(own.waitForConnected(5000));
  QVERIFY(server.waitForNewConnection(5000));
  QVERIFY(PeerIsThisUser(server.nextPendingConnection()->socketDescriptor()));
}
#endif

REGISTER_TEST(FolderChannelTest);
#include "FolderChannelTest.moc"
