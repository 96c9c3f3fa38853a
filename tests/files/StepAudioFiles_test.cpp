// Attaching an audio file to a program step and removing audio files from steps, on a show
// session without a window: the dialogs answer from the test, the audio engine is a fake.

#include "files/ShowSession.h"

#include "ShowFilesFixture.h"
#include "app/MediaFileNames.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"

#include <QDir>
#include <QFileInfo>
#include <deque>

namespace {

// Positions and lengths are stored as fractions of a day. Five seconds is written as 5.0 / Day,
// and a value read back is multiplied by Day; 12.4 s is stored as roughly 0.0001435, so the checks
// on such fields compare in seconds with a tolerance.
constexpr double Day = 86400.0;

// Gives fixed answers in place of the audio engine and logs the files it is asked about, so a test
// can tell whether the source or the copy was used and whether anything was measured at all.
class TFakeAudio : public TAudioFileInfo {
public:
    std::optional<double> GetAudioFileLength(const QString& file) override
    {
        // The full path is kept here, because a copy in the Audio folder and its source must be
        // told apart by their folder.
        Read << file;
        return 12.4;
    }
    std::optional<double> GetAudioFileLevel(const QString&) override { return -6.0; }
    std::optional<double> CreateWaveFormFile(const QString& file, int batch, int) override
    {
        WaveForms << QFileInfo(file).fileName();
        // A real file is written, so the cache turns up in Copies() beside its copy:
        // 1700000000.mp3 brings 1700000000.wfd.
        WriteBytes(WaveFormCacheName(file), "waveform");
        EXPECT_EQ(batch, 0);
        return -6.0;
    }
    std::optional<bool> IsVBRCoded(const QString& file) override
    {
        // The answer depends on the base name, so the MP3 test has to be asked about the source
        // file. Asked about the copy, the name would be 1700000000 and neither the "broken" nor
        // the "vbr" row would get its message.
        if (QFileInfo(file).baseName() == u"broken")
            return std::nullopt;
        return QFileInfo(file).baseName() == u"vbr";
    }
    QStringList Read, WaveForms;
};

// The session of an open show "Alps.cvl" with its media folder; the window answers the track
// dialog, the file dialog and the grid's selection as the test says.
struct TAttachShow : TStepAudioView {
    // The default description gives steps 1 to 5. Settings and Database are declared before
    // Session because Session takes both in its constructor and members are built in order of
    // declaration.
    explicit TAttachShow(const QString& description = QStringLiteral("mags: 6; steps: 1/1 1/2 1/3 1/4 1/5"))
        : Database(QStringLiteral("ATTACH")), Session(Settings, &Database)
    {
        UseTableFileFormat();
        // Both values are later looked for in the step: an attach has to bring 3.5 as the dissolve
        // and switch looping on.
        Settings.AudioDissolve = 3.5;
        Settings.AudioLooping = true;
        TShowBuilder(Session.ShowTables).Build(description);
        Document = Root() + "DiaShows/Alps.cvl";
        QDir().mkpath(Root() + "DiaShows");
        QDir().mkpath(Root() + "Musik");
        Session.State.SetDocumentFileName(Document);
        Session.ShowFiles.SetMediaDirs(Document);
        Session.State.SetDocumentOpen(true);
        Session.Documents.AudioFileInfo = &Audio;
        // The fixture is itself the view, so the track dialog, file dialog, selection and busy
        // cursor all end up in the overrides below.
        Session.StepAudio.View.Set(this);
        Session.StepAudio.DefaultAudioDir = &DefaultAudioDir;
        TManualClock* clock = &Clock;
        Session.Documents.AliasClock = clock;
        // The lambda captures the pointer by value, since the local variable is gone when the
        // constructor returns. The time starts at 1700000000 and moves only with Clock, which
        // makes the first copy's name predictable: 1700000000 plus the extension.
        Session.Documents.EpochSeconds = [clock] {
            return 1700000000 + std::chrono::duration_cast<std::chrono::seconds>(clock->Elapsed()).count();
        };
        // Each file's content names the file, so reading a copy back proves which source it came
        // from. There is deliberately no gone.mp3 here.
        for (const char* name : {"a.mp3", "B.MP3", "vbr.mp3", "broken.mp3", "c.ogg", "notes.txt"})
            WriteBytes(Source(name), QByteArray("audio of ") + name);
    }
    // The last step ends what plays on both tracks, so that the audio checks after an attach
    // find an end and ask nothing.
    void EndTracks()
    {
        // Steps are numbered from 1 without gaps, so the record count is also the number of the
        // last step: 5 with the default description.
        for (int track : {0, 1})
            SetStep(Session.ShowTables.TableTimelineHidden.RecordCount(), "AudioFunction", track, "2");
    }
    // Step 1 starts a.mp3 on track 1 as copy 1600000000.mp3 with its waveform, step 2 ends it,
    // the last step ends both tracks.
    void StartAAtStep1()
    {
        EndTracks();
        SetStep(1, "AudioFileName", 0, Source("a.mp3"));
        // The number is lower than the clock's start, so this older copy can't be confused with
        // one made during the test, which begins with 1700000000.
        SetStep(1, "AudioAliasName", 0, "1600000000.mp3");
        SetStep(1, "AudioFunction", 0, "1");
        SetStep(2, "AudioFunction", 0, "2");
        WriteBytes(QDir(AudioDir()).filePath("1600000000.mp3"), "audio of a.mp3");
        // The cache exists beforehand, so sharing the copy adds no file name to the folder. That
        // it was written again shows only in the fake's WaveForms list.
        WriteBytes(QDir(AudioDir()).filePath("1600000000.wfd"), "old waveform");
    }
    QString Root() const { return Dir.path() + u'/'; }
    QString Source(const QString& name) const { return Root() + "Musik/" + name; }
    QString AudioDir() const { return Session.ShowFiles.AudioDir; }
    // The list holds waveform caches as well as audio copies and is sorted by name, so expected
    // lists have to be in the same order.
    QStringList Copies() const { return QDir(AudioDir()).entryList(QDir::Files, QDir::Name); }
    // Tracks count from 0 in the code, while the comments here speak of track 1 and track 2: track
    // 0 is "track 1". A field that was never filled comes back as an invalid QVariant, which the
    // tests distinguish from an empty text.
    QVariant Step(int n, const QString& field, int track = 0)
    {
        return Session.ShowTables.TableTimelineHidden.Lookup("ProgNo", n, TShowTables::AudioFieldName(field, track));
    }
    void SetStep(int n, const QString& field, int track, const QVariant& value)
    {
        Session.ShowTables.SetProgStepField(n, TShowTables::AudioFieldName(field, track), true, value);
    }
    // The user attaches `file` to step n on the track.
    bool Attach(int n, int track, const QString& file)
    {
        // The action works on the current step, so the position must be set first. Track and File
        // are the answers that the two dialogs will give during the call.
        Session.ShowTables.GotoProgStep(n, true, false);
        Track = TAudioChannel(track);
        File = file;
        return Session.StepAudio.TimelineSearchAudioExecute();
    }
    // The user removes the files of the selected steps (none: the current step n).
    bool Remove(int n, TAudioChannel track, std::vector<int> selected = {})
    {
        Session.ShowTables.GotoProgStep(n, true, false);
        Track = track;
        // A selection left from an earlier call would otherwise be removed along with the new one.
        Selected.clear();
        for (int s : selected) {
            // A bookmark can only be taken at the record itself, so the table visits each selected
            // step. The current step must still count as n afterwards: the row with current step 1
            // and selection {5, 3} expects 1 at the end.
            Session.ShowTables.GotoProgStep(s, false, false);
            Selected.push_back(Session.ShowTables.TableTimelineHidden.GetBookmark());
        }
        return Session.StepAudio.TimelineRemoveAudioExecute();
    }

