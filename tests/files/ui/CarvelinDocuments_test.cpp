// The main window's document actions: a show opened from the command line's path, changed,
// saved, closed and opened again from the recent files; the file actions follow the state.

#include "app/DefaultsFile.h"
#include "app/SettingsStore.h"
#include "app/ui/Carvelin.h"
#include "app/ui/DefaultsFileActions.h"
#include "app/ui/FormHelp.h"
#include "app/ui/FormLongMessage.h"
#include "app/ui/FormWait.h"
#include "app/ui/MessageDlgWidget.h"
#include "common/DialogScript.h"
#include "common/ui/AsTheUser.h"
#include "common/ui/ShellHome.h"
#include "common/ui/StartedShell.h"
#include "common/ui/WhileModal.h"
#include "common/ui/WhenShown.h"
#include "files/ShowDocumentFixture.h"
#include "files/ShowSession.h"
#include "editing/ui/FormShiftProtocol.h"
#include "editing/ui/SlideShiftActions.h"
#include "files/ui/DocumentActions.h"
#include "model/ui/DbAltGrid.h"
#include "model/ui/GridEditors.h"
#include "reports/ui/FormWizard.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QMenu>
#include <QTemporaryDir>
#include <QLabel>
#include <QTextEdit>
#include <unistd.h>

namespace {

// The window's document actions on a fixed drive, the open dialog answering with Chosen.
struct TTestDocumentActions : TDocumentActions {
    using TDocumentActions::TDocumentActions;
    TDriveKind DriveKind(const QString&) override { return dkFixed; }
    QString OpenDialog(const QString&) override { return Chosen; }
    // The save dialog's answer when set; Qt's own dialog otherwise.
    QString SaveDialog(const QString& title, const QString& folder, const QString& proposed) override
    {
        return SaveChosen.isEmpty() ? TDocumentActions::SaveDialog(title, folder, proposed) : SaveChosen;
    }
    QString Chosen, SaveChosen;
};

// The main window ready for documents in the fixture's folders, on a fixed drive, with no
// description window or schedule after opening.
TTestDocumentActions& PrepareWindow(TCarvelin& window, const TDocumentFixture& folders)
{
    window.PrepareShowTables();
    window.JournalDir = folders.Root + "Journal/";
    window.SlideShowsDir = folders.Root + "DiaShows/";
    window.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
    window.Action(TActionId::MenuCreateBackupFile)->setChecked(true);
    window.DefaultValues.ShowSchedule = false;
    window.Settings = std::make_unique<TSettingsStore>(folders.Root + "Carvelin.ini");
    auto* actions = new TTestDocumentActions(window);
    window.DocumentActions.reset(actions);
    return *actions;
}

} // namespace

