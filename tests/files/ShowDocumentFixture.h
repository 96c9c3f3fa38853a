#pragma once
// Test support for the document flows: a show model, its show files and undo list, and the
// document flows over them in a temporary folder, with scripted dialog answers and a window
// that records what it was shown.

#include "../common/DialogScript.h"
#include "../common/ShowFixture.h"
#include "ShowFilesFixture.h"
#include "files/ShowDocument.h"
#include "files/ShowDump.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>
#include <deque>
#include <map>

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

// A show file as tools/showdump prints it; a file it cannot read fails the test.
inline QString DumpShow(const QString& path)
{
    const TShowDump dump = DumpShowFile(path);
    EXPECT_TRUE(dump.Ok) << dump.Errors.toStdString();
    return dump.Text;
}

// The roads on which a save dialog names a show's file: "Speichern" of the untitled show,
// "Speichern unter" of an opened show, and "Ja" to the save question at closing.
enum class Flow { Save, SaveAs, CloseYes };
inline const Flow SaveFlows[] = {Flow::Save, Flow::SaveAs, Flow::CloseYes};

class TDocumentFixture {
public:
    TDocumentFixture() : Show(QString())
    {
        UseTableFileFormat();
        Root = Dir.path() + u'/';
        QDir().mkpath(Root + QStringLiteral("Journal"));
        QDir().mkpath(Root + QStringLiteral("DiaShows"));
        Files.JournalDir = Root + QStringLiteral("Journal/");
        Doc.SlideShowsDir = Root + QStringLiteral("DiaShows/");
        Doc.View.Set(&View);
    }

    // The window of the flows: the drive, the options and the dialog answers as the test sets
    // them; the cursor, the wait window, the caption and the media reports as they were shown.
    struct TView : TDocumentView {
        explicit TView(TDocumentFixture& f) : Fixture(f) {}
        TDriveKind DriveKind(const QString&) override { return Fixture.Drive; }
        TDocumentOptions Options() override { return Fixture.Options; }
        QString OpenDialog(const QString&) override { return OpenAnswer; }
        QString SaveDialog(const QString& title, const QString&, const QString&) override
        {
            Fixture.SaveDialogTitles << title;
            if (Fixture.SaveAnswers.empty())
                return QString();
            const QString a = Fixture.SaveAnswers.front();
            Fixture.SaveAnswers.pop_front();
            return a;
        }
        void BusyCursor(bool on) override { Busy += on ? 1 : -1; }
        void ShowWait(const QString&) override { WaitShown = true; }
        void CloseWait() override { WaitShown = false; }
        void SetCaption(const QString& name) override { Caption = name; }
        void AfterClose() override { Caption.clear(); }
        void MediaReport(int kind, const QString& caption, const QString& text, bool modal) override
        {
            MediaReports << caption + u'\n' + text;
            MediaKinds << kind;
            MediaModal << modal;
        }
        void ClearGotoInputs() override { ++GotoInputsCleared; }
        void ShowSchedule() override { ++SchedulesShown; }
        bool CloseShowWindows(bool) override { return !KeepShowWindows; }
        TDocumentFixture& Fixture;
        QString OpenAnswer;
        int Busy = 0;
        bool WaitShown = false;
        QString Caption;  // empty: the application title alone
        QStringList MediaReports;  // caption and text of each report
        QList<int> MediaKinds;
        QList<bool> MediaModal;
        int GotoInputsCleared = 0;
        int SchedulesShown = 0;
        // A show window refuses to close (the remote control running a show).
        bool KeepShowWindows = false;
    };

    QString Path(const QString& name) const { return Root + QStringLiteral("DiaShows/") + name; }

