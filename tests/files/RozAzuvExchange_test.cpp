// The RozAzuv export of the open show and the import of a file as a new, saved show, on real
// files in a session without a window: small files as a table of cases, the comment markers,
// the times, the ways out, round trips of fixture shows and hostile files.

#include "files/RozAzuvExchange.h"

#include "ShowFilesFixture.h"
#include "common/DialogScript.h"
#include "common/ShowFixture.h"
#include "files/ShowSession.h"
#include "model/CodeTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <optional>

namespace {

// A step line of layout A (or C when `typeC`), its fields as given.
QByteArray Line(int progNo, int slide, const char* rest = "/d 025 /t 0055 /s 000 ", const QByteArray& comment = {})
{
    // Both numbers are padded to three digits, so step 1 with slide 40 starts "/p 001 040 ". A
    // comment is appended straight behind `rest`, which therefore has to end with a space if one
    // is given.
    QByteArray line = QStringLiteral("/p %1 %2 ")
                          .arg(progNo, 3, 10, QLatin1Char('0'))
                          .arg(slide, 3, 10, QLatin1Char('0'))
                          .toLatin1() +
                      rest;
    // An empty comment leaves out the "/c" tag altogether; the line then ends with the trailing
    // space of `rest`, as the exporter's lines without a comment do.
    if (!comment.isEmpty())
        line += "/c " + comment;
    return line + "\r\n";
}

// The import spreads these lines over the description list: /h1 goes to entry 0, /h2 and /h3 to
// the start of entry 3, /h4 to entry 4 and /a to entry 6.
const QByteArray Header = "/h1 Alpen\r\n/h2 Sommer\r\n/h3 1998\r\n/h4 Schrank 3\r\n/a  7\r\n";

// Step lines with the given slide numbers and the standard fields.
QByteArray Program(std::initializer_list<int> slides)
{
    QByteArray bytes = Header;
    // Steps are numbered from 1 without a gap, and slide 0 stands for a null row: {1, 0, 51} gives
    // "/p 001 001", "/p 002 000" and "/p 003 051".
    int n = 0;
    for (int s : slides)
        bytes += Line(++n, s);
    return bytes;
}

// A whole session on a temporary folder, with views that answer from fields the test sets and
// record what they were asked. The order of the members matters: Session is built from Settings
// and Database, and Exchange from Session, so each has to be declared after what it needs.
struct TRozAzuvFixture {
    explicit TRozAzuvFixture(int projectorType = 0) : Database(QStringLiteral("ROZAZUV")), Session(Settings, &Database)
    {
        Settings.ProjectorType = TProjectorType(projectorType);
        // The limits are set for the type, so the type has to be stored first. MakeShow later
        // takes MinDissolve from these settings, which is why its cut is exported as /d 001 for
        // type 0 but /d 005 for type 2.
        Settings.SetProjectorLimits(Settings.ProjectorType);
        // The check's finishing keeps the values the file gives (its options as a user who
        // wants the file's times leaves them).
        Settings.UseTimer = Settings.UseDissolve = Settings.UseBrightness = false;
        Settings.UseHandlingForFormatChange = Settings.UseDissolveNullRows = false;
        // The digital projector knows the brightness steps 0, 80, 90 and 100 % only.
        if (projectorType == 2)
            Settings.Brightness = 100;
        UseTableFileFormat();
        QDir().mkpath(Root() + "Journal");
        // This also creates DiaShows itself, which SlideShowsDir points to below. Test files are
        // written here directly, so the folder has to exist before the first Import.
        QDir().mkpath(Root() + "DiaShows/RozAzuv");
        Session.ShowFiles.JournalDir = Root() + "Journal/";
        Session.Documents.SlideShowsDir = Root() + "DiaShows/";
        Session.Documents.View.Set(&DocumentView);
        Session.TimelineCheck.View.Set(&CheckView);
        Session.ShowTables.StartTables();
        Exchange.View.Set(&View);
    }
    QString Root() const { return Dir.path() + u'/'; }
    QString RozAzuvPath(const QString& name) const { return Root() + "DiaShows/RozAzuv/" + name; }
    TShowTables& Tables() { return Session.ShowTables; }

    // Imports the bytes as a file (the proposed type, or `type`), saved under the proposed name;
    // the dialogs of a successful import expected.
    bool Import(const QByteArray& bytes, std::optional<TMagType> type = {})
    {
        // The name is fixed because the show is saved under the import file's name: Show.dpd leads
        // to Show.cvl in the same folder, and the tests look for that file.
        const QString path = RozAzuvPath("Show.dpd");
        WriteBytes(path, bytes);
        View.ImportPath = path;
        // Left empty, the view accepts the type the import proposes; a value overrides the
        // proposal, as a user picking another magazine would.
        View.Chosen = type;
        return Exchange.FileImportRozAzuvFileExecute();
    }