    std::optional<TAudioChannel> SelectAudioChannel(int choiceSet) override
    {
        // The choice set shows which action asked: attaching passes 0, removing passes 1. An empty
        // Track plays the part of a cancelled dialog.
        ChoiceSets << choiceSet;
        return Track;
    }
    QString OpenAudioDialog(const QString& initialDir) override
    {
        // The log also proves the opposite, that the file dialog did not open. An empty File
        // stands for a cancelled dialog.
        DialogDirs << initialDir;
        return File;
    }
    std::vector<TBookmark> SelectedProgSteps() override { return Selected; }
    void ClearProgStepSelection() override { Selected.clear(); }
    // A counter instead of a flag, so that a missing or surplus reset shows: after each action,
    // failed ones included, it has to be back at 0.
    void BusyCursor(bool busy) override { Busy += busy ? 1 : -1; }

    QTemporaryDir Dir;
    TDefaultValues Settings;
    TSQLMemDatabase Database;
    TShowSession Session;
    TFakeAudio Audio;
    TManualClock Clock;
    QString Document, DefaultAudioDir;
    std::optional<TAudioChannel> Track;
    QString File;
    std::vector<TBookmark> Selected;
    QList<int> ChoiceSets;
    QStringList DialogDirs;
    int Busy = 0;
};

} // namespace

