// The go-to dialog's decisions: one way of addressing a record excludes the others, a page made
// ready enables and focuses its fields, and "Gehe zu ..." checks the numbers, says what is wrong
// and moves the editors, over a small fixture show.

#include "editing/GotoRecord.h"

#include "common/ShowFixture.h"

#include <gtest/gtest.h>

namespace {

// Three Rollei coupled magazines (mix 10) of 50 slots with the archive numbers 1, 1500 and 30;
// steps 1/1 1/2, a null row, 2/5 3/7 2/5.
struct TGotoShow {
    // The text gives the magazine types and the steps. Magazine 1 gets no archive number here and
    // keeps the fixture's, which the limits test expects to be 1.
    TGotoShow() : Show("mags: 2 2 2; steps: 1/1 1/2 - 2/5 3/7 2/5")
    {
        // The highest archive number sits on the middle magazine, so a limit taken from the last
        // magazine alone would give 30 instead of 1500.
        Show.SetMagazine(2, "MagNoArch", 1500);
        Show.SetMagazine(3, "MagNoArch", 30);
        Start();
    }
    // The editors at magazine 1, slot 1/1 and step 1.
    void Start()
    {
        // The three calls give the position "1 1/1 1", which the ExecuteGoto cases expect whenever
        // nothing has moved. A different start would change the expected text of every refused
        // case.
        T().GotoMagazine(1, true, false);
        T().GotoFirstSlideOfMagazine(1);
        T().GotoProgStep(1, true, false);
    }
    TShowTables& T() { return Show.Tables; }
    // "magazine, slot, step" of the visible tables.
    std::string Where()
    {
        // The slot carries its own magazine number, so the text shows it apart from the magazine
        // editor's: "3 3/1 5" is magazine 3, slot 3/1, step 5.
        const TSlidePos slot = T().GetCurrentSlidePos(true);
        return QString("%1 %2/%3 %4")
            .arg(T().GetCurrentMagNo(true))
            .arg(slot.MagNo)
            .arg(slot.SlideNo)
            .arg(T().GetCurrentProgNo(true))
            .toStdString();
    }
    TShowFixture Show;
};

// Builds the state of a page from the few fields a case names; the others keep the defaults of
// TGotoFields. Text and disabling are set independently, so a case can also hold entries that
// exclude each other, such as a program number next to a magazine number, and leave it to the
// tested function to sort them out.
TGotoFields With(std::initializer_list<std::pair<TGotoField, const char*>> texts,
                 std::initializer_list<TGotoField> disabled = {})
{
    TGotoFields f;
    for (const auto& [field, text] : texts)
        f.Text[size_t(field)] = QString::fromUtf8(text);
    for (TGotoField field : disabled)
        f.Enabled[size_t(field)] = false;
    return f;
}

// The fields' states as text: "-" for a disabled field, its text in brackets.
std::string States(const TGotoFields& f, std::initializer_list<TGotoField> fields)
{
    // The fields appear in the caller's order, parted by one space: an enabled field holding 3 and
    // a disabled empty one give "[3] -[]".
    QStringList out;
    for (TGotoField field : fields)
        out << (f.On(field) ? QString() : QStringLiteral("-")) + u'[' + f[field] + u']';
    return out.join(u' ').toStdString();
}

} // namespace

