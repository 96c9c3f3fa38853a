// The ground around a show: the working files and the media folder beside a document carry its
// name. A name that gives the show none of its own is refused, a show named in capitals opens
// under its name, the user's files in the show's way are asked about, and entries the opening
// refuses stay in the archive. Every case runs on real files, with the neighbours checked byte
// for byte.

#include "ShowDocumentFixture.h"
#include "ZipFixtures.h"

#include "files/ShowNames.h"

#include <zip.h>

namespace {

using TTree = std::map<QString, QByteArray>;

// A folder's names (TDocumentFixture::Listing) in the order QStringList::sort gives.
QStringList SortedListing(const QString& folder)
{
    QStringList names = TDocumentFixture::Listing(folder);
    names.sort();
    return names;
}

// The expanded bytes of an archive's entry, read by libzip.
QByteArray EntryBytes(const QString& archive, const char* name)
{
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!z)
        return "<no archive>";
    QByteArray bytes = "<no entry>";
    if (zip_file_t* file = zip_fopen(z, name, ZIP_FL_ENC_RAW)) {
        bytes.clear();
        char buffer[4096];
        for (zip_int64_t n; (n = zip_fread(file, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, qsizetype(n));
        zip_fclose(file);
    }
    zip_discard(z);
    return bytes;
}

// The user's files above the shows' folder and in it, whose names a show's media folder
// could reach.
const std::vector<std::pair<QString, QByteArray>> UsersMedia = {
    {"Audio/keep.mp3", "oben"}, {"Pictures/keep.jpg", "oben"},
    {"DiaShows/Audio/keep.mp3", "daneben"}, {"DiaShows/Pictures/keep.jpg", "daneben"}};

void WriteUsersMedia(const TDocumentFixture& f)
{
    for (const auto& [name, bytes] : UsersMedia)
        WriteBytes(f.Root + name, bytes);
}

void ExpectUsersMedia(const TDocumentFixture& f)
{
    for (const auto& [name, bytes] : UsersMedia)
        EXPECT_EQ(ReadBytes(f.Root + name), bytes) << name.toStdString();
}

} // namespace

TEST(ShowNames, EveryNameOfAShowLiesInItsOwnFolder)
{
    const struct {
        QString document, show, mediaBase, description;
        bool refused;
    } cases[] = {
        {"/s/Alps.cvl", "Alps", "/s/Alps", "/s/Alps.txt", false},
        {"/s/SHOW.CVL", "SHOW", "/s/SHOW", "/s/SHOW.txt", false},
        {"/s/a.cvl.x.cvl", "a.cvl.x", "/s/a.cvl.x", "/s/a.cvl.x.txt", false},
        {"/s.d/a.b", "a", "/s.d/a", "/s.d/a.txt", false},
        {"/s/....cvl", "...", "/s/...", "/s/....txt", false},
        // No show name of its own: its media folder would be the folder above, the folder
        // itself, nameless or the file; its parts stay in the folder all the same.
        {"/s/...cvl", "..", "", "/s/...txt", true},
        {"/s/..cvl", ".", "", "/s/..txt", true},
        {"/s/.cvl", "", "", "/s/.txt", true},
        {"/s/SHOW", "SHOW", "", "/s/SHOW.txt", true},
        {"/s.d/SHOW", "SHOW", "", "/s.d/SHOW.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document.toStdString());
        EXPECT_EQ(ShowName(c.document), c.show);
        EXPECT_EQ(!ShowNameRefusal(c.document).isEmpty(), c.refused);
        EXPECT_EQ(TShowFiles::MediaBase(c.document), c.mediaBase);
        EXPECT_EQ(PartFileNames(c.document).Description, c.description);
        EXPECT_EQ(TShowFiles::MediaFolderFree(c.document, false), !c.refused);
    }
    const struct {
        QString archive, document;
    } archives[] = {{"/s/Alps.cvl.zip", "/s/Alps.cvl"}, {"/s/SHOW.CVL.zip", "/s/SHOW.CVL"},
                    {"/s/Pack.zip", "/s/Pack.cvl"},      {"/s/a.cvl.x.cvl.zip", "/s/a.cvl.x.cvl"},
                    {"/s.zip/Pack", "/s.zip/Pack.cvl"}};
    for (const auto& a : archives)
        EXPECT_EQ(ArchiveDocumentPath(a.archive), a.document) << a.archive.toStdString();
}

// "...cvl", "..cvl" and ".cvl" would keep their media in the folder above, in the shows'
// folder itself or in a folder without a name: refused at every save dialog's answer before
// anything is written, and the user's media around stay.
TEST(ShowDocumentGround, ANameOfDotsIsRefusedAtSaving)
{
    for (const Flow flow : SaveFlows)
        for (const QString typed : {"...cvl", "..cvl", ".cvl"}) {
            SCOPED_TRACE(testing::Message() << "flow " << int(flow) << ", typed " << typed.toStdString());
            TDocumentFixture f;
            WriteUsersMedia(f);
            f.StartShowFor(flow);
            const QString document = f.State.DocumentFileName();
            const TTree tree = TDocumentFixture::Tree(f.Root);
            ScriptedDialogs dialogs;
            f.SaveAnswers.push_back(f.Path(typed));
            if (flow == Flow::CloseYes)
                dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
            dialogs.Answer(mrOk, TShowFiles::ShowNameRefusedText(f.Path(typed), false));
            EXPECT_FALSE(f.RunSaveFlow(flow));
            EXPECT_EQ(dialogs.Pending(), 0);
            EXPECT_TRUE(f.State.DocumentOpen());
            EXPECT_EQ(f.State.DocumentFileName(), document);
            EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);

            dialogs.Answer(mrNo, TShowDocument::SaveQuestionText);
            f.State.SetDocumentModified(true);
            f.Doc.FileCloseExecute();
            EXPECT_FALSE(f.State.DocumentOpen());
            ExpectUsersMedia(f);
        }
}

// The same names met at opening (a show copied there by hand), and names without an extension,
// whose media folder would be the file itself: refused with the reason, the file and everything
// around it as they were.
TEST(ShowDocumentGround, ANameWithoutAShowNameOfItsOwnIsRefusedAtOpening)
{
    TDocumentFixture maker;
    const QByteArray archive = ReadBytes(maker.MakeArchive(QStringLiteral("Alps.cvl")));
    const QByteArray container = maker.InnerContainer(maker.Path(QStringLiteral("Alps.cvl")));
    ASSERT_FALSE(container.isEmpty());
    for (const QString name : {"...cvl", "..cvl", ".cvl", "SHOW", "Shows.d/SHOW"})
        for (const bool bare : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (bare ? ", a bare container" : ", an archive"));
            TDocumentFixture f;
            WriteUsersMedia(f);
            const QString doc = f.Path(name);
            WriteBytes(doc, bare ? container : archive);
            const TTree tree = TDocumentFixture::Tree(f.Root);
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, TShowFiles::ShowNameRefusedText(doc, true));
            f.State.SetDocumentFileName(doc);
            EXPECT_FALSE(f.Doc.FileOpenExecute());
            EXPECT_EQ(dialogs.Pending(), 0);
            EXPECT_FALSE(f.State.DocumentOpen());
            EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
        }
}