TEST(CarvelinDocuments, OpenChangeSaveCloseAndReopenThroughTheWindow)
{
    TDocumentFixture maker;
    const QString alps = maker.MakeArchive(QStringLiteral("Alps.cvl"));

    TCarvelin window;
    PrepareWindow(window, maker);
    ScriptedDialogs dialogs;

    // The start-up path: the document name is set before the action runs.
    window.Session->State.SetDocumentFileName(alps);
    window.DocumentActions->FileOpenExecute();
    ASSERT_TRUE(window.Session->State.DocumentOpen());
    EXPECT_EQ(window.windowTitle(), TCarvelin::ApplicationTitle() + " - Datei: Alps.cvl");
    EXPECT_EQ(window.GridEditors->EditorGrid(egTimeline)->model()->rowCount(), 2);
    EXPECT_FALSE(window.Action(TActionId::FileOpen)->isEnabled());
    EXPECT_TRUE(window.Action(TActionId::FileSaveAs)->isEnabled());
    // Saving and reopening wait for a change.
    EXPECT_FALSE(window.Action(TActionId::FileSave)->isEnabled());
    EXPECT_FALSE(window.Action(TActionId::FileReOpen)->isEnabled());
    EXPECT_EQ(window.WindowSettings.DefaultSlideShowDir, window.SlideShowsDir);

    window.Session->ShowTables.SetSlideField("SlideComment", true, QStringLiteral("neu"), TSlidePos(1, 1));
    window.Session->State.SetDocumentModified(true);
    EXPECT_TRUE(window.Action(TActionId::FileSave)->isEnabled());
    EXPECT_TRUE(window.Action(TActionId::FileReOpen)->isEnabled());
    window.DocumentActions->FileSaveExecute();
    EXPECT_FALSE(window.Session->State.DocumentModified());
    window.DocumentActions->FileCloseExecute();
    EXPECT_TRUE(window.Session->State.MayClose());
    EXPECT_FALSE(window.Session->State.DocumentOpen());
    EXPECT_EQ(window.windowTitle(), TCarvelin::ApplicationTitle());
    EXPECT_TRUE(window.Action(TActionId::FileOpen)->isEnabled());
    EXPECT_EQ(TDocumentFixture::Listing(maker.Path(QString())), (QStringList{"Alps.cvl", "Alps.cvl.bak"}));

    // The recent files hold the show; a click opens it again with the change.
    window.DocumentActions->HistoryList.ReadMRUList();
    ASSERT_EQ(window.DocumentActions->HistoryList.Files(), QStringList{alps});
    window.DocumentActions->HistoryListClick(alps);
    ASSERT_TRUE(window.Session->State.DocumentOpen());
    window.Session->ShowTables.TableSlideHidden.First();
    EXPECT_EQ(window.Session->ShowTables.TableSlideHidden.FieldByName("SlideComment").AsString(), "neu");

    // A changed show asks before closing; Cancel keeps it open and stops the exit too.
    window.Session->State.SetDocumentModified(true);
    dialogs.Answer(mrCancel, TShowDocument::SaveQuestionText);
    window.DocumentActions->FileCloseExecute();
    EXPECT_FALSE(window.Session->State.MayClose());
    EXPECT_TRUE(window.Session->State.DocumentOpen());
    dialogs.Answer(mrNo, TShowDocument::SaveQuestionText);
    window.DocumentActions->FileCloseExecute();
    EXPECT_TRUE(window.Session->State.MayClose());
    EXPECT_FALSE(window.Session->State.DocumentOpen());
}

// New and Open show the schedule when its option is on, but not while the wizard, which leads
// the user through making or opening the show, is on screen: the page would cover it.
TEST(CarvelinDocuments, TheScheduleFollowsNewAndOpenButNotUnderTheWizard)
{
    TDocumentFixture maker;
    const QString alps = maker.MakeArchive(QStringLiteral("Alps.cvl"));
    TCarvelin window;
    TTestDocumentActions& actions = PrepareWindow(window, maker);
    actions.Chosen = alps;
    struct Case {
        bool open, option, wizard, schedule;
    };
    const Case cases[] = {{false, true, false, true}, {false, true, true, false}, {false, false, false, false},
                          {true, true, false, true},  {true, true, true, false},  {true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.open ? "open" : "new") + (c.option ? ", option on" : ", option off") +
                     (c.wizard ? ", wizard" : ""));
        if (window.FormHelp)
            window.FormHelp->hide();
        window.DefaultValues.ShowSchedule = c.option;
        window.FormWizard->setVisible(c.wizard);
        if (c.open)
            actions.FileOpenExecute();
        else
            actions.FileNewExecute();
        ASSERT_TRUE(window.Session->State.DocumentOpen());
        const bool shown = window.FormHelp && window.FormHelp->isVisible();
        EXPECT_EQ(shown, c.schedule);
        if (shown) {
            EXPECT_EQ(window.FormHelp->CurrentPage(), "topic46.html");
        }
        window.FormWizard->hide();
        actions.FileCloseExecute();
    }
}