TEST(StepAudioFiles, AnAttachCopiesMeasuresAndFillsTheStep)
{
    // No answer is scripted, because this attach should run through without any message.
    ScriptedDialogs none;
    TAttachShow s;
    s.EndTracks();
    // Volume and start position are set beforehand to show that the attach fills only its own
    // fields and leaves these two as they are.
    s.SetStep(2, "AudioVolume", 0, 70);
    s.SetStep(2, "AudioStartPos", 0, 5.0 / Day);
    // The blanks around the path must be gone both in the remembered dialog name and in the step.
    ASSERT_TRUE(s.Attach(2, 0, "  " + s.Source("a.mp3") + " "));
    EXPECT_EQ(s.ChoiceSets, QList<int>{0});
    EXPECT_EQ(s.Session.StepAudio.AudioDialogFileName, s.Source("a.mp3"));
    EXPECT_EQ(s.Step(2, "AudioFileName").toString(), s.Source("a.mp3"));
    EXPECT_EQ(s.Step(2, "AudioAliasName").toString(), "1700000000.mp3");
    EXPECT_EQ(s.Copies(), (QStringList{"1700000000.mp3", "1700000000.wfd"}));
    EXPECT_EQ(ReadBytes(QDir(s.AudioDir()).filePath("1700000000.mp3")), QByteArray("audio of a.mp3"));
    EXPECT_EQ(s.Audio.Read, QStringList{QDir(s.AudioDir()).filePath("1700000000.mp3")});  // the copy is measured
    EXPECT_EQ(s.Step(2, "AudioFunction").toString(), "1");
    EXPECT_DOUBLE_EQ(s.Step(2, "AudioDissolve").toDouble(), 3.5);
    EXPECT_NEAR(s.Step(2, "AudioTrackLength").toDouble() * Day, 12.4, 1e-6);
    EXPECT_DOUBLE_EQ(s.Step(2, "AudioTrackLevel").toDouble(), -6.0);
    EXPECT_TRUE(s.Step(2, "AudioLooping").toBool());
    EXPECT_EQ(s.Step(2, "AudioVolume").toInt(), 70);  // untouched
    EXPECT_NEAR(s.Step(2, "AudioStartPos").toDouble() * Day, 5.0, 1e-6);
    // The folder of the chosen file becomes the default folder, with its closing slash.
    EXPECT_EQ(s.DefaultAudioDir, QString(s.Root() + "Musik/"));
    EXPECT_EQ(s.Session.UndoHistory.UndoCount, 1);
    EXPECT_TRUE(s.Session.State.DocumentModified());
    EXPECT_EQ(s.Busy, 0);

    // One undo step takes it all back (the copy stays for the next clean-up).
    ASSERT_TRUE(s.Session.UndoHistory.Undo());
    // Undo restores the unset field, not an empty text, so validity is checked here and not the
    // string.
    EXPECT_FALSE(s.Step(2, "AudioFileName").isValid());
    EXPECT_EQ(s.Step(2, "AudioFunction").toString(), "0");
}