// A show copied from an old medium in capitals opens as a show: its name is the file name
// without ".CVL", its working files and media folder are named after it, and closing packs it
// under its own name again (the container entry as "SHOW.cvl"). A show under another extension
// does the same.
TEST(ShowDocumentGround, AShowNamedInCapitalsOpensAndClosesUnderItsName)
{
    TDocumentFixture maker;
    const QString alps = maker.MakeArchive(QStringLiteral("Alps.cvl"), QStringLiteral("mags: 6; steps: 1/1 1/2"),
                                           QStringLiteral("eigene"));
    const QByteArray archive = ReadBytes(alps);
    const QByteArray container = maker.InnerContainer(alps);
    const struct {
        QString name;
        std::vector<std::pair<QByteArray, QByteArray>> entries;  // empty: the archive as saved
        bool bare = false;
        bool audio = true;
    } cases[] = {
        {"SHOW.CVL", {}},  // Alps.cvl renamed on disk
        {"SHOW.CVL", {{"SHOW.CVL", container}, {"SHOW\\Audio\\a.mp3", "ID3 audio bytes"}}},  // an older writer's
        {"Show.Cvl", {{"Show.Cvl", container}, {"Show/Audio/a.mp3", "ID3 audio bytes"}}},
        {"SHOW.CVL", {}, true, false},
        {"Show.alt", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + (c.bare ? ", bare" : c.entries.empty() ? ", renamed" : ", old entries"));
        TDocumentFixture f;
        f.MakeArchive(QStringLiteral("Berg.cvl"), QStringLiteral("mags: 6; steps: 1/1"), QStringLiteral("daneben"));
        const QByteArray berg = ReadBytes(f.Path("Berg.cvl"));
        const QString doc = f.Path(c.name);
        const QString show = ShowName(doc);
        if (c.bare)
            WriteBytes(doc, container);
        else if (c.entries.empty())
            WriteBytes(doc, archive);
        else
            WriteZip(doc, c.entries);

        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            ScriptedDialogs dialogs;
            f.State.SetDocumentFileName(doc);
            ASSERT_TRUE(f.Doc.FileOpenExecute());
            EXPECT_EQ(f.SlotComment(), "eigene");
            QStringList open{"Berg.cvl",        c.name,          show + ".mg.tbl", show + ".sl.tbl",
                             show + ".tl.tbl", show + ".txt", show + "/",       c.name + ".lock"};
            if (!c.bare || round == 2)
                open << c.name + ".zip";
            // The backup: a bare container's copy, else the one the first close kept.
            if (c.bare || round == 2)
                open << c.name + ".bak";
            open.sort();
            EXPECT_EQ(SortedListing(f.Path(QString())), open);
            if (c.audio) {
                EXPECT_EQ(ReadBytes(f.Path(show + "/Audio/a.mp3")), "ID3 audio bytes");
            }
            f.Doc.FileCloseExecute();
            EXPECT_EQ(dialogs.Pending(), 0);
            QStringList closed{"Berg.cvl", c.name, c.name + ".bak"};
            closed.sort();
            EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), closed);
            ASSERT_TRUE(f.Files.IsShowArchive(doc, false));
            QStringList entries{show + ".cvl"};
            if (c.audio)
                entries << show + "/Audio/a.mp3";
            EXPECT_EQ(ZipEntryNames(doc), entries);
            EXPECT_EQ(ReadBytes(f.Path("Berg.cvl")), berg);
        }
        const QString dump = DumpShow(doc);
        EXPECT_TRUE(dump.contains("SlideComment=\"eigene\"")) << dump.toStdString();
    }
}

