// The backups and the archive at the close: a show still as its opening unpacked it goes back to
// the archive of that opening (no pack), a show changed in anything is packed; the backup of
// "Speichern unter" gives the show back with its media; a save never drops the backup of a show it
// replaces without naming it.

#include "ShowDocumentFixture.h"

#include "common/FullDisk.h"
#include "files/ZipArchive.h"
#include "files/ZipFixtures.h"

#include <functional>
#include <sys/stat.h>

// A save under the name of a show that lies there replaces that show; its backup, which the new
// show replaces or leaves none of, is the user's and is named in the question with the other files
// in the way: "Nein" leaves both as they were and saves nothing.
TEST(ShowDocumentBackups, ASaveOverAShowNamesItsBackup)
{
    for (const Flow flow : SaveFlows)
        for (const int answer : {mrNo, mrYes}) {
            SCOPED_TRACE(testing::Message() << "flow " << int(flow) << ", answer " << answer);
            TDocumentFixture f;
            WriteBytes(f.Path("trip.cvl"), "die Dia-Show des Benutzers");
            WriteBytes(f.Path("trip.cvl.bak"), "ihr Backup");
            f.StartShowFor(flow);
            if (flow == Flow::SaveAs)
                f.SetSlotComment(QStringLiteral("neu"));
            const auto tree = TDocumentFixture::Tree(f.Root);
            const QString trip = f.Path("trip.cvl");
            ScriptedDialogs dialogs;
            f.SaveAnswers.push_back(trip);
            if (flow == Flow::CloseYes)
                dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
            dialogs.Answer(answer, TShowDocument::SaveQuestion(trip));
            const bool saved = f.RunSaveFlow(flow);
            ASSERT_EQ(dialogs.Pending(), 0);
            EXPECT_EQ(dialogs.Shown().back().Details, QStringList{f.Path("trip.cvl.bak")});
            EXPECT_EQ(saved, answer == mrYes);
            if (answer == mrNo) {
                EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
                continue;
            }
            EXPECT_NE(ReadBytes(f.Path("trip.cvl.bak")), "ihr Backup");
            if (f.State.DocumentOpen())
                f.Doc.FileCloseExecute();
        }
}
