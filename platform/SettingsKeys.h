#pragma once
// Names of the section "Settings" of the settings file and of its keys, shared by the
// start-up, the shutdown and the Options menu, which writes a changed option at once.

#include <QLatin1String>

namespace SettingsKey {
constexpr QLatin1String Section("Settings");
constexpr QLatin1String Grid("Grid");
constexpr QLatin1String PortalLines("PortalLines");
constexpr QLatin1String Captions("Captions");
constexpr QLatin1String Backcolor("Backcolor");
constexpr QLatin1String Buildingcolor("Buildingcolor");
constexpr QLatin1String DBURL("DBURL");
constexpr QLatin1String ProxyServer("ProxyServer");
constexpr QLatin1String ProxyPort("ProxyPort");
// The Options entry "Follow clipboard /loc" (1 on, 0 off; off when missing).
constexpr QLatin1String FollowClipboard("FollowClipboard");
}  // namespace SettingsKey
