// The timeline editor's audio actions through the main window: the audio-track dialog, the audio
// file dialog with its filters, and a real WAV file attached (copied, measured, its waveform
// written) and removed again.

#include "app/ui/Carvelin.h"
#include "app/ui/VelComboBox.h"
#include "audio/WaveFormCache.h"
#include "audio/ui/FormSelectAudioChannel.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "files/ui/StepAudioActions.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <cmath>

namespace {

// 2 s of a 441 Hz sine at half scale, 16-bit stereo at 44.1 kHz.
void WriteWav(const QString& path)
{
    // 2 * 44100 = 88200 frames of 4 bytes (two 16-bit channels) make 352800 bytes of samples. The
    // RIFF size adds the 36 header bytes that follow it: 4 for "WAVE", 24 for the format chunk and
    // 8 for the data chunk's header.
    const int rate = 44100, frames = 2 * rate;
    QByteArray file;
    QDataStream w(&file, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, but RIFF numbers are little-endian. The tags go
    // through writeRawData because operator<< would put a length in front of them.
    w.setByteOrder(QDataStream::LittleEndian);
    w.writeRawData("RIFF", 4);
    w << quint32(36 + frames * 4);
    w.writeRawData("WAVEfmt ", 8);
    w << quint32(16) << quint16(1) << quint16(2) << quint32(rate) << quint32(rate * 4) << quint16(4) << quint16(16);
    w.writeRawData("data", 4);
    w << quint32(frames * 4);
    for (int i = 0; i < frames; ++i) {
        // The peak of 16383 is half of 32768, which is 20 * log10(0.5) = -6.02 dB, the level the
        // attach test expects.
        const qint16 v = qint16(std::lround(std::sin(2 * M_PI * 441.0 * i / rate) * 16383));
        w << v << v;
    }
    QFile f(path);
    // A failed ASSERT leaves just this helper; the calling test runs on without the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
}

// The controller with the file dialog answered by the test; the track dialog stays the real one.
struct TTestStepAudioActions : TStepAudioActions {
    using TStepAudioActions::TStepAudioActions;
    // Answers at once with Chosen instead of opening a dialog, and keeps the folder it was asked
    // to start in so that the test can compare it.
    QString OpenAudioDialog(const QString& initialDir) override
    {
        InitialDirs << initialDir;
        return Chosen;
    }
    QString Chosen;
    QStringList InitialDirs;
};

// Clicks a button of the next modal dialog once it is shown, after `look` has seen it (an empty
// button name rejects the dialog).
void WhenModal(const char* button, std::function<void(QWidget*)> look = {})
{
    // Call this before the action that opens the dialog: that call blocks in the dialog's own
    // event loop, where this timer still fires. The timer is on the heap because it must outlive
    // this function.
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, button, look, tries = 0]() mutable {
        QWidget* dialog = QApplication::activeModalWidget();
        // Polls every 10 ms and gives up at the 500th try without a dialog, after about 5 s; the
        // ASSERT below then fails.
        if (!dialog && ++tries < 500)
            return;
        // Stopped before `look` and the click, since either may run events and fire the timer
        // again. deleteLater is needed because this lambda belongs to the timer's connection and
        // is still running.
        poll->stop();
        poll->deleteLater();
        ASSERT_NE(dialog, nullptr);
        if (look)
            look(dialog);
        // A named button that is not found also ends in reject(), so a wrong name does not leave
        // the test stuck in the modal dialog.
        auto* b = *button ? dialog->findChild<QPushButton*>(button) : nullptr;
        if (b)
            b->click();
        else if (auto* d = qobject_cast<QDialog*>(dialog))
            d->reject();
    });
    poll->start();
}

// Does nothing unless CARVELIN_SHOT_DIR is set, so ordinary runs write no pictures.
void SaveShot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("CARVELIN_SHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(name));
}

} // namespace