// The audio checks after an attach ask for a closing function: whatever the answer, the attach
// with the function it brought is one undo step, undone and redone whole.
TEST(StepAudioFiles, AnAttachWithItsClosingFunctionIsOneUndoStep)
{
    // Six steps, and no EndTracks(): the closing functions have to be missing for the checks to
    // ask.
    TAttachShow s(QStringLiteral("mags: 6; steps: 1/1 1/2 1/3 1/4 1/5 1/6"));
    TUndoList& undo = s.Session.UndoHistory;
    ScriptedDialogs dialogs;
    // Step 1 on track 1: no end before the timeline's; Yes adds "Ton ausblenden, am Ende" at 6.
    dialogs.Answer(mrYes, "Programm-Nummer 1, Audio-Spur 0 hat kein definiertes Ende!");
    ASSERT_TRUE(s.Attach(1, 0, s.Source("a.mp3")));
    EXPECT_EQ(s.Step(6, "AudioFunction").toString(), "13");
    ASSERT_EQ(undo.UndoCount, 1);
    // Step 5: step 1's file now ends before it; Yes adds "Ton ausblenden" at step 4.
    dialogs.Answer(mrYes, "Programm-Nummer 1 hat kein definiertes Ende!");
    ASSERT_TRUE(s.Attach(5, 0, s.Source("c.ogg")));
    // The function at step 6 now stands behind the file of step 5, so it closes that one and no
    // second question comes. Step 1's file needs its own end before step 5, which puts it at 5 - 1
    // = 4.
    EXPECT_EQ(s.Step(4, "AudioFunction").toString(), "6");
    ASSERT_EQ(undo.UndoCount, 2);
    // Track 2, answered No: nothing more than the attach.
    dialogs.Answer(mrNo, "Programm-Nummer 2, Audio-Spur 1 hat kein definiertes Ende!");
    ASSERT_TRUE(s.Attach(2, 1, s.Source("B.MP3")));
    ASSERT_EQ(undo.UndoCount, 3);
    EXPECT_EQ(dialogs.Pending(), 0);

    // Takes alias and function of both tracks for all six steps, twelve entries in all. An unset
    // alias reads as empty, so step 6 gives "/13" on the first track after the first attach.
    const auto state = [&] {
        QStringList fields;
        for (int n = 1; n <= 6; ++n)
            for (int track : {0, 1})
                fields << s.Step(n, "AudioAliasName", track).toString() + "/" + s.Step(n, "AudioFunction", track).toString();
        return fields.join(' ');
    };
    const QString attached = state();
    // The two undos take back the attach on track 2 and then the one at step 5 together with the
    // function at step 4. The 13 at step 6 belongs to the first attach and must survive both.
    ASSERT_TRUE(undo.Undo());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(s.Step(5, "AudioAliasName").toString(), "");
    EXPECT_EQ(s.Step(4, "AudioFunction").toString(), "0");
    EXPECT_FALSE(s.Step(1, "AudioAliasName").toString().isEmpty());
    EXPECT_EQ(s.Step(6, "AudioFunction").toString(), "13");
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(s.Step(1, "AudioAliasName").toString(), "");
    EXPECT_EQ(s.Step(1, "AudioFunction").toString(), "0");
    EXPECT_EQ(s.Step(6, "AudioFunction").toString(), "0");
    // A fourth undo must find nothing; if a closing function had been recorded on its own, there
    // would be an entry left.
    EXPECT_FALSE(undo.Undo());
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(state(), attached);
}

