// The record search: which comments a text finds (literally, with and without case), the three
// queries over a fixture show with their calculated columns, and the move to a found record.

#include "editing/RecordSearch.h"

#include "common/ShowFixture.h"

#include <gtest/gtest.h>

namespace {

// Two 50-slot magazines; slots 1/1..1/9 carry comments, the others none; steps 1/1 1/2, a
// null row, 2/3 1/2.
struct TSearchShow {
    TSearchShow() : Show("mags: 1 1; steps: 1/1 1/2 - 2/3 1/2")
    {
        const char* comments[] = {"ABC", "xAbCx", "abc", "Äpfel", "it's", "50%", "a_b", "a'b", "ab"};
        for (int s = 1; s <= 9; ++s)
            Show.SetSlot(1, s, "SlideComment", QString::fromUtf8(comments[s - 1]));
        Show.SetMagazine(1, "MagNoArch", 11);
        Show.SetMagazine(2, "MagNoArch", 22);
        Show.SetMagazine(1, "MagComment", QStringLiteral("Alpen"));
        Show.Set(1, "SlideComment", QStringLiteral("Start"));
        Show.Set(2, "SlideComment", QStringLiteral("Gipfel"));
        Show.Set(3, "SlideComment", QStringLiteral("abc")); // a null row with a comment
    }
    TShowFixture Show;
};

// The first column of every result row, or "m/s" for slots.
QStringList Keys(const TSearchQuery& q)
{
    QStringList keys;
    for (int r = 0; r < q.RecordCount(); ++r)
        keys << (q.Page == spSlide ? QString("%1/%2").arg(q.SlidePos(r).MagNo).arg(q.SlidePos(r).SlideNo)
                                   : q.Value(r, 0).toString());
    return keys;
}

TSearchRequest Request(const char* text, bool caseSensitive = false, bool all = false)
{
    return {QString::fromUtf8(text), caseSensitive, all};
}

} // namespace

TEST(RecordSearch, TextsAreFoundLiterallyAndCaseIsFoldedForEveryLetter)
{
    TSearchShow s;
    // The slide editor shows magazine 1 only; the search still sees every slot.
    s.Show.Tables.GotoMagazine(1, true, false);
    TSearchQuery q(s.Show.Tables, spSlide);
    const struct {
        TSearchRequest Request;
        QStringList Found;
    } cases[] = {
        {Request("abc"), {"1/1", "1/2", "1/3"}},
        {Request("abc", true), {"1/3"}},
        {Request("  abc "), {"1/1", "1/2", "1/3"}},
        {Request("ä"), {"1/4"}},
        {Request("ÄPFEL"), {"1/4"}},
        {Request("ä", true), {}},
        {Request("'"), {"1/5", "1/8"}},
        {Request("%"), {"1/6"}},
        {Request("_"), {"1/7"}},
        {Request("a'b"), {"1/8"}},
        {Request("a%b"), {}},
        // Blanks only: every comment there is (an empty text is stored as null).
        {Request("   "), {"1/1", "1/2", "1/3", "1/4", "1/5", "1/6", "1/7", "1/8", "1/9"}},
    };
    for (const auto& c : cases) {
        q.Open(c.Request);
        EXPECT_EQ(Keys(q), c.Found) << c.Request.Text.toStdString() << (c.Request.CaseSensitive ? " (case)" : "");
    }

    // An empty field finds the slots without a comment, of all magazines; "all" every slot.
    q.Open(Request(""));
    EXPECT_EQ(q.RecordCount(), 100 - 9);
    EXPECT_EQ(Keys(q).first(), "1/10");
    EXPECT_EQ(Keys(q).last(), "2/50");
    q.Open(Request("abc", true, true));
    EXPECT_EQ(q.RecordCount(), 100);
    q.Close();
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.RecordCount(), 0);
}

