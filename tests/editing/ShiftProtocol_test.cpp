// The shift protocol without a window: shifts recorded between start and finish, folded into
// block moves for the real magazines, and the report compared with golden files (one a case,
// tests/data/shiftprotocol; "* " marks a blue line, "  " a black one). CARVELIN_UPDATE_GOLDEN=1
// writes the files anew.

#include "editing/ShiftProtocol.h"

#include "app/MessageDlg.h"
#include "common/ShiftShow.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Every message answered as a user who goes on would: Yes to a question, else OK.
class TAnswerAll {
public:
    TAnswerAll()
    {
        old_ = SetMessageDlgPresenter([](const TMessageDlgRequest& r) { return (r.Buttons & mbYes) ? mrYes : mrOk; });
    }
    ~TAnswerAll() { SetMessageDlgPresenter(old_); }

private:
    TMessageDlgPresenter old_;
};

struct TStep {
    bool front;
    int m, s, n;
};

QString Golden(const QList<TShiftProtocol::TReportLine>& lines)
{
    QString out;
    for (const auto& line : lines)
        out += (line.Blue ? QStringLiteral("* ") : QStringLiteral("  ")) + line.Text + u'\n';
    return out;
}

QString Blocks(const TShiftProtocol& p)
{
    QStringList out;
    for (int k = 1; p.Blocks.IsAllocated() && k <= p.Blocks.High(); ++k)
        out << QString("%1..%2/%3").arg(p.Blocks[k].First).arg(p.Blocks[k].Last).arg(p.Blocks[k].Shift);
    return out.join(' ');
}

// Start, the shifts, finish: the protocol in state 2.
void Record(TShiftShow& s, const std::vector<TStep>& steps)
{
    TAnswerAll answers;
    s.ProtocolState = 0;
    s.Protocol.BeginProtocol(s.T());
    s.ProtocolState = 1;
    for (const TStep& step : steps)
        s.Shift(step.front, step.m, step.s, step.n);
    s.Protocol.EndProtocol(s.T());
    s.ProtocolState = 2;
}

} // namespace

TEST(ShiftProtocolReport, MatchesTheGoldenReports)
{
    struct Case {
        const char* file;
        const char* show;
        int magType;  // of appended magazines
        std::vector<TStep> steps;
        const char* blocks;
        int balance;
    } cases[] = {
        // From the first occupied slot of magazine 1: the whole run moves.
        {"rear-from-first", "mags: 0; empty: 1/1-2 1/20-36", 0, {{false, 1, 3, 2}}, "5..21/2", 0},
        {"no-shift", "mags: 0 0; empty: 2/30-36", 0, {}, "1..65/0", 0},
        // From inside the run: the front part stays and is not listed.
        {"rear-inside", "mags: 0; empty: 1/20-36", 0, {{false, 1, 5, 3}}, "1..4/0 8..22/3", 0},
        // There and back again: nothing to do by hand.
        {"rear-then-front", "mags: 0; empty: 1/20-36", 0, {{false, 1, 5, 3}, {true, 1, 8, 3}}, "1..4/0 5..19/0", 0},
        // 37 slots past the full magazine: two magazines of 36 appended.
        {"rear-appends", "mags: 0", 0, {{false, 1, 36, 37}}, "1..35/0 73..73/37", 2},
        // 60 empty slots at the end of a show of 50-slot magazines free one; the last magazine
        // is empty now, so no gap is listed.
        {"front-frees", "mags: 1 1; empty: 1/11-50 2/41-50", 1, {{true, 2, 1, 40}}, "1..10/0 11..50/-40", -1},
        // Blocks 1 and 3 moved back, 2 forward.
        {"three-blocks", "mags: 0; empty: 1/10-12 1/21-36", 0,
         {{true, 1, 13, 3}, {false, 1, 1, 2}, {false, 1, 16, 4}}, "3..11/2 12..15/-1 20..23/3", 0},
        // The last magazine had no occupied slot at the start: the entry lies in no block.
        {"entry-in-no-block", "mags: 0 0; empty: 1/30-36 2/1-36", 0, {{false, 1, 5, 2}}, "1..0/0", 0},
    };
    const QDir dir(QStringLiteral(CARVELIN_TEST_DATA_DIR "/shiftprotocol"));
    const bool update = qEnvironmentVariableIsSet("CARVELIN_UPDATE_GOLDEN");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TShiftShow s(c.show);
        s.Window.MagType = c.magType;
        // Archive numbers unlike the magazine numbers, so the report shows which it wrote.
        for (int m = 1; m <= s.T().TableMagazineHidden.RecordCount(); ++m)
            s.Show.SetMagazine(m, "MagNoArch", 40 + m);
        Record(s, c.steps);
        ASSERT_EQ(s.Protocol.Count(), int(c.steps.size()));
        EXPECT_EQ(Blocks(s.Protocol), c.blocks);
        EXPECT_EQ(s.Protocol.MagazineBalance, c.balance);
        const QString report = Golden(s.Protocol.BuildReport(s.T()));
        QFile file(dir.filePath(QString::fromLatin1(c.file) + ".txt"));
        if (update) {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(report.toUtf8());
            continue;
        }
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        EXPECT_EQ(report.toStdString(), QString::fromUtf8(file.readAll()).toStdString());
    }
}