// Saving under a new name whose working files or media folder the user's files hold asks,
// naming them (and a backup of that name, which is another show's, as no show of the name lies
// there): No (Escape answers No) keeps them and saves nothing; Yes saves the show in their place.
TEST(ShowDocumentGround, SavingUnderANewNameAsksBeforeReplacingTheUsersFiles)
{
    const std::vector<std::pair<QString, QByteArray>> users = {
        {"trip/Audio/mine.wav", "RIFF mine"}, {"trip/Pictures/mine.jpg", "JPEG mine"},
        {"trip.txt", "meine Notizen"},        {"trip.sl.tbl", "meine Tabelle"},
        {"trip.cvl.zip", "PK mein Archiv"},   {"trip/Audio/.keep", "dot file"},
        {"trip.cvl.bak", "alte Sicherung"}};
    for (const Flow flow : SaveFlows)
        for (const int answer : {mrNo, mrYes}) {
            SCOPED_TRACE(testing::Message() << "flow " << int(flow) << ", answer " << answer);
            TDocumentFixture f;
            for (const auto& [name, bytes] : users)
                WriteBytes(f.Path(name), bytes);
            f.StartShowFor(flow);
            if (flow == Flow::SaveAs)
                f.SetSlotComment(QStringLiteral("neu"));
            const QString document = f.State.DocumentFileName();
            const TTree tree = TDocumentFixture::Tree(f.Root);
            const QString trip = f.Path("trip.cvl");
            ScriptedDialogs dialogs;
            f.SaveAnswers.push_back(f.Path("trip"));
            if (flow == Flow::CloseYes)
                dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
            dialogs.Answer(answer, TShowDocument::SaveQuestion(trip));
            const bool saved = f.RunSaveFlow(flow);
            ASSERT_EQ(dialogs.Pending(), 0);
            const TMessageDlgRequest& question = dialogs.Shown().back();
            EXPECT_EQ(question.Type, mtConfirmation);
            EXPECT_EQ(question.Buttons, mbYesNo);
            EXPECT_EQ(question.Details, QStringList({f.Path("trip.txt"), f.Path("trip.sl.tbl"), f.Path("trip.cvl.zip"),
                                                     f.Path("trip.cvl.bak"), f.Path("trip/Audio/mine.wav"),
                                                     f.Path("trip/Pictures/mine.jpg")}));
            if (answer == mrNo) {
                EXPECT_FALSE(saved);
                if (flow == Flow::CloseYes) {
                    EXPECT_FALSE(f.State.MayClose());
                }
                EXPECT_TRUE(f.State.DocumentOpen());
                EXPECT_EQ(f.State.DocumentFileName(), document);
                EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
                continue;
            }
            // Yes: the show lies where the user's files lay; they are gone, the dot file stays.
            EXPECT_TRUE(saved);
            if (flow != Flow::CloseYes) {
                EXPECT_EQ(f.State.DocumentFileName(), trip);
                f.Doc.FileCloseExecute();
            }
            EXPECT_FALSE(f.State.DocumentOpen());
            EXPECT_EQ(ZipEntryNames(trip), QStringList({"trip.cvl", "trip/Audio/a.mp3"}));
            EXPECT_EQ(ReadBytes(f.Path("trip/Audio/.keep")), "dot file");
            for (const char* gone : {"trip.txt", "trip.sl.tbl", "trip.cvl.zip", "trip/Audio/mine.wav",
                                     "trip/Pictures/mine.jpg"})
                EXPECT_FALSE(QFileInfo::exists(f.Path(gone))) << gone;
            // Save as writes the new show's backup in its place; the others leave none yet.
            EXPECT_NE(ReadBytes(f.Path("trip.cvl.bak")), "alte Sicherung");
            EXPECT_EQ(QFileInfo::exists(f.Path("trip.cvl.bak")), flow == Flow::SaveAs);
            for (const QString& name : TDocumentFixture::Listing(f.Path(QString())))
                EXPECT_FALSE(name.startsWith(".carvelin-aside")) << name.toStdString();
            f.State.SetDocumentFileName(trip);
            ASSERT_TRUE(f.Doc.FileOpenExecute());
            EXPECT_EQ(f.SlotComment(), "neu");
            f.Doc.FileCloseExecute();
        }
}