TEST(FormSelectAudioChannel, PreselectsTheTrackOfTheCursorAndAnswersTheTrackCode)
{
    // Result is a track code, not the entry's index: in choice set 1 the entry at index 3 answers
    // 4, while indexes 1 and 2 answer themselves. A band without an audio track of its own, such
    // as "ParentNumbers" in set 0, preselects entry 0.
    const struct {
        int ChoiceSet;
        const char* Band;
        int Preselected;
        int Choose;      // the entry the user picks (-1: none)
        int Result;
    } cases[] = {
        {0, "ParentAudio", 0, -1, 0},   {0, "ParentAudio_1", 1, -1, 1}, {0, "ParentNumbers", 0, 1, 1},
        {1, "ParentAudio", 0, 2, 2},    {1, "ParentAudio_1", 1, -1, 1}, {1, "ParentLight", 3, -1, 4},
        {1, "ParentAudio", 0, 3, 4},
    };
    for (const auto& c : cases) {
        TFormSelectAudioChannel dialog;
        dialog.ChoiceSet = quint8(c.ChoiceSet);
        dialog.TimelineBand = c.Band;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Audio-Spur auswählen"));
        EXPECT_EQ(dialog.ComboBoxAudioChannel->count(), c.ChoiceSet == 0 ? 2 : 4);
        EXPECT_EQ(dialog.ComboBoxAudioChannel->currentIndex(), c.Preselected) << c.Band;
        if (c.ChoiceSet == 1 && c.Preselected == 3)
            SaveShot(&dialog, "i28-select-audio-channel.png");
        if (c.Choose >= 0)
            dialog.ComboBoxAudioChannel->setCurrentIndex(c.Choose);
        dialog.ButtonOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.SelectedChannel, c.Result) << c.Band << " " << c.Choose;
    }
    // Cancel is tried on a dialog with its default choice set and band.
    TFormSelectAudioChannel dialog;
    dialog.show();
    dialog.ButtonCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(CarvelinStepAudio, AWavFileIsAttachedAndRemovedThroughTheWindow)
{
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    QDir().mkpath(root + "Musik");
    WriteWav(root + "Musik/Regen.wav");

    TCarvelin window;
    window.PrepareShowTables();
    auto* actions = new TTestStepAudioActions(window);
    // The window's pointer takes over the test controller, which must be in place before the
    // search action is triggered. `actions` stays usable until the reset at the end of the test.
    window.StepAudioActions.reset(actions);
    TShowSession& session = *window.Session;
    TShowBuilder(session.ShowTables).Build("mags: 6; steps: 1/1 1/2 1/3");
    session.State.SetDocumentFileName(root + "Alps.cvl");
    // The test writes no Alps.cvl itself; its path serves to set the media folders, including the
    // AudioDir read below.
    session.ShowFiles.SetMediaDirs(root + "Alps.cvl");
    session.State.SetDocumentOpen(true);
    window.resize(1400, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The cursor stands in track 2's columns: the dialog offers track 2 first.
    TDbAltGrid* grid = window.GridEditors->EditorGrid(egTimeline);
    session.ShowTables.GotoProgStep(2, true, false);
    // Model rows and column suffixes count from 0: "AudioFileName_1" is track 2, and row 1 is step
    // 2.
    const int column = grid->FindColumn("AudioFileName_1");
    ASSERT_GE(column, 0);
    grid->setCurrentIndex(grid->model()->index(1, column));
    // The timeline editor is the active one: its actions are enabled.
    window.GridEditors->TimelineEditorActive = true;
    // Called directly to bring the action states up to date; the flag above has to be set first.
    window.GridEditors->TimelineScrolled();
    ASSERT_TRUE(window.Action(TActionId::TimelineSearchAudio)->isEnabled());
    actions->Chosen = root + "Musik/Regen.wav";
    window.WindowSettings.DefaultAudioDir = root;
    ScriptedDialogs dialogs;
    // Both this and the scripted answer are set up before trigger(), which returns after the
    // dialogs are done.
    WhenModal("ButtonOK", [](QWidget* d) {
        auto* form = qobject_cast<TFormSelectAudioChannel*>(d);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ComboBoxAudioChannel->currentText(), "Audio-Spur 2");
    });
    // The audio checks after the attach find no end of the track and offer one.
    dialogs.Answer(mrNo, "hat kein definiertes Ende!");
    window.Action(TActionId::TimelineSearchAudio)->trigger();
    EXPECT_EQ(actions->InitialDirs, QStringList{root});
    // The folder of the chosen file becomes the next default, with its trailing slash.
    EXPECT_EQ(window.WindowSettings.DefaultAudioDir, QString(root + "Musik/"));

    // Steps count from 1 and tracks from 0, so (2, 1) is track 2 of step 2.
    const QString alias = session.ShowTables.GetAudioAliasName(2, 1);
    ASSERT_FALSE(alias.isEmpty());
    const QString copy = QDir(session.ShowFiles.AudioDir).filePath(alias);
    EXPECT_TRUE(QFileInfo(copy).isFile());
    // The waveform file lies beside the audio copy and shares its base name, with .wfd in place of
    // the audio extension.
    const std::optional<TWaveFormCache> cache = ReadWaveFormCache(QDir(session.ShowFiles.AudioDir).filePath(
        QFileInfo(alias).completeBaseName() + ".wfd"));
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->Count(), 100);
    // Track lengths are fractions of a day, so 86400 turns them into seconds. The expected length
    // is 1.9 s, 0.1 s less than the file's 2 s.
    EXPECT_NEAR(session.ShowTables.GetAudioTrackLength(2, 1) * 86400, 1.9, 1e-6);
    EXPECT_NEAR(session.ShowTables.GetAudioTrackLevel(2, 1), -6.02, 0.02);
    // Attaching counts as one undo step, and the removal below adds the second.
    EXPECT_EQ(session.UndoHistory.UndoCount, 1);
    // The step's scroll handler finds its audio copy: the remove action is enabled.
    window.GridEditors->TimelineScrolled();
    EXPECT_TRUE(window.Action(TActionId::TimelineRemoveAudio)->isEnabled());
    grid->scrollTo(grid->model()->index(1, column));
    QApplication::processEvents();
    SaveShot(&window, "i28-attached.png");

    // Removing on "Audio-Spur 1+2" clears track 2.
    WhenModal("ButtonOK", [](QWidget* d) {
        auto* form = qobject_cast<TFormSelectAudioChannel*>(d);
        ASSERT_NE(form, nullptr);
        form->ComboBoxAudioChannel->setCurrentIndex(2);
    });
    // The first answer confirms the removal of the file; the second, No, declines removing the
    // audio functions that belong to it.
    dialogs.Answer(mrYes, "Soll(en) die Audio-Datei(en) entfernt werden?");
    dialogs.Answer(mrNo, "Sollen auch alle zugehörigen Audio-Funktionen entfernt werden?");
    window.Action(TActionId::TimelineRemoveAudio)->trigger();
    EXPECT_FALSE(session.ShowTables.HasAudioFile(2, 1));
    EXPECT_EQ(session.UndoHistory.UndoCount, 2);
    EXPECT_TRUE(QFileInfo(copy).isFile());  // the copy waits for the next clean-up
    // Destroys the test controller while the window it was built on still exists; `actions`
    // dangles from here on.
    window.StepAudioActions.reset();
}