    // Builds a show in the tables and writes it as the closed archive `name` with one audio
    // copy "a.mp3" named by step 1 (without audio: none) and slot 1/1 commented "comment".
    QString MakeArchive(const QString& name, const QString& description = QStringLiteral("mags: 6; steps: 1/1 1/2"),
                        const QString& comment = QStringLiteral("alt"), bool audio = true)
    {
        Show.Build(description);
        const QString path = Path(name);
        State.SetDocumentFileName(path);
        Files.CreateMediaDirs(path);
        Files.SetMediaDirs(path);
        if (audio) {
            WriteBytes(QDir(Files.AudioDir).filePath(QStringLiteral("a.mp3")), "ID3 audio bytes");
            Show.Set(1, QStringLiteral("AudioAliasName"), QStringLiteral("a.mp3"));
            Show.Set(1, QStringLiteral("AudioFileName"), QString(Root + QStringLiteral("gone/a.mp3")));
        }
        Show.SetSlot(1, 1, QStringLiteral("SlideComment"), comment);
        State.SetDocumentOpen(true);
        State.SetDocumentModified(true);
        EXPECT_TRUE(Doc.FileSaveExecute());
        Doc.FileCloseExecute();
        EXPECT_FALSE(State.DocumentOpen());
        return path;
    }

    // The untitled show with one audio copy "a.mp3" named by step 1 and slot 1/1 commented
    // "neu", changed: a show whose media must travel with it.
    void MakeUntitledShow()
    {
        ASSERT_TRUE(Doc.FileNewExecute());
        Show.Build(QStringLiteral("mags: 6; steps: 1/1 1/2"));
        WriteBytes(QDir(Files.AudioDir).filePath(QStringLiteral("a.mp3")), "ID3 audio bytes");
        Show.Set(1, QStringLiteral("AudioAliasName"), QStringLiteral("a.mp3"));
        Show.SetSlot(1, 1, QStringLiteral("SlideComment"), QStringLiteral("neu"));
        State.SetDocumentModified(true);
    }

    // The show a save road starts from: the archive "Alps.cvl" opened for Save as, the changed
    // untitled show (MakeUntitledShow) for the others.
    void StartShowFor(Flow flow)
    {
        if (flow == Flow::SaveAs) {
            State.SetDocumentFileName(MakeArchive(QStringLiteral("Alps.cvl")));
            ASSERT_TRUE(Doc.FileOpenExecute());
        } else {
            MakeUntitledShow();
        }
    }
    // Runs the road whose save dialog gives the next of SaveAnswers (the close's save question
    // is the caller's to answer): whether the show was saved (the close: whether it closed).
    bool RunSaveFlow(Flow flow)
    {
        if (flow == Flow::Save)
            return Doc.FileSaveExecute();
        if (flow == Flow::SaveAs)
            return Doc.FileSaveAsExecute();
        Doc.FileCloseExecute();
        return !State.DocumentOpen();
    }

    // Runs the save road `flow` from the show it starts from (StartShowFor) with the save
    // dialog answering `typed` and expects the name refused with an error containing `message`
    // before anything is written: the show open as it was, every file below the root unchanged.
    // Gives the refusal's message.
    TMessageDlgRequest ExpectSaveRefused(Flow flow, const QString& typed, const QString& message)
    {
        StartShowFor(flow);
        const QString document = State.DocumentFileName();
        const auto tree = Tree(Root);
        ScriptedDialogs dialogs;
        SaveAnswers.push_back(typed);
        if (flow == Flow::CloseYes)
            dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
        dialogs.Answer(mrOk, message);
        EXPECT_FALSE(RunSaveFlow(flow));
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_TRUE(State.DocumentOpen());
        EXPECT_EQ(State.DocumentFileName(), document);
        EXPECT_TRUE(Tree(Root) == tree);
        if (dialogs.Shown().empty())
            return {};
        EXPECT_EQ(dialogs.Shown().back().Type, mtError);
        return dialogs.Shown().back();
    }