// The wait window tells what the work under way is: unpacking, preparing and the audio file's
// waveform at the opening, saving, packing at the close; each text stands while its bar moves (a text set before the
// window showed was replaced by "Bitte warten ..." as it showed).
TEST(CarvelinDocuments, TheWaitWindowSaysWhatOpeningSavingAndClosingDo)
{
    TDocumentFixture maker;
    const QString alps = maker.MakeArchive(QStringLiteral("Alps.cvl"));
    TCarvelin window;
    TTestDocumentActions& actions = PrepareWindow(window, maker);
    ScriptedDialogs dialogs;
    if (!FormWait)
        new TFormWait(&window);
    // The texts the window showed while its bar stood above 0, in their order, each once.
    QStringList told;
    const QMetaObject::Connection watch = QObject::connect(FormWait->ProgressBar, &QProgressBar::valueChanged, [&](int value) {
        if (value > 0 && FormWait->isVisible() && (told.isEmpty() || told.last() != FormWait->LabelWait->text()))
            told << FormWait->LabelWait->text();
    });
    actions.Chosen = alps;
    actions.FileOpenExecute();
    ASSERT_TRUE(window.Session->State.DocumentOpen());
    EXPECT_EQ(told, QStringList({"Entpacke Dateien ...", "Bereite Dateien auf ...", "Erzeuge Audio-Kurve ... ( 1 / 1 )"}));
    told.clear();
    window.Session->ShowTables.SetSlideField("SlideComment", true, QStringLiteral("neu"), TSlidePos(1, 1));
    window.Session->State.SetDocumentModified(true);
    actions.FileSaveExecute();
    EXPECT_EQ(told, QStringList({"Speichere Datei ..."}));
    told.clear();
    actions.FileCloseExecute();
    ASSERT_FALSE(window.Session->State.DocumentOpen());
    EXPECT_EQ(told, QStringList({"Packe Dateien ..."}));
    QObject::disconnect(watch);
}

TEST(CarvelinDocuments, RefusedMediaNamesAreReportedInTheLongMessageWindow)
{
    TDocumentFixture maker;
    maker.Show.Build(QStringLiteral("mags: 6; steps: 1/1 1/2"));
    const QString alps = maker.Path(QStringLiteral("Alps.cvl"));
    WriteBytes(maker.Path(QStringLiteral("Other.cvl")), "neighbouring show");
    maker.State.SetDocumentFileName(alps);
    maker.Files.CreateMediaDirs(alps);
    maker.Files.SetMediaDirs(alps);
    maker.Show.SetSlot(1, 1, QStringLiteral("PictureAliasName"), QStringLiteral("../../Other.cvl"));
    maker.Show.Set(2, QStringLiteral("AudioAliasName"), QStringLiteral("../../x.txt"));
    maker.State.SetDocumentOpen(true);
    maker.State.SetDocumentModified(true);
    ASSERT_TRUE(maker.Doc.FileSaveExecute());
    maker.Doc.FileCloseExecute();

    TCarvelin window;
    PrepareWindow(window, maker);
    ScriptedDialogs dialogs;
    window.Session->State.SetDocumentFileName(alps);
    window.DocumentActions->FileOpenExecute();
    ASSERT_TRUE(window.Session->State.DocumentOpen());
    ASSERT_TRUE(FormLongMessage);
    EXPECT_TRUE(FormLongMessage->isVisible());
    EXPECT_EQ(FormLongMessage->windowTitle(), QString::fromUtf8("Fehler: ungültige Datei-Namen"));
    EXPECT_EQ(FormLongMessage->MessageKind, 1);
    EXPECT_TRUE(FormLongMessage->RichEdit->toPlainText().contains(
        QString::fromUtf8("Ungültige Datei-Namen in der Dia-Show: \"../../Other.cvl\", \"../../x.txt\"")))
        << FormLongMessage->RichEdit->toPlainText().toStdString();
    EXPECT_EQ(ReadBytes(maker.Path(QStringLiteral("Other.cvl"))), QByteArray("neighbouring show"));
    EXPECT_FALSE(QFileInfo::exists(maker.Path(QStringLiteral("x.txt"))));
    FormLongMessage->close();
}