// A Yes that is followed by a refused save (the removable drive's question answered No) puts
// every file of the user's back as it was.
TEST(ShowDocumentGround, ASaveThatStopsAfterTheQuestionPutsTheUsersFilesBack)
{
    TDocumentFixture f;
    WriteBytes(f.Path("trip.txt"), "meine Notizen");
    WriteBytes(f.Path("trip/Audio/mine.wav"), "RIFF mine");
    f.MakeUntitledShow();
    const TTree tree = TDocumentFixture::Tree(f.Root);
    f.Drive = dkRemovable;
    ScriptedDialogs dialogs;
    f.SaveAnswers.push_back(f.Path("trip.cvl"));
    dialogs.Answer(mrYes, TShowDocument::SaveQuestion(f.Path("trip.cvl")));
    dialogs.Answer(mrNo, TShowDocument::RemovableSaveText);
    EXPECT_FALSE(f.Doc.FileSaveExecute());
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
}

// Opening a closed show whose working files or media folder hold the user's files asks, naming
// them; No leaves everything as it was. Yes opens the show; an opening that then fails puts
// the user's files back.
TEST(ShowDocumentGround, OpeningAClosedShowAsksBeforeReplacingTheUsersFiles)
{
    const std::vector<std::pair<QString, QByteArray>> users = {
        {"Alps.txt", "meine Notizen"}, {"Alps/Audio/own.wav", "RIFF own"},
        {"Alps/Audio/a.mp3", "not the show's bytes"}, {"Alps.cvl.zip", "PK mein Archiv"}};
    const QStringList named = {"Alps.txt", "Alps.cvl.zip", "Alps/Audio/a.mp3", "Alps/Audio/own.wav"};
    for (const int answer : {mrNo, mrYes})
        for (const bool damaged : {false, true}) {
            if (answer == mrNo && damaged)
                continue;
            SCOPED_TRACE(testing::Message() << "answer " << answer << (damaged ? ", damaged container" : ""));
            TDocumentFixture f;
            const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"), QStringLiteral("mags: 6; steps: 1/1 1/2"),
                                               QStringLiteral("eigene"));
            if (damaged)
                WriteZip(alps, {{"Alps.cvl", DamagedContainers().front().Bytes}, {"Alps/Audio/a.mp3", "audio"}});
            for (const auto& [name, bytes] : users)
                WriteBytes(f.Path(name), bytes);
            const TTree tree = TDocumentFixture::Tree(f.Root);
            ScriptedDialogs dialogs;
            dialogs.Answer(answer, TShowDocument::ReplaceQuestionText(alps, "das Öffnen", "geöffnet"));
            if (damaged)
                dialogs.Answer(mrOk, TShowFiles::NotAShowText(alps));
            f.State.SetDocumentFileName(alps);
            const bool opened = f.Doc.FileOpenExecute();
            ASSERT_EQ(dialogs.Pending(), 0);
            QStringList expected;
            for (const QString& name : named)
                expected << f.Path(name);
            EXPECT_EQ(dialogs.Shown().front().Details, expected);
            if (answer == mrNo || damaged) {
                EXPECT_FALSE(opened);
                EXPECT_FALSE(f.State.DocumentOpen());
                EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
                continue;
            }
            ASSERT_TRUE(opened);
            EXPECT_EQ(f.SlotComment(), "eigene");
            EXPECT_EQ(ReadBytes(f.Path("Alps/Audio/a.mp3")), "ID3 audio bytes");
            f.Doc.FileCloseExecute();
            EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), QStringList({"Alps.cvl", "Alps.cvl.bak"}));
            EXPECT_EQ(ZipEntryNames(alps), QStringList({"Alps.cvl", "Alps/Audio/a.mp3"}));
        }
}

