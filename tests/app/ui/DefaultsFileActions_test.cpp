// "&Voreinstellungen ..." under "&Exportieren" and "&Importieren": the file dialogs, the factory
// export byte for byte, the import into the items (without their handlers) and the boxes (with
// theirs), a round trip, a cancelled dialog, an unreadable file and the refused lines.

#include "app/DefaultsFile.h"
#include "app/SettingFields.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DefaultsFileActions.h"
#include "app/ui/FormDefaultValues.h"
#include "app/ui/VelEdits.h"
#include "app/ui/WindowSetup.h"
#include "audio/NullAudioDevice.h"
#include "common/DialogScript.h"
#include "common/FakeGammaRamp.h"
#include "common/ui/ShellHome.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened is recorded as a failure, but the test goes on with an empty array.
// The file is opened without QIODevice::Text so that "\r\n" is not translated and comparisons stay
// byte for byte.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The helper returns void because ASSERT_TRUE needs that. A failed open ends this function, not
// the test that called it.
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Serves both as the expected bytes of an untouched export and as the base from which the tests
// build changed import files.
QByteArray Factory()
{
    return ReadBytes(QStringLiteral(CARVELIN_TEST_DATA_DIR "/defaults/factory.def"));
}

// Line n (1-based) of a defaults file with another value.
QByteArray WithValue(QByteArray bytes, int line, const QByteArray& value)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines[line - 1] = lines[line - 1].left(DefaultsFileKeyWidth) + value + '\r';
    return lines.join('\n');
}

// Home and Display are declared before W, so the window is destroyed before the folder and the
// fake display its environment was made from. A points into an object that W owns and must not be
// deleted here.
struct TDefaultsFileFixture : ::testing::Test {
    QTemporaryDir Home;
    TFakeGammaDisplay Display;
    std::unique_ptr<TCarvelin> W;
    TDefaultsFileActions* A = nullptr;
    // The answers of the file dialogs, in order; each run is recorded.
    QStringList Answers;
    std::vector<TDefaultsFileDialog> Runs;

    void SetUp() override
    {
        // A temporary home, a fake gamma ramp and a null audio device keep the tests off the
        // user's files, screen and sound hardware. They must be in the environment before
        // ConstructShell receives it.
        TCarvelin::TShellEnvironment env = ShellEnvironmentIn(Home);
        env.GammaRampSource = Display.Factory();
        env.AudioBackend = [] { return std::make_unique<TNullAudioDevice>(); };
        W = std::make_unique<TCarvelin>();
        W->ConstructShell(env);
        A = W->DefaultsFileActions.get();
        // As the action states leave them (the refresh needs the first show).
        W->SetActionEnabled(TActionId::FileExportDefaults, true);
        // QAction::trigger() does nothing on a disabled action, so the tests that go through the
        // menu actions depend on this.
        W->SetActionEnabled(TActionId::FileImportDefaults, true);
        A->RunFileDialog = [this](const TDefaultsFileDialog& d) {
            // The request is recorded before the answer is chosen, so cancelled dialogs count in
            // Runs too. With no answer left, the empty string returned stands for Cancel; a test
            // cancels by queueing nothing.
            Runs.push_back(d);
            return Answers.isEmpty() ? QString() : Answers.takeFirst();
        };
    }

    QString PathOf(const char* name) const { return Home.filePath(QLatin1String(name)); }
    bool Checked(TActionId id) const { return W->Action(id)->isChecked(); }
    // One list over both setting structures, taken before and after a step to show that nothing
    // changed.
    QStringList Settings() const { return SettingsDump(W->DefaultValues, W->WindowSettings); }
};

