// Restores twelve missing audio copies (60 minutes of MP3 at 192 kbit/s) of an open show through
// the media restore, side by side with cp of the same files into the same folder, and prints the
// times and their ratio (goal: at most 1.2 times cp's time). The waveform writer is a stand-in
// that writes a small cache file, so the copies are what is measured.

#include "BenchAim.h"
#include "MediaFiles.h"
#include "app/MediaFileNames.h"
#include "common/ShowFixture.h"
#include "files/ShowDocument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Takes the vector by value, so sorting leaves the caller's order alone. Seven values give the
// fourth smallest; an even count would give the upper of the two middle ones. The vector must not
// be empty.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Answers with the same length and level for any file without opening it, so the sources need not
// hold playable audio. Only the cache file costs disk time, 60006 bytes for each call.
struct TStandInAudio : TAudioFileInfo {
    std::optional<double> GetAudioFileLength(const QString&) override { return 300.0; }
    std::optional<double> GetAudioFileLevel(const QString&) override { return -1.0; }
    std::optional<double> CreateWaveFormFile(const QString& file, int, int) override
    {
        QFile cache(WaveFormCacheName(file));
        cache.open(QIODevice::WriteOnly);
        cache.write(QByteArray(6 + 4 * 15000, '\0'));
        return -1.0;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    PrintMessages();
    QTemporaryDir dir;
    const QString sources = dir.filePath("Musik"), shows = dir.filePath("DiaShows");
    QDir().mkpath(sources);
    QDir().mkpath(shows);
    constexpr int Files = 12;
    // Five minutes at 192000 bits per second make 7,200,000 bytes per file. Twelve files are
    // 86,400,000 bytes, which the shift by 20 below prints as 82 MB.
    constexpr qint64 Size = 5 * 60 * 192000 / 8;
    // The fixed seed gives the same file contents on every run.
    QRandomGenerator random(23);
    QStringList names;
    for (int i = 1; i <= Files; ++i) {
        names << QStringLiteral("%1/Song%2.mp3").arg(sources).arg(i);
        WriteRandomFile(names.last(), Size, random);
    }

    TShowFixture show(QStringLiteral("mags: 6; steps: 1/1 1/2 1/3 1/4 1/5 1/6 1/7 1/8 1/9 1/10 1/11 1/12"));
    TDocumentState state;
    TShowFiles files(show.Tables, state);
    TUndoList undo(show.Tables);
    TShowDocument document(show.Tables, undo, files, state);
    TStandInAudio audio;
    document.AudioFileInfo = &audio;
    const QString doc = shows + "/Alps.cvl";
    state.SetDocumentFileName(doc);
    files.SetMediaDirs(doc);
    state.SetDocumentOpen(true);
    for (int i = 1; i <= Files; ++i) {
        show.Set(i, QStringLiteral("AudioFileName"), names[i - 1]);
        // The number is padded to two digits, so step 1 gets 1700000001.mp3 and step 12 gets
        // 1700000012.mp3. cp keeps the source names instead, such as Song1.mp3.
        show.Set(i, QStringLiteral("AudioAliasName"), QStringLiteral("17000000%1.mp3").arg(i, 2, 10, QChar(u'0')));
    }
    const QString target = files.AudioDir;
    // Removes the files directly in the target folder and leaves subfolders alone. It runs before
    // each timed copy, outside the timing, so the restore finds its copies missing and cp creates
    // new files too.
    auto empty = [&] {
        for (const QString& f : QDir(target).entryList(QDir::Files))
            QFile::remove(QDir(target).filePath(f));
    };

    bool ok = true;
    std::vector<double> mine, theirs;
    // Both ways take turns within each round, so a slow spell of the machine is less likely to hit
    // just one of them.
    for (int round = 0; round < 7; ++round) {
        empty();
        // The restore stands before "&& ok" so that it still runs after an earlier failure; the
        // other way round it would be skipped and a near-zero time recorded.
        mine.push_back(Seconds([&] { ok = document.RestoreAudioFiles() && ok; }));
        ok = ok && document.RestoredAudioCount == Files;
        empty();
        // Starting the cp process counts towards its time.
        theirs.push_back(Seconds([&] {
            QProcess cp;
            cp.start(QStringLiteral("cp"), QStringList{QStringLiteral("-f")} + names + QStringList{target});
            // The -1 waits without a time limit, in place of Qt's default of 30 seconds. A cp that
            // can't be started also makes this false.
            ok = cp.waitForFinished(-1) && cp.exitCode() == 0 && ok;
        }));
    }
    const double a = Median(mine), b = Median(theirs);
    std::printf("media restore: %d audio copies, 60 min at 192 kbit/s (%lld MB in all), median of 7\n", Files,
                (Files * Size) >> 20);
    std::printf("  restore %7.3f s   cp %7.3f s   ratio %.2f\n", a, b, a / b);
    // One failed round is enough to withhold the verdict, since its time may cover fewer than
    // twelve copies.
    if (!ok) {
        std::fprintf(stderr, "the restore or cp failed: no comparison\n");
        return 1;
    }
    ReportAim(BenchText("media restore %.2fx cp's time", a / b), "at most 1.2x", a <= 1.2 * b);
    return 0;
}