    // The steps as "m/s" in program order.
    std::string Steps()
    {
        // Walks the hidden timeline table with its own cursor, which is left at the end. A null
        // row shows as slot 0, so "1/1 1/0" is slide 1 of magazine 1 followed by a null row; an
        // empty timeline gives an empty string.
        QStringList list;
        TSQLMemTable& h = Tables().TableTimelineHidden;
        for (h.First(); !h.Eof(); h.Next())
            list << QStringLiteral("%1/%2").arg(h.FieldByName("MagNo").AsInteger()).arg(h.FieldByName("SlideNo").AsInteger());
        return list.join(u' ').toStdString();
    }
    QVariant Step(int n, const char* field)
    {
        // The row is found by its program number, not by its slide: after a line was dropped,
        // number 2 may well hold slide 3.
        return Tables().TableTimelineHidden.Lookup("ProgNo", n, QString::fromLatin1(field));
    }
    int Magazines() { return Tables().TableMagazineHidden.RecordCount(); }

    // Takes the place of the save dialog by accepting the proposed name at once, so that an import
    // can run through to the saved file. The name is kept for the test to compare.
    struct TDocView : TDocumentView {
        TDriveKind DriveKind(const QString&) override { return dkFixed; }
        QString SaveDialog(const QString&, const QString&, const QString& proposed) override
        {
            Proposed = proposed;
            return proposed;
        }
        QString Proposed;
    };
    // Collects the check's reports, so that a failed expectation can print why the timeline was
    // refused.
    struct TCheckRecorder : TCheckView {
        void ShowReport(int kind, const QString& caption, const QString& text) override { Reports << caption + u'\n' + text; }
        void Notice(int, int, const QString& text) override { Notices << text; }
        QStringList Reports, Notices;
    };
    // An empty path, the initial state of both path fields, means that the user cancelled the
    // dialog. Folders gets one entry per dialog of either kind, so comparing it with a one-element
    // list also shows that the dialog opened just once.
    struct TView : TRozAzuvView {
        QString ExportDialog(const QString& folder) override
        {
            Folders << folder;
            return ExportPath;
        }
        QString ImportDialog(const QString& folder) override
        {
            Folders << folder;
            return ImportPath;
        }
        TMagType ChooseMagType(const TMagTypeOffer& offer) override
        {
            // Stays empty until the import asks for a type, so a test can tell "not asked" from
            // any answer.
            Offer = offer;
            return Chosen.value_or(offer.Proposed);
        }
        QString ExportPath, ImportPath;
        std::optional<TMagType> Chosen;
        std::optional<TMagTypeOffer> Offer;
        QStringList Folders;
    };

    // Declared first and therefore destroyed last: the folder with its files outlives the session
    // that works in it.
    QTemporaryDir Dir;
    TDefaultValues Settings;
    TSQLMemDatabase Database;
    TShowSession Session;
    TRozAzuvExchange Exchange{Session};
    TDocView DocumentView;
    TCheckRecorder CheckView;
    TView View;
};

} // namespace

