// The play-list window with the player on a null device: building, saving and opening lists,
// the save question, the lock while a track holds a file, and the player walking the checked
// entries on alternating tracks; the audio file information window on an MP3 file.

#include "AudioFixtures.h"
#include "app/ui/Carvelin.h"
#include "app/ui/ProgramBitmaps.h"
#include "app/ui/VelEdits.h"
#include "audio/NullAudioDevice.h"
#include "audio/ui/FormAudioPlayList.h"
#include "audio/ui/FormAudioPlayerPro.h"
#include "audio/ui/FormID3TagInfo.h"
#include "common/ui/PointerHint.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "common/ui/WhenShown.h"
#include "files/ShowSession.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QString SaveQuestion = QStringLiteral("Die aktuelle Audio-Play-Liste wurde geändert!\nSoll sie gesichert werden?");
const QString MissingFiles = QStringLiteral("Eine oder mehrere Audio-Dateien in der Play-Liste existieren nicht!");

void Screenshot(QWidget* w, const char* name)
{
    if (const char* dir = std::getenv("CARVELIN_SCREENSHOT_DIR")) {
        QApplication::processEvents();
        w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
    }
}

struct TPlayListWindow : ::testing::Test {
    TCarvelin W;
    QTemporaryDir Dir;
    TNullAudioDevice* Device = nullptr;
    TFormAudioPlayerPro* P = nullptr;
    TFormAudioPlayList* L = nullptr;

    void SetUp() override
    {
        W.PrepareShowTables();
        TShowBuilder(W.Session->ShowTables).Build("mags: 0; steps: 1/1 1/2");
        W.PlayListsDir = Dir.path();
        W.BitmapsDir = Dir.filePath(QStringLiteral("Bitmaps")) + '/';
        ASSERT_TRUE(WriteProgramBitmaps(W.BitmapsDir));
        W.DefaultValues.AudioDevice = QStringLiteral("Null-Ausgabe 1");
        auto device = std::make_unique<TNullAudioDevice>(TNullAudioDevice::TOptions{});
        Device = device.get();
        P = CreateAudioPlayer(W, std::move(device));
        L = P->PlayListWindow.get();
        // The pictures at the size of the reference screen (the test screen is smaller).
        W.BitmapScale = 1.0;
        W.LoadImageLists();
        P->show();
        P->EditPlayListExecute(P->PopupMenuEditPlayList[0]);
        ASSERT_TRUE(P->PlayListShown());
    }
    void TearDown() override
    {
        L->Modified = false;
        P->close();
    }

    // A tone file of the seconds: MP3 for a name ending in ".mp3", else float WAVE.
    QString Tone(const QString& name, double seconds = 0.5)
    {
        const bool mp3 = name.endsWith(QStringLiteral(".mp3"));
        const QString path = Dir.filePath(name);
        EXPECT_TRUE(WriteAudioFixture(path, {mp3 ? TFixtureFormat::Mp3 : TFixtureFormat::WavFloat, 1, 44100,
                                             std::int64_t(seconds * 44100), Sine(440, 0.5)}));
        return path;
    }
    void Add(const QStringList& paths)
    {
        L->OpenAudioFilesDialog = [paths](const QString&) { return paths; };
        L->AddAudioFiles->trigger();
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (int i = 0; i < L->PlayListBox->count(); ++i)
            texts << L->PlayListBox->item(i)->text();
        return texts;
    }
    QList<bool> Marks() const
    {
        QList<bool> marks;
        for (int i = 0; i < L->PlayListBox->count(); ++i)
            marks << (L->PlayListBox->item(i)->checkState() == Qt::Checked);
        return marks;
    }
    QList<int> Selected() const
    {
        QList<int> rows;
        for (int i = 0; i < L->PlayListBox->count(); ++i)
            if (L->PlayListBox->item(i)->isSelected())
                rows << i;
        return rows;
    }
    void Select(std::initializer_list<int> rows)
    {
        L->PlayListBox->clearSelection();
        for (int r : rows)
            L->PlayListBox->item(r)->setSelected(true);
    }
    // Plays until track t ends (its file closes), a buffer at a time.
    void PlayUntilClosed(int t)
    {
        for (int i = 0; i < 500 && P->IsTrackLoaded(t); ++i) {
            Device->Advance(512);
            QApplication::processEvents();
        }
    }
};

} // namespace

