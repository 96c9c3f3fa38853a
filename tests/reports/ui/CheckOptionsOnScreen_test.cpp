// The timeline check's options window "Timeline-Check: Überblend- und Standzeiten" at the font
// sizes 8 and 16 on the screen the test runs on, opened as the user opens it (Ctrl+T on a timeline
// not yet checked), after a check without findings (centred) and after one with a warning (its
// foot on the timeline editor's): every group title, box caption and the yellow note whole, each
// box inside its group's frame, the window inside the work area and its buttons what a click at
// their centre reaches; the report after a check with findings tall enough for its lines. ctest
// runs it on offscreen screens of 1366 x 768, 1920 x 1080 and 2880 x 1800 and on a desktop (X11
// with a window manager) at 1366 x 768, 1280 x 1024 and 1920 x 1080
// (reports_ui_check_options_*, tests/CMakeLists.txt); on smaller screens it is skipped.

#include "app/ui/Carvelin.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/WindowSetup.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/CutControls.h"
#include "common/ui/OnScreen.h"
#include "common/ui/Settle.h"
#include "common/ui/TallEnough.h"
#include "common/ui/WhileModal.h"
#include "files/ShowSession.h"
#include "model/ui/GridEditors.h"
#include "reports/ui/FormTimelineCheckDissolve.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QtTest>
#include <gtest/gtest.h>

namespace {

struct TCheckOptionsOnScreen : ::testing::TestWithParam<int> {
    std::unique_ptr<TCarvelin> W;
    QRect Area;

    void SetUp() override
    {
        if (!LaptopScreenOrLarger())
            GTEST_SKIP() << "needs a screen of 1366 x 768 or more (ctest reports_ui_check_options_*)";
        W = std::make_unique<TCarvelin>();
        W->PrepareShowTables();
        W->DefaultValues.FontSizeCVN = GetParam();
        W->MenuUseBalloonTips->setChecked(false);
        Area = W->GetWorkArea();
        W->setGeometry(Area);
        W->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W.get()));
        W->activateWindow(); // no window manager activates it in real X windows
        ASSERT_TRUE(QTest::qWaitForWindowActive(W.get()));
        // The main window at the size, as the program shows it from the start.
        ApplyFontSize(W.get());
        Settle();
    }
    void TearDown() override
    {
        if (FormLongMessage)
            FormLongMessage->close();
        W.reset();
        RestoreApplicationFont();
    }

    void Open(const QString& show)
    {
        TShowBuilder(W->Session->ShowTables).Build(show);
        W->Session->State.SetDocumentOpen(true);
        W->GridEditors->TimelineEditorActive = true;
        W->UpdateActionStates(true);
        ASSERT_TRUE(W->Action(TActionId::TimelineCheck)->isEnabled());
    }

    // Ctrl+T; the options window as the user finds it, then OK with the mouse.
    void CheckAndLook(bool findings)
    {
        bool looked = false;
        WhileModal([&] {
            looked = true;
            TFormTimelineCheckDissolve* f = FormTimelineCheckDissolve;
            ASSERT_EQ(QApplication::activeModalWidget(), f);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
            EXPECT_EQ(f->font().pointSize(), GetParam());
            EXPECT_TRUE(Area.contains(f->frameGeometry()))
                << f->frameGeometry().y() << " + " << f->frameGeometry().height() << " in " << Area.height();
            const QStringList cut = CutControls(f);
            EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
            // Each box inside the frame of its group, below the group's title.
            for (QCheckBox* box : f->findChildren<QCheckBox*>()) {
                auto* group = qobject_cast<QGroupBox*>(box->parentWidget());
                ASSERT_NE(group, nullptr);
                QStyleOptionGroupBox option;
                option.initFrom(group);
                option.text = group->title();
                option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
                const QRect inside =
                    group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, group);
                EXPECT_TRUE(inside.contains(box->geometry())) << box->text().toStdString();
            }
            // The note whole: its lines within its yellow box.
            EXPECT_GE(f->LabelHint->height(), f->LabelHint->heightForWidth(f->LabelHint->width()));
            if (findings) {
                // Its foot on the timeline editor's where that leaves it inside the work area.
                const int timelineBottom =
                    W->GroupBoxTimeline->mapToGlobal(QPoint(0, W->GroupBoxTimeline->height())).y();
                if (timelineBottom - f->frameGeometry().height() >= Area.top()) {
                    EXPECT_EQ(f->frameGeometry().bottom() + 1, timelineBottom);
                }
            }
            for (QPushButton* button : {f->ButtonOK, f->ButtonCancel, f->ButtonHelp})
                EXPECT_EQ(ClickMisses(f, button), QString());
            QTest::mouseClick(f->ButtonOK, Qt::LeftButton);
        });
        QTest::keyClick(W.get(), Qt::Key_T, Qt::ControlModifier);
        EXPECT_TRUE(looked);
        EXPECT_TRUE(W->Session->State.TimelineCheckDone());
    }
};

TEST_P(TCheckOptionsOnScreen, CentredAfterACheckWithoutFindings)
{
    ScriptedDialogs dialogs;
    Open(QStringLiteral("mags: 2; steps: 1/1 1/2 1/3"));
    dialogs.Answer(mrOk, QString::fromUtf8("Die Timeline ist in Ordnung!"));
    CheckAndLook(false);
}

TEST_P(TCheckOptionsOnScreen, OnTheTimelineEditorsFootAfterAWarning)
{
    ScriptedDialogs dialogs;
    // Two slides 99 apart in coupled magazines.
    Open(QStringLiteral("mags: 2 2; steps: 1/1 2/50"));
    dialogs.Answer(mrOk, QString::fromUtf8("(0 Fehler, 1 Warnungen)"));
    CheckAndLook(true);
    EXPECT_EQ(W->Session->TimelineCheck.TimelineCheckWarningCount, 1);
}

// A report of some forty lines: the window opens tall enough to show them, as far as the work
// area has room, and lies inside it.
TEST_P(TCheckOptionsOnScreen, TheReportShowsItsLinesWithinTheWorkArea)
{
    ScriptedDialogs dialogs;
    // Magazines 1 and 3 taken in turn: every step after the first breaks the magazine order.
    QString steps;
    for (int i = 1; i <= 15; ++i)
        steps += QString(" 1/%1 3/%1").arg(i);
    Open("mags: 0 0 0; steps:" + steps);
    QTest::keyClick(W.get(), Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(FormLongMessage);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FormLongMessage));
    Settle();
    EXPECT_GE(FormLongMessage->RichEdit->document()->blockCount(), 35);
    EXPECT_TRUE(Area.contains(FormLongMessage->frameGeometry()))
        << FormLongMessage->frameGeometry().y() << " + " << FormLongMessage->frameGeometry().height() << " in "
        << Area.top() << " + " << Area.height();
    EXPECT_EQ(ScrollsWithRoomLeft(FormLongMessage, FormLongMessage->RichEdit, Area).toStdString(), "");
    for (QPushButton* button : {FormLongMessage->ButtonPrint, FormLongMessage->ButtonClose})
        EXPECT_EQ(ClickMisses(FormLongMessage, button), QString());
}

INSTANTIATE_TEST_SUITE_P(FontSizes, TCheckOptionsOnScreen, ::testing::Values(8, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Font" + std::to_string(info.param);
                         });

} // namespace