TEST(GotoRecord, LimitsComeFromTheShow)
{
    TGotoShow s;
    const TGotoLimits l = TGotoLimits::Of(s.T());
    EXPECT_EQ(l.MagazineCount, 3);
    EXPECT_EQ(l.LowestMagNoArch, 1);
    EXPECT_EQ(l.HighestMagNoArch, 1500);
    // The null row counts as a step: two slots, the empty row and three more slots make six.
    EXPECT_EQ(l.StepCount, 6);
    // The arguments are step numbers. Step 1 shows slot 1/1 and step 5 shows 3/7, the lowest and
    // highest slots in use; the last step, 2/5, lies between them, so the limits cannot simply be
    // read from the first and last steps.
    EXPECT_EQ(l.LowestSlideNoAbs, s.T().GetSlideNoAbs(1));
    EXPECT_EQ(l.HighestSlideNoAbs, s.T().GetSlideNoAbs(5));
    EXPECT_EQ(l.Mix, 10);
    EXPECT_TRUE(l.HasArchiveNumbers());
    EXPECT_TRUE(l.AbsoluteNumbers());

    // Absolute numbers only for Rollei or CS-100 coupled magazines alone.
    for (const auto& [mags, absolute] : {std::pair{"7 7", true}, {"1 1", false}, {"2 1", false}, {"2 7", false}}) {
        // Both 2 and 7 allow absolute numbers when they are the only type, yet "2 7" does not:
        // mixing the two coupled types is enough to lose them.
        TShowFixture other(QString("mags: %1; steps: 1/1").arg(mags));
        EXPECT_EQ(TGotoLimits::Of(other.Tables).AbsoluteNumbers(), absolute) << mags;
    }
    // Zero counts as no archive number, so clearing all three magazines leaves the show without
    // any.
    s.Show.SetMagazine(1, "MagNoArch", 0);
    s.Show.SetMagazine(2, "MagNoArch", 0);
    s.Show.SetMagazine(3, "MagNoArch", 0);
    EXPECT_FALSE(TGotoLimits::Of(s.T()).HasArchiveNumbers());

    // The limit comes from the typed magazine, here the 50 slots of magazine 2. Text that names
    // none of the three magazines falls back to 100: empty, 0, one past the count, and a number
    // too large for a 32-bit int.
    EXPECT_EQ(GotoSlotLimit(s.T(), "2", 3), 50);
    for (const char* text : {"", "0", "4", "99999999999"})
        EXPECT_EQ(GotoSlotLimit(s.T(), text, 3), 100) << text;
}

TEST(GotoRecord, OneWayOfAddressingExcludesTheOthers)
{
    // These limits are filled in by hand, because the exclusion rules need only the mix and the
    // archive range and no show at all.
    TGotoLimits coupled;
    coupled.Mix = 10;
    coupled.LowestMagNoArch = 1;
    coupled.HighestMagNoArch = 4;
    TGotoLimits plain; // mix 9, no archive numbers
    plain.Mix = 9;
    const auto M = gfMagazineMagNo, A = gfMagazineMagNoArch, P = gfTimelineProgNo, TM = gfTimelineMagNo,
               TS = gfTimelineSlideNo, X = gfTimelineSlideNoAbs;
    // Before is the page just after the edit, so the new text is already in the field that Changed
    // names. With 3 in the magazine field and 4 in the archive field, a change of the magazine
    // field empties and disables the archive field: "[3] -[]". The magazine and slot fields of the
    // timeline page form one way of addressing, so the others come back only when both are empty.
    // A field the show cannot support stays disabled even then, such as the absolute number at mix
    // 9.
    const struct {
        const char* Name;
        TGotoFields Before;
        TGotoField Changed;
        const TGotoLimits& Limits;
        std::initializer_list<TGotoField> Shown;
        const char* After;
    } cases[] = {
        {"magazine number typed", With({{M, "3"}, {A, "4"}}), M, coupled, {M, A}, "[3] -[]"},
        {"magazine number deleted", With({}, {A}), M, coupled, {M, A}, "[] []"},
        {"... without archive numbers", With({}, {A}), M, plain, {M, A}, "[] -[]"},
        {"archive number typed", With({{M, "3"}, {A, "4"}}), A, coupled, {M, A}, "-[] [4]"},
        {"archive number deleted", With({}, {M}), A, coupled, {M, A}, "[] []"},
        {"program number typed", With({{P, "2"}, {TM, "1"}, {TS, "3"}, {X, "7"}}), P, coupled, {P, TM, TS, X},
         "[2] -[] -[] -[]"},
        {"program number deleted", With({}, {TM, TS, X}), P, coupled, {P, TM, TS, X}, "[] [] [] []"},
        {"... mix 9", With({}, {TM, TS, X}), P, plain, {P, TM, TS, X}, "[] [] [] -[]"},
        {"magazine number typed", With({{P, "2"}, {TM, "1"}, {X, "7"}}), TM, coupled, {P, TM, TS, X},
         "-[] [1] [] -[]"},
        {"slot number typed", With({{TS, "4"}}), TS, coupled, {P, TM, TS, X}, "-[] [] [4] -[]"},
        {"magazine deleted, slot left", With({{TS, "4"}}, {P, X}), TM, coupled, {P, TM, TS, X},
         "-[] [] [4] -[]"},
        {"both deleted", With({}, {P, X}), TS, coupled, {P, TM, TS, X}, "[] [] [] []"},
        {"... mix 9", With({}, {P, X}), TS, plain, {P, TM, TS, X}, "[] [] [] -[]"},
        {"absolute number typed", With({{P, "2"}, {TM, "1"}, {TS, "3"}, {X, "7"}}), X, coupled, {P, TM, TS, X},
         "-[] -[] -[] [7]"},
        {"absolute number deleted", With({}, {P, TM, TS}), X, coupled, {P, TM, TS, X}, "[] [] [] []"},
        {"slide page: nothing excluded", With({{gfSlideMagNo, "2"}, {gfSlideSlideNo, "5"}}), gfSlideMagNo, coupled,
         {gfSlideMagNo, gfSlideSlideNo}, "[2] [5]"},
    };
    for (const auto& c : cases) {
        // The cases are const and the exclusion changes the fields in place, so it works on a
        // copy.
        TGotoFields f = c.Before;
        ApplyGotoExclusion(f, c.Changed, c.Limits);
        EXPECT_EQ(States(f, c.Shown), c.After) << c.Name;
    }
}