TEST(CarvelinDocuments, ARefusedFileLeavesTheWindowAsItWas)
{
    TDocumentFixture maker;
    const QString text = maker.Path("Text.cvl");
    WriteBytes(text, "Nur ein Text.\r\n");
    const QString empty = maker.Path("Leer.cvl");
    WriteBytes(empty, QByteArray());
    const QString missing = maker.Path("Fehlt.cvl");

    TCarvelin window;
    QString& chosen = PrepareWindow(window, maker).Chosen;
    const QString title = TCarvelin::ApplicationTitle();
    window.StatusBarTimerTimer();
    const QString status = window.StatusPanels[1]->text();

    for (const QString& file : {text, empty, missing})
        for (const bool commandLine : {true, false}) {
            SCOPED_TRACE(QString(file + (commandLine ? " (command line)" : " (open action)")).toStdString());
            const auto before = TDocumentFixture::Tree(maker.Root);
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk);
            dialogs.OnShown([&](const TMessageDlgRequest& r) {
                EXPECT_TRUE(r.Text.contains(file)) << r.Text.toStdString();
                EXPECT_TRUE(!FormWait || !FormWait->isVisible());
                EXPECT_EQ(window.windowTitle(), title);
                window.StatusBarTimerTimer();
                EXPECT_EQ(window.StatusPanels[1]->text(), status);
                EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            });
            if (commandLine) {
                window.Session->State.SetDocumentFileName(file);
                window.DocumentActions->FileOpenExecute();
            } else {
                chosen = file;
                window.Action(TActionId::FileOpen)->trigger();
            }
            EXPECT_EQ(dialogs.Shown().size(), 1u);
            EXPECT_FALSE(window.Session->State.DocumentOpen());
            EXPECT_TRUE(window.Action(TActionId::FileOpen)->isEnabled());
            EXPECT_EQ(window.windowTitle(), title);
            EXPECT_TRUE(TDocumentFixture::Tree(maker.Root) == before);
        }
}

// Opening, reopening and closing a show end the shift protocol (saving does not); the
// protocol's window keeps its text.
TEST(CarvelinDocuments, OpeningReopeningAndClosingEndTheShiftProtocol)
{
    TDocumentFixture maker;
    const QString alps = maker.MakeArchive(QStringLiteral("Alps.cvl"));
    TCarvelin window;
    PrepareWindow(window, maker);
    ScriptedDialogs dialogs;
    TFormShiftProtocol* form = window.SlideShiftActions->FormShiftProtocol();
    form->SetLines({{QStringLiteral("1: [1{1}/1] >> um 2 nach hinten"), qRgb(0, 0, 255)}});

    window.ShiftProtocolState = 1;
    window.Session->State.SetDocumentFileName(alps);
    window.DocumentActions->FileOpenExecute();
    ASSERT_TRUE(window.Session->State.DocumentOpen());
    EXPECT_EQ(window.ShiftProtocolState, 0);

    window.ShiftProtocolState = 2;
    window.Session->State.SetDocumentModified(true);
    window.DocumentActions->FileSaveExecute();
    EXPECT_EQ(window.ShiftProtocolState, 2);

    dialogs.Answer(mrYes, TShowDocument::ReOpenText);
    window.DocumentActions->FileReOpenExecute();
    ASSERT_TRUE(window.Session->State.DocumentOpen());
    EXPECT_EQ(window.ShiftProtocolState, 0);

    window.ShiftProtocolState = 1;
    window.DocumentActions->FileCloseExecute();
    EXPECT_FALSE(window.Session->State.DocumentOpen());
    EXPECT_EQ(window.ShiftProtocolState, 0);
    EXPECT_EQ(form->RichEdit->toPlainText(), "1: [1{1}/1] >> um 2 nach hinten");
}

