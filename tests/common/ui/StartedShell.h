#pragma once
// Test support: the main window as the program starts it (its shell in a temporary home, a fake
// gamma display, the null sound device, addresses opened nowhere), shown filling its screen's
// work area, and the font size given to every window as the settings dialog's OK gives it. Stop
// (or the end of the object) takes the window away and gives the application its font back.
//
//   TStartedShell shell;
//   ASSERT_TRUE(shell.Start());
//   shell.FontSize(16);
//   shell.Window->...
//
// TShellAtFontSize is such a window at the font size of a test's parameter, on a screen of at
// least 1366 x 768 (ctest runs these tests on the screens of tests/data/screens/).

#include "app/ui/Carvelin.h"
#include "app/ui/UrlOpener.h"
#include "app/ui/WindowSetup.h"
#include "audio/NullAudioDevice.h"
#include "common/FakeGammaRamp.h"
#include "common/ui/OnScreen.h"
#include "common/ui/Settle.h"
#include "common/ui/ShellHome.h"

#include <QScreen>
#include <functional>
#include <QTemporaryDir>
#include <QtTest>
#include <gtest/gtest.h>
#include <memory>

class TStartedShell {
public:
    TStartedShell() = default;
    TStartedShell(const TStartedShell&) = delete;
    TStartedShell& operator=(const TStartedShell&) = delete;
    ~TStartedShell() { Stop(); }

    std::unique_ptr<TCarvelin> Window;

    // Builds and shows the window, `beforeShow` (where given) between the two, as settings read
    // at start; false when it was not shown.
    bool Start(const std::function<void(TCarvelin&)>& beforeShow = {})
    {
        previousOpener_ = SetUrlOpener([](const QUrl&) { return true; });
        started_ = true;
        TCarvelin::TShellEnvironment env = ShellEnvironmentIn(home_);
        env.GammaRampSource = display_.Factory();
        env.AudioBackend = [] { return std::make_unique<TNullAudioDevice>(); };
        Window = std::make_unique<TCarvelin>();
        Window->ConstructShell(env);
        if (beforeShow)
            beforeShow(*Window);
        Window->show();
        return QTest::qWaitForWindowExposed(Window.get());
    }

    void Stop()
    {
        if (!started_)
            return;
        started_ = false;
        Window.reset();
        RestoreApplicationFont();
        SetUrlOpener(previousOpener_);
    }

    // As the settings dialog's OK gives the new size to every window.
    void FontSize(int size)
    {
        Window->DefaultValues.FontSizeCVN = size;
        ApplyFontSizeToAllWindows();
        Settle();
    }

private:
    QTemporaryDir home_;
    TFakeGammaDisplay display_;
    TUrlOpener previousOpener_;
    bool started_ = false;
};

class TShellAtFontSize : public ::testing::TestWithParam<int> {
protected:
    TStartedShell shell;
    std::unique_ptr<TCarvelin>& window = shell.Window;
    // The screen's work area.
    QRect Area;

    // Skipped on a smaller screen (the default test screen); balloon tips off.
    void SetUp() override
    {
        if (!LaptopScreenOrLarger())
            GTEST_SKIP() << "needs a screen of 1366 x 768 or more (the ctests on tests/data/screens/)";
        Area = QGuiApplication::primaryScreen()->availableGeometry();
        ASSERT_TRUE(shell.Start([this](TCarvelin& w) { BeforeShow(w); }));
        window->MenuUseBalloonTips->setChecked(false);
        Prepare();
        shell.FontSize(GetParam());
    }
    void TearDown() override { shell.Stop(); }
    // The test's own settings before the font size is given.
    virtual void Prepare() {}
    // The test's own settings of the built window before it is first shown.
    virtual void BeforeShow(TCarvelin&) {}
};