TEST_F(TDefaultsFileFixture, FactoryExportAndTheDialogs)
{
    EXPECT_EQ(W->Action(TActionId::FileExportDefaults)->statusTip(), "Voreinstellungen in Datei exportieren");
    EXPECT_EQ(W->Action(TActionId::FileImportDefaults)->statusTip(), "Voreinstellungen aus Datei importieren");
    Answers << PathOf("factory.def");
    W->Action(TActionId::FileExportDefaults)->trigger();
    // The window is fresh and no setting was touched, so its export has to match the stored
    // factory file exactly, line ends included.
    EXPECT_EQ(ReadBytes(PathOf("factory.def")), Factory());
    EXPECT_EQ(A->DefaultsFileName, PathOf("factory.def"));
    ASSERT_EQ(Runs.size(), 1u);
    EXPECT_TRUE(Runs[0].Save);
    EXPECT_EQ(Runs[0].InitialDir, W->JournalDir);
    EXPECT_EQ(Runs[0].DefaultSuffix, "def");
    EXPECT_EQ(Runs[0].Filter, "Voreinstellungen (*.def)");

    // A cancelled save writes nothing and keeps the name.
    A->FileExportDefaultsExecute();
    EXPECT_EQ(A->DefaultsFileName, PathOf("factory.def"));

    // A file that cannot be written says so.
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "konnten nicht in die Datei");
    // Neither "missing" nor "missing/folder" is ever created in the temporary home, so the file
    // cannot be opened for writing.
    Answers << PathOf("missing/folder/x.def");
    A->FileExportDefaultsExecute();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(TDefaultsFileFixture, ImportSetsItemsWithoutHandlersAndRunsTheBoxes)
{
    // The two signals tell how the import sets a control: setChecked() emits neither
    // QCheckBox::clicked nor QAction::triggered, while click() and trigger() do. One box click and
    // no item trigger are therefore expected further down.
    int boxClicks = 0;
    QObject::connect(W->CheckBoxShowSlidesInAllMagazines, &QCheckBox::clicked, [&] { ++boxClicks; });
    int itemTriggers = 0;
    for (TActionId id : {TActionId::MenuCreateBackupFile, TActionId::MenuAutomaticScrolling,
                         TActionId::MenuUseUndoRedo, TActionId::MenuShowSchedule})
        QObject::connect(W->Action(id), &QAction::triggered, [&] { ++itemTriggers; });

    QByteArray bytes = Factory();
    // The numbers are 1-based lines of the factory file, and the name beside each is the setting
    // on that line. A line added to the file or moved in it shifts them.
    bytes = WithValue(bytes, 73, "0");    // CreateBackupFile
    bytes = WithValue(bytes, 76, "0");    // AutomaticScrolling
    bytes = WithValue(bytes, 79, "0");    // ShowSlidesInAllMagazines
    bytes = WithValue(bytes, 80, "0");    // SynchronizeMagazineWithSlide
    bytes = WithValue(bytes, 82, "0");    // UseUndoRedo
    bytes = WithValue(bytes, 84, "0");    // ShowSchedule
    bytes = WithValue(bytes, 24, "70");   // Brightness
    WriteBytes(PathOf("changed.def"), bytes);
    Answers << PathOf("changed.def");
    W->Action(TActionId::FileImportDefaults)->trigger();

    ASSERT_EQ(Runs.size(), 1u);
    EXPECT_FALSE(Runs[0].Save);
    EXPECT_EQ(Runs[0].Title, "Voreinstellungen importieren ...");
    EXPECT_EQ(Runs[0].InitialDir, W->JournalDir);
    EXPECT_EQ(W->DefaultValues.Brightness, 70);
    EXPECT_FALSE(Checked(TActionId::MenuCreateBackupFile));
    EXPECT_FALSE(Checked(TActionId::MenuAutomaticScrolling));
    EXPECT_EQ(itemTriggers, 0);
    EXPECT_FALSE(W->CheckBoxShowSlidesInAllMagazines->isChecked());
    EXPECT_EQ(boxClicks, 1);
    EXPECT_FALSE(W->WindowSettings.SynchronizeMagazineWithSlide);
    // The items that show a setting agree with it, and a click keeps them together.
    EXPECT_FALSE(W->DefaultValues.UseUndoRedo);
    EXPECT_FALSE(Checked(TActionId::MenuUseUndoRedo));
    EXPECT_FALSE(W->DefaultValues.ShowSchedule);
    EXPECT_FALSE(Checked(TActionId::MenuShowSchedule));
    // Enabled by hand, since trigger() would otherwise be ignored. The check then compares the
    // item with the setting, not with a fixed value, so an item that flips without its setting
    // fails.
    W->Action(TActionId::MenuUseUndoRedo)->setEnabled(true);
    W->Action(TActionId::MenuUseUndoRedo)->trigger();
    EXPECT_EQ(Checked(TActionId::MenuUseUndoRedo), W->DefaultValues.UseUndoRedo);
    W->Action(TActionId::MenuShowSchedule)->setEnabled(true);
    W->Action(TActionId::MenuShowSchedule)->trigger();
    EXPECT_EQ(Checked(TActionId::MenuShowSchedule), W->DefaultValues.ShowSchedule);

    // The same file again changes no box: no handler runs.
    boxClicks = 0;
    Answers << PathOf("changed.def");
    A->FileImportDefaultsExecute();
    EXPECT_EQ(boxClicks, 0);

    // Cancelling the open dialog after an import imports nothing.
    const QStringList before = Settings();
    // The file imported before holds 70, so a value of 33 shows whether the cancelled dialog
    // imported it again.
    W->DefaultValues.Brightness = 33;
    A->FileImportDefaultsExecute();
    EXPECT_EQ(W->DefaultValues.Brightness, 33);
    EXPECT_EQ(A->DefaultsFileName, PathOf("changed.def"));
}

