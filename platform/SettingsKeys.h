#pragma once
// Names of the section "Settings" of the settings file and of its keys, shared by the
// start-up, the shutdown and the Options menu, which writes a changed option at once; the
// sections and keys of window placement; the record of the folder in use; and the list of
// everything the program keeps in the file (the window adds the sections of the layers above,
// such as the travel options).

#include <QLatin1String>

#include "platform/SettingsText.h"

namespace SettingsKey {
constexpr QLatin1String Section("Settings");
constexpr QLatin1String Grid("Grid");
constexpr QLatin1String PortalLines("PortalLines");
constexpr QLatin1String Captions("Captions");
// The Options entry "Overview": the overview inset on the zoomed tabs (1 on, 0 off; on when
// missing).
constexpr QLatin1String Overview("Overview");
constexpr QLatin1String Backcolor("Backcolor");
constexpr QLatin1String Buildingcolor("Buildingcolor");
constexpr QLatin1String DBURL("DBURL");
constexpr QLatin1String ProxyServer("ProxyServer");
constexpr QLatin1String ProxyPort("ProxyPort");
// The Options entry "Follow clipboard /loc" (1 on, 0 off; off when missing).
constexpr QLatin1String FollowClipboard("FollowClipboard");
}  // namespace SettingsKey

// Window placement: one section per window, the same keys in each.
namespace PlacementKey {
constexpr QLatin1String MainSection("Main");
constexpr QLatin1String AddMarkSection("AddMark");
constexpr QLatin1String MarkersSection("Markers");  // the markers list (Manage Markers)
constexpr QLatin1String IsMaxed("IsMaxed");
constexpr QLatin1String Top("Top");
constexpr QLatin1String Left("Left");
constexpr QLatin1String Width("Width");
constexpr QLatin1String Height("Height");
constexpr QLatin1String Scale2("Scale2");
// The main window's alone: the width the player gave the lists beside the map (the splitter's
// place; the map column takes the rest of the window).
constexpr QLatin1String ListWidth("ListWidth");
}  // namespace PlacementKey

// The folder the files are kept in, when it stands in for the program's own folder (see
// RememberFolderInUse): the program folder it stands in for.
namespace FolderKey {
constexpr QLatin1String Section("Folder");
constexpr QLatin1String InPlaceOf("InPlaceOf");
}  // namespace FolderKey

// Every section and key the program keeps in the settings file. When the file is written, only
// these (and keys this run read or wrote) are put back, so that a damaged file does not carry
// its garbage on: a new key belongs in this list.
inline SettingsSchema OwnSettings() {
  namespace K = SettingsKey;
  namespace P = PlacementKey;
  SettingsSchema own;
  own.Add(K::Section,
          {K::Grid, K::PortalLines, K::Captions, K::Overview, K::Backcolor, K::Buildingcolor,
           K::DBURL, K::ProxyServer, K::ProxyPort, K::FollowClipboard});
  for (QLatin1String window : {P::MainSection, P::AddMarkSection, P::MarkersSection})
    own.Add(window, {P::IsMaxed, P::Top, P::Left, P::Width, P::Height, P::Scale2});
  own.Add(P::MainSection, {P::ListWidth});
  own.Add(FolderKey::Section, {FolderKey::InPlaceOf});
  return own;
}
