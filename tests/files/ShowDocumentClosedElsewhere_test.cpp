// A show two programs had open on a disk without locks (the second went on after the question),
// closed by the first: the show's file is the first's archive again. The second program's
// "Speichern" writes nothing over it and keeps the show open with its change; its "Speichern
// unter" saves under the new name and neither packs the old show nor puts an archive back over
// it. The first program's close stays the show, byte for byte.

#include "KillInChild.h"
#include "SecondProgram.h"
#include "ShowDocumentFixture.h"

#include "common/FullDisk.h"
#include "files/ShowHold.h"
#include "files/ShowNames.h"

#include <QFileInfo>

namespace {

// The slot comment of a show as a program opens it, closed again.
QString OpenedComment(TDocumentFixture& program, const QString& document)
{
    ScriptedDialogs dialogs;
    program.State.SetDocumentFileName(document);
    if (!program.Doc.FileOpenExecute())
        return QStringLiteral("<not opened>");
    const QString comment = program.SlotComment();
    program.Doc.FileCloseExecute();
    return comment;
}

} // namespace

TEST(ShowDocumentClosedElsewhere, NeitherSaveNorSaveAsWritesOverTheShowTheOtherProgramClosed)
{
    TDiskWithoutLocks noLocks;
    TDocumentFixture a;
    const QString mine = a.MakeArchive(QStringLiteral("Mine.cvl"));
    TLiveChild programA(
        [&] {
            TAnsweredMessages messages;
            a.State.SetDocumentFileName(mine);
            if (!a.Doc.FileOpenExecute() || !messages.Shown.isEmpty())
                return false;
            a.SetSlotComment(QStringLiteral("von A"));
            return true;
        },
        [&] {
            TAnsweredMessages messages;
            messages.YesTo = {TShowDocument::SaveQuestionText};
            a.Doc.FileCloseExecute();
            return !a.State.DocumentOpen() && messages.Errors.isEmpty();
        });
    ASSERT_TRUE(programA.Started());
    TDocumentFixture b;
    OnTheHomeOf(b, a);
    {
        ScriptedDialogs dialogs;
        dialogs.Answer(mrYes, HoldUnknownText(mine, ShowLockPath(mine), THoldFor::Opening));
        b.State.SetDocumentFileName(mine);
        ASSERT_TRUE(b.Doc.FileOpenExecute());
        EXPECT_EQ(dialogs.Pending(), 0);
    }
    b.SetSlotComment(QStringLiteral("von B"));
    ASSERT_TRUE(programA.End());
    // The show as A closed it; its lock file stays while B holds it too.
    const auto showFiles = [&] {
        auto files = FilesOf(a.Path(QString()), QStringLiteral("Mine"));
        files.erase(QStringLiteral("Mine.cvl.lock"));
        return files;
    };
    const auto closedByA = showFiles();
    ASSERT_TRUE(a.Files.IsShowArchive(mine, false));

    {
        SCOPED_TRACE("Speichern");
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, TShowDocument::ClosedElsewhereText.arg(mine) + QStringLiteral("\n\n") +
                                 TShowDocument::ClosedElsewhereKeptOpenText);
        EXPECT_FALSE(b.Doc.FileSaveExecute());
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_TRUE(b.State.DocumentOpen() && b.State.DocumentModified());
        EXPECT_EQ(b.State.DocumentFileName(), mine);
        EXPECT_TRUE(showFiles() == closedByA);
    }
    {
        SCOPED_TRACE("Speichern unter");
        TAnsweredMessages messages;
        const QString neu = a.Path(QStringLiteral("Neu.cvl"));
        b.SaveAnswers = {neu};
        EXPECT_TRUE(b.Doc.FileSaveAsExecute());
        EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
        EXPECT_EQ(b.State.DocumentFileName(), neu);
        EXPECT_TRUE(showFiles() == closedByA);
        EXPECT_FALSE(QFileInfo::exists(ShowLockPath(mine)));
        b.Doc.FileCloseExecute();
        EXPECT_EQ(OpenedComment(b, neu), "von B");
    }
    EXPECT_EQ(OpenedComment(a, mine), "von A");
}