TEST_F(TDefaultsFileFixture, ExportAndImportKeepEverySetting)
{
    // A reference, so the assignments below, including the reset to TDefaultValues(), change the
    // window's own settings.
    TDefaultValues& v = W->DefaultValues;
    // The values are picked to be easy to lose in a text file: two spaces in a row, a list with
    // spaces and '=' signs, decimal fractions and a negative coordinate.
    v.FirmwareVersion = QStringLiteral("V 2.3  beta");
    v.CustomColors = QStringLiteral("ColorA=FFFFFF ColorB=00FF00");
    v.Dissolve = 0.7;
    v.GlobalBrightness = 1.07;
    v.Timer = 12.3;
    v.ProjectorType = 2;
    v.DataBits = 7;
    v.StopBits = 2;
    v.DialogPositions[2] = QPoint(120, -40);
    W->Action(TActionId::MenuHideMediaDirs)->setChecked(false);
    W->CheckBoxShowSlidesInAllMagazines->setChecked(false);
    Answers << PathOf("all.def");
    A->FileExportDefaultsExecute();
    const QByteArray exported = ReadBytes(PathOf("all.def"));
    const TDefaultValues before = v;

    // Everything back to the factory values (what the file does not carry kept), then the import.
    v = TDefaultValues();
    v.COMPort = before.COMPort;
    v.AudioDevice = before.AudioDevice;
    v.COMPortDevices = before.COMPortDevices;
    W->WindowSettings = TMainWindowSettings();
    // Carries the reset settings to the menu items and boxes as well, so that their states at the
    // end come from the import and are not left over from the lines above.
    W->ApplyWindowSettings();
    // Shows that the reset took effect; otherwise the comparison after the import would hold even
    // if the import did nothing.
    ASSERT_NE(DefaultsFileText(v, W->WindowSettings), exported);
    Answers << PathOf("all.def");
    A->FileImportDefaultsExecute();
    W->CollectWindowSettings();
    EXPECT_EQ(DefaultsFileText(v, W->WindowSettings), exported);
    // Equal texts would not reveal a value that the export itself writes wrongly both times, so
    // some settings are also compared with what was put in.
    EXPECT_EQ(v.FirmwareVersion, "V 2.3  beta");
    EXPECT_EQ(v.CustomColors, "ColorA=FFFFFF ColorB=00FF00");
    EXPECT_DOUBLE_EQ(v.Dissolve, 0.7);
    EXPECT_DOUBLE_EQ(v.GlobalBrightness, 1.07);
    EXPECT_EQ(v.DialogPositions[2], QPoint(120, -40));
    EXPECT_FALSE(Checked(TActionId::MenuHideMediaDirs));
    EXPECT_FALSE(W->CheckBoxShowSlidesInAllMagazines->isChecked());
}

TEST_F(TDefaultsFileFixture, UnreadableFileChangesNothingAndRefusedLinesComeInOneMessage)
{
    const QStringList before = Settings();
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "konnte nicht gelesen werden");
        // This file is never written, so reading it must fail with one error message and leave the
        // settings as they were.
        Answers << PathOf("none.def");
        A->FileImportDefaultsExecute();
        EXPECT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].Type, mtError);
    }
    EXPECT_EQ(Settings(), before);

    QByteArray bytes = Factory();
    bytes = WithValue(bytes, 1, "99");    // FontSizeCVN out of range
    bytes = WithValue(bytes, 20, "gut");  // JPEGQuality no number
    bytes = WithValue(bytes, 24, "70");   // Brightness, taken
    WriteBytes(PathOf("refused.def"), bytes);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "2 der 98 Voreinstellungen wurden nicht übernommen");
    Answers << PathOf("refused.def");
    A->FileImportDefaultsExecute();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Type, mtWarning);
    const QString details = dialogs.Shown()[0].Details.join(u'\n');
    EXPECT_EQ(dialogs.Shown()[0].Details.size(), 2);
    EXPECT_TRUE(details.contains("FontSizeCVN"));
    EXPECT_TRUE(details.contains("JPEGQuality"));
    EXPECT_EQ(W->DefaultValues.FontSizeCVN, 8);
    EXPECT_EQ(W->DefaultValues.JPEGQuality, 75);
    EXPECT_EQ(W->DefaultValues.Brightness, 70);
}

} // namespace

// One font size, the stored one: after an import of FontSizeCVN 9 the main window, its menus
// and the settings dialog all show 9, and the dialog's field says so.
TEST_F(TDefaultsFileFixture, AnImportedFontSizeIsTheOneEveryWindowShows)
{
    // Starts from 11, which is neither the 8 of a new window nor the 9 in the file, so each 9
    // below must come from the import.
    W->DefaultValues.FontSizeCVN = 11;
    ApplyFontSize(W.get());
    ASSERT_EQ(W->font().pointSize(), 11);
    WriteBytes(PathOf("nine.def"), WithValue(Factory(), 1, "9"));
    Answers << PathOf("nine.def");
    A->FileImportDefaultsExecute();
    EXPECT_EQ(W->DefaultValues.FontSizeCVN, 9);
    EXPECT_EQ(W->font().pointSize(), 9);
    // The application font is shared by the whole process, so it is checked apart from the
    // window's own font.
    EXPECT_EQ(QApplication::font().pointSize(), 9);
    EXPECT_EQ(W->MenuFile->font().pointSize(), 9);

    TFormDefaultValues* dialog = W->FormDefaultValues.get();
    ASSERT_NE(dialog, nullptr);
    // show() returns at once, unlike a modal exec(), so the font and the field can be read while
    // the dialog is open.
    dialog->show();
    EXPECT_EQ(dialog->font().pointSize(), 9);
    EXPECT_EQ(dialog->EditFontSize->text(), "9");
    dialog->ButtonCancel->click();
}