// The fold on entries as they come, including the corner the shifts can reach only in a
// roundabout way: a front shift whose filled empty slots were the whole front part.
TEST(ShiftProtocolFold, BlocksFollowTheEntries)
{
    struct Case {
        const char* name;
        int first, last;
        std::vector<TShiftProtocol::ShiftAction> entries;  // in a show of one 100-slot magazine
        const char* blocks;
        std::vector<int> skipped;
    } cases[] = {
        {"front from the first row", 10, 40, {{1, 10, -5, 0}}, "5..35/-5", {}},
        {"front from inside", 1, 40, {{1, 20, -5, 0}}, "1..14/0 15..35/-5", {}},
        {"rear, then front into the emptied rows before the block", 1, 40,
         {{1, 20, 5, 0}, {1, 27, -7, 0}}, "1..19/0 20..38/-2", {}},
        {"before the first row", 10, 40, {{1, 5, 2, 0}}, "10..40/0", {1}},
        {"after the last row, then a good one", 10, 40, {{1, 50, 2, 0}, {1, 10, 1, 0}}, "11..41/1", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TShiftShow s("mags: 6; empty: 1/60-100");
        s.ProtocolState = 1;
        s.Protocol.FirstRow = c.first;
        s.Protocol.LastRow = c.last;
        for (const auto& e : c.entries)
            s.Protocol.Append(e);
        s.Protocol.EndProtocol(s.T());
        EXPECT_EQ(Blocks(s.Protocol), c.blocks);
        EXPECT_EQ(s.Protocol.SkippedEntries, c.skipped);
    }
}

// Start, finish and delete act only in their own state; start frees the old entries and takes
// the rows anew; the report exists only in state 2.
TEST(ShiftProtocolStates, EachStepActsOnlyInItsState)
{
    TShiftShow s("mags: 0 0; empty: 1/1-3 2/20-36");
    s.Protocol.Actions.push_back(std::make_unique<TShiftProtocol::ShiftAction>());
    s.ProtocolState = 1;
    s.Protocol.BeginProtocol(s.T());  // not in state 1
    EXPECT_EQ(s.Protocol.Count(), 1);
    EXPECT_EQ(s.Protocol.FirstRow, 0);
    EXPECT_TRUE(s.Protocol.BuildReport(s.T()).isEmpty());

    s.ProtocolState = 0;
    s.Protocol.BeginProtocol(s.T());
    EXPECT_EQ(s.Protocol.Count(), 0);
    EXPECT_EQ(s.Protocol.FirstRow, 4);
    EXPECT_EQ(s.Protocol.LastRow, 36 + 19);
    s.Protocol.EndProtocol(s.T());  // not in state 0
    EXPECT_EQ(Blocks(s.Protocol), "0..0/0");

    s.ProtocolState = 1;
    s.Protocol.Append({1, 4, 2, 0});
    s.Protocol.DeleteProtocol();  // not in state 1
    EXPECT_EQ(s.Protocol.Count(), 1);
    s.Protocol.EndProtocol(s.T());
    EXPECT_EQ(Blocks(s.Protocol), "6..57/2");

    s.ProtocolState = 2;
    EXPECT_FALSE(s.Protocol.Append({1, 4, 2, 0}));
    EXPECT_FALSE(s.Protocol.BuildReport(s.T()).isEmpty());
    s.Protocol.DeleteProtocol();
    EXPECT_EQ(s.Protocol.Count(), 0);
}
