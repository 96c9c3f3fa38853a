// The showcheck tool's work: the timeline check on a show file without windows.

#include "ShowFilesFixture.h"

#include "app/DefaultsFile.h"
#include "common/ShowFixture.h"
#include "files/ShowCheck.h"

#include <QProcess>
#include <functional>

namespace {

// Positions and lengths in the show are fractions of a day: 60 * Second is one minute, 60/86400.
constexpr double Second = 1.0 / 86400.0;

// A report that cannot be opened comes back as "missing " and its name. An empty string would not
// do: contains() and endsWith() are true for it, and the checks would pass without a report.
QString Golden(const char* name)
{
    QFile file(QStringLiteral(CARVELIN_SOURCE_DIR "/tests/reports/data/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("missing ") + name;
}

// A show as the program packs it, in a folder of its own, with the audio files its steps name,
// and a defaults file with the fixture's settings (projector type 1, steps without pause).
struct ShowOnDisk {
    // The settings and the Pause fields are set here, before a test's setup changes single steps
    // and Write() stores both. Records count from 1, so the loop includes RecordCount().
    explicit ShowOnDisk(const QString& description) : Show(description)
    {
        UseTableFileFormat();
        Show.Settings.Pause = false;
        for (int n = 1; n <= Show.Tables.TableTimelineHidden.RecordCount(); ++n)
            Show.Set(n, "Pause", false);
    }
    // Packs the show into Shows/Alps.cvl.
    void Write()
    {
        // The container, its media folder and the defaults file stay in Work. The packed
        // Alps.cvl.zip is moved to Shows under the name Alps.cvl, so Shows holds a single file and
        // anything the check leaves there stands out.
        const QString document = Work.filePath("Alps.cvl");
        TNamedDocument state(document);
        TShowFiles files(Show.Tables, state);
        TTestFilesView view;
        view.Hide = false;
        files.View.Set(&view);
        EXPECT_TRUE(files.WriteUntitledDocument());
        files.CreateMediaDirs(document);
        // Three bytes are enough for the audio files: the length of a track is what Audio() put
        // into AudioTrackLength.
        for (const QString& name : AudioFiles)
            WriteBytes(Work.filePath("Alps/Audio/" + name), "ID3");
        EXPECT_TRUE(files.PackDocument(document, true));
        Path = Shows.filePath("Alps.cvl");
        EXPECT_TRUE(QFile::rename(document + ".zip", Path));
        Defaults = Work.filePath("type1.def");
        EXPECT_TRUE(ExportDefaultsFile(Defaults, Show.Settings, TMainWindowSettings()));
    }
    // Step 6, track 0 gives a6_0.mp3, used as file name and alias alike. The file itself is
    // created by Write(), so a call after Write() would name a file the archive lacks.
    void Audio(int n, int track, double seconds, int function)
    {
        const QString alias = QString("a%1_%2.mp3").arg(n).arg(track);
        AudioFiles << alias;
        Show.Set(n, TShowTables::AudioFieldName("AudioFileName", track), alias);
        Show.Set(n, TShowTables::AudioFieldName("AudioAliasName", track), alias);
        Show.Set(n, TShowTables::AudioFieldName("AudioTrackLength", track), seconds * Second);
        Function(n, track, function);
    }
    // Sets the function code alone, as text. Steps such as 7 in ErrorShow get a function this way
    // without an audio file of their own.
    void Function(int n, int track, int code)
    {
        Show.Set(n, TShowTables::AudioFieldName("AudioFunction", track), QString::number(code));
    }

    // Both folders are deleted with the struct, so Path and Defaults, empty until Write(), must
    // not be used after it is gone.
    QTemporaryDir Work, Shows;
    TShowFixture Show;
    QStringList AudioFiles;
    QString Path, Defaults;
};

// The shows of the timeline check's golden reports.
void ErrorShow(ShowOnDisk& d)
{
    TShowFixture& s = d.Show;
    s.Set(1, "LightFunction", "2");
    s.Set(4, "Timer", 0.0);
    s.Set(6, "LightFunction", "3");
    d.Audio(6, 0, 60, 1);
    // The stop lies 10 s behind the end of the 60 s track set in the line above.
    s.Set(6, "AudioStopPos", 70 * Second);
    d.Function(7, 0, 6);
}

void WarningShow(ShowOnDisk& d)
{
    TShowFixture& s = d.Show;
    d.Audio(2, 0, 90, 5);
    d.Function(3, 0, 14);
    d.Function(4, 0, 8);
    // The sync points run backwards: 20 s at step 6, then 10 s at step 7.
    s.Set(6, "AudioSyncPoint", 20 * Second);
    s.Set(7, "AudioSyncPoint", 10 * Second);
    d.Audio(5, 1, 30, 1);
    // The track of step 5 lasts 30 s, so a start at 40 s lies 10 s behind its end.
    s.Set(5, "AudioStartPos_1", 40 * Second);
}

} // namespace

TEST(ShowCheck, ShowsOnDisk)
{
    // The output holds each expected question with the answer it got, here "Nein". Step 2, track 0
    // is the 90 s file of WarningShow.
    const QString unended = "Die Audio-Datei bei Programm-Nummer 2, Audio-Spur 0 hat kein definiertes Ende!\n"
                            "Soll eine abschließende Audio-Funktion hinzugefügt werden?\n"
                            "(Diese kann später noch verändert oder verschoben werden.)\n=> Nein\n";
    struct Case {
        const char* name;
        const char* show;
        std::function<void(ShowOnDisk&)> setup;
        int exitCode;
        QStringList expected;  // parts of the output
    };
    // Errors give exit code 1, while warnings alone leave it at 0. The third show ends in "-", and
    // its report begins with the removal of the null rows.
    const Case cases[] = {
        {"errors", "mags: 0 1 0; empty: 3/1-36; steps: 1/1 1/2 1/2 2/1 1/3 2/2 2/3", ErrorShow, 1,
         {Golden("timeline_check_errors.txt")}},
        {"warnings only", "mags: 2 2; steps: 1/1 1/2 1/3 2/30 2/31 1/4 1/5 1/6", WarningShow, 0,
         {unended, Golden("timeline_check_warnings.txt")}},
        {"saved checked", "mags: 1; steps: 1/1 1/2 -", nullptr, 0,
         {"Die Null-Zeilen wurden aus der Timeline entfernt!\n=> OK\n",
          "Die Timeline ist in Ordnung!\n(0 Fehler, 0 Warnungen)\n=> OK\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowOnDisk d(c.show);
        // "saved checked" has no setup, and calling an empty std::function would throw.
        if (c.setup)
            c.setup(d);
        d.Write();
        // Taken after Write(), which puts the show into this folder; earlier the tree would be
        // empty and the comparison below would fail.
        const QStringList before = FolderTree(d.Shows.path());
        const TShowCheck check = CheckShowFile(d.Path, d.Defaults);
        EXPECT_EQ(check.ExitCode, c.exitCode) << check.Errors.toStdString();
        for (const QString& part : c.expected)
            EXPECT_TRUE(check.Output.contains(part)) << check.Output.toStdString();
        EXPECT_EQ(FolderTree(d.Shows.path()), before);  // nothing written beside the file
    }
}

TEST(ShowCheck, RefusedFilesExitWithTheProgramsMessage)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("mz.cvl"), "MZ this is a program");
    // The tree is compared after both calls, so neither a part of the damaged file nor a new
    // missing.cvl may appear.
    const QStringList before = FolderTree(dir.path());
    const TShowCheck damaged = CheckShowFile(dir.filePath("mz.cvl"));
    EXPECT_EQ(damaged.ExitCode, 2);
    EXPECT_TRUE(damaged.Errors.contains("ist keine gültige *.cvl-Datei!")) << damaged.Errors.toStdString();
    EXPECT_TRUE(damaged.Errors.contains(dir.filePath("mz.cvl")));

    const TShowCheck missing = CheckShowFile(dir.filePath("missing.cvl"));
    EXPECT_EQ(missing.ExitCode, 2);
    EXPECT_TRUE(missing.Errors.contains("konnte nicht geöffnet werden!"));
    EXPECT_EQ(FolderTree(dir.path()), before);
}

TEST(ShowCheck, TheProgram)
{
    ShowOnDisk d("mags: 0 1 0; empty: 3/1-36; steps: 1/1 1/2 1/2 2/1 1/3 2/2 2/3");
    ErrorShow(d);
    d.Write();
    QProcess tool;
    tool.start(QStringLiteral(CARVELIN_SHOWCHECK), {"--defaults", d.Defaults, d.Path});
    // A tool that does not start or runs longer than 60 s ends the test here, as its exit code
    // would mean nothing.
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 1);
    // Stricter than the contains() of ShowsOnDisk: nothing may follow the report on standard
    // output.
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardOutput()).endsWith(Golden("timeline_check_errors.txt")));

    // The same QProcess can start again because the first run has finished. The refusal is read
    // from standard error, with exit code 2.
    tool.start(QStringLiteral(CARVELIN_SHOWCHECK), {d.Shows.filePath("missing.cvl")});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(tool.readAllStandardError()).contains("konnte nicht geöffnet werden!"));
}
