// Dimming the display and restoring its reference ramp, on a fake display, without a window.

#include "common/FakeGammaRamp.h"
#include "projector/ScreenBrightness.h"

#include <gtest/gtest.h>

namespace {

class TRecordingBrightnessView : public TScreenBrightnessView {
public:
    void ShowMessage(TMsgDlgType type, const QString& text) override { Messages.push_back({type, text}); }
    std::vector<std::pair<TMsgDlgType, QString>> Messages;
};

// The main window's part of the brightness: the display, the reference and its text, the
// validity and the remote control's "dimmed".
class ScreenBrightnessFixture : public ::testing::Test {
protected:
    TFakeGammaDisplay display;
    std::unique_ptr<TGammaRampSource> source = display.Factory()();
    TGammaRamp reference = GammaRampForLevel(128);
    bool valid = true;
    QString text;
    bool dimmed = false;
    QString stored;
    TRecordingBrightnessView view;
    TScreenBrightness brightness{source, reference, valid, text, dimmed};

    void SetUp() override
    {
        brightness.View.Set(&view);
        brightness.StoredGammaRampText = [this] { return stored; };
    }
};

TEST_F(ScreenBrightnessFixture, DimAndRestore)
{
    display.Ramp = GammaRampForLevel(140);
    brightness.ReadGammaRamp();
    EXPECT_EQ(reference, GammaRampForLevel(140));
    EXPECT_EQ(brightness.GetScreenBrightness(), 140);

    brightness.SetScreenBrightness(0);
    EXPECT_TRUE(dimmed);
    EXPECT_EQ(display.Ramp, GammaRampForLevel(0));
    EXPECT_EQ(reference, GammaRampForLevel(140));  // the reference stays

    brightness.RestoreGammaRamp();
    EXPECT_FALSE(dimmed);
    EXPECT_EQ(display.Ramp, GammaRampForLevel(140));
    EXPECT_TRUE(valid);
    EXPECT_TRUE(view.Messages.empty());

    // an unreadable display keeps the reference
    display.Readable = false;
    display.Ramp = GammaRampForLevel(10);
    brightness.ReadGammaRamp();
    EXPECT_EQ(reference, GammaRampForLevel(140));
}

TEST_F(ScreenBrightnessFixture, RefusedRampsEndTheDimmingForTheRun)
{
    display.RefuseWrites = true;
    brightness.SetScreenBrightness(0);
    EXPECT_FALSE(valid);
    EXPECT_FALSE(dimmed);
    ASSERT_EQ(view.Messages.size(), 1u);
    EXPECT_EQ(view.Messages[0].first, mtInformation);
    EXPECT_EQ(view.Messages[0].second, QString::fromUtf8(
        "Ihre Grafikkarte unterstützt leider kein Dimmen.\nBitte reduzieren Sie die Helligkeit Ihres "
        "Displays\nfür die Dauer einer Live-Dia-Show manuell!"));

    // the restore clears "dimmed" also when the display refuses it
    valid = true;
    dimmed = true;
    brightness.RestoreGammaRamp();
    EXPECT_FALSE(dimmed);
    EXPECT_FALSE(valid);
    ASSERT_EQ(view.Messages.size(), 2u);
    EXPECT_EQ(view.Messages[1].second, QString::fromUtf8(
        "Ihre Grafikkarte unterstützt leider kein Dimmen.\nBitte ändern Sie die Helligkeit Ihres Displays manuell!"));

    // no display at all: the same as a refusal
    source.reset();
    dimmed = true;
    brightness.RestoreGammaRamp();
    EXPECT_FALSE(dimmed);
    EXPECT_EQ(view.Messages.size(), 3u);
}

TEST_F(ScreenBrightnessFixture, RestoreTheStoredRamp)
{
    display.Ramp = GammaRampForLevel(40);

    // nothing stored: nothing happens
    EXPECT_FALSE(brightness.RestoreStoredGammaRamp());
    EXPECT_TRUE(display.Written.empty());

    // a stored text that is no ramp: nothing applied, nothing changed, said once
    for (const QString& bad : {QStringLiteral("1 2 3"), QStringLiteral("kaputt")}) {
        stored = bad;
        text = QStringLiteral("alt");
        dimmed = true;
        view.Messages.clear();
        EXPECT_FALSE(brightness.RestoreStoredGammaRamp());
        EXPECT_TRUE(display.Written.empty());
        EXPECT_EQ(display.Ramp, GammaRampForLevel(40));
        EXPECT_EQ(reference, GammaRampForLevel(128));
        EXPECT_EQ(text, QStringLiteral("alt"));
        EXPECT_TRUE(dimmed);
        EXPECT_TRUE(valid);
        ASSERT_EQ(view.Messages.size(), 1u);
        EXPECT_EQ(view.Messages[0].second, QString::fromUtf8(
            "Die gespeicherte Display-Helligkeit ist ungültig und wurde nicht wiederhergestellt!"));
    }

    // a stored ramp becomes the reference and is applied
    stored = GammaRampToText(GammaRampForLevel(150));
    view.Messages.clear();
    EXPECT_TRUE(brightness.RestoreStoredGammaRamp());
    EXPECT_EQ(reference, GammaRampForLevel(150));
    EXPECT_EQ(text, stored);
    EXPECT_EQ(display.Ramp, GammaRampForLevel(150));
    EXPECT_FALSE(dimmed);
    EXPECT_EQ(brightness.GetScreenBrightness(), 150);
    EXPECT_TRUE(view.Messages.empty());
}

} // namespace
