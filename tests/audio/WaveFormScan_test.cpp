// The background waveform scan: columns handed to the window thread, the level found, one scan
// at a time, and a track reopened while it scans.

#include "AudioTestSupport.h"
#include "audio/WaveFormScan.h"

#include <QElapsedTimer>

namespace {

// Runs the background waveform scan against a recording view and tracks whose fields are set by
// hand. A test fills a track through Open, calls StartScan and then turns the event loop in
// WaitFor until neither track has a scan left; the results are checked after that. The view keeps
// the columns, the order of clear and finish calls, the error texts and the check box state.
// Clearing a track gives it 400 zeroed columns, so a column still at zero afterwards got no
// reading above zero.
class TRecordingScanView : public TWaveFormScanView {
public:
    void ClearLevelColumns(int t) override
    {
        Columns[t].assign(400, {0, 0});
        Events << QStringLiteral("clear %1").arg(t);
    }
    void SetLevelColumn(int t, int column, quint16 left, quint16 right) override
    {
        // Before the first clear the vector is empty, so a column arriving that early is dropped
        // instead of written out of bounds.
        if (column >= 0 && column < int(Columns[t].size()))
            Columns[t][column] = {left, right};
    }
    void FinishWaveForm(int t) override { Events << QStringLiteral("finish %1").arg(t); }
    void ReportScanError(const QString& text) override { Errors << text; }
    void EnableWaveFormCheckBox(bool on) override { CheckBoxEnabled = on; }