TEST(RecordSearch, QueriesGiveTheirColumnsWithTheCalculatedOnes)
{
    TSearchShow s;
    TSearchQuery slots(s.Show.Tables, spSlide);
    ASSERT_EQ(slots.Columns().size(), 5u);
    EXPECT_EQ(slots.Columns()[4].Title, "In der Timeline verwendet");
    EXPECT_EQ(slots.CommentColumn(), 3);
    slots.Open(Request("x"));
    ASSERT_EQ(slots.RecordCount(), 1);
    // 1/2 "xAbCx": magazine 1 with archive number 11, shown by steps 2 and 5.
    const QVariantList row = {slots.Value(0, 0), slots.Value(0, 1), slots.Value(0, 2), slots.Value(0, 3),
                              slots.Value(0, 4)};
    EXPECT_EQ(row, (QVariantList{1, 11, 2, "xAbCx", 2}));
    // The counts are the number of steps that show each slot.
    slots.Open(Request("", false, true));
    for (int r = 0; r < slots.RecordCount(); ++r) {
        const TSlidePos p = slots.SlidePos(r);
        ASSERT_EQ(slots.Value(r, 4).toInt(), s.Show.Tables.GetProgStepsOfSlide(p.MagNo, p.SlideNo).Count())
            << p.MagNo << "/" << p.SlideNo;
        ASSERT_EQ(slots.Value(r, 1).toInt(), s.Show.Tables.GetMagNoArch(p.MagNo));
    }

    TSearchQuery magazines(s.Show.Tables, spMagazine);
    magazines.Open(Request("alp"));
    EXPECT_EQ(Keys(magazines), QStringList{"1"});
    EXPECT_EQ(magazines.Value(0, 1).toInt(), 11);
    magazines.Open(Request(""));
    EXPECT_EQ(Keys(magazines), QStringList{"2"});

    // Null rows are never found, not even by "all records" or by their comment.
    TSearchQuery steps(s.Show.Tables, spTimeline);
    steps.Open(Request("", false, true));
    EXPECT_EQ(Keys(steps), (QStringList{"1", "2", "4", "5"}));
    steps.Open(Request("abc"));
    EXPECT_TRUE(Keys(steps).isEmpty());
    steps.Open(Request(""));
    EXPECT_EQ(Keys(steps), (QStringList{"4", "5"}));
    steps.Open(Request("gipfel"));
    ASSERT_EQ(steps.RecordCount(), 1);
    EXPECT_EQ((QVariantList{steps.Value(0, 0), steps.Value(0, 1), steps.Value(0, 2), steps.Value(0, 3),
                            steps.Value(0, 4)}),
              (QVariantList{2, 1, 11, 2, "Gipfel"}));
    EXPECT_FALSE(steps.Value(1, 0).isValid());
}

TEST(RecordSearch, AFoundRecordMovesTheEditors)
{
    TSearchShow s;
    TShowTables& t = s.Show.Tables;
    t.GotoMagazine(1, true, false);
    t.GotoProgStep(1, true, false);

    TSearchQuery slots(t, spSlide);
    slots.Open(Request(""));
    GotoFoundRecord(t, slots, slots.RecordCount() - 1);
    EXPECT_EQ(t.GetCurrentMagNo(true), 2);
    EXPECT_EQ(t.GetCurrentSlidePos(true), TSlidePos(2, 50));

    TSearchQuery steps(t, spTimeline);
    steps.Open(Request("", false, true));
    GotoFoundRecord(t, steps, 2);
    EXPECT_EQ(t.GetCurrentProgNo(true), 4);

    TSearchQuery magazines(t, spMagazine);
    magazines.Open(Request("alpen"));
    GotoFoundRecord(t, magazines, 0);
    EXPECT_EQ(t.GetCurrentMagNo(true), 1);
    GotoFoundRecord(t, magazines, 5); // beyond the result: nothing moves
    EXPECT_EQ(t.GetCurrentMagNo(true), 1);
}