TEST(GotoRecord, APageMadeReadyEnablesAndFocusesItsFields)
{
    // Only the archive range is shared by the cases; each one sets its own mix in the loop below.
    TGotoLimits l;
    l.LowestMagNoArch = 1;
    l.HighestMagNoArch = 4;
    const auto M = gfMagazineMagNo, A = gfMagazineMagNoArch, P = gfTimelineProgNo, TM = gfTimelineMagNo,
               TS = gfTimelineSlideNo, X = gfTimelineSlideNoAbs;
    // Text already in a field decides which fields open: a kept archive number leaves the magazine
    // field disabled and takes the focus. The mix can overrule that. An absolute number 7 survives
    // at mix 10, but at mix 15 it is emptied, the other three fields are enabled again and the
    // focus goes to the program number.
    const struct {
        const char* Name;
        TGotoFields Before;
        TGotoPage Page;
        int Mix;
        bool Archive;
        std::initializer_list<TGotoField> Shown;
        const char* After;
        TGotoField Focus;
    } cases[] = {
        {"archive numbers", With({}), gpMagazine, 10, true, {M, A}, "[] []", M},
        {"no archive numbers", With({}), gpMagazine, 10, false, {M, A}, "[] -[]", M},
        {"a magazine number kept", With({{M, "2"}}, {A}), gpMagazine, 10, true, {M, A}, "[2] -[]", M},
        {"an archive number kept", With({{A, "3"}}, {M}), gpMagazine, 10, true, {M, A}, "-[] [3]", A},
        {"slide page", With({}), gpSlide, 10, true, {gfSlideMagNo}, "[]", gfSlideMagNo},
        {"mix 10 keeps the absolute number", With({{X, "7"}}, {P, TM, TS}), gpTimeline, 10, true, {P, TM, TS, X},
         "-[] -[] -[] [7]", X},
        {"mix 15 empties it and gives the others back", With({{X, "7"}}, {P, TM, TS}), gpTimeline, 15, true,
         {P, TM, TS, X}, "[] [] [] []", P},
        {"mix 9 disables it", With({}), gpTimeline, 9, true, {P, TM, TS, X}, "[] [] [] -[]", P},
        {"a slot kept", With({{TM, "2"}, {TS, "4"}}, {P, X}), gpTimeline, 10, true, {P, TM, TS, X},
         "-[] [2] [4] -[]", TM},
        {"a program number kept", With({{P, "4"}}, {TM, TS, X}), gpTimeline, 10, true, {P, TM, TS, X},
         "[4] -[] -[] -[]", P},
    };
    for (const auto& c : cases) {
        // Each case changes its own copy, so an archive range set to zero does not reach the cases
        // after it.
        TGotoLimits limits = l;
        limits.Mix = TMagTypeMix(c.Mix);
        if (!c.Archive)
            limits.LowestMagNoArch = limits.HighestMagNoArch = 0;
        TGotoFields f = c.Before;
        // The call changes the fields and returns the one to focus, so the states are compared
        // only after it.
        EXPECT_EQ(PrepareGotoPage(f, c.Page, limits), c.Focus) << c.Name;
        EXPECT_EQ(States(f, c.Shown), c.After) << c.Name;
    }
}

