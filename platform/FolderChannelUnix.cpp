// What the folder's channel needs of Unix: the user's runtime directory (XDG_RUNTIME_DIR, or a
// directory of the user's own under /tmp, made closed to everyone else), and the user a peer
// of a local socket runs as.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/FolderChannel.h"

namespace {

// Where the runtime directory is when the session names none: made for the user alone.
QString FallbackRuntimeDir() {
  const QString dir = QDir::tempPath() + QStringLiteral("/vorlith-%1").arg(::getuid());
  ::mkdir(QFile::encodeName(dir).constData(), 0700);  // one already there is checked as it is
  return dir;
}

}  // namespace

ChannelFacts ChannelFactsFor(const QString& folder) {
  ChannelFacts facts;
  const QFileInfo info(folder);
  facts.Folder = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath()
                                                    : info.canonicalFilePath();
  facts.UserKey = QDir::homePath();
  QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty() || !QDir::isAbsolutePath(runtime)) runtime = FallbackRuntimeDir();
  facts.RuntimeDir = QDir::cleanPath(runtime);
  struct stat st {};
  if (::lstat(QFile::encodeName(facts.RuntimeDir).constData(), &st) == 0) {
    facts.RuntimeDirIsDir = S_ISDIR(st.st_mode);
    facts.RuntimeDirOwned = st.st_uid == ::getuid();
    facts.RuntimeDirPrivate = (st.st_mode & 077) == 0;
  }
  return facts;
}

bool PeerIsThisUser(qintptr descriptor) {
  const int fd = static_cast<int>(descriptor);
#if defined(SO_PEERCRED)
  struct ucred peer {};
  socklen_t size = sizeof peer;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.uid == ::getuid();
#else
  uid_t uid = 0;
  gid_t gid = 0;
  if (::getpeereid(fd, &uid, &gid) != 0) return false;
  return uid == ::getuid();
#endif
}

void LetPeerComeForward(qintptr) {}  // a window manager decides that by itself