// Slides in the file count 50 to a magazine, whatever the size of the chosen type: 51 becomes 2/1
// even for magazines with 36 slots, 55 becomes 2/5 and 120 becomes 3/20. The cases also show how
// the slides narrow the types on offer: slide 40 rules out type 0, and a second magazine behind a
// null row rules out types 2 and 7, while magazines that follow without a null row leave just
// those two.
TEST(RozAzuvImport, SmallFilesBecomeMagazinesAndSteps)
{
    // `chosen` left empty accepts the proposal. `offered` lists type numbers in the order of the
    // offer, and `steps` is in the notation of Steps().
    const struct {
        const char* what;
        QByteArray bytes;
        std::optional<TMagType> chosen;
        std::vector<TMagType> offered;
        const char* proposed;
        int magazines;
        std::string steps;
    } cases[] = {
        {"a last slide gets one closing null row", Program({1, 2, 3}), {}, {0, 1, 2, 3, 4, 5, 6, 7},
         "36-er-Einheitsmagazin", 1, "1/1 1/2 1/3 1/0"},
        {"a final null row gets none", Program({1, 2, 0}), {}, {0, 1, 2, 3, 4, 5, 6, 7}, "36-er-Einheitsmagazin", 1,
         "1/1 1/2 1/0"},
        {"two null rows in a row give one step", Program({1, 0, 0, 51, 0}), {}, {0, 1, 3, 4, 5, 6},
         "36-er-Einheitsmagazin", 2, "1/1 1/0 2/1 2/0"},
        {"slides up to 40 in one magazine", Program({1, 40}), {}, {1, 2, 3, 4, 5, 6, 7}, "40-er-CS-Magazin", 1,
         "1/1 1/40 1/0"},
        {"two magazines, the first up to 50", Program({1, 50, 0, 51, 60, 0}), {}, {1, 3, 4, 6},
         "50-er-Einheitsmagazin", 2, "1/1 1/50 1/0 2/1 2/10 2/0"},
        {"coupled magazines of 50 up to slide 120", Program({1, 55, 101, 120}), TMagType(2), {2, 7},
         "Rollei-Koppelmagazin CM 55/50", 3, "1/1 2/5 3/1 3/20 3/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        // A complete import with nothing to complain about shows this one message; further
        // messages in other tests stand for lines left out or a timeline not checked.
        dialogs.Answer(mrOk, TRozAzuvExchange::CommentsText);
        TRozAzuvFixture f;
        ASSERT_TRUE(f.Import(c.bytes, c.chosen));
        // Has to be an assertion that ends the test, since the next lines read through the
        // optional.
        ASSERT_TRUE(f.View.Offer);
        EXPECT_EQ(f.View.Offer->Types, c.offered);
        EXPECT_EQ(MagTypeText(f.View.Offer->Proposed), QString::fromUtf8(c.proposed));
        EXPECT_EQ(f.Magazines(), c.magazines);
        EXPECT_EQ(f.Steps(), c.steps);
        EXPECT_TRUE(f.Session.State.TimelineCheckDone()) << f.CheckView.Reports.join("\n").toStdString();
        // Saved under the file's name.
        EXPECT_EQ(f.Session.State.DocumentFileName(), f.Root() + "DiaShows/RozAzuv/Show.cvl");
        EXPECT_FALSE(f.Session.State.DocumentModified());
        EXPECT_TRUE(QFileInfo::exists(f.Root() + "DiaShows/RozAzuv/Show.cvl"));
    }
}

// In layout A the comment text itself carries the portrait mark and the archive number, and the
// import takes both out: "Dia-Magazin 12; Alpen" leaves "Alpen" and gives the magazine the number
// 12. In layout B the /f field decides the format, so the same words in the comment stay there as
// plain text.
TEST(RozAzuvImport, CommentsCarryPortraitMarksAndArchiveNumbers)
{
    // `format` is 0 for landscape and 1 for portrait, `archiveNo` 0 for none. The literal "\x81"
    // "ber" is written in two pieces because a hex escape takes in all hex digits that follow, and
    // "b" and "e" would count as such.
    const struct {
        const char* what;
        QByteArray line;
        QString comment;
        int format;
        int archiveNo;
    } cases[] = {
        {"an archive number", Line(1, 1, "/d 025 /t 0055 /s 000 ", "Dia-Magazin 12; Alpen"), "Alpen", 0, 12},
        {"a box number", Line(1, 1, "/d 025 /t 0055 /s 000 ", "Alpen; Dia-Kasten 7"), "Alpen", 0, 7},
        {"a portrait mark", Line(1, 1, "/d 025 /t 0055 /s 000 ", "Alpen /fHF"), "Alpen", 1, 0},
        {"a portrait mark with a backslash", Line(1, 1, "/d 025 /t 0055 /s 000 ", "Alpen \\fHF"), "Alpen", 1, 0},
        {"a portrait word", Line(1, 1, "/d 025 /t 0055 /s 000 ", "HochFormat; Alpen"), "Alpen", 1, 0},
        {"a closing semicolon", Line(1, 1, "/d 025 /t 0055 /s 000 ", " Alpen; "), "Alpen", 0, 0},
        {"layout B: the letter decides, the comment is DOS text",
         Line(1, 1, "/d 025 /t 0055 /f H /s 000 ", "\x81" "ber /fHF"), QString::fromUtf8("über /fHF"), 1, 0},
        {"layout B landscape", Line(1, 1, "/d 025 /t 0055 /f Q /s 000 ", "HochFormat"), "HochFormat", 0, 0},
        {"the same bytes in layout A", Line(1, 1, "/d 025 /t 0055 /s 000 ", "\x81" "ber"), QChar(0x81) + QString("ber"), 0, 0},
        {"no comment tag", Line(1, 1, "/d 025 /t 0055 /s 000 Alpen"), "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, TRozAzuvExchange::CommentsText);
        TRozAzuvFixture f;
        ASSERT_TRUE(f.Import(Header + c.line));
        // The comment is held twice, at the slot and at the step, and the import has to fill both
        // alike. The same goes for the format below.
        EXPECT_EQ(f.Tables().GetSlideComment(1, 1), c.comment);
        EXPECT_EQ(f.Step(1, "SlideComment").toString(), c.comment);
        EXPECT_EQ(f.Tables().GetSlideFormat(TSlidePos(1, 1)), c.format);
        // Read by way of a string, so an empty field counts as 0, that is landscape.
        EXPECT_EQ(f.Step(1, "SlideFormat").toString().toInt(), c.format);
        EXPECT_EQ(f.Tables().GetMagNoArch(1), c.archiveNo);
        // Other slots keep their landscape format.
        EXPECT_EQ(f.Tables().GetSlideFormat(TSlidePos(1, 2)), 0);
    }
}

// /d is in tenths of a second in all layouts: 025 is 2.5 s. The width of /t tells the layouts
// apart here: four digits are tenths (0055 is 5.5 s), three digits are whole seconds (006 is 6 s).
// A standing time of 0 turns into a pause, and /d 001 into a cut.
TEST(RozAzuvImport, TimesCutsAndPausesComeFromTheirFields)
{
    const struct {
        const char* what;
        int projectorType;
        const char* fields;
        double dissolve, timer;
        bool cut, pause;
    } cases[] = {
        {"standing time in tenths", 0, "/d 025 /t 0055 /s 000 ", 2.5, 5.5, false, false},
        {"no standing time pauses", 0, "/d 025 /t 0000 /s 000 ", 2.5, 0.0, false, true},
        {"dissolve 001 is a cut", 1, "/d 001 /t 0120 /s 000 ", 0.1, 12.0, true, false},
        {"layout C: whole seconds", 2, "/d 025 /t 006 /f Q /s 000 ", 2.5, 6.0, false, false},
        {"layout C: the shortest dissolve is no cut", 2, "/d 005 /t 010 /f Q /s 000 ", 0.5, 10.0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, TRozAzuvExchange::CommentsText);
        TRozAzuvFixture f(c.projectorType);
        // The second line has the four-digit standard fields in the layout C cases too; the
        // expectations look at step 1 alone.
        ASSERT_TRUE(f.Import(Header + Line(1, 1, c.fields) + Line(2, 2)));
        EXPECT_DOUBLE_EQ(f.Step(1, "Dissolve").toDouble(), c.dissolve);
        EXPECT_DOUBLE_EQ(f.Step(1, "Timer").toDouble(), c.timer);
        EXPECT_EQ(f.Step(1, "Cut").toBool(), c.cut);
        EXPECT_EQ(f.Step(1, "Pause").toBool(), c.pause);
    }
}

TEST(RozAzuvImport, TheHeaderBecomesTheDescriptionWithTheImportNote)
{
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, TRozAzuvExchange::CommentsText);
    TRozAzuvFixture f;
    const QString path = f.RozAzuvPath("Show.dpd");
    // Written here instead of through Import, which would write the file again and so lose the
    // time stamp set below.
    WriteBytes(path, Program({1, 2}));
    {
        // The time can be set on an open file only, and the block closes it again before the
        // import reads it. ReadWrite keeps the contents, where WriteOnly alone would empty the
        // file.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Day, month, hour, minute and second have one digit each, so the note has to show the
        // leading zeros: 04.07.1998, 09:05:07.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(1998, 7, 4), QTime(9, 5, 7)), QFileDevice::FileModificationTime));
    }
    f.View.ImportPath = path;
    ASSERT_TRUE(f.Exchange.FileImportRozAzuvFileExecute());
    const QStringList& d = f.Session.Documents.SlideShowDescr;
    EXPECT_EQ(d[0], "Alpen");
    // The lines of /h2 and /h3 come first, the note about the source file follows in the same
    // entry.
    EXPECT_EQ(d[3], "Sommer\r\n1998\r\nDiese *.cvl-Datei wurde aus der RozAzuv-Datei\r\n\"" + path +
                        "\"\r\nmit dem Zeitstempel 04.07.1998, 09:05:07 importiert.");
    EXPECT_EQ(d[4], "Schrank 3");
    EXPECT_EQ(d[6], "7");
    // The dialogs start in the RozAzuv folder; Save proposes the file's name.
    EXPECT_EQ(f.View.Folders, QStringList{f.Root() + "DiaShows/RozAzuv/"});
    EXPECT_EQ(f.DocumentView.Proposed, f.Root() + "DiaShows/RozAzuv/Show.cvl");
}

// Every way out leaves "UseUndoRedo" as it was, and no undo step behind.
TEST(RozAzuvImport, WaysOutKeepUndoAsItWas)
{
    // Both values are needed: an import that simply switched undo on at its end would pass with
    // `true` alone.
    for (bool undo : {true, false}) {
        SCOPED_TRACE(undo ? "undo on" : "undo off");
        {
            // Cancelled: no show open.
            TRozAzuvFixture f;
            f.Settings.UseUndoRedo = undo;
            // No ImportPath is set, so the dialog returns an empty path, which counts as
            // cancelled.
            EXPECT_FALSE(f.Exchange.FileImportRozAzuvFileExecute());
            EXPECT_FALSE(f.Session.State.DocumentOpen());
            EXPECT_EQ(f.Settings.UseUndoRedo, undo);
        }
        {
            // The header alone: the untitled show stays with its description.
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, TRozAzuvExchange::NoStepsText);
            TRozAzuvFixture f;
            f.Settings.UseUndoRedo = undo;
            // The result is false although a new show is open now: false says that no import was
            // completed, not that the session is unchanged.
            EXPECT_FALSE(f.Import(Header));
            EXPECT_TRUE(f.Session.State.DocumentOpen());
            EXPECT_EQ(f.Session.State.DocumentFileName(), f.Session.ShowFiles.UntitledPath);
            EXPECT_TRUE(f.Session.State.DocumentModified());
            EXPECT_EQ(f.Session.Documents.SlideShowDescr[0], "Alpen");
            EXPECT_EQ(f.Magazines(), 0);
            // Without steps there is nothing to place in magazines, so the user is not asked for a
            // type.
            EXPECT_FALSE(f.View.Offer);
            EXPECT_EQ(f.Settings.UseUndoRedo, undo);
        }
        {
            // A file that cannot be read.
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, TRozAzuvExchange::ReadFailedText);
            TRozAzuvFixture f;
            f.Settings.UseUndoRedo = undo;
            f.View.ImportPath = f.RozAzuvPath("missing.dpd");
            EXPECT_FALSE(f.Exchange.FileImportRozAzuvFileExecute());
            // Unlike a file with a header alone, an unreadable one must not leave an untitled show
            // behind.
            EXPECT_FALSE(f.Session.State.DocumentOpen());
            EXPECT_EQ(f.Settings.UseUndoRedo, undo);
        }
        {
            // A complete import.
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, TRozAzuvExchange::CommentsText);
            TRozAzuvFixture f;
            f.Settings.UseUndoRedo = undo;
            ASSERT_TRUE(f.Import(Program({1, 2})));
            EXPECT_EQ(f.Settings.UseUndoRedo, undo);
            // Undo is back on for one of the two runs, yet the steps the import created must not
            // turn up in the list.
            EXPECT_EQ(f.Session.UndoHistory.UndoList.size(), 0u);
        }
    }
}

