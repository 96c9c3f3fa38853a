// Finishing a checked timeline: the standard values per step, the comment adoption inside the
// check's undo step, the placement of the options window.

#include "common/CheckShow.h"

#include "common/DialogScript.h"
#include "reports/FinishingOptions.h"

#include <QBuffer>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The six options, each case switches on what it tests.
void Options(TDefaultValues& s, bool brightness, bool dissolve, bool format, bool timer)
{
    // Comment adoption and the null row option stay off in every case that uses this helper, so a
    // changed value can only come from the four switches passed in.
    s.AdoptSlideCommentsToMagazine = false;
    s.UseBrightness = brightness;
    s.UseDissolve = dissolve;
    s.UseHandlingForFormatChange = format;
    s.UseDissolveNullRows = false;
    s.UseTimer = timer;
}

// Encodes a plain picture of the given size in memory. Only the proportions matter to the caller:
// 30 x 40 gives a picture taller than wide.
QByteArray Jpeg(int width, int height)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, so it has to be open for writing before the image is
    // saved into it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage image(width, height, QImage::Format_RGB32);
    // A QImage created from a size has undefined pixels until it is filled.
    image.fill(Qt::darkGreen);
    image.save(&buffer, "JPEG");
    return bytes;
}

} // namespace

TEST(TimelineFinishing, StandardValuesPerStep)
{
    // One expected field of one step, steps counted from 1. The type of the value selects the
    // comparison: 2.0 is compared as a double, whereas 85, true or "6" are compared as text.
    struct Expect {
        int step;
        const char* field;
        QVariant value;
    };
    // A row of the table: the show is built from its description and the projector type, then
    // setup changes settings and steps, then the finishing runs. Fields that are not listed in
    // expected are not checked.
    struct Case {
        const char* name;
        const char* show;
        int projectorType;
        std::function<void(CheckShow&)> setup;
        std::vector<Expect> expected;
    };
    const Case cases[] = {
        {"brightness on every step but null rows", "mags: 1; steps: 1/1 1/2 -", 1,
         [](CheckShow& s) {
             Options(s.Show.Settings, true, false, false, false);
             s.Show.Settings.Brightness = 85;
             // All three start values differ from 85, so a written step can be told from a kept
             // one. The null row in third place must stay at 50.
             s.Show.SetSteps("Brightness", {70, 100, 50});
             // A light function does not exempt a step from the brightness, unlike the dissolve
             // and standing time cases further down.
             s.Show.Set(2, "LightFunction", "3");
         },
         {{1, "Brightness", 85}, {2, "Brightness", 85}, {3, "Brightness", 50}}},
        {"format change, handling 0: fading becomes a normal dissolve",
         "mags: 1; formats: 1/2=1; steps: 1/1 1/2 1/3 1/4", 1,
         [](CheckShow& s) {
             Options(s.Show.Settings, false, false, true, false);
             s.Show.Settings.HandlingForFormatChange = 0;
             // Only slot 2 has format 1, so the format changes twice: into step 2 and back again
             // at step 3. Both lose their 6, while step 4 follows a slide of its own format and
             // keeps it.
             s.Show.SetSteps("LightFunction", {"0", "6", "6", "6"});
         },
         {{2, "LightFunction", "0"}, {3, "LightFunction", "0"}, {4, "LightFunction", "6"}}},
        {"format change, handling 1 within one magazine", "mags: 1; formats: 1/2=1; steps: 1/1 1/2", 1,
         [](CheckShow& s) {
             Options(s.Show.Settings, false, false, true, false);
             // Handling 1 works the other way round from handling 0: the format change from slot 1
             // to slot 2 gives step 2 the light function 6.
             s.Show.Settings.HandlingForFormatChange = 1;
         },
         {{2, "LightFunction", "6"}}},
        {"format change, handling 1 across unit magazines", "mags: 1 1; formats: 2/2=1; steps: 1/1 2/2", 1,
         [](CheckShow& s) {
             Options(s.Show.Settings, false, false, true, false);
             // The format changes here as well, but together with a move from one unit magazine to
             // another. Step 2 is then expected at 0 instead of 6.
             s.Show.Settings.HandlingForFormatChange = 1;
         },
         {{2, "LightFunction", "0"}}},
        {"format change, handling 1 across coupled magazines", "mags: 2 2; formats: 2/2=1; steps: 1/1 2/2", 1,
         [](CheckShow& s) {
             Options(s.Show.Settings, false, false, true, false);
             // Same steps and formats as the case before; only the magazine type differs, and with
             // coupled magazines the 6 is set across the magazine border too.
             s.Show.Settings.HandlingForFormatChange = 1;
         },
         {{2, "LightFunction", "6"}}},
        {"format change to the minimum dissolve makes cuts; a cut keeps its dissolve",
         "mags: 1; formats: 1/2=1 1/4=1; steps: 1/1 1/2 1/3 1/4", 1,
         [](CheckShow& s) {
             Options(s.Show.Settings, false, false, true, false);
             // Taking the show's own minimum keeps the case on the boundary where a dissolve turns
             // into a cut. The expected 0.1 for step 2 is that minimum.
             s.Show.Settings.DissolveFormatChange = s.Show.Settings.MinDissolve;
             s.Show.SetSteps("Dissolve", {3.0, 3.0, 3.0, 2.0});
             // Formats run 0, 1, 0, 1, so steps 2, 3 and 4 are format changes. Step 4 is a cut
             // beforehand and must keep its 2.0, while steps 2 and 3 become cuts; step 1 has no
             // predecessor and stays as it is.
             s.Show.SetSteps("Cut", {false, false, false, true});
         },
         {{1, "Cut", false}, {2, "Cut", true}, {2, "Dissolve", 0.1}, {3, "Cut", true},
          {4, "Cut", true}, {4, "Dissolve", 2.0}}},
        {"format change above the minimum shortens only", "mags: 1; formats: 1/2=1; steps: 1/1 1/2", 1,
         [](CheckShow& s) {
             Options(s.Show.Settings, false, false, true, false);
             // 1.5 lies above the minimum of 0.1, so step 2 goes from 3.0 to 1.5 without becoming
             // a cut.
             s.Show.Settings.DissolveFormatChange = 1.5;
             s.Show.SetSteps("Dissolve", {3.0, 3.0});
         },
         {{2, "Cut", false}, {2, "Dissolve", 1.5}}},
        {"normal dissolve longer than the minimum clears cuts", "mags: 1; steps: 1/1 1/2 1/3", 1,
         [](CheckShow& s) {
             Options(s.Show.Settings, false, true, false, false);
             s.Show.Settings.Dissolve = 2.0;
             // Steps 1 and 2 start as cuts and must lose the mark, since 2.0 is longer than the
             // minimum.
             s.Show.SetSteps("Cut", {true, true, false});
             // A pause does not protect a step from the normal dissolve, although it does protect
             // the standing time.
             s.Show.Set(2, "Pause", true);
             // Light function 2 takes step 3 out of the normal dissolve, so its 4.0 survives.
             s.Show.Set(3, "LightFunction", "2");
             s.Show.Set(3, "Dissolve", 4.0);
         },
         {{1, "Cut", false}, {1, "Dissolve", 2.0}, {2, "Cut", false}, {2, "Dissolve", 2.0},
          {3, "Dissolve", 4.0}}},
        {"normal dissolve equal to the minimum of type 2 sets cuts", "mags: 1; steps: 1/1 1/2", 2,
         [](CheckShow& s) {
             Options(s.Show.Settings, false, true, false, false);
             // The minimum depends on the projector type: for type 2 it is 0.5, so this value is
             // already a cut, whereas type 1 would still dissolve.
             s.Show.Settings.Dissolve = 0.5;
             s.Show.SetSteps("Cut", {false, false});
         },
         {{1, "Cut", true}, {1, "Dissolve", 0.5}, {2, "Cut", true}}},
        {"normal dissolve leaves a format change to its handling", "mags: 1; formats: 1/2=1; steps: 1/1 1/2", 1,
         [](CheckShow& s) {
             Options(s.Show.Settings, false, true, false, false);
             // The handling option is off, yet step 2 still counts as a format change and keeps
             // 3.0. Only step 1 receives the 2.0.
             s.Show.Settings.Dissolve = 2.0;
             s.Show.SetSteps("Dissolve", {3.0, 3.0});
         },
         {{1, "Dissolve", 2.0}, {2, "Dissolve", 3.0}}},
        {"standing times", "mags: 1; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 -", 1,
         [](CheckShow& s) {
             Options(s.Show.Settings, false, false, false, true);
             s.Show.Settings.Timer = 7.0;
             // Of the eight start values only steps 1, 6 and 7 become 7.0. Step 7 shows that a
             // following null row does not hold the change back; the null row itself keeps 3.0.
             s.Show.SetSteps("Timer", {5.0, 5.0, 5.0, 5.0, 0.0, 5.0, 5.0, 3.0});
             // Steps 2 and 3 keep 5.0, one because of its pause, the other because of its
             // mechanical function.
             s.Show.Set(2, "Pause", true);
             s.Show.Set(3, "MechFunction", "1");
             s.Show.Set(5, "LightFunction", "2"); // step 4 comes before it
         },
         {{1, "Timer", 7.0}, {2, "Timer", 5.0}, {3, "Timer", 5.0}, {4, "Timer", 5.0},
          {5, "Timer", 0.0}, {6, "Timer", 7.0}, {7, "Timer", 7.0}, {8, "Timer", 3.0}}},
        {"the last step is compared with itself", "mags: 1; steps: 1/1 1/2", 1,
         [](CheckShow& s) {
             Options(s.Show.Settings, false, false, false, true);
             s.Show.Settings.Timer = 7.0;
             s.Show.SetSteps("Timer", {5.0, 5.0});
             // Step 1 keeps its time because the step after it has a light function. Step 2 has no
             // successor, so its own light function decides, and it keeps 5.0 as well.
             s.Show.Set(2, "LightFunction", "3");
         },
         {{1, "Timer", 5.0}, {2, "Timer", 5.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        // Every case builds a new show, so settings and steps of one case cannot reach the next.
        CheckShow s(c.show, c.projectorType);
        c.setup(s);
        // The finishing is called directly, without the check around it. No null rows are inserted
        // here, which is why the expected step numbers match the description.
        s.Check.FinishProgSteps();
        for (const Expect& e : c.expected) {
            const QVariant v = s.Step(e.step, e.field);
            if (e.value.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(v.toDouble(), e.value.toDouble()) << e.step << " " << e.field;
            else
                EXPECT_EQ(v.toString(), e.value.toString()) << e.step << " " << e.field;
        }
        // The finishing must leave the table rules switched on and, run by itself, must not record
        // an undo step; that belongs to the check.
        EXPECT_TRUE(s.T().RulesActive);
        EXPECT_EQ(s.Undo.UndoCount, 0);
    }
}

TEST(TimelineFinishing, CommentAdoptionBelongsToTheChecksUndoStep)
{
    ScriptedDialogs dialogs;
    // Magazine 1 is filled from slot 3 to slot 39 only, so its comment has to be taken from those
    // two slots and not from 1 and 50.
    CheckShow s("mags: 1 1; empty: 1/1-2 1/40-50; steps: 1/3 1/4 2/1 2/2");
    s.Show.Settings.AdoptSlideCommentsToMagazine = true;
    s.Show.SetSlot(1, 3, "SlideComment", "Gipfel");
    s.Show.SetSlot(2, 1, "SlideComment", "Tal");
    s.Show.SetSlot(2, 50, "SlideComment", "See");
    // Taken after the slots are set, so the comparison after the undo covers just what the check
    // changed.
    const QByteArray before = ShowContentBytes(s.T());

    s.Check.TimelineCheckExecute();
    ASSERT_TRUE(s.State.TimelineCheckDone());
    // Slot 39, the last filled one, has no comment and is shown by the underscores.
    EXPECT_EQ(s.Magazine(1, "MagComment").toString(), "Gipfel ... _____");
    EXPECT_EQ(s.Magazine(2, "MagComment").toString(), "Tal ... See");
    EXPECT_EQ(s.Undo.UndoCount, 1);  // the check's step alone
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(ShowContentBytes(s.T()), before);

    // The action on its own is a step of its own.
    s.State.SetDocumentModified(false);
    // A different last comment proves that the text is built anew and is not left over from the
    // check.
    s.Show.SetSlot(2, 50, "SlideComment", "Meer");
    s.Rules.MagazineAdoptSlideCommentsExecute();
    EXPECT_EQ(s.Magazine(2, "MagComment").toString(), "Tal ... Meer");
    EXPECT_TRUE(s.State.DocumentModified());
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(s.Magazine(2, "MagComment").toString(), "");

    // Inside the finishing: neither a step nor the modified mark.
    s.State.SetDocumentModified(false);
    // The count is compared with its value at this point, because the undo steps before have
    // already moved it.
    const int steps = s.Undo.UndoCount;
    s.Rules.MagazineAdoptSlideCommentsExecute(true);
    EXPECT_EQ(s.Magazine(2, "MagComment").toString(), "Tal ... Meer");
    EXPECT_EQ(s.Undo.UndoCount, steps);
    EXPECT_FALSE(s.State.DocumentModified());
}

TEST(TimelineFinishing, CommentsStayWithTheOptionOff)
{
    ScriptedDialogs dialogs;
    CheckShow s("mags: 1; steps: 1/1 1/2");
    s.Show.Settings.AdoptSlideCommentsToMagazine = false;
    // With the option off, a text entered by hand must come through a passed check unchanged.
    s.Show.SetMagazine(1, "MagComment", "eigener Text");
    s.Check.TimelineCheckExecute();
    ASSERT_TRUE(s.State.TimelineCheckDone());
    EXPECT_EQ(s.Magazine(1, "MagComment").toString(), "eigener Text");
}

TEST(TimelineFinishing, FinishedStepsAreOneUndoStepWithTheNullRows)
{
    ScriptedDialogs dialogs;
    CheckShow s("mags: 1 1; steps: 1/1 1/2 2/1 2/2");
    Options(s.Show.Settings, true, false, false, true);
    s.Show.Settings.Brightness = 90;
    s.Show.Settings.Timer = 6.0;
    const QByteArray before = ShowContentBytes(s.T());

    s.Check.TimelineCheckExecute();
    ASSERT_TRUE(s.State.TimelineCheckDone());
    // The check put a null row behind step 2, so slide 2/1 has moved from step 3 to step 4.
    EXPECT_EQ(s.Step(4, "Brightness").toInt(), 90); // step 3 behind the first null row
    EXPECT_DOUBLE_EQ(s.Step(4, "Timer").toDouble(), 6.0);
    EXPECT_EQ(s.Undo.UndoCount, 1);
    // One undo has to take back the inserted null rows and the finished values together.
    ASSERT_TRUE(s.Undo.Undo());
    EXPECT_EQ(ShowContentBytes(s.T()), before);
}

TEST(TimelineFinishing, DamagedPictureIsReportedOnceAndSkipped)
{
    ScriptedDialogs dialogs;
    CheckShow s("mags: 1; steps: 1/1 1/2 1/3");
    s.Show.SetSlot(1, 1, "Picture", Jpeg(30, 40));
    // These bytes cannot be decoded as a picture, so slot 2 must be reported and passed over
    // without stopping the check.
    s.Show.SetSlot(1, 2, "Picture", QByteArray("kein Bild"));
    dialogs.Answer(mrOk, "Das JPEG-Bild (Magazin-Nr. 1, Dia-Fach-Nr. 2) konnte nicht erzeugt werden!");
    dialogs.Answer(mrOk, "Es wurden 1 Dia-Formate an die entsprechenden Bild-Formate angepasst!");
    // The finishing is declined, yet the format adapted from the picture stays: step 1 ends with
    // format 1.
    s.Window.ConfirmFinishing = false;
    s.Check.TimelineCheckExecute();
    // Exactly one message for the damaged picture and one for the adapted format; a second report
    // of the same slot would make it three.
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(s.T().GetSlideFormatOfProgNo(1), 1);
    EXPECT_EQ(s.T().GetSlideFormatOfProgNo(2), 0);
}

TEST(TimelineFinishing, NoMixingWarningWithoutMagazines)
{
    ScriptedDialogs dialogs;
    CheckShow s("");
    // Guards the premise: the mix value is 18 even without a magazine, and the warning must still
    // not appear.
    ASSERT_EQ(s.T().MagTypeMix, 18);
    s.Check.TimelineCheckExecute();
    EXPECT_EQ(s.Count("Einheits- und Rollei-Koppelmagazine"), 0);
}

TEST(TimelineFinishing, OptionsWindowPlacement)
{
    const QRect monitor(0, 0, 1920, 1200);
    const QSize frame(340, 450);
    struct Case {
        int errors, warnings;
        QPoint expected;
    };
    // Centred means (1920 - 340) / 2 = 790 and (1200 - 450) / 2 = 375. A single error or warning
    // is enough to move the window down to 1100 - 450 = 650; the horizontal place stays the same.
    const Case cases[] = {
        {0, 0, {790, 375}},     // centred on monitor 0
        {0, 2, {790, 1100 - 450}}, // bottom on the timeline editor's bottom
        {3, 0, {790, 1100 - 450}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelineCheckDissolvePosition(c.errors, c.warnings, monitor, monitor, frame, 1100), c.expected)
            << c.errors << "/" << c.warnings;
    // A window grown with a large font on a laptop's screen: a place beyond the work area moves
    // the least into it (here the timeline editor's bottom lies higher than the window is tall).
    const QRect laptop(0, 0, 1366, 768), area(0, 0, 1366, 740);
    const QSize tall(400, 700);
    // Centring uses the whole monitor, not the work area: (768 - 700) / 2 = 34. The lower edge at
    // 734 still fits into 740, so nothing is moved.
    EXPECT_EQ(TimelineCheckDissolvePosition(0, 0, laptop, area, tall, 730), QPoint(483, 34));
    // 600 - 700 would be -100, above the screen, so the window is moved to 0.
    EXPECT_EQ(TimelineCheckDissolvePosition(1, 0, laptop, area, tall, 600), QPoint(483, 0));
    // 760 - 700 = 60 would put the lower edge at 760, so the window moves up by 20 to end at 740.
    EXPECT_EQ(TimelineCheckDissolvePosition(0, 1, laptop, area, tall, 760), QPoint(483, 40));
    // Larger than the work area in both directions: the top left corner takes precedence over the
    // right and lower edges.
    EXPECT_EQ(TimelineCheckDissolvePosition(0, 0, laptop, area, QSize(1400, 800), 730), QPoint(0, 0));
    EXPECT_TRUE(TimelineCheckDissolveNote().startsWith("Helligkeit: alle Programm-Schritte."));
}
