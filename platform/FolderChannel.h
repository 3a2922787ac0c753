#pragma once
// The channel between the program that holds a folder (see FolderLock) and a later start on the
// same folder: the later start hands over what it was given to go to (a "/loc" readout, a
// vorlith: link, or nothing), the running program answers, and the later start ends. Only the
// holder of the folder's lock listens, so a channel left by a program that ended is its
// successor's to take over. Only the same user reaches it: on Unix the socket lies in the
// user's own runtime directory, which nobody else may enter, and the peer's user is checked;
// on Windows the pipe admits the user alone. What a peer may send is one line of text, of at
// most HandoffLimit bytes, one per connection; anything else is dropped with a line on stderr.
// What each system needs lies in FolderChannelUnix.cpp and FolderChannelWindows.cpp.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FolderLock;
class QLocalServer;
class QLocalSocket;

// ---- Where the channel of a folder is: a decision of the facts alone ----------------------

struct ChannelFacts {
  QString Folder;  // the folder with its links resolved, as every start on it names it
  // Windows: a named pipe in the system's one namespace (named after the user as well), and
  // folder names that match without regard to letter case.
  bool Windows = false;
  QString UserKey;  // names the user (their home folder)
  // Unix: the user's runtime directory and what stands there.
  QString RuntimeDir;
  bool RuntimeDirIsDir = false;
  bool RuntimeDirOwned = false;    // by this user
  bool RuntimeDirPrivate = false;  // nobody but its owner may enter or list it
};
struct ChannelPlace {
  QString Address;  // the socket's path (Unix), the pipe's name (Windows); empty: none
  QString Refused;  // why there is none
};
// The longest socket path every Unix takes (the address of a local socket has 104 bytes on
// some, 108 on Linux, with its NUL).
constexpr int SocketPathLimit = 103;
ChannelPlace ChooseChannelPlace(const ChannelFacts& facts);
// The facts of folder on this system, for this user.
ChannelFacts ChannelFactsFor(const QString& folder);

// ---- What goes through it ------------------------------------------------------------------

// The longest message, its line end included.
constexpr int HandoffLimit = 1024;
// What the running program answers a message.
struct HandoffAnswer {
  bool Taken = false;  // it went there (for no text: it came to the front)
  QString Problem;     // why it did not, in its words
};
// A message: the text in UTF-8 and a line end. The text must hold no line end itself and fit
// in HandoffLimit bytes with it (nothing otherwise).
std::optional<QByteArray> HandoffMessage(const QString& text);
// What a peer sent (ended: it sent nothing more and closed): the text, or why it is no message.
struct HandoffReading {
  bool Complete = false;  // a whole message, or a reason to drop what came
  std::optional<QString> Text;
  QString Problem;
};
HandoffReading ReadHandoffMessage(const QByteArray& received, bool ended);
QByteArray AnswerBytes(const HandoffAnswer& answer);
// An answer read back; nothing for bytes that are none.
std::optional<HandoffAnswer> ReadAnswer(const QByteArray& bytes);

// ---- The running program's end -------------------------------------------------------------

class HandoffServer : public QObject {
  Q_OBJECT

 public:
  using Receiver = std::function<HandoffAnswer(const QString& text)>;
  // Listens on the channel of folder, which lock holds for this process: a socket that a program
  // before it left behind is taken over. Null, with error saying why, when it cannot.
  static std::unique_ptr<HandoffServer> Listen(const QString& folder, const FolderLock& lock,
                                               QString& error);
  ~HandoffServer() override;

  // The receiver of every message from here on; those that came before it are handed to it now.
  void SetReceiver(Receiver receiver);
  QString Address() const;
  // How many texts that came wait for the receiver.
  qsizetype Pending() const { return static_cast<qsizetype>(Queue.size()); }

 private:
  explicit HandoffServer(std::unique_ptr<QLocalServer> server);
  void Accept();
  void Read(QLocalSocket* peer);
  void Answer(QLocalSocket* peer, const HandoffAnswer& answer);
  void Deliver();

  std::unique_ptr<QLocalServer> Server;
  Receiver Take;
  struct Waiting {
    QLocalSocket* Peer;
    QString Text;
  };
  std::vector<Waiting> Queue;
};

// ---- A later start's end -------------------------------------------------------------------

struct Handover {
  bool Answered = false;  // the running program read the text and answered
  HandoffAnswer Answer;
  QString Why;  // why there was no answer (no program listens, it did not answer in time)
};
// Hands text to the program that holds folder and waits for its answer, at most waitMs.
Handover HandOver(const QString& folder, const QString& text, int waitMs = 10000);

// ---- What the system does for the channel (one version per system) ------------------------

// Whether the peer of the connected socket descriptor runs as this user.
bool PeerIsThisUser(qintptr descriptor);
// Lets the program at the other end of the connected socket bring its window to the front
// (Windows allows that only to a program the foreground program allows it).
void LetPeerComeForward(qintptr descriptor);