// A line whose values do not fit is reported by its ordinal and leaves nothing; the others come.
TEST(RozAzuvImport, ABadLineIsReportedAndLeavesNoHalfStep)
{
    // Two of the lines pair a bad time with a mark that is good in itself, an archive number 5 or
    // a portrait mark. If the import stored the marks before it had checked the whole line, they
    // would show up in the expectations below.
    const struct {
        const char* what;
        QByteArray line;
    } cases[] = {
        {"no dissolve", Line(2, 2, "/d 000 /t 0055 /s 000 ", "Dia-Magazin 5; Alpen")},
        {"an archive number of 0", Line(2, 2, "/d 025 /t 0055 /s 000 ", "Dia-Magazin 0; Alpen")},
        {"a standing time beyond the limit", Line(2, 2, "/d 025 /t 9999 /s 000 ", "Alpen /fHF")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        // The message ends with the list of failed lines, each ordinal followed by a comma and a
        // line break.
        dialogs.Answer(mrOk, TRozAzuvExchange::StepFailedText + "2,\n");
        dialogs.Answer(mrOk, TRozAzuvExchange::CommentsText);
        TRozAzuvFixture f;
        // Good lines stand before and behind the bad one, which shows that the import goes on
        // after the failure.
        ASSERT_TRUE(f.Import(Header + Line(1, 1) + c.line + Line(3, 3)));
        // The slot of the bad line got nothing of it.
        EXPECT_EQ(f.Tables().GetSlideComment(1, 2), "");
        EXPECT_EQ(f.Tables().GetSlideFormat(TSlidePos(1, 2)), 0);
        EXPECT_EQ(f.Tables().GetMagNoArch(1), 0);
        EXPECT_EQ(f.Steps(), "1/1 1/3 1/0") << f.CheckView.Reports.join("\n").toStdString();
        // Numbered without a gap, checked.
        EXPECT_EQ(f.Step(2, "SlideNo").toInt(), 3);
        EXPECT_TRUE(f.Session.State.TimelineCheckDone());
        EXPECT_EQ(f.Settings.UseUndoRedo, true);
    }
}

// A timeline the check refuses: the message, the null rows removed, the show saved unchecked.
TEST(RozAzuvImport, AnUncheckedTimelineLosesItsNullRows)
{
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, TRozAzuvExchange::CommentsText);
    dialogs.Answer(mrOk, TRozAzuvExchange::NotCheckedText);
    TRozAzuvFixture f;
    // Coupled magazines of 50 up to slide 120: the second one has no step.
    ASSERT_TRUE(f.Import(Program({1, 120}), TMagType(2)));
    EXPECT_FALSE(f.Session.State.TimelineCheckDone());
    EXPECT_EQ(f.Magazines(), 3);
    EXPECT_EQ(f.Steps(), "1/1 3/20");
    EXPECT_FALSE(f.CheckView.Reports.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(f.Root() + "DiaShows/RozAzuv/Show.cvl"));
}

