// The layout-dependent keys by the characters they carry on a German keyboard.

#include "app/LayoutKey.h"

#include <gtest/gtest.h>

// Several characters may share one virtual key, as + and = share vkOemPlus, so the way back from
// the key gives a list that must contain each of them.
TEST(LayoutKey, KeysByTheirCharacters)
{
    const struct {
        const char* name;
        int qtKey;
        int virtualKey;
    } keys[] = {
        {"Ü", Qt::Key_Udiaeresis, vkOem1},  {"+", Qt::Key_Plus, vkOemPlus},
        {"=", Qt::Key_Equal, vkOemPlus},    {"-", Qt::Key_Minus, vkOemMinus},
        {"#", Qt::Key_NumberSign, vkOem2},  {"A", Qt::Key_A, 0},
        {"*", Qt::Key_Asterisk, 0},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(LayoutVirtualKey(k.qtKey), k.virtualKey);
        // A character without a layout key gives 0, which names no key, so only the others are
        // looked up in reverse.
        if (k.virtualKey) {
            EXPECT_TRUE(LayoutKey(k.virtualKey).contains(k.qtKey));
        }
    }
    EXPECT_EQ(LayoutKey(0xBB).first(), Qt::Key_Plus);  // the German character first
    EXPECT_TRUE(LayoutKey(0x41).isEmpty());
}

// The lists are compared in order as well as content: for vkOemPlus, Ctrl+Plus has to come before
// Ctrl+Equal. A key code that carries no layout character gives an empty list.
TEST(LayoutKey, ShortcutsOfEveryCharacterTheKeyCarries)
{
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        int virtualKey;
        QList<QKeySequence> keys;
    } cases[] = {
        {"Ctrl+Ü", Qt::ControlModifier, vkOem1, {QKeySequence(Qt::CTRL | Qt::Key_Udiaeresis)}},
        {"Ctrl+Plus", Qt::ControlModifier, vkOemPlus,
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}},
        {"Ctrl+Minus", Qt::ControlModifier, vkOemMinus, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}},
        {"#", Qt::NoModifier, vkOem2, {QKeySequence(Qt::Key_NumberSign)}},
        {"no layout key", Qt::ControlModifier, 0x41, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LayoutKeySequences(c.modifiers, c.virtualKey), c.keys);
    }
    // In the portable text the first plus sign joins the modifier and the second is the key
    // itself.
    EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Plus).toString(QKeySequence::PortableText), "Ctrl++");
}