// What a cut-off action of the show left beside its archive is taken back without a question:
// media files the archive holds byte for byte (a close cut off before it removed the media
// folder) and part files that hold their parts of its container (a restore cut off before it
// removed the parts). A part that differs is the user's and is asked about. (A show left open,
// its bare container beside its archive, opens without a question too: ShowDocumentKill.)
TEST(ShowDocumentGround, WhatTheArchiveHoldsIsTakenBackWithoutAQuestion)
{
    for (const bool changedPart : {false, true}) {
        SCOPED_TRACE(changedPart ? "one part changed" : "the show's own files");
        TDocumentFixture f;
        const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"), QStringLiteral("mags: 6; steps: 1/1 1/2"),
                                           QStringLiteral("eigene"));
        TDocumentFixture::WriteContainerParts(f.InnerContainer(alps), alps);
        const TPartFileNames parts = PartFileNames(alps);
        if (changedPart)
            WriteBytes(parts.Slide, ReadBytes(parts.Slide) + "x");
        WriteBytes(f.Path("Alps/Audio/a.mp3"), "ID3 audio bytes");
        ScriptedDialogs dialogs;
        if (changedPart)
            dialogs.Answer(mrYes, TShowDocument::ReplaceQuestionText(alps, "das Öffnen", "geöffnet"));
        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.SlotComment(), "eigene");
        f.Doc.FileCloseExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(dialogs.Shown().size(), changedPart ? 1u : 0u);
        if (changedPart) {
            EXPECT_EQ(dialogs.Shown().front().Details, QStringList{parts.Slide});
        }
        EXPECT_EQ(ZipEntryNames(alps), QStringList({"Alps.cvl", "Alps/Audio/a.mp3"}));
    }
}