// Slide 99 behind a null row, read as 36-slot magazines (the type the first magazine allows and
// the one proposed): its slot 49 is one the second magazine lacks, so the timeline is not checked.
TEST(RozAzuvImport, ASlotBeyondTheMagazineLeavesTheTimelineUnchecked)
{
    // Slide 99 is 50 + 49 and so lands on 2/49 with both types. A slot 49 exists in a magazine of
    // 50 but not in one of 36, which is all that separates the two cases.
    const struct {
        const char* what;
        TMagType type;
        bool checked;
        std::string steps;
    } cases[] = {
        {"36 slots", 0, false, "1/1 2/49"},
        {"50 slots", 1, true, "1/1 1/0 2/49 2/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, TRozAzuvExchange::CommentsText);
        if (!c.checked)
            dialogs.Answer(mrOk, TRozAzuvExchange::NotCheckedText);
        TRozAzuvFixture f;
        ASSERT_TRUE(f.Import(Program({1, 0, 99, 0}), c.type));
        // The proposal is the same in both cases; the second one overrides it through `chosen` of
        // Import.
        EXPECT_EQ(f.View.Offer->Proposed, 0);
        EXPECT_EQ(f.Magazines(), 2);
        EXPECT_EQ(f.Session.State.TimelineCheckDone(), c.checked);
        EXPECT_EQ(f.Steps(), c.steps);
        const QString report = f.CheckView.Reports.join("\n");
        // Slide 99 stands in the third line of the file, but the report calls it number 2: the
        // null row in front of it is not counted.
        EXPECT_EQ(report.contains(QString::fromUtf8("Programm-Nr. 2: Das Dia-Fach 49 gibt es im Magazin 2 nicht!")),
                  !c.checked)
            << report.toStdString();
        // Saved either way; reopened, the unchecked one has no null row to pass for checked.
        EXPECT_TRUE(QFileInfo::exists(f.Root() + "DiaShows/RozAzuv/Show.cvl"));
    }
}

TEST(RozAzuvImport, HostileFilesAreImportedOrRefusedWithoutACrash)
{
    QByteArray binary(65536, '\0');
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    QRandomGenerator random(66);
    for (char& b : binary)
        b = char(random.bounded(256));
    QByteArray longLines = Header;
    for (int i = 0; i < 3; ++i)
        longLines += Line(i + 1, i + 1, "/d 025 /t 0055 /s 000 ", QByteArray(100000, 'x'));
    QByteArray cut = Header;
    for (int i = 0; i < 5; ++i)
        cut += "/p 0\r\n";
    // The first 20 characters end right behind "/t", so the line has a step, a slide and a
    // dissolve, but a time tag without a value.
    cut += Line(6, 7).left(20) + "\r\n";
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"binary data", binary},
        {"100,000-character lines", longLines},
        {"lines cut after /p 0", cut},
        {"no header", Line(1, 1) + Line(2, 2) + Line(3, 3) + Line(4, 4) + Line(5, 5) + Line(6, 6) + Line(7, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Whatever the file says, every message is answered.
        QStringList shown;
        // Which messages come depends on the file, so they are collected here instead of being
        // scripted. The presenter holds a reference to `shown` and has to be replaced before that
        // list goes out of scope.
        const TMessageDlgPresenter former = SetMessageDlgPresenter([&shown](const TMessageDlgRequest& r) {
            shown << r.Text;
            return int(mrOk);
        });
        TRozAzuvFixture f;
        // The result is ignored on purpose: importing and refusing are both fine. What counts is
        // that undo is on again and that the user was told something.
        f.Import(c.bytes);
        SetMessageDlgPresenter(former);
        EXPECT_TRUE(f.Settings.UseUndoRedo);
        EXPECT_FALSE(shown.isEmpty());
        // Long comments are cut to their field.
        if (c.bytes == longLines) {
            // The comment of 100,000 characters is cut to 255, and the line still gives its step.
            EXPECT_EQ(f.Tables().GetSlideComment(1, 1).size(), 255);
            EXPECT_EQ(f.Steps(), "1/1 1/2 1/3 1/0");
        }
    }
}

// ---- export ----

namespace {

// A checked two-magazine show with functions, formats and comments, open as a document.
void MakeShow(TRozAzuvFixture& f, int projectorType)
{
    // The steps get the program numbers 1 to 8 in this order: 5 and 8 are the null rows, 6 is
    // slide 2/1. The calls below rely on these numbers. Slot 1/2 is portrait (1) and 1/3 square
    // (2).
    TShowBuilder(f.Tables()).Build("mags: 0 0; formats: 1/2=1 1/3=2; steps: 1/1 1/2 1/3 1/5 1/0 2/1 2/7 2/0");
    TShowTables& t = f.Tables();
    const auto set = [&t](int n, const char* field, const QVariant& v) { t.SetProgStepField(n, field, true, v); };
    for (int n = 1; n <= 8; ++n) {
        set(n, "Pause", false);
        set(n, "Timer", projectorType == 2 ? 4.0 : 5.5);
        set(n, "Dissolve", 2.5);
    }
    set(2, "Timer", 5.5);
    set(3, "Pause", true);
    set(3, "Timer", 0.0);
    set(4, "Cut", true);
    set(4, "Dissolve", f.Settings.MinDissolve);
    set(6, "Dissolve", 12.5);
    set(5, "Dissolve", 1.0);
    // The functions differ by projector type, and so do their /s digits in the export. For type 0,
    // light 1 with special timer 3 gives 013, light 3 with counter 2 gives 032 and mechanical
    // function 1 gives 100. For type 2, light 5 with counter 2 gives 012, light 6 gives 300 and
    // mechanical function 1 gives 001.
    if (projectorType == 2) {
        set(2, "LightFunction", "5");
        set(2, "Counter", 2);
        set(7, "LightFunction", "6");
        set(6, "MechFunction", "1");
    } else {
        set(2, "LightFunction", "1");
        set(2, "SpecialTimer", 3);
        set(7, "LightFunction", "3");
        set(7, "Counter", 2);
        set(6, "MechFunction", "1");
    }
    set(1, "SlideComment", QString::fromUtf8("Alpen Hütte"));
    // Set at the slot as well as at the step, since the show keeps the comment in both places.
    f.Tables().SetSlideField("SlideComment", true, QString::fromUtf8("Alpen Hütte"), TSlidePos(1, 1));
    set(6, "SlideComment", QStringLiteral("Zwei;drei"));
    // A semicolon that does not belong to an archive number; it has to survive both the export and
    // the import.
    f.Tables().SetSlideField("SlideComment", true, QStringLiteral("Zwei;drei"), TSlidePos(2, 1));
    QStringList& d = f.Session.Documents.SlideShowDescr;
    // The export joins the lines of entry 3 with spaces and drops the empty ones at the end, which
    // gives "/h2 Sommer 1998" and an empty /h3. Entries 1, 2 and 5 have no place in the file.
    d = QStringList{"Alpen", "Ort", "Zeit", "Sommer\r\n1998\r\n\r\n", "Schrank 3", "Archiv", "7"};
    f.Session.State.SetDocumentOpen(true);
    f.Session.State.SetTimelineCheckDone(true);
    // Cleared after all the edits above, so that a set flag later on can come from the export
    // alone.
    f.Session.State.SetDocumentModified(false);
}

} // namespace

TEST(RozAzuvExport, WritesTheHeaderAndOneLinePerStep)
{
    // The same show in both layouts. The standing time 5.5 of step 2 becomes 0055 in tenths but
    // 006 in whole seconds, and the square slide of step 3 is written as H. Null rows get the time
    // 0 although MakeShow gave them one, while their dissolve is kept: step 5 has /d 010.
    const struct {
        int type;
        QByteArray steps;
    } cases[] = {
        {0, "/p 001 001 /d 025 /t 0055 /s 000 /c Alpen H\xFCtte\r\n"
            "/p 002 002 /d 025 /t 0055 /s 013 \r\n"
            "/p 003 003 /d 025 /t 0000 /s 000 \r\n"
            "/p 004 005 /d 001 /t 0055 /s 000 \r\n"
            "/p 005 000 /d 010 /t 0000 /s 000 \r\n"
            "/p 006 001 /d 125 /t 0055 /s 100 /c Zwei;drei\r\n"
            "/p 007 007 /d 025 /t 0055 /s 032 \r\n"
            "/p 008 000 /d 025 /t 0000 /s 000 \r\n"},
        {2, "/p 001 001 /d 025 /t 004 /f Q /s 000 /c Alpen H\xFCtte\r\n"
            "/p 002 002 /d 025 /t 006 /f H /s 012 \r\n"
            "/p 003 003 /d 025 /t 000 /f H /s 000 \r\n"
            "/p 004 005 /d 005 /t 004 /f Q /s 000 \r\n"
            "/p 005 000 /d 010 /t 000 /f Q /s 000 \r\n"
            "/p 006 001 /d 125 /t 004 /f Q /s 001 /c Zwei;drei\r\n"
            "/p 007 007 /d 025 /t 004 /f Q /s 300 \r\n"
            "/p 008 000 /d 025 /t 000 /f Q /s 000 \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, TRozAzuvExchange::ExportDoneText);
        TRozAzuvFixture f(c.type);
        MakeShow(f, c.type);
        // Counted after MakeShow, whose own edits may not be held against the export.
        const int undoSteps = int(f.Session.UndoHistory.UndoList.size());
        f.View.ExportPath = f.RozAzuvPath("Export.dpd");
        ASSERT_TRUE(f.Exchange.FileExportRozAzuvFileExecute());
        EXPECT_EQ(ReadBytes(f.View.ExportPath).toStdString(),
                  QByteArray("/h1 Alpen\r\n/h2 Sommer 1998\r\n/h3\r\n/h4 Schrank 3\r\n/a  7\r\n" + c.steps).toStdString());
        EXPECT_EQ(f.View.Folders, QStringList{f.Root() + "DiaShows/RozAzuv/"});
        // The path is remembered with the document, yet this must not mark the show as modified.
        EXPECT_EQ(f.Session.Documents.RozAzuvFileName, f.View.ExportPath);
        // Nothing in the show changed.
        EXPECT_FALSE(f.Session.State.DocumentModified());
        EXPECT_EQ(int(f.Session.UndoHistory.UndoList.size()), undoSteps);
    }
}

TEST(RozAzuvExport, AnEmptyTimelineWritesTheHeaderOnly)
{
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, TRozAzuvExchange::ExportDoneText);
    TRozAzuvFixture f;
    // One magazine without steps. The header tags are written even when the description is empty.
    TShowBuilder(f.Tables()).Build("mags: 0");
    f.View.ExportPath = f.RozAzuvPath("Empty.dpd");
    ASSERT_TRUE(f.Exchange.FileExportRozAzuvFileExecute());
    EXPECT_EQ(ReadBytes(f.View.ExportPath), "/h1 \r\n/h2 \r\n/h3\r\n/h4 \r\n/a  \r\n");
}

TEST(RozAzuvExport, AFailedWriteIsReportedInsteadOfSuccess)
{
    // One fixture serves all blocks, so the last one also shows that an export works after a
    // cancelled and two failed ones.
    TRozAzuvFixture f;
    MakeShow(f, 0);
    {
        // Cancelled: nothing written, no message.
        ScriptedDialogs dialogs;
        EXPECT_FALSE(f.Exchange.FileExportRozAzuvFileExecute());
    }
    {
        // A folder that does not exist.
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, TRozAzuvExchange::ExportFailedText);
        f.View.ExportPath = f.Root() + "missing/Export.dpd";
        EXPECT_FALSE(f.Exchange.FileExportRozAzuvFileExecute());
        EXPECT_FALSE(QFileInfo::exists(f.View.ExportPath));
    }
    {
        // A folder that is a file.
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, TRozAzuvExchange::ExportFailedText);
        WriteBytes(f.Root() + "plain", "a file");
        f.View.ExportPath = f.Root() + "plain/Export.dpd";
        EXPECT_FALSE(f.Exchange.FileExportRozAzuvFileExecute());
        // The file that stands in the way of the folder must be left as it was.
        EXPECT_EQ(ReadBytes(f.Root() + "plain"), "a file");
    }
    {
        // A longer file of the same name is replaced whole.
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, TRozAzuvExchange::ExportDoneText);
        f.View.ExportPath = f.RozAzuvPath("Export.dpd");
        // Much longer than the export and made of a letter that occurs nowhere in it, so any
        // remainder of the old contents would be found.
        WriteBytes(f.View.ExportPath, QByteArray(100000, 'x'));
        EXPECT_TRUE(f.Exchange.FileExportRozAzuvFileExecute());
        const QByteArray written = ReadBytes(f.View.ExportPath);
        EXPECT_TRUE(written.startsWith("/h1 Alpen\r\n"));
        EXPECT_FALSE(written.contains('x'));
    }
}

