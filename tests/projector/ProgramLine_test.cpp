// Program lines and "VirtualProjector.dat": the line layout per projector type, the refusal of
// values that do not fit, and the virtual file's records, read back one at a time, with a file
// of the other projector type or a damaged one refused with a reason.

#include "projector/ProgramLine.h"
#include "projector/Serial.h"
#include "projector/VirtualProjector.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ProgramLine, LayoutPerProjectorType)
{
    // Step 2, slide 15, dissolve 25 and timer 55 are all narrower than their columns, so each
    // expected string also shows the zero padding.
    const TProgramLineFields step2{2, 15, 25, 55, 0};
    QByteArray line;
    ASSERT_TRUE(FormatProgramLine(ptMSC535P, step2, &line));
    EXPECT_EQ(line, "SZ:002 BN:015 DI:025 TI:0055 SF:000");
    EXPECT_EQ(ProgramLineCommands(ptMSC535P, line), (QList<QByteArray>{"SZ:002", "BN:015", "DI:025", "TI:0055", "SF:000"}));
    // The reply carries the same numbers at the same widths as the line, without the tags and with
    // CR LF at its end.
    EXPECT_EQ(ProgramLineReply(ptMSC535P, step2), "002 015 025 0055 000\r\n");

    ASSERT_TRUE(FormatProgramLine(ptTwinDigitalP, step2, &line));
    EXPECT_EQ(line, "SZ:002 BN:015 DI:025 TI:055 SF:000");
    EXPECT_EQ(line.indexOf("SF:"), 28); // one byte earlier than for types 0 and 1
    EXPECT_EQ(ProgramLineCommands(ptTwinDigitalP, line), (QList<QByteArray>{"SZ:002", "BN:015", "DI:025", "TI:055", "SF:000"}));
    EXPECT_EQ(ProgramLineReply(ptTwinDigitalP, step2), "002 015 025 055 000\r\n");

    TProgramLineFields back;
    EXPECT_TRUE(ParseProgramLine(ptTwinDigitalP, line, &back));
    EXPECT_EQ(back, step2);
    EXPECT_TRUE(ParseProgramLineReply(ptMSC535P, "002 015 025 0055 000\r\n", &back));
    EXPECT_EQ(back, step2);
}

TEST(ProgramLine, ValuesThatDoNotFitAreRefused)
{
    // Each limit is tried from both sides: the step runs from 1 to 999 while slide 0 is allowed,
    // and the timer may reach 9999 in the four-digit layout but only 999 in the three-digit one.
    struct Case {
        std::uint8_t type;
        TProgramLineFields fields;
        bool fits;
    };
    const Case cases[] = {
        {ptMSC535P, {999, 0, 1, 0, 0}, true},        {ptMSC535P, {1000, 0, 1, 0, 0}, false}, // end marker of a 996-step show
        {ptMSC535P, {0, 0, 1, 0, 0}, false},         {ptMSC535P, {1, 1000, 25, 55, 0}, false},
        {ptMSC535P, {1, 1, 25, 9999, 0}, true},      {ptMSC535P, {1, 1, 25, 10000, 0}, false},
        {ptTwinDigitalP, {1, 1, 25, 999, 0}, true},  {ptTwinDigitalP, {1, 1, 25, 1000, 0}, false},
        {ptTwinDigitalP, {1, 1, -1, 55, 0}, false},  {ptTwinDigitalP, {1, 1, 25, 55, 1000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fields.Step) + " type " + std::to_string(c.type));
        // The preset text shows that a refused call leaves the caller's line alone; the error must
        // be empty exactly when the values fit.
        QByteArray line = "unchanged";
        QString error;
        EXPECT_EQ(FormatProgramLine(c.type, c.fields, &line, &error), c.fits);
        EXPECT_EQ(error.isEmpty(), c.fits);
        if (!c.fits) {
            EXPECT_EQ(line, "unchanged");
        }
    }
    // Lines that are not laid out exactly so are not lines.
    for (const QByteArray& bad : {QByteArray("SZ:1000 BN:000 DI:001 TI:0000 SF:000"), QByteArray("SZ:001 BN:000 DI:001 TI:000 SF:000"),
                                 QByteArray("SZ:001 BN:0x0 DI:001 TI:0000 SF:000"), QByteArray("SZ:001_BN:000 DI:001 TI:0000 SF:000"),
                                 QByteArray("SZ:000 BN:000 DI:001 TI:0000 SF:000"), QByteArray()})
        EXPECT_FALSE(ParseProgramLine(ptMSC535P, bad, nullptr)) << bad.constData();
}