// The show-file dialog is Qt's own: the media folders of the shows in its first folder and in
// every folder it moves to follow "Medien-Verzeichnisse &verstecken".
TEST(CarvelinDocuments, TheOpenDialogHidesTheMediaFoldersOfEachFolderItShows)
{
    QTemporaryDir dir;
    for (const char* folder : {"first", "second"}) {
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("%1/Alps/Pictures").arg(folder)));
        WriteBytes(dir.filePath(QStringLiteral("%1/Alps.cvl").arg(folder)), "show");
    }
    const auto hidden = [&](const char* folder) {
        return ReadBytes(dir.filePath(QStringLiteral("%1/.hidden").arg(folder)));
    };
    TCarvelin window;
    window.Action(TActionId::MenuHideMediaDirs)->setChecked(true);
    QString inFirst, inSecond = "not looked at";
    WhenShown([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        inFirst = QString::fromUtf8(hidden("first"));
        inSecond = QString::fromUtf8(hidden("second"));
        dialog->setDirectory(dir.filePath("second"));
        QApplication::processEvents();
        dialog->reject();
    });
    EXPECT_EQ(window.DocumentActions->TDocumentActions::OpenDialog(dir.filePath("first")), QString());
    EXPECT_EQ(inFirst, "Alps\n");
    EXPECT_EQ(inSecond, "");
    EXPECT_EQ(hidden("second"), "Alps\n");
}