// ---- round trips ----

namespace {

// What a step line of the file can carry, for comparing a show before and after the trip. Slide
// formats are left out, because layouts without /f lose them; the test checks them separately.
struct TStepValues {
    int MagNo, SlideNo;
    double Dissolve, Timer;
    bool Cut, Pause;
    QString Light, Mech;
    int SpecialTimer, Counter;
    QString Comment;
    // Compares member by member, the times exactly, so expected values have to be brought to the
    // resolution of the file first.
    bool operator==(const TStepValues&) const = default;
};

std::vector<TStepValues> SlideSteps(TRozAzuvFixture& f)
{
    std::vector<TStepValues> steps;
    TSQLMemTable& h = f.Tables().TableTimelineHidden;
    for (h.First(); !h.Eof(); h.Next()) {
        // Null rows are skipped because the export writes their standing time as 0, whatever the
        // show holds. Their place in the timeline is checked through Steps().
        if (h.FieldByName("SlideNo").AsInteger() == 0)
            continue;
        // The light function decides which number has a meaning: the special timer for 1 and 2,
        // the counter for 3 to 5. The other one is set to 0, so that a leftover value in the table
        // does not count as a difference.
        const QString light = h.FieldByName("LightFunction").AsString();
        steps.push_back({h.FieldByName("MagNo").AsInteger(), h.FieldByName("SlideNo").AsInteger(),
                         h.FieldByName("Dissolve").AsFloat(), h.FieldByName("Timer").AsFloat(),
                         h.FieldByName("Cut").AsBoolean(), h.FieldByName("Pause").AsBoolean(), light,
                         h.FieldByName("MechFunction").AsString(),
                         light == "1" || light == "2" ? h.FieldByName("SpecialTimer").AsInteger() : 0,
                         light == "3" || light == "4" || light == "5" ? h.FieldByName("Counter").AsInteger() : 0,
                         h.FieldByName("SlideComment").AsString()});
    }
    return steps;
}

// GoogleTest finds this function through the namespace of the type and uses it to print the steps
// when a comparison fails.
void PrintTo(const TStepValues& s, std::ostream* os)
{
    *os << s.MagNo << "/" << s.SlideNo << " d" << s.Dissolve << " t" << s.Timer << " cut" << s.Cut << " pause"
        << s.Pause << " l" << s.Light.toStdString() << " m" << s.Mech.toStdString() << " st" << s.SpecialTimer << " c"
        << s.Counter << " '" << s.Comment.toStdString() << "'";
}

} // namespace