// Each test gets a temporary directory of its own, but all projector objects made within one test
// share the single file in it.
struct TVirtualFile : ::testing::Test {
    QTemporaryDir dir;

    // The expectation sits inside the helper, so a test that asks for values that do not fit is
    // reported here and not only at the later write.
    QByteArray Line(std::uint8_t type, int step, int slide = 15, int dissolve = 25, int timer = 55, int code = 0)
    {
        QByteArray line;
        EXPECT_TRUE(FormatProgramLine(type, {step, slide, dissolve, timer, code}, &line));
        return line;
    }
    // A new QFileInfo is built on each call, so the size is that of the file now and not one
    // cached before a write.
    qint64 Size() const { return QFileInfo(dir.filePath(TVirtualProjector::FileName)).size(); }
    // The bytes go in without any layout check, which lets a test store content that WriteLine
    // would refuse. The file is flushed and closed when f goes out of scope, before the test reads
    // it.
    void WriteRaw(const QByteArray& bytes)
    {
        QFile f(dir.filePath(TVirtualProjector::FileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

TEST_F(TVirtualFile, RecordsAreWrittenFromStepOneAndReadBackOneByOne)
{
    for (const std::uint8_t type : {ptMSC535P, ptTwinDigitalP}) {
        // The cast makes the trace show a number; a std::uint8_t would be streamed as a character.
        SCOPED_TRACE(int(type));
        const TVirtualProjector file(dir.path(), type);
        for (int step = 1; step <= 3; ++step)
            ASSERT_TRUE(file.WriteLine(Line(type, step, 10 + step)));
        // A record is the line plus CR LF: 34 + 2 = 36 bytes for the digital P and 35 + 2 = 37 for
        // the other type, times three records.
        EXPECT_EQ(Size(), type == ptTwinDigitalP ? 108 : 111);

        QByteArray reply;
        ASSERT_TRUE(file.ReadLine(2, &reply));
        EXPECT_EQ(reply, type == ptTwinDigitalP ? "002 012 025 055 000\r\n" : "002 012 025 0055 000\r\n");
        // Reading just past the last record succeeds with an empty reply, so a caller can tell the
        // end of the program from a failure.
        ASSERT_TRUE(file.ReadLine(4, &reply));
        EXPECT_TRUE(reply.isEmpty()); // the end of the program

        // Writing step 1 starts the file anew, so the three records shrink to one. The second pass
        // of the loop relies on this too, as it finds the other type's file in the same directory.
        ASSERT_TRUE(file.WriteLine(Line(type, 1)));
        EXPECT_EQ(Size(), type == ptTwinDigitalP ? 36 : 37);
    }
}

TEST_F(TVirtualFile, NineHundredNinetyNineLinesRoundTrip)
{
    for (const std::uint8_t type : {ptMSC535P, ptTwinDigitalP}) {
        SCOPED_TRACE(int(type));
        const TVirtualProjector file(dir.path(), type);
        std::vector<TProgramLineFields> written;
        for (int step = 1; step <= 999; ++step) {
            // The remainders keep every field within three digits, so the same values fit both
            // types. Step 400, for example, gives slide 400, dissolve 200, timer 800 and code 144.
            const TProgramLineFields f{step, step % 1000, (step * 3) % 1000, (step * 7) % 1000, step % 256};
            QByteArray line;
            ASSERT_TRUE(FormatProgramLine(type, f, &line));
            ASSERT_TRUE(file.WriteLine(line));
            written.push_back(f);
        }
        EXPECT_EQ(Size(), 999 * TVirtualProjector::RecordLength(type));
        for (int step = 1; step <= 999; ++step) {
            QByteArray reply;
            TProgramLineFields f;
            ASSERT_TRUE(file.ReadLine(step, &reply));
            ASSERT_TRUE(ParseProgramLineReply(type, reply, &f)) << reply.constData();
            // Steps count from 1 and the vector from 0. As the slide number differs in each
            // record, reading a neighbouring record would show.
            ASSERT_EQ(f, written[std::size_t(step - 1)]);
        }
    }
}

TEST_F(TVirtualFile, RefusesWithAReason)
{
    const TVirtualProjector msc(dir.path(), ptMSC535P);
    const TVirtualProjector digitalP(dir.path(), ptTwinDigitalP);
    // The old content must be gone after a failed read, so that a caller cannot take it for the
    // line asked for.
    QByteArray reply = "stale";
    QString error;

    // No file: neither a read nor an append.
    EXPECT_FALSE(msc.ReadLine(1, &reply, &error));
    EXPECT_TRUE(reply.isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(msc.WriteLine(Line(ptMSC535P, 2), &error));
    EXPECT_FALSE(QFile::exists(msc.FilePath()));

    // Written under one projector type, read under the other.
    for (int step = 1; step <= 36; ++step) // 36 records of 37 bytes are 37 records of 36 bytes
        ASSERT_TRUE(msc.WriteLine(Line(ptMSC535P, step)));
    // Both record lengths divide the 1332 bytes (36 * 37), so the size alone cannot give the type
    // away and the refusal has to come from the content.
    error.clear();
    EXPECT_FALSE(digitalP.ReadLine(2, &reply, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("anderen Projektortyp"))) << error.toStdString();
    // Step 37 follows the 36 stored records, yet appending is refused because the file has the
    // other layout. Step 1 is accepted next, since it replaces the file, and from then on the
    // first object is the one refused.
    EXPECT_FALSE(digitalP.WriteLine(Line(ptTwinDigitalP, 37), &error));
    ASSERT_TRUE(digitalP.WriteLine(Line(ptTwinDigitalP, 1)));
    EXPECT_FALSE(msc.ReadLine(1, &reply, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("anderen Projektortyp")));

    // A line of the wrong type or with fields too wide is not written.
    EXPECT_FALSE(msc.WriteLine(Line(ptTwinDigitalP, 1), &error));
    EXPECT_FALSE(digitalP.WriteLine("SZ:1000 BN:000 DI:005 TI:000 SF:000", &error));
    // The single 36-byte record is still there, although the first refused line was a step 1: it
    // must be checked before the file is emptied.
    EXPECT_EQ(Size(), 36);
}

TEST_F(TVirtualFile, DamagedFilesAreRefused)
{
    const TVirtualProjector file(dir.path(), ptMSC535P);
    // Two records of 37 bytes make 74: the first has its CR LF at offsets 35 and 36, the second
    // starts at 37. Offset 40 is thus the first digit of the second step number.
    const QByteArray good = Line(ptMSC535P, 1) + "\r\n" + Line(ptMSC535P, 2) + "\r\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        int line;
    };
    const Case cases[] = {
        {"cut short", good.left(60), 1},
        {"cut in the last record", good.left(73), 1},
        {"garbage in record 2", good.left(40) + "X" + good.mid(41), 2},
        {"no line end", good.left(35) + "\n\n" + good.mid(37), 1},
        {"not a program at all", QByteArray(4096, '\xff'), 1},
        {"empty", QByteArray(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(c.bytes);
        QByteArray reply = "stale";
        QString error;
        if (c.line == 0) {
            EXPECT_TRUE(file.ReadLine(1, &reply, &error));
            EXPECT_TRUE(reply.isEmpty());
            continue;
        }
        EXPECT_FALSE(file.ReadLine(c.line, &reply, &error));
        EXPECT_TRUE(reply.isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

// Without an active link the program lines go to the virtual file in the journal folder.
TEST_F(TVirtualFile, InactiveLinkUsesTheFile)
{
    // The port is never opened here, so the link stays inactive and the settings below decide the
    // folder and the layout.
    TSerial serial;
    serial.Settings.JournalDir = dir.path();
    serial.Settings.ProjectorType = ptMSC535P;
    ASSERT_TRUE(serial.WriteProgramLine("SZ:001 BN:015 DI:025 TI:0055 SF:000"));
    ASSERT_TRUE(serial.WriteProgramLine("SZ:002 BN:015 DI:025 TI:0055 SF:000"));
    QByteArray out;
    ASSERT_TRUE(serial.ReadProgramLine(2, &out));
    EXPECT_EQ(out, "002 015 025 0055 000\r\n");
    QString error;
    EXPECT_FALSE(serial.WriteProgramLine("SZ:1000 BN:000 DI:001 TI:0000 SF:000", &error));
    EXPECT_FALSE(error.isEmpty());
    // Step 1000 is beyond the three-digit range and fails, unlike a step just past the last
    // record.
    EXPECT_FALSE(serial.ReadProgramLine(1000, &out, &error));
    // Two records of 37 bytes: the refused write added nothing.
    EXPECT_EQ(Size(), 74);
}

} // namespace