    std::vector<std::pair<quint16, quint16>> Columns[2];
    QStringList Events;
    QStringList Errors;
    bool CheckBoxEnabled = true;
};

// Runs the window thread's events until the condition holds (bounded).
template <class F>
bool WaitFor(F condition)
{
    QElapsedTimer timer;
    timer.start();
    // The scan's results reach this thread as events, so merely sleeping here would not let it
    // finish. After 20 s the loop gives up, and the condition's last value tells the caller.
    while (!condition() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

struct TScanFixture {
    TScanFixture() : Tracks(0, false), Scans(Tracks.Tracks)
    {
        Tracks.Tracks.DisplayWidth = 400;
        Scans.View.Set(&View);
    }
    void Open(int t, const QString& path)
    {
        AudioChannelInfo& c = Tracks.Tracks.Channels[t];
        c.AliasFileName = path;
        // Without a cache file the track has to be scanned. A test that wants the flag set must do
        // so after Open, which resets it.
        c.WaveFormFileExists = false;
        c.Normalize = false;
    }
    bool Idle() const { return !Scans.HasScan(0) && !Scans.HasScan(1); }
    TNullTracks Tracks;
    TRecordingScanView View;
    // Declared last, so it is built after the tracks and the view and destroyed before them.
    TWaveFormScans Scans;
};

TEST(WaveFormScan, FillsTheColumnsAndFindsTheLevel)
{
    TAudioFiles files;
    const QString half = files.Exact(QStringLiteral("half"), 2, 44100 * 20, Constant({0.5f, 0.25f}));
    TScanFixture f;
    f.Open(0, half);
    f.Scans.StartScan(0);
    // Checked before WaitFor runs any events, so this is the state StartScan itself leaves behind.
    EXPECT_TRUE(f.Tracks.Tracks.Channels[0].Scanning);
    EXPECT_FALSE(f.View.CheckBoxEnabled);
    ASSERT_TRUE(WaitFor([&] { return f.Idle(); }));

    const AudioChannelInfo& c = f.Tracks.Tracks.Channels[0];
    EXPECT_TRUE(c.WaveFormReady);
    EXPECT_TRUE(c.WaveFormScanStarted);
    EXPECT_FALSE(c.Scanning);
    EXPECT_EQ(c.ScanThread, nullptr);
    EXPECT_TRUE(f.View.CheckBoxEnabled);
    EXPECT_EQ(c.Peak, 16384);
    // 16384 of 32767 is about -6.02 dB; full scale would be 0 dB.
    EXPECT_NEAR(c.Level, 20 * std::log10(16384 / 32767.0), 1e-6);
    // 20 s over 400 columns: each column covers 50 ms, and every column got its reading.
    EXPECT_EQ(c.BytesPerColumn, std::uint64_t(44100 * 20 * 8 / 400));
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(f.View.Columns[0][i], std::make_pair(quint16(16384), quint16(8192))) << i;
    EXPECT_TRUE(f.View.Errors.isEmpty());
}

TEST(WaveFormScan, TheSecondTracksScanWaitsForTheFirst)
{
    TAudioFiles files;
    const QString a = files.Exact(QStringLiteral("a"), 2, 44100 * 120, Constant({0.5f}));
    const QString b = files.Exact(QStringLiteral("b"), 2, 44100 * 5, Constant({0.25f}));
    TScanFixture f;
    f.Open(0, a);
    f.Open(1, b);
    f.Scans.StartScan(0);
    f.Scans.StartScan(1);
    EXPECT_TRUE(f.Scans.HasScan(1));
    // The first scan may already be over here, so the second is required to stand still only while
    // the first one runs.
    if (f.Scans.IsRunning(0)) {
        EXPECT_FALSE(f.Scans.IsRunning(1));
    }
    ASSERT_TRUE(WaitFor([&] { return f.Idle(); }));
    // Track 2's scan began only after track 1's had ended.
    EXPECT_EQ(f.View.Events, (QStringList{"clear 0", "finish 0", "clear 1", "finish 1"}));
    EXPECT_EQ(f.Tracks.Tracks.Channels[1].Peak, 8192);
}

TEST(WaveFormScan, ReopeningATrackEndsItsScanWithoutAnError)
{
    TAudioFiles files;
    const QString quiet = files.Exact(QStringLiteral("quiet"), 2, 44100 * 120, Constant({0.1f}));
    const QString loud = files.Exact(QStringLiteral("loud"), 2, 44100 * 4, Constant({0.5f}));
    TScanFixture f;
    f.Open(0, quiet);
    f.Scans.StartScan(0);
    // Open only changes the track's fields; it is the second StartScan that has to replace the
    // scan of the quiet file, which must then send no finish of its own.
    f.Open(0, loud);
    f.Scans.StartScan(0);
    ASSERT_TRUE(WaitFor([&] { return f.Idle(); }));
    EXPECT_TRUE(f.View.Errors.isEmpty());
    EXPECT_EQ(f.View.Events.count(QStringLiteral("finish 0")), 1);
    EXPECT_EQ(f.Tracks.Tracks.Channels[0].Peak, 16384);
    // 4 s at one reading (20 ms) a column: 200 columns.
    EXPECT_EQ(f.View.Columns[0][199].first, 16384);
    // The quiet file's 120 s would spread over all 400 columns at 300 ms each, so a leftover of
    // its scan would show here.
    EXPECT_EQ(f.View.Columns[0][200].first, 0);
    EXPECT_TRUE(f.Tracks.Tracks.Channels[0].WaveFormReady);
}

TEST(WaveFormScan, AFileThatCannotBeOpenedIsReported)
{
    TScanFixture f;
    f.Open(1, QStringLiteral("/nonexistent/x.mp3"));
    f.Scans.StartScan(1);
    ASSERT_TRUE(WaitFor([&] { return f.Idle(); }));
    EXPECT_EQ(f.View.Errors, QStringList{TWaveFormScans::ScanErrorText});
}

TEST(WaveFormScan, ATrackWithACacheFileOnlyMarksItsScanBegun)
{
    TScanFixture f;
    f.Open(0, QStringLiteral("/nonexistent/x.mp3"));
    // The audio path does not exist, so an attempt to scan it would show up as an error. The view
    // gets a finish without a clear before it.
    f.Tracks.Tracks.Channels[0].WaveFormFileExists = true;
    f.Scans.StartScan(0);
    ASSERT_TRUE(WaitFor([&] { return f.Idle(); }));
    EXPECT_TRUE(f.Tracks.Tracks.Channels[0].WaveFormScanStarted);
    EXPECT_TRUE(f.View.Errors.isEmpty());
    EXPECT_EQ(f.View.Events, QStringList{"finish 0"});
}

} // namespace
