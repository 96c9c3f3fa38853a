/*
 * Checks the conversion between code page 1252 and QString in both directions, including
 * characters the code page lacks.
 */
#include "app/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteDecodesAndEncodesBack)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Cp1252ToString(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_TRUE(CanEncodeCp1252(text));
    EXPECT_EQ(StringToCp1252(text), all);
}

TEST(Cp1252, TheBytesThatDifferFromLatin1)
{
    EXPECT_EQ(Cp1252ToString("\x80\x8A\x93\x94\x9F"), QString::fromUtf8("€Š“”Ÿ"));
    EXPECT_EQ(Cp1252ToString("\xC4\xD6\xDC\xDF\xE4"), QString::fromUtf8("ÄÖÜßä"));
    // The literal is split because the hex escape would otherwise take the following "be" as
    // further digits.
    EXPECT_EQ(StringToCp1252(QString::fromUtf8("Überblendung 5 €")), QByteArray("\xDC" "berblendung 5 \x80"));
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // Each foreign character gives exactly one question mark, so the length stays four.
    const QString text = QString::fromUtf8("a\u0101b\u4E2D");
    EXPECT_FALSE(CanEncodeCp1252(text));
    EXPECT_EQ(StringToCp1252(text), QByteArray("a?b?"));
    EXPECT_TRUE(CanEncodeCp1252(QString()));
}