// The tool bar of pictures stands below the list at its left edge, centred on the file count,
// and the window is no longer as wide as twelve captions.
TEST_F(TPlayListWindow, TheToolBarOfPicturesSitsBesideTheFileCount)
{
    QApplication::processEvents();
    const auto in = [this](QWidget* w) { return QRect(w->mapTo(L, QPoint(0, 0)), w->size()); };
    const QRect bar = in(L->ToolBar), list = in(L->PlayListBox), count = in(L->EditFileCount);
    EXPECT_EQ(bar.left(), list.left());
    EXPECT_GT(bar.top(), list.bottom());
    EXPECT_LE(std::abs(bar.center().y() - count.center().y()), 1);
    EXPECT_LT(bar.right(), count.left());
    for (QAction* action : L->ToolBar->actions())
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
        }
    EXPECT_EQ(L->ToolBar->iconSize(), QSize(L->ImageList.Width(), L->ImageList.Height()));
    EXPECT_LT(L->width(), 900);
    EXPECT_LT(L->minimumSizeHint().width(), 900);
}

// "Zahl der Audio-Dateien:" shows the number of entries from the list's first opening on: 0 for
// the empty list (it stood blank), then each count, and 0 again in the next opening.
TEST_F(TPlayListWindow, TheFileCountShowsNoneForTheEmptyListOfEachOpening)
{
    ScriptedDialogs none;
    EXPECT_EQ(L->EditFileCount->text(), QStringLiteral("0"));
    Add({Tone(QStringLiteral("1.wav")), Tone(QStringLiteral("2.wav"))});
    EXPECT_EQ(L->EditFileCount->text(), QStringLiteral("2"));
    L->Modified = false;
    L->close();
    P->EditPlayListExecute(P->PopupMenuEditPlayList[0]);
    ASSERT_TRUE(P->PlayListShown());
    EXPECT_EQ(L->EditFileCount->text(), QStringLiteral("0"));
}

TEST_F(TPlayListWindow, AToolButtonsHintStandsInTheStatusBarWhileThePointerIsOverIt)
{
    L->show();
    QApplication::processEvents();
    int seen = 0;
    for (QAction* action : L->ToolBar->actions()) {
        QWidget* button = L->ToolBar->widgetForAction(action);
        if (action->isSeparator() || !button)
            continue;
        PointerEnters(button);
        EXPECT_EQ(L->StatusBar->currentMessage(), action->statusTip()) << action->objectName().toStdString();
        PointerLeaves(button);
        EXPECT_TRUE(L->StatusBar->currentMessage().isEmpty()) << action->objectName().toStdString();
        ++seen;
    }
    EXPECT_GT(seen, 0);
    L->close();
}