TEST(GotoRecord, GotoChecksTheNumbersAndMovesTheEditors)
{
    // The messages exactly as the user reads them.
    const struct {
        // The texts are compared whole, so a changed word or punctuation mark in a message fails
        // the test. They are decoded as UTF-8 because of the umlauts.
        QString InvalidMagNo = QString::fromUtf8("Ungültige Magazin-Nummer!");
        QString BothEmpty = QString::fromUtf8("Es dürfen nicht beide Felder leer sein!");
        QString InvalidMagNoArch = QString::fromUtf8("Ungültige Archiv-Nummer!");
        QString NoMagazineWithMagNoArch = QString::fromUtf8("Es gibt kein Magazin mit dieser Archiv-Nummer!");
        QString NeitherEmpty = QString::fromUtf8("Keines der beiden Felder darf leer sein!");
        QString InvalidSlideNo = QString::fromUtf8("Ungültige Dia-Nummer!");
        QString InvalidProgNo = QString::fromUtf8("Ungültige Programm-Nummer!");
        QString NoStepWithSlide =
            QString::fromUtf8("Es gibt keinen Programm-Schritt mit dieser Magazin- und Dia-Nummer!");
        QString AllEmpty = QString::fromUtf8("Es dürfen nicht alle Felder leer sein!");
        QString InvalidSlideNoAbs = QString::fromUtf8("Ungültige absolute Dia-Nummer!");
        QString NoStepWithSlideNoAbs =
            QString::fromUtf8("Es gibt keinen Programm-Schritt mit dieser absoluten Dia-Nummer!");
    } T;
    const auto M = gfMagazineMagNo, A = gfMagazineMagNoArch, SM = gfSlideMagNo, SS = gfSlideSlideNo,
               P = gfTimelineProgNo, TM = gfTimelineMagNo, TS = gfTimelineSlideNo, X = gfTimelineSlideNoAbs;
    TGotoShow probe;
    // The absolute numbers are read from a show of their own. They hold for the cases too, since
    // each case builds its show in the same way.
    const QString abs5 = QString::number(probe.T().GetSlideNoAbs(5));
    // One above the highest is the first number refused as out of range.
    const QString absBeyond = QString::number(probe.T().HighestSlideNoAbs() + 1);
    // This number lies inside the range but belongs to no step, so it passes the check and fails
    // only in the search.
    const QString absUnused = QString::number(probe.T().GetSlideNoAbs(1) + 2); // slot 1/3, in no step
    const struct {
        const char* Name;
        TGotoPage Page;
        TGotoFields Fields;
        QString Error;
        TGotoField Focus;
        // Passed tells whether the numbers got through the checks, not whether something was
        // found: archive number 7 is acceptable but belongs to no magazine, so the case expects an
        // error, Passed true and unmoved editors.
        bool Passed;
        // The pages move different editors. Magazine 3 also takes the slot to 3/1 and the step to
        // 5, the first one using that magazine. Slot 2/5 goes to step 4, although step 6 shows it
        // too, and slot 2/9 leaves the step at 1 because no step has it. The timeline page moves
        // the step alone.
        const char* Where; // magazine, slot, step afterwards
    } cases[] = {
        {"magazine 4 of 3", gpMagazine, With({{M, "4"}}), T.InvalidMagNo, M, false, "1 1/1 1"},
        {"magazine 0", gpMagazine, With({{M, "0"}}), T.InvalidMagNo, M, false, "1 1/1 1"},
        {"magazine 3", gpMagazine, With({{M, "3"}}), {}, M, true, "3 3/1 5"},
        {"both empty", gpMagazine, With({}), T.BothEmpty, M, false, "1 1/1 1"},
        {"both empty, magazine disabled", gpMagazine, With({}, {M}), T.BothEmpty, A, false, "1 1/1 1"},
        {"archive 30", gpMagazine, With({{A, "30"}}, {M}), {}, A, true, "3 3/1 5"},
        {"archive 1500 of magazine 2", gpMagazine, With({{A, "1500"}}, {M}), T.InvalidMagNoArch, A, false,
         "1 1/1 1"},
        {"archive 0", gpMagazine, With({{A, "0"}}, {M}), T.InvalidMagNoArch, A, false, "1 1/1 1"},
        {"archive 7 of none", gpMagazine, With({{A, "7"}}, {M}), T.NoMagazineWithMagNoArch, A, true, "1 1/1 1"},
        {"slot without magazine", gpSlide, With({{SS, "1"}}), T.NeitherEmpty, SM, false, "1 1/1 1"},
        {"magazine without slot", gpSlide, With({{SM, "2"}}), T.NeitherEmpty, SM, false, "1 1/1 1"},
        {"slot 60 of 50", gpSlide, With({{SM, "2"}, {SS, "60"}}), T.InvalidSlideNo, SS, false, "1 1/1 1"},
        {"slot of magazine 5", gpSlide, With({{SM, "5"}, {SS, "1"}}), T.InvalidMagNo, SM, false, "1 1/1 1"},
        {"slot 2/5", gpSlide, With({{SM, "2"}, {SS, "5"}}), {}, SM, true, "2 2/5 4"},
        {"slot 2/9, in no step", gpSlide, With({{SM, "2"}, {SS, "9"}}), {}, SM, true, "2 2/9 1"},
        {"step 7 of 6", gpTimeline, With({{P, "7"}}), T.InvalidProgNo, P, false, "1 1/1 1"},
        {"step 6", gpTimeline, With({{P, "6"}}), {}, P, true, "1 1/1 6"},
        {"step of slot 3/7", gpTimeline, With({{TM, "3"}, {TS, "7"}}), {}, TM, true, "1 1/1 5"},
        {"step of slot 2/9", gpTimeline, With({{TM, "2"}, {TS, "9"}}), T.NoStepWithSlide, TM, true, "1 1/1 1"},
        {"step of slot 2/60", gpTimeline, With({{TM, "2"}, {TS, "60"}}), T.InvalidSlideNo, TS, false, "1 1/1 1"},
        {"step of slot 9/1", gpTimeline, With({{TM, "9"}, {TS, "1"}}), T.InvalidMagNo, TM, false, "1 1/1 1"},
        {"all empty", gpTimeline, With({}), T.AllEmpty, X, false, "1 1/1 1"},
        {"all empty, absolute disabled", gpTimeline, With({}, {X}), T.AllEmpty, P, false, "1 1/1 1"},
        {"magazine alone", gpTimeline, With({{TM, "2"}}, {P, X}), T.AllEmpty, TM, false, "1 1/1 1"},
        {"absolute 0", gpTimeline, With({{X, "0"}}), T.InvalidSlideNoAbs, X, false, "1 1/1 1"},
        {"absolute beyond the highest", gpTimeline, With({{X, absBeyond.toUtf8().constData()}}),
         T.InvalidSlideNoAbs, X, false, "1 1/1 1"},
        {"absolute of step 5", gpTimeline, With({{X, abs5.toUtf8().constData()}}), {}, X, true, "1 1/1 5"},
        {"absolute in no step", gpTimeline, With({{X, absUnused.toUtf8().constData()}}), T.NoStepWithSlideNoAbs, X,
         true, "1 1/1 1"},
        {"a number too long", gpMagazine, With({{M, "99999999999"}}), T.InvalidMagNo, M, false, "1 1/1 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A successful goto moves the editors, so each case needs a fresh show at the starting
        // position.
        TGotoShow s;
        const TGotoResult r = ExecuteGoto(s.T(), c.Page, c.Fields);
        EXPECT_EQ(r.Error, c.Error);
        EXPECT_EQ(r.Focus, c.Focus);
        EXPECT_EQ(r.Passed, c.Passed);
        EXPECT_EQ(s.Where(), c.Where);
    }
}

TEST(GotoRecord, AnEmptyTimelineStaysWhereItIs)
{
    // Without a steps section the timeline has no rows, so the search for a step with slot 2/3
    // finds nothing.
    TShowFixture show("mags: 1 1");
    show.Tables.GotoMagazine(1, true, false);
    const TGotoResult r = ExecuteGoto(show.Tables, gpSlide, With({{gfSlideMagNo, "2"}, {gfSlideSlideNo, "3"}}));
    EXPECT_TRUE(r.Error.isEmpty());
    EXPECT_EQ(show.Tables.GetCurrentSlidePos(true), TSlidePos(2, 3));
    // The slide editor has moved to the slot, while the step number stays 0, the value for a
    // timeline without steps, and no error is raised.
    EXPECT_EQ(show.Tables.GetCurrentProgNo(true), 0);
}
