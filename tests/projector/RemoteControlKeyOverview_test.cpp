// The remote control's key overview read off its key handler: the keys of the key table, each
// once, with the mode it needs, the fallback of a key that acts by an enabled hot spot and what
// a start key says while no run can start.

#include "projector/RemoteControlInput.h"
#include "projector/RemoteControlKeyOverview.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString EffectOf(const std::vector<TRemoteKeyOverviewRow>& rows, const QString& keys)
{
    for (const TRemoteKeyOverviewRow& r : rows)
        if (r.Keys == keys)
            return r.Effect;
    return QString();
}

} // namespace

TEST(RemoteControlKeyOverview, ListsTheKeysTheHandlerActsOnOnce)
{
    const std::vector<TRemoteKeyOverviewRow> rows = RemoteControlKeyOverview();
    QStringList keys;
    for (const TRemoteKeyOverviewRow& r : rows)
        keys << r.Keys;
    // The key table of the remote control, with F8 to F12 as the audio player takes them (F9 and
    // F10 with Ctrl halve and double the volume).
    const QStringList expected = {
        "Leertaste", "Pause", "BildAuf", "BildAb", "Ende", "Einfg", "Strg+Einfg", "Entf", "Strg+Entf",
        "E", "Strg+Alt+H", "Strg+Alt+Q", "#", "F4", "F8", "Strg+F8", "F9", "Strg+F9", "F10", "Strg+F10",
        "F11", "Strg+F11", "F12", "Strg+F12"};
    EXPECT_EQ(keys, expected);
    for (const TRemoteKeyOverviewRow& r : rows)
        EXPECT_FALSE(r.Effect.isEmpty()) << r.Keys.toStdString();
}

TEST(RemoteControlKeyOverview, EffectsNameModeAndFallback)
{
    const std::vector<TRemoteKeyOverviewRow> rows = RemoteControlKeyOverview();
    const QString space = EffectOf(rows, "Leertaste");
    EXPECT_TRUE(space.startsWith("Vor")) << space.toStdString();
    EXPECT_TRUE(space.contains(QString::fromUtf8("wenn „Vor“ nicht möglich ist: Stop/Go"))) << space.toStdString();
    EXPECT_TRUE(EffectOf(rows, "Einfg").endsWith("(nur im Live-Modus)"));
    EXPECT_TRUE(EffectOf(rows, "Strg+Alt+Q").contains("Querformat"));
    EXPECT_TRUE(EffectOf(rows, "Strg+F12").contains(QString::fromUtf8("„FV“")));
    EXPECT_TRUE(EffectOf(rows, "F12").startsWith("an den Audio-Player"));
    EXPECT_TRUE(EffectOf(rows, "#").startsWith("Memo"));
}

TEST(RemoteControlKeyOverview, StartKeysSayWhyNoRunCanStart)
{
    const std::vector<TRemoteKeyOverviewRow> rows = RemoteControlKeyOverview();
    // The message's first line, as the key says it before the timeline is transferred.
    const QString reason = NoStartText(TNoStartReason::NotTransferred).section(u'\n', 0, 0);
    ASSERT_FALSE(reason.isEmpty());
    const struct {
        const char* keys;
        bool says;
    } cases[] = {{"Leertaste", true}, {"Pause", true}, {"BildAuf", true},
                 {"BildAb", false},   {"Ende", false}, {"F4", false}};
    for (const auto& c : cases) {
        const QString effect = EffectOf(rows, c.keys);
        SCOPED_TRACE(effect.toStdString());
        ASSERT_FALSE(effect.isEmpty()) << c.keys;
        EXPECT_EQ(effect.contains(QString::fromUtf8("vor dem Start: sagt, warum die Vorführung noch nicht starten kann")),
                  c.says)
            << c.keys;
        EXPECT_EQ(effect.contains(reason), c.says) << c.keys;
        EXPECT_FALSE(effect.contains(u'\n')) << c.keys;
    }
}

TEST(RemoteControlKeyOverview, MultimediaKeysStandForTheirKeys)
{
    const std::vector<TRemoteKeyOverviewRow> rows = MultimediaKeyOverview();
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].Effect, "wie Leertaste");
    EXPECT_EQ(rows[1].Effect, "wie Ende");
    EXPECT_EQ(rows[2].Effect, "wie Strg+F12");
    EXPECT_EQ(rows[3].Effect, "wie Strg+F11");
    EXPECT_EQ(rows[4].Effect, "wie F8");
    EXPECT_EQ(rows[5].Effect, "wie F9");
    EXPECT_EQ(rows[6].Effect, "wie F10");
}