TEST_F(TPlayListWindow, PlaysTheCheckedEntriesOnAlternatingTracksThenStops)
{
    ScriptedDialogs none;
    const QString b = Tone(QStringLiteral("b.mp3")), skip = Tone(QStringLiteral("skip.wav")), d = Tone(QStringLiteral("d.wav"));
    Add({b, skip});
    L->SavePlayListDialog = [this](const QString& dir) {
        EXPECT_EQ(dir, Dir.path());
        return Dir.filePath(QStringLiteral("abend.apl"));
    };
    L->SaveAsPlayList->trigger();
    EXPECT_FALSE(L->Modified);
    Add({d});
    ASSERT_TRUE(L->Modified);
    L->PlayListBox->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(L->FirstCheckedEntry(), 0);
    EXPECT_EQ(L->NextCheckedEntry(0), 2);

    // Load: the first checked entry into track 1, the next one preloaded into track 2, whose
    // file and Play buttons wait for the continuation; the list is locked.
    ASSERT_TRUE(L->PlayListLoad->isEnabled());
    L->PlayListLoad->trigger();
    EXPECT_EQ(P->Channels[0].FileName, b);
    EXPECT_EQ(P->Channels[1].FileName, d);
    EXPECT_EQ(L->CurrentIndex, 0);
    EXPECT_EQ(L->NextIndex, 2);
    EXPECT_FALSE(P->ToolButtonPlay[1]->isEnabled());
    EXPECT_FALSE(P->ToolButtonFile[1]->isEnabled());
    EXPECT_FALSE(L->PlayListBox->isEnabled());
    EXPECT_FALSE(L->ButtonClose->isEnabled());
    EXPECT_TRUE(L->PlayListEnd->isEnabled());
    EXPECT_FALSE(L->PlayListLoad->isEnabled());

    // Play: the first entry highlighted and named in the caption; the list cannot close.
    ASSERT_TRUE(L->PlayListPlay->isEnabled());
    L->PlayListPlay->trigger();
    EXPECT_TRUE(P->IsTrackPlaying(0));
    EXPECT_EQ(L->PlayingIndex, 0);
    EXPECT_EQ(Selected(), QList<int>{0});
    EXPECT_EQ(L->windowTitle(), QStringLiteral("Play-Liste für den Audio-Player: abend.apl * / b.mp3"));
    EXPECT_FALSE(L->PlayListPlay->isEnabled());
    EXPECT_FALSE(L->close());
    EXPECT_TRUE(L->isVisible());

    // The first track ends: the preloaded third entry plays on the second track.
    PlayUntilClosed(0);
    EXPECT_FALSE(P->IsTrackLoaded(0));
    EXPECT_TRUE(P->IsTrackPlaying(1));
    EXPECT_EQ(L->PlayingIndex, 2);
    EXPECT_EQ(L->NextIndex, -1);
    EXPECT_EQ(Selected(), QList<int>{2});
    EXPECT_EQ(L->windowTitle(), QStringLiteral("Play-Liste für den Audio-Player: abend.apl * / d.wav"));

    // Then the list ends: both tracks empty, no highlight, the list free again.
    PlayUntilClosed(1);
    EXPECT_FALSE(P->IsTrackLoaded(3));
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_TRUE(L->PlayListBox->isEnabled());
    EXPECT_EQ(L->windowTitle(), QStringLiteral("Play-Liste für den Audio-Player: abend.apl *"));
    EXPECT_EQ(Marks(), (QList<bool>{true, false, true}));
}