// An archive beside a file that takes its media folder's name ("x.cvl.cvl" beside the show
// "x.cvl") cannot unpack its media: the opening is refused with that reason and nothing
// changes.
TEST(ShowDocumentGround, AShowWhoseMediaCannotBeUnpackedIsRefused)
{
    TDocumentFixture f;
    f.MakeArchive(QStringLiteral("x.cvl"), QStringLiteral("mags: 6; steps: 1/1"), QStringLiteral("daneben"));
    const QString show = f.Path("x.cvl.cvl");
    WriteZip(show, {{"x.cvl.cvl", f.InnerContainer(f.Path("x.cvl"))}, {"x.cvl/Audio/a.mp3", "audio"}});
    const TTree tree = TDocumentFixture::Tree(f.Root);
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, f.Path("x.cvl"));
    f.State.SetDocumentFileName(show);
    EXPECT_FALSE(f.Doc.FileOpenExecute());
    ASSERT_EQ(dialogs.Pending(), 0);
    const QString text = dialogs.Shown().front().Text;
    EXPECT_TRUE(text.contains("kann nicht geöffnet werden") && text.contains("Medien-Dateien")) << text.toStdString();
    EXPECT_FALSE(text.contains("außerhalb")) << text.toStdString();
    EXPECT_TRUE(TDocumentFixture::Tree(f.Root) == tree);
}

// Entries the opening refuses as not the show's stay in the archive the close packs, byte for
// byte, also when no backup is kept; the show's own entries are written anew.
TEST(ShowDocumentGround, RefusedEntriesStayInTheArchive)
{
    TDocumentFixture f;
    f.Options.CreateBackupFile = false;
    const QString alps = f.MakeArchive(QStringLiteral("Alps.cvl"), QStringLiteral("mags: 6; steps: 1/1 1/2"),
                                       QStringLiteral("eigene"));
    const QByteArray container = f.InnerContainer(alps);
    const std::vector<std::pair<QByteArray, QByteArray>> foreign = {
        {"readme.txt", "mine"}, {"Alps/Audio/sub/y.mp3", "deeper"}, {"Other/z", "other"}, {"../x", "outside"},
        {"Tal.cvl", "another container"}};
    std::vector<std::pair<QByteArray, QByteArray>> entries = {{"Alps.cvl", container},
                                                              {"Alps/Audio/a.mp3", "ID3 audio bytes"}};
    entries.insert(entries.end(), foreign.begin(), foreign.end());
    WriteZip(alps, entries);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "Abgewiesene Einträge:");
        f.State.SetDocumentFileName(alps);
        ASSERT_TRUE(f.Doc.FileOpenExecute());
        EXPECT_EQ(f.SlotComment(), round == 1 ? "eigene" : "runde 1");
        EXPECT_FALSE(QFileInfo::exists(f.Path("readme.txt")));
        EXPECT_FALSE(QFileInfo::exists(f.Root + "x"));
        f.SetSlotComment(QStringLiteral("runde %1").arg(round));
        dialogs.Answer(mrYes, TShowDocument::SaveQuestionText);
        f.Doc.FileCloseExecute();
        EXPECT_EQ(dialogs.Pending(), 0);
        EXPECT_EQ(TDocumentFixture::Listing(f.Path(QString())), QStringList({"Alps.cvl"}));
        QStringList names = ZipEntryNames(alps);
        names.sort();
        QStringList expected{"Alps.cvl", "Alps/Audio/a.mp3"};
        for (const auto& [name, bytes] : foreign) {
            expected << QString::fromUtf8(name);
            EXPECT_EQ(EntryBytes(alps, name.constData()), bytes) << name.constData();
        }
        expected.sort();
        EXPECT_EQ(names, expected);
    }
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Abgewiesene Einträge:");
    f.State.SetDocumentFileName(alps);
    ASSERT_TRUE(f.Doc.FileOpenExecute());
    EXPECT_EQ(f.SlotComment(), "runde 2");
    f.Doc.FileCloseExecute();
}
