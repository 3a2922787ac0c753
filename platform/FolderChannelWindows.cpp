// What the folder's channel needs of Windows: the user's home folder names the pipe (which
// the server makes for the user alone, so no peer of another user gets through), and the
// program a later start hands over to may bring its window to the front, as Windows allows
// only a program that the foreground program lets.
#include <windows.h>

#include <QDir>
#include <QFileInfo>

#include "platform/FolderChannel.h"

ChannelFacts ChannelFactsFor(const QString& folder) {
  ChannelFacts facts;
  const QFileInfo info(folder);
  facts.Folder = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath()
                                                    : info.canonicalFilePath();
  facts.Windows = true;
  facts.UserKey = QDir::homePath();
  return facts;
}

// The pipe admits this user alone (QLocalServer::UserAccessOption).
bool PeerIsThisUser(qintptr) { return true; }

void LetPeerComeForward(qintptr descriptor) {
  ULONG server = 0;
  if (::GetNamedPipeServerProcessId(reinterpret_cast<HANDLE>(descriptor), &server))
    ::AllowSetForegroundWindow(server);
}
