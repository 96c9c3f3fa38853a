#pragma once
// The remote control's keys as its help page lists them, read off the key handler's own
// decisions (DecideRemoteControlKey) and the multimedia key mapping, so that the page shows
// exactly the keys the window acts on.

#include <QString>

#include <vector>

struct TRemoteKeyOverviewRow {
    QString Keys;    // German key names ("Strg+Alt+H", "BildAuf", "Leertaste")
    QString Effect;  // what the key does, with the mode it needs
    bool operator==(const TRemoteKeyOverviewRow&) const = default;
};

// Every key (with the modifiers that change what it does) the remote control acts on while a
// show runs, in the order of the keyboard's groups: run keys, live-mode keys, projector keys,
// the keys handed to the audio player.
std::vector<TRemoteKeyOverviewRow> RemoteControlKeyOverview();

// The multimedia keys and the key each stands for.
std::vector<TRemoteKeyOverviewRow> MultimediaKeyOverview();
