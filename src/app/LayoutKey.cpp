/*
 * Pairs layout-dependent virtual keys with Qt keys in one switch, which the reverse lookup and the
 * shortcut list both query.
 */
#include "app/LayoutKey.h"

QList<int> LayoutKey(int virtualKey)
{
    switch (virtualKey) {
    case vkOem1:
        return {Qt::Key_Udiaeresis};
    case vkOemPlus:
        return {Qt::Key_Plus, Qt::Key_Equal};
    case vkOemMinus:
        return {Qt::Key_Minus};
    case vkOem2:
        return {Qt::Key_NumberSign};
    default:
        return {};
    }
}

int LayoutVirtualKey(int qtKey)
{
    // Has to name every case of LayoutKey's switch; a key added only there would not be found from
    // its Qt key.
    for (int virtualKey : {vkOem1, vkOemPlus, vkOemMinus, vkOem2})
        if (LayoutKey(virtualKey).contains(qtKey))
            return virtualKey;
    return 0;
}

QList<QKeySequence> LayoutKeySequences(Qt::KeyboardModifiers modifiers, int virtualKey)
{
    QList<QKeySequence> keys;
    for (int key : LayoutKey(virtualKey))
        keys.append(QKeySequence(QKeyCombination(modifiers, Qt::Key(key))));
    return keys;
}