TEST(RozAzuvRoundTrip, ExportThenImportGivesTheSameSteps)
{
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        TRozAzuvFixture source(type);
        MakeShow(source, type);
        // As the finishing of a loaded show leaves it: a cut has the shortest dissolve.
        source.Session.ShowFiles.FinishTables();
        // Read after the finishing, which may change the dissolve of the cut, and before the
        // export, so both see the same values.
        std::vector<TStepValues> expected = SlideSteps(source);
        source.View.ExportPath = source.RozAzuvPath("Trip.dpd");
        {
            ScriptedDialogs dialogs;
            dialogs.Answer(mrOk, TRozAzuvExchange::ExportDoneText);
            ASSERT_TRUE(source.Exchange.FileExportRozAzuvFileExecute());
        }
        if (type == 2) {
            // Whole seconds, and a cut comes back as the shortest dissolve the file holds.
            for (TStepValues& s : expected) {
                // Rounds halves up as the export does: 5.5 becomes 6, the 4.0 of the other steps
                // stays.
                s.Timer = std::floor(s.Timer + 0.5);
                if (s.Cut) {
                    s.Cut = false;
                    s.Dissolve = 0.5;
                }
            }
        }

        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, TRozAzuvExchange::CommentsText);
        TRozAzuvFixture f(type);
        // The bytes go into the folder of a second session under the name Show.dpd, so nothing of
        // the source show but the file can reach the result.
        ASSERT_TRUE(f.Import(ReadBytes(source.View.ExportPath)));
        EXPECT_TRUE(f.Session.State.TimelineCheckDone()) << f.CheckView.Reports.join("\n").toStdString();
        EXPECT_EQ(f.Magazines(), 2);
        EXPECT_EQ(SlideSteps(f), expected);
        EXPECT_EQ(f.Steps(), "1/1 1/2 1/3 1/5 1/0 2/1 2/7 2/0");
        // Type 2 carries the formats: a square slide comes back as portrait.
        const std::vector<int> formats = type == 2 ? std::vector<int>{0, 1, 1, 0} : std::vector<int>{0, 0, 0, 0};
        for (int s : {1, 2, 3}) {
            EXPECT_EQ(f.Tables().GetSlideFormat(TSlidePos(1, s)), formats[size_t(s - 1)]) << "slot " << s;
        }
        // A layout-independent check that the semicolon was not taken for the end of an archive
        // mark.
        EXPECT_EQ(f.Tables().GetSlideComment(2, 1), "Zwei;drei");
    }
}