TEST(StepAudioFiles, AttachesAsATable)
{
    // Step 1 starts a.mp3 on track 1 as copy 1600000000.mp3, step 2 stops it, step 5 stops
    // both tracks; each case attaches one file to a step.
    const struct {
        const char* Case;
        int Step, Track;
        // An empty text means that the file dialog is cancelled.
        const char* File;
        bool Changes;
        QStringList NewCopies;  // beside the ones there before
        QStringList WaveForms;  // copies whose waveform is written
        const char* Dialog;     // the message shown, if any
    } cases[] = {
        {"the step's own file again", 1, 0, "a.mp3", false, {}, {}, nullptr},
        {"shared with step 1", 3, 0, "a.mp3", true, {}, {"1600000000.mp3"}, nullptr},
        {"the other track copies again", 3, 1, "a.mp3", true, {"1700000000.mp3", "1700000000.wfd"}, {"1700000000.mp3"}, nullptr},
        {"capital extension", 3, 0, "B.MP3", true, {"1700000000.mp3", "1700000000.wfd"}, {"1700000000.mp3"}, nullptr},
        {"variable bit rate warns", 3, 1, "vbr.mp3", true, {"1700000000.mp3", "1700000000.wfd"}, {"1700000000.mp3"}, "variabler Bit-Rate"},
        {"unreadable headers", 3, 1, "broken.mp3", true, {"1700000000.mp3", "1700000000.wfd"}, {"1700000000.mp3"}, "Fehlerhafte MP3-Datei!"},
        {"no MP3 test for Vorbis", 4, 0, "c.ogg", true, {"1700000000.ogg", "1700000000.wfd"}, {"1700000000.ogg"}, nullptr},
        {"another extension", 4, 0, "notes.txt", false, {}, {}, nullptr},
        {"a missing file", 4, 0, "gone.mp3", false, {}, {}, nullptr},
        {"a cancelled dialog", 4, 0, "", false, {}, {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        // Every row gets a new show, so clock, folder and undo list start afresh and a new copy is
        // named 1700000000 in each row.
        TAttachShow s;
        s.StartAAtStep1();
        const QStringList before = s.Copies();
        ScriptedDialogs dialogs;
        // An answer is scripted only where a message is due; the other rows should pass in
        // silence.
        if (c.Dialog)
            dialogs.Answer(mrOk, c.Dialog);
        // Source("") would give the Musik folder itself, so the cancelled dialog needs a real
        // empty string.
        const QString file = *c.File ? s.Source(c.File) : QString();
        EXPECT_EQ(s.Attach(c.Step, c.Track, file), c.Changes);
        QStringList expected = before + c.NewCopies;
        // Copies() is sorted by name, so the joined list must be too.
        expected.sort();
        EXPECT_EQ(s.Copies(), expected);
        // In the "shared with step 1" row the waveform is written although no file was copied.
        EXPECT_EQ(s.Audio.WaveForms, c.WaveForms);
        EXPECT_EQ(s.Session.UndoHistory.UndoCount, c.Changes ? 1 : 0);
        EXPECT_EQ(s.Session.State.DocumentModified(), c.Changes);
        if (c.Changes) {
            EXPECT_EQ(s.Step(c.Step, "AudioFileName", c.Track).toString(), file);
            // Without new copies a changed step must name the one step 1 already uses. Otherwise
            // the first entry is the audio file, as the cache is listed second.
            const QString alias = c.NewCopies.isEmpty() ? QStringLiteral("1600000000.mp3") : c.NewCopies[0];
            EXPECT_EQ(s.Step(c.Step, "AudioAliasName", c.Track).toString(), alias);
        }
        // The dialog's answer is remembered even if nothing was attached, as with notes.txt or
        // gone.mp3; after a cancel it is empty.
        EXPECT_EQ(s.Session.StepAudio.AudioDialogFileName, file);
        EXPECT_EQ(s.Busy, 0);
    }
}

TEST(StepAudioFiles, AFailedCopyChangesNothingAndSaysSo)
{
    TAttachShow s;
    // This must come after the fixture is built, since the show is opened with its folder in
    // place.
    QDir(s.AudioDir()).removeRecursively();  // the Audio folder is gone
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Die Audio-Datei konnte nicht in das Audio-Verzeichnis der Dia-Show kopiert werden!");
    EXPECT_FALSE(s.Attach(2, 0, s.Source("a.mp3")));
    // Invalid, not merely empty: the copy is made before the step is touched, so a failure leaves
    // the fields as they were.
    EXPECT_FALSE(s.Step(2, "AudioFileName").isValid());
    EXPECT_FALSE(s.Step(2, "AudioAliasName").isValid());
    EXPECT_EQ(s.Step(2, "AudioFunction").toString(), "0");
    EXPECT_EQ(s.Session.UndoHistory.UndoCount, 0);
    EXPECT_FALSE(s.Session.State.DocumentModified());
    EXPECT_TRUE(s.Audio.Read.isEmpty());
    EXPECT_EQ(s.Busy, 0);
}

// Step 1 holds the same source on the same track, which would normally let step 3 share its copy.
// A stored name that is not a plain file name in the Audio folder must lead to a new copy instead.
TEST(StepAudioFiles, AHostileStoredNameIsNeverShared)
{
    // Three forms are tried: a path through the parent folder, an absolute path and the parent
    // folder alone.
    for (const QString& hostile : {QStringLiteral("../x.mp3"), QStringLiteral("/abs/x.mp3"), QStringLiteral("..")}) {
        SCOPED_TRACE(hostile.toStdString());
        TAttachShow s;
        s.EndTracks();
        // Step 1 claims the same file under a name that would reach outside the Audio folder.
        s.SetStep(1, "AudioFileName", 0, s.Source("a.mp3"));
        s.SetStep(1, "AudioAliasName", 0, hostile);
        s.SetStep(1, "AudioFunction", 0, "1");
        s.SetStep(2, "AudioFunction", 0, "2");
        // Seen from the Audio folder, "../x.mp3" is this very file. It exists, so sharing is
        // refused because of the name and not because the file is missing.
        WriteBytes(s.Root() + "DiaShows/Alps/x.mp3", "outside the Audio folder");
        ScriptedDialogs none;
        ASSERT_TRUE(s.Attach(3, 0, s.Source("a.mp3")));
        EXPECT_EQ(s.Step(3, "AudioAliasName").toString(), "1700000000.mp3");
        EXPECT_EQ(s.Copies(), (QStringList{"1700000000.mp3", "1700000000.wfd"}));
        EXPECT_EQ(s.Audio.Read, QStringList{QDir(s.AudioDir()).filePath("1700000000.mp3")});
        EXPECT_EQ(ReadBytes(s.Root() + "DiaShows/Alps/x.mp3"), QByteArray("outside the Audio folder"));
        // No waveform cache may appear beside the outside file either.
        EXPECT_EQ(QDir(s.Root() + "DiaShows/Alps").entryList(QDir::Files), QStringList{"x.mp3"});
        // The attach leaves step 1 alone, including the name it could not use.
        EXPECT_EQ(s.Step(1, "AudioAliasName").toString(), hostile);
    }
}

// Checks which files and functions go. A step's own function goes with its file whatever the
// second answer; that answer decides only about later functions, up to the next step with a file.
TEST(StepAudioFiles, RemovesAsATable)
{
    // Steps 1..5: 1 has a file and function on track 2 only; 2 has a file on track 1 whose
    // function is 0; 3 has file and function on track 1, 4 a function on track 1 that belongs to
    // it, 5 the next file on track 1.
    const struct {
        const char* Case;
        int Current;
        TAudioChannel Track;
        std::vector<int> Selected;
        int FunctionsAnswer;   // the second question
        bool Changes;
        QStringList Files;     // steps with a file afterwards, "n/track"
        QStringList Functions; // steps with a function afterwards
    } cases[] = {
        {"1+2 clears track 2 only", 1, 2, {}, mrNo, true, {"2/0", "3/0", "5/0"}, {"3/0", "4/0", "5/0"}},
        {"function 0 keeps its file", 2, 0, {}, mrYes, false, {"1/1", "2/0", "3/0", "5/0"}, {"1/1", "3/0", "4/0", "5/0"}},
        {"with the functions up to the next file", 3, 0, {}, mrYes, true, {"1/1", "2/0", "5/0"}, {"1/1", "5/0"}},
        {"the functions stay on No", 3, 0, {}, mrNo, true, {"1/1", "2/0", "5/0"}, {"1/1", "4/0", "5/0"}},
        {"the functions stay on Cancel", 3, 0, {}, mrCancel, true, {"1/1", "2/0", "5/0"}, {"1/1", "4/0", "5/0"}},
        {"selected steps, not the current one", 1, 0, {5, 3}, mrNo, true, {"1/1", "2/0"}, {"1/1", "4/0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TAttachShow s;
        // Fills the fields only and writes no copy to the disk; the alias is the step number, such
        // as 3.mp3.
        auto file = [&](int n, int track) {
            s.SetStep(n, "AudioFileName", track, s.Source("a.mp3"));
            s.SetStep(n, "AudioAliasName", track, QString("%1.mp3").arg(n));
        };
        file(1, 1), s.SetStep(1, "AudioFunction", 1, "1");
        // A file without a function: removing at this step must change nothing, even with Yes
        // scripted for both questions.
        file(2, 0);
        file(3, 0), s.SetStep(3, "AudioFunction", 0, "1");
        // A function without a file of its own, which belongs to step 3. With Yes it goes when
        // step 3 is cleared, and the removal then stops at step 5, which has the next file.
        s.SetStep(4, "AudioFunction", 0, "2");
        file(5, 0), s.SetStep(5, "AudioFunction", 0, "1");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, "Soll(en) die Audio-Datei(en) entfernt werden?");
        dialogs.Answer(c.FunctionsAnswer, "Sollen auch alle zugehörigen Audio-Funktionen entfernt werden?");
        EXPECT_EQ(s.Remove(c.Current, c.Track, c.Selected), c.Changes);
        QStringList files, functions;
        // Entries are built by step and then track index, so "1/1" is step 1 on the second track.
        // The expected lists in the table follow this order.
        for (int n = 1; n <= 5; ++n)
            for (int t = 0; t < 2; ++t) {
                if (s.Session.ShowTables.HasAudioFile(n, t))
                    files << QString("%1/%2").arg(n).arg(t);
                if (s.Session.ShowTables.HasAudioFunction(n, t))
                    functions << QString("%1/%2").arg(n).arg(t);
            }
        EXPECT_EQ(files, c.Files);
        EXPECT_EQ(functions, c.Functions);
        // Removing from steps 5 and 3 together still counts as one undo step.
        EXPECT_EQ(s.Session.UndoHistory.UndoCount, c.Changes ? 1 : 0);
        // The action may move through the table but has to return to the step where the user was.
        EXPECT_EQ(s.Session.ShowTables.GetCurrentProgNo(true), c.Current);
        EXPECT_TRUE(s.Selected.empty());
        EXPECT_EQ(s.ChoiceSets, QList<int>{1});
        EXPECT_EQ(s.Busy, 0);
    }
}

// Three ways to back out: no track chosen, the track dialog cancelled, and No to the first
// question. The document stays as it was each time.
TEST(StepAudioFiles, NoTrackOrNoYesDoesNothing)
{
    TAttachShow s;
    s.SetStep(3, "AudioFileName", 0, s.Source("a.mp3"));
    s.SetStep(3, "AudioFunction", 0, "1");
    ScriptedDialogs dialogs;
    EXPECT_FALSE(s.Remove(3, AudioChannelNone));            // "Keine"
    // Remove() would set Track again, so the cancelled dialog is tested by calling the two actions
    // directly.
    s.Track.reset();
    EXPECT_FALSE(s.Session.StepAudio.TimelineRemoveAudioExecute());  // the dialog cancelled
    EXPECT_FALSE(s.Session.StepAudio.TimelineSearchAudioExecute());
    // Without a track the file dialog must not even open.
    EXPECT_TRUE(s.DialogDirs.isEmpty());
    // Scripted only now, because the calls above should end before any question.
    dialogs.Answer(mrNo, "entfernt werden?");
    EXPECT_FALSE(s.Remove(3, 0));
    EXPECT_TRUE(s.Session.ShowTables.HasAudioFile(3, 0));
    EXPECT_EQ(s.Session.UndoHistory.UndoCount, 0);
    // One message in total: after No the question about the functions is not asked.
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

// The audio player's save action: the player's file of a track into the current step.
TEST(StepAudioFiles, ThePlayersFileGoesIntoTheStepAsACopy)
{
    // Step 1 carries a.mp3 on track 1 as copy 1600000000.mp3, step 2 ends it.
    const struct {
        const char* Case;
        int Step, Track;
        const char* File;
        const char* Alias;      // the copy the step names
        QStringList NewCopies;  // beside the ones there before
    } cases[] = {
        {"another step of the track shares its copy", 3, 0, "a.mp3", "1600000000.mp3", {}},
        {"the other track gets a second copy", 3, 1, "a.mp3", "1700000000.mp3", {"1700000000.mp3", "1700000000.wfd"}},
        {"a new file gets a new copy", 4, 0, "c.ogg", "1700000000.ogg", {"1700000000.ogg", "1700000000.wfd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        TAttachShow s;
        s.StartAAtStep1();
        // What the step holds already and the save leaves alone.
        s.SetStep(c.Step, "AudioVolume", c.Track, 70);
        s.SetStep(c.Step, "AudioStartPos", c.Track, 1.0 / Day);
        s.SetStep(c.Step, "AudioStopPos", c.Track, 4.0 / Day);
        s.SetStep(c.Step, "AudioSyncPoint", c.Track, 2.0 / Day);
        // The settings have looping on, so a save that took over the default, as an attach does,
        // would fail the check below.
        s.SetStep(c.Step, "AudioLooping", c.Track, false);
        const QStringList before = s.Copies();
        ScriptedDialogs none;
        s.Session.ShowTables.GotoProgStep(c.Step, true, false);
        // The first path is the name the step records, the second the file that is actually
        // copied; here they are the same. The last value is the length in seconds, as known to the
        // player.
        ASSERT_TRUE(s.Session.StepAudio.SaveTrackFileToStep(c.Step, c.Track, s.Source(c.File), s.Source(c.File), 7.5));

        QStringList expected = before + c.NewCopies;
        expected.sort();
        EXPECT_EQ(s.Copies(), expected);
        // The cache is written again also for a shared copy, and its level is the step's.
        EXPECT_EQ(s.Audio.WaveForms, QStringList{c.Alias});
        EXPECT_EQ(s.Step(c.Step, "AudioFileName", c.Track).toString(), s.Source(c.File));
        EXPECT_EQ(s.Step(c.Step, "AudioAliasName", c.Track).toString(), c.Alias);
        EXPECT_EQ(s.Step(c.Step, "AudioFunction", c.Track).toString(), "1");
        EXPECT_DOUBLE_EQ(s.Step(c.Step, "AudioDissolve", c.Track).toDouble(), 3.5);
        // The fake would answer 12.4, so 7.5 can only come from the caller.
        EXPECT_NEAR(s.Step(c.Step, "AudioTrackLength", c.Track).toDouble() * Day, 7.5, 1e-6);
        EXPECT_DOUBLE_EQ(s.Step(c.Step, "AudioTrackLevel", c.Track).toDouble(), -6.0);
        EXPECT_EQ(s.Step(c.Step, "AudioVolume", c.Track).toInt(), 70);
        EXPECT_NEAR(s.Step(c.Step, "AudioStartPos", c.Track).toDouble() * Day, 1.0, 1e-6);
        EXPECT_NEAR(s.Step(c.Step, "AudioStopPos", c.Track).toDouble() * Day, 4.0, 1e-6);
        EXPECT_NEAR(s.Step(c.Step, "AudioSyncPoint", c.Track).toDouble() * Day, 2.0, 1e-6);
        EXPECT_FALSE(s.Step(c.Step, "AudioLooping", c.Track).toBool());
        EXPECT_TRUE(s.Audio.Read.isEmpty());  // the length is the player's
        EXPECT_EQ(s.Session.UndoHistory.UndoCount, 1);
        EXPECT_TRUE(s.Session.State.DocumentModified());
        EXPECT_EQ(s.Busy, 0);
    }
}

TEST(StepAudioFiles, ThePlayersSaveWithoutUndoAndWithAFailedCopy)
{
    {
        SCOPED_TRACE("the source is gone from this disk: the copy the track plays is copied");
        TAttachShow s;
        s.StartAAtStep1();
        // From here on the audio exists only as the copy in the show's Audio folder.
        QFile::remove(s.Source("a.mp3"));
        ScriptedDialogs none;
        // The step on the second track still records the original path, while the bytes come from
        // the first track's copy.
        ASSERT_TRUE(s.Session.StepAudio.SaveTrackFileToStep(3, 1, s.Source("a.mp3"),
                                                            QDir(s.AudioDir()).filePath("1600000000.mp3"), 3.0));
        EXPECT_EQ(s.Step(3, "AudioFileName", 1).toString(), s.Source("a.mp3"));
        EXPECT_EQ(ReadBytes(QDir(s.AudioDir()).filePath(s.Step(3, "AudioAliasName", 1).toString())),
                  QByteArray("audio of a.mp3"));
    }
    {
        SCOPED_TRACE("undo switched off");
        TAttachShow s;
        s.EndTracks();
        // Without undo no entry is made, but the save must still go through and mark the document
        // as modified.
        s.Session.ShowTables.Settings.UseUndoRedo = false;
        ScriptedDialogs none;
        ASSERT_TRUE(s.Session.StepAudio.SaveTrackFileToStep(2, 0, s.Source("a.mp3"), s.Source("a.mp3"), 3.0));
        EXPECT_EQ(s.Step(2, "AudioAliasName").toString(), "1700000000.mp3");
        EXPECT_EQ(s.Session.UndoHistory.UndoCount, 0);
        EXPECT_TRUE(s.Session.State.DocumentModified());
    }
    {
        SCOPED_TRACE("the copy fails");
        TAttachShow s;
        QDir(s.AudioDir()).removeRecursively();
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Die Audio-Datei konnte nicht in das Audio-Verzeichnis der Dia-Show kopiert werden!");
        // Comparing the content of the whole table also catches a change in a field or step that
        // no single check would look at.
        const QByteArray before = TableContentBytes(s.Session.ShowTables.TableTimelineHidden);
        EXPECT_FALSE(s.Session.StepAudio.SaveTrackFileToStep(2, 0, s.Source("a.mp3"), s.Source("a.mp3"), 3.0));
        EXPECT_EQ(TableContentBytes(s.Session.ShowTables.TableTimelineHidden), before);
        EXPECT_EQ(s.Session.UndoHistory.UndoCount, 0);
        EXPECT_FALSE(s.Session.State.DocumentModified());
        // The waveform is made from the copy, so after a failed copy it must not be asked for.
        EXPECT_TRUE(s.Audio.WaveForms.isEmpty());
        EXPECT_EQ(s.Busy, 0);
    }
}
