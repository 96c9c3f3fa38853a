#pragma once
// The keys whose character depends on the keyboard layout. The program's keys name them by
// their Windows virtual-key codes (0xBA, 0xBB, 0xBD, 0xBF); a Qt key event carries the character
// instead, so each is matched by the character it carries on a German keyboard: 0xBA "Ü",
// 0xBB "+" (also "=", which that key carries on an English layout), 0xBD "-" and 0xBF "#".
// Shortcuts and key handlers that name such a key go through here.

#include <QKeySequence>
#include <QList>

enum TLayoutVirtualKey : int {
    vkOem1 = 0xBA,      // "Ü"
    vkOemPlus = 0xBB,   // "+"
    vkOemMinus = 0xBD,  // "-"
    vkOem2 = 0xBF,      // "#" (191)
};

// The Qt keys that stand for a layout-dependent virtual key, the German character's first;
// empty for any other virtual key.
QList<int> LayoutKey(int virtualKey);
// The layout-dependent virtual key a pressed key (a Qt key code) stands for; 0 for none.
int LayoutVirtualKey(int qtKey);
// The shortcuts of the modifiers with a layout-dependent virtual key (Ctrl with 0xBB gives
// Ctrl++ and Ctrl+=); empty for any other virtual key.
QList<QKeySequence> LayoutKeySequences(Qt::KeyboardModifiers modifiers, int virtualKey);