// The save dialog of a show is Qt's own: the name typed ends in ".cvl" before the dialog asks
// about overwriting, so it asks about the file it writes; a name whose media folder would be a
// file, or no folder of its own ("...cvl" would keep its media in the folder above), is refused.
// Either way the dialog stays for another name.
TEST(CarvelinDocuments, TheSaveDialogEndsTheNameInCvlBeforeItAsks)
{
    QTemporaryDir dir;
    WriteBytes(dir.filePath("pic.jpg"), "JPEG");
    WriteBytes(dir.filePath("Alps.cvl"), "show");
    TCarvelin window;
    ScriptedDialogs dialogs;
    const auto typeAndSave = [](const QString& name) {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit);
        edit->setText(name);
        static_cast<QDialog*>(dialog)->accept();  // as the "Speichern" button does
    };
    const struct {
        QStringList typed;      // tried in turn while the dialog stays
        QList<int> answers;     // to the overwrite question, for each name that asks it
        QString expected;       // the file the dialog gives, empty: cancelled at the end
        QString refusal;        // the message of a refused name
    } cases[] = {
        {{"x.jpg"}, {}, "x.jpg.cvl", {}},
        {{"X.CVL"}, {}, "X.CVL", {}},
        {{"Alps", "Alps.cvl"}, {mrNo, mrYes}, "Alps.cvl", {}},
        {{"pic.jpg"}, {}, "", TShowFiles::MediaFolderTakenText(dir.filePath("pic.jpg.cvl"))},
        {{"...cvl"}, {}, "", TShowFiles::ShowNameRefusedText(dir.filePath("...cvl"), false)},
        {{"..cvl", "dots"}, {}, "dots.cvl", TShowFiles::ShowNameRefusedText(dir.filePath("..cvl"), false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.join(", ").toStdString());
        for (const int answer : c.answers)
            dialogs.Answer(answer, "Alps.cvl existiert bereits.\nSoll sie überschrieben werden?");
        if (!c.refusal.isEmpty())
            dialogs.Answer(mrOk, c.refusal);
        bool stayed = true;
        WhenShown([&] {
            for (const QString& name : c.typed) {
                auto* dialog = QApplication::activeModalWidget();
                stayed = stayed && dialog && dialog->isVisible();
                typeAndSave(name);
            }
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        const QString chosen =
            window.DocumentActions->SaveDialog(QStringLiteral("Datei speichern ..."), dir.path(), QString());
        EXPECT_EQ(chosen, c.expected.isEmpty() ? QString() : dir.filePath(c.expected));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    EXPECT_EQ(ReadBytes(dir.filePath("pic.jpg")), "JPEG");
}

// A name that is the open show's file (on a stick's disk also in another spelling, played here by a
// second name of the same file) gets a question that says so, before the show is replaced.
TEST(CarvelinDocuments, TheSaveDialogSaysWhenTheNameIsTheOpenShow)
{
    QTemporaryDir dir;
    const QString alps = dir.filePath("Alps.cvl");
    WriteBytes(alps, "show");
    ASSERT_EQ(::link(QFile::encodeName(alps).constData(), QFile::encodeName(dir.filePath("ALPS.cvl")).constData()), 0);
    TCarvelin window;
    window.Session->State.SetDocumentFileName(alps);
    window.Session->State.SetDocumentOpen(true);
    const struct {
        const char* typed;
        const char* question;
    } cases[] = {
        {"ALPS.cvl", "\"ALPS.cvl\" ist die geöffnete Dia-Show \"Alps.cvl\".\nSoll sie ersetzt werden?"},
        {"Alps.cvl", "\"Alps.cvl\" ist die geöffnete Dia-Show.\nSoll sie ersetzt werden?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, QString::fromUtf8(c.question));
        WhenShown([&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_TRUE(edit && buttons);
            QPushButton* save = nullptr;
            for (QAbstractButton* b : buttons->buttons())
                if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    save = qobject_cast<QPushButton*>(b);
            ASSERT_TRUE(save);
            // The name as typed (keys would open the completer's list of the files it matches).
            edit->setText(QString::fromUtf8(c.typed));
            QTest::mouseClick(save, Qt::LeftButton);
        });
        EXPECT_EQ(window.DocumentActions->SaveDialog(QStringLiteral("Datei speichern ..."), dir.path(), QString()),
                  dir.filePath(QString::fromUtf8(c.typed)));
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    window.Session->State.SetDocumentOpen(false);
}

// "Speichern unter" onto a name whose working files and media folder hold the user's files asks
// in the real dialog, which lists them; "Nein" is its default button, so Enter answers No as
// Escape does: the files stay as they were and nothing is saved.
TEST(CarvelinDocuments, EscapeOrEnterAtTheQuestionBeforeReplacingKeepsTheUsersFiles)
{
    TDocumentFixture maker;
    const QString alps = maker.MakeArchive(QStringLiteral("Alps.cvl"));
    WriteBytes(maker.Path("trip.txt"), "meine Notizen");
    WriteBytes(maker.Path("trip/Audio/mine.wav"), "RIFF mine");
    TCarvelin window;
    TTestDocumentActions& actions = PrepareWindow(window, maker);
    window.Session->State.SetDocumentFileName(alps);
    {
        ScriptedDialogs dialogs;
        actions.FileOpenExecute();
    }
    ASSERT_TRUE(window.Session->State.DocumentOpen());
    const auto tree = TDocumentFixture::Tree(maker.Root);
    actions.SaveChosen = maker.Path("trip.cvl");

    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Escape ? "Escape" : "Enter");
        const TMessageDlgPresenter scripted = SetMessageDlgPresenter(ShowMessageDlgWidget);
        QString text, defaultButton;
        QStringList listed;
        WhileModal([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            text = box->text();
            if (box->defaultButton())
                defaultButton = box->defaultButton()->text();
            if (auto* list = box->findChild<QListWidget*>(QStringLiteral("MessageDetails")))
                for (int i = 0; i < list->count(); ++i)
                    listed << list->item(i)->text();
            // The key goes where the user's keys go: to the button that has the focus (after a
            // key typed ahead of the last box, which is handed on first).
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
            EXPECT_TRUE(QTest::qWaitFor([box] { return !box->isVisible(); }));
        });
        window.Action(TActionId::FileSaveAs)->trigger();
        SetMessageDlgPresenter(scripted);

        // The box shows the question with places to wrap its long path.
        EXPECT_EQ(text, WrappableText(TShowDocument::SaveQuestion(maker.Path("trip.cvl"))));
        EXPECT_EQ(defaultButton, "&Nein");
        EXPECT_EQ(listed, QStringList({maker.Path("trip.txt"), maker.Path("trip/Audio/mine.wav")}));
        EXPECT_EQ(window.Session->State.DocumentFileName(), alps);
        EXPECT_TRUE(window.Session->State.DocumentOpen());
        EXPECT_TRUE(TDocumentFixture::Tree(maker.Root) == tree);
    }
    ScriptedDialogs dialogs;
    actions.FileCloseExecute();
    EXPECT_EQ(ReadBytes(maker.Path("trip.txt")), "meine Notizen");
    EXPECT_EQ(ReadBytes(maker.Path("trip/Audio/mine.wav")), "RIFF mine");
}

// Two shows opened through the dialog are the File menu's recent files at the next start,
// the latest first.
TEST(CarvelinDocuments, TheRecentFilesOutlastTheProgram)
{
    TDocumentFixture maker;
    const QString alps = maker.MakeArchive(QStringLiteral("Alps.cvl"));
    const QString berge = maker.MakeArchive(QStringLiteral("Berge.cvl"));
    QTemporaryDir home;
    {
        TCarvelin window;
        window.ConstructShell(ShellEnvironmentIn(home));
        TTestDocumentActions& actions = PrepareWindow(window, maker);
        window.Settings = std::make_unique<TSettingsStore>(ShellEnvironmentIn(home).SettingsFileName);
        ScriptedDialogs dialogs;
        for (const QString& show : {alps, berge}) {
            actions.Chosen = show;
            window.Action(TActionId::FileOpen)->trigger();
            ASSERT_TRUE(window.Session->State.DocumentOpen());
            window.DocumentActions->FileCloseExecute();
        }
    }
    TCarvelin window;
    window.ConstructShell(ShellEnvironmentIn(home));
    PrepareWindow(window, maker);
    window.Settings = std::make_unique<TSettingsStore>(ShellEnvironmentIn(home).SettingsFileName);
    QMenu* menu = window.MenuFile;
    Q_EMIT menu->aboutToShow();
    QStringList recent;
    for (QAction* a : menu->actions())
        if (a->property(THistoryList::TagProperty).toInt() >= THistoryList::FirstTag && !a->isSeparator())
            recent << a->text();
    ASSERT_EQ(recent.size(), 2);
    EXPECT_TRUE(recent[0].startsWith("&1 ") && recent[0].endsWith("/Berge.cvl")) << recent[0].toStdString();
    EXPECT_TRUE(recent[1].startsWith("&2 ") && recent[1].endsWith("/Alps.cvl")) << recent[1].toStdString();
    EXPECT_TRUE(menu->actions()[menu->actions().size() - 3]->isSeparator());

    // A click opens the show while none is open, and does nothing while one is.
    for (QAction* a : menu->actions())
        if (a->text() == recent[1])
            a->trigger();
    ASSERT_TRUE(window.Session->State.DocumentOpen());
    EXPECT_EQ(window.Session->State.DocumentFileName(), alps);
    window.DocumentActions->HistoryListClick(berge);
    EXPECT_EQ(window.Session->State.DocumentFileName(), alps);
    window.DocumentActions->FileCloseExecute();
}

// "&Alle Magazine" and the slide grid agree whatever set the box: an import of the defaults with
// no show open, the opening of a show, the user's click, and the next opening.
TEST(CarvelinDocuments, AlleMagazineAndTheSlideGridAgreeAfterImportsOpeningsAndClicks)
{
    TDocumentFixture maker;
    const QString three = maker.MakeArchive(QStringLiteral("Three.cvl"), QStringLiteral("mags: 0 0 0; steps: 1/1 2/1 3/1"));
    TStartedShell shell;
    ASSERT_TRUE(shell.Start([](TCarvelin& w) { w.DefaultValues.ShowNews = false; }));
    TCarvelin& window = *shell.Window;
    window.JournalDir = maker.Root + "Journal/";
    window.SlideShowsDir = maker.Root + "DiaShows/";
    window.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
    window.DefaultValues.ShowSchedule = false;
    window.DocumentActions.reset(new TTestDocumentActions(window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ScriptedDialogs dialogs;

    // A defaults file whose line 79 ("ShowSlidesInAllMagazines") says `all`.
    QFile factory(QStringLiteral(CARVELIN_TEST_DATA_DIR "/defaults/factory.def"));
    ASSERT_TRUE(factory.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = factory.readAll().split('\n');
    QString chosen;
    window.DefaultsFileActions->RunFileDialog = [&](const TDefaultsFileDialog&) { return chosen; };
    const auto import = [&](bool all) {
        lines[78] = lines[78].left(DefaultsFileKeyWidth) + (all ? "1" : "0") + '\r';
        chosen = maker.Root + QStringLiteral("Journal/all%1.def").arg(int(all));
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(lines.join('\n')), lines.join('\n').size());
        file.close();
        window.Action(TActionId::FileImportDefaults)->setEnabled(true);
        window.Action(TActionId::FileImportDefaults)->trigger();
        // The factory file shows the description at every opening: not wanted here.
        window.Action(TActionId::MenuShowSlideShowDescrAtOpen)->setChecked(false);
    };
    const auto open = [&] {
        window.Session->State.SetDocumentFileName(three);
        window.DocumentActions->FileOpenExecute();
        ASSERT_TRUE(window.Session->State.DocumentOpen());
    };
    TShowTables& t = window.Session->ShowTables;
    TDbAltGrid* grid = window.GridEditors->EditorGrid(egSlide);
    QCheckBox* box = window.CheckBoxShowSlidesInAllMagazines;
    // The rows the grid shows: every slot of the show, or those of the current magazine.
    const auto agrees = [&]() -> std::string {
        const int all = t.TableSlideHidden.RecordCount();
        const int shown = grid->model()->rowCount();
        const int expected = box->isChecked() ? all : t.GetSlideCount(t.GetCurrentMagNo(true));
        if (shown == expected && (box->isChecked() ? shown > t.GetSlideCount(1) : shown < all))
            return "";
        return "box " + std::string(box->isChecked() ? "on" : "off") + ", " + std::to_string(shown) + " of " +
               std::to_string(all) + " slots shown";
    };
    for (bool all : {false, true, false}) {
        SCOPED_TRACE(all ? "imported 1" : "imported 0");
        import(all);
        EXPECT_EQ(box->isChecked(), all);
        open();
        EXPECT_EQ(agrees(), "") << "after the opening";
        // The user's click into the slide grid of the main window, then on the box. The imported
        // defaults show the schedule at each opening, in the help window beside the show, which
        // the offscreen platform activates at its first showing: the click goes into the main
        // window once that is the active one again, or it would move no focus.
        ASSERT_TRUE(ClickIntoWindow(&window)) << QApplication::activeWindow();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 2)).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->isEnabled(); }));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        EXPECT_NE(box->isChecked(), all);
        EXPECT_EQ(agrees(), "") << "after the click";
        window.DocumentActions->FileCloseExecute();
        open();
        EXPECT_EQ(agrees(), "") << "after the next opening";
        window.DocumentActions->FileCloseExecute();
        ASSERT_FALSE(window.Session->State.DocumentOpen());
    }
}