// An entry the player cannot play is told with its name and the reason, and the list ends there:
// as the first entry nothing is loaded, as a next entry (preloaded at the load or at a track's
// end) the list stops after the entry before it.
TEST_F(TPlayListWindow, AnEntryThePlayerCannotPlayIsToldAndTheListEndsThere)
{
    const QString noise = Dir.filePath(QStringLiteral("Rauschen.mp3"));
    ASSERT_TRUE(WriteNoiseFixture(noise));
    const QString reason = QString::fromUtf8(
        "Die Datei enthält keine Audio-Daten in einem der Formate MP1, MP2, MP3, Ogg Vorbis, WAV, AIFF oder WMA.");
    const QString a = Tone(QStringLiteral("a.wav")), b = Tone(QStringLiteral("b.wav")), c = Tone(QStringLiteral("c.wav"));
    ScriptedDialogs dialogs;
    Add({noise, a, b, noise, c});
    auto check = [&](QList<bool> marks) {
        for (int i = 0; i < marks.size(); ++i)
            L->PlayListBox->item(i)->setCheckState(marks[i] ? Qt::Checked : Qt::Unchecked);
    };
    auto listFree = [&] { return !P->IsTrackLoaded(3) && L->PlayListBox->isEnabled() && L->PlayListLoad->isEnabled(); };

    // First: nothing loaded, the list free to be changed.
    dialogs.Answer(mrOk, UnplayableAudioFileText(noise, reason));
    L->PlayListLoad->trigger();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(L->CurrentIndex, -1);
    EXPECT_TRUE(P->Channels[0].FileName.isEmpty());
    EXPECT_TRUE(listFree());

    // Next at a track's end: the entry before it plays to its end, then the list ends.
    check({false, true, true, true, true});
    L->PlayListLoad->trigger();
    ASSERT_EQ(P->Channels[1].FileName, b);
    L->PlayListPlay->trigger();
    dialogs.Answer(mrOk, UnplayableAudioFileText(noise, reason));
    PlayUntilClosed(0);
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_TRUE(P->IsTrackPlaying(1));
    EXPECT_EQ(L->NextIndex, -1);
    EXPECT_FALSE(P->IsTrackLoaded(0));
    PlayUntilClosed(1);
    EXPECT_TRUE(listFree());
    EXPECT_TRUE(Selected().isEmpty());

    // Next at the load: the first entry alone, in its track.
    check({false, false, true, true, true});
    dialogs.Answer(mrOk, UnplayableAudioFileText(noise, reason));
    L->PlayListLoad->trigger();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Shown().size(), 3u);
    EXPECT_EQ(P->Channels[0].FileName, b);
    EXPECT_TRUE(P->Channels[1].FileName.isEmpty());
    EXPECT_EQ(L->NextIndex, -1);
    L->PlayListPlay->trigger();
    ASSERT_TRUE(P->IsTrackPlaying(0));
    PlayUntilClosed(0);
    EXPECT_TRUE(listFree());
    EXPECT_EQ(dialogs.Shown().size(), 3u);
    EXPECT_EQ(dialogs.Pending(), 0);
}

TEST_F(TPlayListWindow, PausedOrPlayingTheListStaysOpenAndEndClosesBothTracks)
{
    ScriptedDialogs none;
    Add({Tone(QStringLiteral("a.wav"), 2), Tone(QStringLiteral("c.wav"), 2)});
    L->PlayListLoad->trigger();
    L->PlayListPlay->trigger();
    P->PauseExecute(P->ToolButtonPause[0]);
    ASSERT_TRUE(P->IsTrackPaused(0));
    EXPECT_FALSE(L->close());
    EXPECT_TRUE(L->PlayListEnd->isEnabled());
    P->PauseExecute(P->ToolButtonPause[0]);
    L->PlayListEnd->trigger();
    EXPECT_FALSE(P->IsTrackLoaded(3));
    EXPECT_TRUE(Selected().isEmpty());
    EXPECT_TRUE(L->NewPlayList->isEnabled());
    EXPECT_TRUE(L->PlayListLoad->isEnabled());
    EXPECT_FALSE(L->PlayListEnd->isEnabled());
    // Unsaved, the closing asks; No closes it and ends the list's use by the player.
    ScriptedDialogs dialogs;
    dialogs.Answer(mrNo, SaveQuestion);
    EXPECT_TRUE(L->close());
    EXPECT_FALSE(P->PlayListShown());
    EXPECT_FALSE(P->PopupMenuLoadPlayList[0]->isEnabled());
}