    // Writes the parts of a container as the split would beside `document`.
    static void WriteContainerParts(const QByteArray& container, const QString& document)
    {
        const TContainerHeader header = ReadContainerHeader(container);
        ASSERT_TRUE(header.Complete);
        const TPartFileNames parts = PartFileNames(document);
        qint64 at = ContainerHeaderSize;
        int i = 0;
        for (const QString& part : {parts.Description, parts.Magazine, parts.Slide, parts.Timeline}) {
            WriteBytes(part, container.mid(at, header.Lengths[size_t(i)]));
            at += header.Lengths[size_t(i++)];
        }
    }

    // Writes a show as the bare container `name` (as older versions and a show never closed
    // leave it) whose description part holds exactly `text`; nothing else lies beside it.
    QString MakeBareContainer(const QString& name, const QByteArray& text,
                              const QString& description = QStringLiteral("mags: 6; steps: 1/1 1/2"))
    {
        Show.Build(description);
        const QString path = Path(name);
        State.SetDocumentFileName(path);
        State.SetDocumentOpen(true);
        EXPECT_TRUE(Doc.FileSaveExecute());
        WriteBytes(PartFileNames(path).Description, text);
        EXPECT_TRUE(Files.FileJoin(true));
        Files.RemoveMediaDirs(path);
        State.SetDocumentFileName(QString());
        State.SetDocumentOpen(false);
        return path;
    }

    // The inner container of a closed show: its archive unpacked in a folder of its own.
    QByteArray InnerContainer(const QString& archive)
    {
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("Copy.cvl.zip"));
        EXPECT_TRUE(QFile::copy(archive, copy));
        EXPECT_TRUE(Files.UnpackDocument(copy));
        return ReadBytes(dir.filePath(QStringLiteral("Copy.cvl")));
    }

    QString SlotComment()
    {
        TSQLMemTable& t = Show.Tables.TableSlideHidden;
        t.First();
        return t.Eof() ? QStringLiteral("<none>") : t.FieldByName(QStringLiteral("SlideComment")).AsString();
    }
    void SetSlotComment(const QString& text)
    {
        Show.SetSlot(1, 1, QStringLiteral("SlideComment"), text);
        State.SetDocumentModified(true);
    }

    // The names in a folder, sorted; folders end with '/'. The file managers' ".hidden" list
    // of the media folders is left out.
    static QStringList Listing(const QString& folder)
    {
        QStringList names;
        for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                                            QDir::Name))
            if (f.fileName() != QLatin1String(".hidden"))
                names << f.fileName() + (f.isDir() ? QStringLiteral("/") : QString());
        return names;
    }

    // What the journal holds but the lock file of the program's own untitled folder, which
    // stays while the program lives: its names, and those in that folder below its name.
    QStringList JournalLeft() const
    {
        const QString own = QFileInfo(QFileInfo(Files.UntitledPath).absolutePath()).fileName();
        QStringList left;
        for (const QString& name : Listing(Root + QStringLiteral("Journal"))) {
            if (Files.UntitledPath.isEmpty() || name != own + u'/') {
                left << name;
                continue;
            }
            for (const QString& inside : Listing(Root + QStringLiteral("Journal/") + own))
                if (inside != TUntitledFolder::LockFileName)
                    left << name + inside;
        }
        return left;
    }

    // Every entry below a folder, hidden ones too, with the bytes of the files; folders end
    // with '/'. Two equal trees mean nothing was added, removed or changed.
    static std::map<QString, QByteArray> Tree(const QString& folder)
    {
        std::map<QString, QByteArray> tree;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            const QString name = QDir(folder).relativeFilePath(f.filePath());
            if (f.isDir())
                tree[name + u'/'] = QByteArray();
            else
                tree[name] = ReadBytes(f.filePath());
        }
        return tree;
    }

    QTemporaryDir Dir;
    QString Root;
    TShowFixture Show;
    TDocumentState State;
    TShowFiles Files{Show.Tables, State};
    TUndoList Undo{Show.Tables};
    TShowDocument Doc{Show.Tables, Undo, Files, State};
    TView View{*this};
    TDriveKind Drive = dkFixed;
    TDocumentOptions Options;
    std::deque<QString> SaveAnswers;
    QStringList SaveDialogTitles;
};