TEST(CarvelinStepAudio, TheAudioFileDialogShowsTheLabelsAsTheyStand)
{
    TCarvelin window;
    window.PrepareShowTables();
    QTemporaryDir dir;
    for (const char* name : {"a.mp3", "b.MP3", "c.wav", "notes.txt"}) {
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QStringList labels;
    QString title;
    // The empty button name rejects the dialog, hence the empty path expected below. The captured
    // locals are still alive then, because OpenAudioDialog blocks until the dialog closes. This
    // test uses the window's own controller, so the real dialog opens.
    WhenModal("", [&](QWidget* d) {
        auto* fileDialog = qobject_cast<QFileDialog*>(d);
        ASSERT_NE(fileDialog, nullptr);
        title = fileDialog->windowTitle();
        // "fileTypeCombo" is the object name inside Qt's own file dialog; a native platform dialog
        // would have no such child.
        auto* types = fileDialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        for (int i = 0; i < types->count(); ++i)
            labels << types->itemText(i);
        SaveShot(d, "i28-audio-file-dialog.png");
    });
    EXPECT_EQ(window.StepAudioActions->OpenAudioDialog(dir.path()), QString());
    EXPECT_EQ(title, QString::fromUtf8("Audio-Datei für Programm-Schritt öffnen"));
    QStringList expected;
    for (const auto& f : TStepAudioActions::OpenAudioDialogFilters)
        expected << f.first;
    EXPECT_EQ(labels, expected);
    // The list above is compared with OpenAudioDialogFilters, in order, so it would follow a
    // change to that table; this literal pins the wording itself, uneven spaces included.
    EXPECT_EQ(labels.first(), "Audio-Dateien (*.mp1;*.mp2;*.mp3;*.ogg;*.wav;*.aiff ; *.wma)");
}