TEST_F(TPlayListWindow, EditingSelectsKeepsMarksAndNeverModifiesForAMark)
{
    ScriptedDialogs none;
    QStringList files;
    for (const char* n : {"1.wav", "2.wav", "3.wav", "4.wav", "5.wav"})
        files << Tone(QString::fromLatin1(n));
    Add(files);
    EXPECT_EQ(L->EditFileCount->Value(), 5);
    EXPECT_EQ(Marks(), QList<bool>(5, true));
    L->Modified = false;

    // A mark does not modify; toggling full names keeps the marks.
    L->PlayListBox->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(L->Modified);
    L->CheckBoxShowFullFileNames->click();
    EXPECT_EQ(Texts(), files);
    EXPECT_EQ(Marks(), (QList<bool>{true, true, false, true, true}));
    L->CheckBoxShowFullFileNames->click();
    EXPECT_EQ(Texts()[0], QStringLiteral("1.wav"));
    EXPECT_EQ(Marks(), (QList<bool>{true, true, false, true, true}));
    EXPECT_FALSE(L->Modified);

    // Shifting: only one entry selected; the entry keeps its mark and stays selected.
    Select({1, 2});
    L->UpdateControls();
    EXPECT_FALSE(L->ShiftUp->isEnabled());
    Select({2});
    L->UpdateControls();
    ASSERT_TRUE(L->ShiftUp->isEnabled());
    L->ShiftUp->trigger();
    EXPECT_EQ(Texts(), (QStringList{"1.wav", "3.wav", "2.wav", "4.wav", "5.wav"}));
    EXPECT_EQ(Marks(), (QList<bool>{true, false, true, true, true}));
    EXPECT_EQ(Selected(), QList<int>{1});
    EXPECT_TRUE(L->Modified);
    EXPECT_TRUE(L->windowTitle().endsWith(QStringLiteral(" *")));
    L->ShiftDown->trigger();
    EXPECT_EQ(Texts()[2], QStringLiteral("3.wav"));

    // Removing entries 2 and 4 of five selects entry 2, the former entry 3.
    Select({1, 3});
    L->RemoveAudioFiles->trigger();
    EXPECT_EQ(Texts(), (QStringList{"1.wav", "3.wav", "5.wav"}));
    EXPECT_EQ(L->PlayListFiles(), (QStringList{files[0], files[2], files[4]}));
    EXPECT_EQ(Marks(), (QList<bool>{true, false, true}));
    EXPECT_EQ(Selected(), QList<int>{1});
    EXPECT_EQ(L->EditFileCount->Value(), 3);

    // The horizontal extent: the widest text + the frame + 25 pixels.
    L->CheckBoxShowFullFileNames->click();
    const QFontMetrics metrics(L->PlayListBox->font());
    int widest = 0;
    for (const QString& text : Texts())
        widest = std::max(widest, metrics.horizontalAdvance(text));
    EXPECT_EQ(L->HorizontalExtent, widest + L->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, L) + 25);

    // Adding a missing file: one message, the others are added.
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, MissingFiles);
    Add({Dir.filePath(QStringLiteral("gone.wav")), files[1]});
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(L->PlayListFiles().last(), files[1]);
    Screenshot(L, "audio-play-list.png");
}

TEST_F(TPlayListWindow, AListWithAMissingFileLoadsTheOthersAndAddressesThemRight)
{
    const QString a = Tone(QStringLiteral("a.wav")), c = Tone(QStringLiteral("c.wav")), e = Tone(QStringLiteral("e.wav"));
    const QString list = Dir.filePath(QStringLiteral("abend.apl"));
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EncodePlayListFile({a, Dir.filePath(QStringLiteral("gone.wav")), c, QString(), e}));
    }
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, MissingFiles);
    L->OpenPlayListDialog = [&](const QString&) { return list; };
    L->OpenPlayList->trigger();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(L->PlayListFiles(), (QStringList{a, c, e}));
    EXPECT_EQ(Marks(), QList<bool>(3, true));
    EXPECT_FALSE(L->Modified);
    EXPECT_EQ(L->windowTitle(), QStringLiteral("Play-Liste für den Audio-Player: abend.apl"));

    L->PlayListBox->item(0)->setCheckState(Qt::Unchecked);
    L->PlayListLoad->trigger();
    EXPECT_EQ(P->Channels[0].FileName, c);
    EXPECT_EQ(P->Channels[1].FileName, e);
    L->PlayListEnd->trigger();
    Select({1});
    L->RemoveAudioFiles->trigger();
    EXPECT_EQ(L->PlayListFiles(), (QStringList{a, e}));
    EXPECT_EQ(Marks(), (QList<bool>{false, true}));

    // Saving writes every path in list order, checked or not, and the " *" goes.
    ASSERT_TRUE(L->SavePlayList->isEnabled());
    L->SavePlayList->trigger();
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), (a + QStringLiteral("\r\n") + e + QStringLiteral("\r\n")).toLocal8Bit());
    EXPECT_EQ(L->windowTitle(), QStringLiteral("Play-Liste für den Audio-Player: abend.apl"));
    EXPECT_FALSE(L->SavePlayList->isEnabled());
}

