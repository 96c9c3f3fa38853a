// Windows-1252: every byte survives a round trip; characters outside the code page are
// refused by the input check and become '?' when written.

#include "app/Cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = FromCp1252(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_TRUE(CanEncodeCp1252(text));
    EXPECT_EQ(ToCp1252(text), all);
}

TEST(Cp1252, TheHighControlRangeHoldsTypographicCharacters)
{
    struct {
        char16_t Unicode;
        unsigned char Byte;
    } const cases[] = {{u'€', 0x80}, {u'‚', 0x82}, {u'„', 0x84}, {u'…', 0x85}, {u'–', 0x96},
                       {u'—', 0x97}, {u'™', 0x99}, {u'Ÿ', 0x9F}, {u'Ä', 0xC4}, {u'ß', 0xDF}, {u'ÿ', 0xFF}};
    for (const auto& c : cases) {
        const QString s(QChar(c.Unicode));
        EXPECT_EQ(ToCp1252(s), QByteArray(1, char(c.Byte))) << int(c.Unicode);
        EXPECT_EQ(FromCp1252(QByteArray(1, char(c.Byte))), s);
    }
}

TEST(Cp1252, CharactersOutsideTheCodePage)
{
    for (const QString& s : {QStringLiteral("Ω"), QStringLiteral("日本"), QStringLiteral("a😀b"), QStringLiteral("ő")}) {
        EXPECT_FALSE(CanEncodeCp1252(s)) << s.toStdString();
    }
    EXPECT_TRUE(CanEncodeCp1252(QStringLiteral("Überblendzeit „5,0 s“ – 10 € …")));
    EXPECT_EQ(ToCp1252(QStringLiteral("a😀bΩ")), QByteArray("a?b?"));
    EXPECT_TRUE(CanEncodeCp1252(QString()));
}