TEST_F(TPlayListWindow, TheSaveQuestionAsATable)
{
    const QString tone = Tone(QStringLiteral("t.wav"));
    const QString other = Dir.filePath(QStringLiteral("other.apl"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EncodePlayListFile({tone, tone}));
    }
    enum TOp { New, Open, Close };
    const struct {
        const char* Case;
        TOp Op;
        int Answer;
        bool Titled;
        bool SaveDialogCancelled;
        bool Saved;
        bool GoesOn;
    } cases[] = {
        {"New, Yes, titled", New, mrYes, true, false, true, true},
        {"New, Yes, untitled", New, mrYes, false, false, true, true},
        {"New, Yes, untitled, the save dialog cancelled", New, mrYes, false, true, false, false},
        {"New, No", New, mrNo, true, false, false, true},
        {"New, Cancel", New, mrCancel, true, false, false, false},
        {"Open, Yes, titled", Open, mrYes, true, false, true, true},
        {"Open, Yes, untitled, the save dialog cancelled", Open, mrYes, false, true, false, false},
        {"Open, No", Open, mrNo, false, false, false, true},
        {"Open, Cancel", Open, mrCancel, true, false, false, false},
        {"Close, Yes, titled", Close, mrYes, true, false, true, true},
        {"Close, Yes, untitled", Close, mrYes, false, false, true, true},
        {"Close, Yes, untitled, the save dialog cancelled", Close, mrYes, false, true, false, false},
        {"Close, No", Close, mrNo, false, false, false, true},
        {"Close, Cancel", Close, mrCancel, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const QString target = Dir.filePath(QStringLiteral("saved.apl"));
        QFile::remove(target);
        if (!L->isVisible())
            P->EditPlayListExecute(P->PopupMenuEditPlayList[0]);
        {
            ScriptedDialogs none;
            L->Modified = false;
            L->NewPlayList->trigger();
            Add({tone});
        }
        if (c.Titled)
            L->PlayListFileName = target;
        ASSERT_TRUE(L->Modified);
        bool openAsked = false;
        L->OpenPlayListDialog = [&](const QString&) {
            openAsked = true;
            return other;
        };
        L->SavePlayListDialog = [&](const QString&) { return c.SaveDialogCancelled ? QString() : target; };
        ScriptedDialogs dialogs;
        dialogs.Answer(c.Answer, SaveQuestion);
        switch (c.Op) {
        case New: L->NewPlayList->trigger(); break;
        case Open: L->OpenPlayList->trigger(); break;
        case Close: L->close(); break;
        }
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(QFileInfo::exists(target), c.Saved);
        switch (c.Op) {
        case New:
            EXPECT_EQ(L->List.Count() == 0 && !L->Modified, c.GoesOn);
            break;
        case Open:
            EXPECT_EQ(openAsked, c.GoesOn);
            EXPECT_EQ(L->List.Count() == 2 && L->PlayListFileName == other, c.GoesOn);
            break;
        case Close:
            EXPECT_EQ(!L->isVisible(), c.GoesOn);
            break;
        }
        if (!c.GoesOn) {
            EXPECT_TRUE(L->Modified);
        }
        // Start the next case from an unchanged list.
        L->Modified = false;
    }
}

// ---- the audio file information window ------------------------------------------------------

TEST_F(TPlayListWindow, TheInformationWindowShowsAnMp3FileOrReportsItDamaged)
{
    ScriptedDialogs none;
    const QString mp3 = Dir.filePath(QStringLiteral("Abendlied.mp3"));
    TFixtureRecipe recipe{TFixtureFormat::Mp3, 2, 44100, 44100 * 3, Sine(440, 0.5)};
    recipe.VariableRate = true;
    ASSERT_TRUE(WriteAudioFixture(mp3, recipe));
    AudioChannelInfo track;
    track.FileName = mp3;
    track.AliasFileName = mp3;
    track.FileSize = std::int32_t(QFileInfo(mp3).size());
    track.Length = 2.9;
    track.IsMp3 = true;

    QString coding, header;
    bool mp3Enabled = false;
    WhenShown([&] {
        auto* info = dynamic_cast<TFormID3TagInfo*>(QApplication::activeModalWidget());
        ASSERT_NE(info, nullptr);
        coding = info->EditCoding->Value();
        header = info->EditVBRHeader->Value();
        mp3Enabled = info->EditMPEGVersion->isEnabled();
        Screenshot(info, "audio-file-information.png");
        info->accept();
    });
    {
        TFormID3TagInfo info(track, P);
        info.exec();
    }
    EXPECT_EQ(coding, QStringLiteral("Variable Bit-Rate (VBR)"));
    EXPECT_TRUE(header.startsWith(QStringLiteral("XING, LAME Tag, "))) << qPrintable(header);
    EXPECT_TRUE(mp3Enabled);

    // A damaged file: the message, the general fields stay.
    const QString bad = Dir.filePath(QStringLiteral("bad.mp3"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\xff\xfb\x90\x00 not much more", 20));
    }
    track.FileName = track.AliasFileName = bad;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QStringLiteral("Fehlerhafte MP3-Datei! Es können keine MP3-Informationen angezeigt werden."));
    TFormID3TagInfo info(track, P);
    info.FormShow();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(info.EditFileType->Value(), QStringLiteral("MP3"));
    EXPECT_TRUE(info.EditCoding->Value().isEmpty());
}

// The MP3 fields of a file that is no MP3 file are disabled and look so: their background, as
// the window paints it, is the edits' disabled colour, not the colour of the enabled read-only
// fields beside them (both empty here), which it once shared.
TEST_F(TPlayListWindow, TheInformationWindowsDisabledMp3FieldsLookDisabled)
{
    ScriptedDialogs none;
    const QString wav = Dir.filePath(QStringLiteral("Abendlied.wav"));
    ASSERT_TRUE(WriteAudioFixture(wav, {TFixtureFormat::Wav16, 1, 22050, 22050, Sine(440, 0.5, 22050)}));
    AudioChannelInfo track;
    track.FileName = track.AliasFileName = wav;
    track.FileSize = std::int32_t(QFileInfo(wav).size());
    track.Length = 1.0;
    track.IsMp3 = false;

    QColor disabledField, enabledField, disabledColour;
    bool mp3Enabled = true;
    WhenShown([&] {
        auto* info = dynamic_cast<TFormID3TagInfo*>(QApplication::activeModalWidget());
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(info));
        mp3Enabled = info->EditEncoder->isEnabled();
        disabledColour = info->EditEncoder->ColorDisabled();
        const QImage shot = info->grab().toImage();
        // A point inside each empty field, clear of its frame.
        const auto inside = [&](QWidget* edit) {
            const QPoint at = edit->mapTo(info, QPoint(edit->width() - 8, edit->height() / 2));
            return shot.pixelColor(at * shot.devicePixelRatio());
        };
        disabledField = inside(info->EditEncoder);
        enabledField = inside(info->EditTitle);
        Screenshot(info, "audio-file-information-no-mp3.png");
        info->accept();
    });
    {
        TFormID3TagInfo info(track, P);
        info.exec();
    }
    EXPECT_FALSE(mp3Enabled);
    EXPECT_NE(disabledField, enabledField) << qPrintable(disabledField.name()) << " " << qPrintable(enabledField.name());
    EXPECT_EQ(disabledField, disabledColour) << qPrintable(disabledField.name()) << " " << qPrintable(disabledColour.name());
}
