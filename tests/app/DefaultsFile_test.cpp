#include "app/DefaultsFile.h"
#include "app/SettingFields.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(CARVELIN_TEST_DATA_DIR "/defaults/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

TDefaultsImport Import(const QByteArray& bytes, TDefaultValues& values, TMainWindowSettings& window)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadDefaultsFile(buffer, values, window);
}

QList<QByteArray> Lines(const QByteArray& bytes) { return bytes.split('\n'); }

// The file with one line's value replaced (1-based line number).
QByteArray WithValue(QByteArray bytes, int line, const QByteArray& value)
{
    QList<QByteArray> lines = Lines(bytes);
    lines[line - 1] = lines[line - 1].left(DefaultsFileKeyWidth) + value + '\r';
    return lines.join('\n');
}

} // namespace

TEST(DefaultsFile, FactoryExportEqualsTheHandWrittenFile)
{
    const QByteArray exported = DefaultsFileText(TDefaultValues(), TMainWindowSettings());
    EXPECT_EQ(exported, Fixture("factory.def"));
    const QList<QByteArray> lines = Lines(exported);
    ASSERT_EQ(lines.size(), DefaultsFileLineCount + 1);   // the last line end leaves ""
    EXPECT_EQ(lines[0], "FontSizeCVN                     8\r");
    EXPECT_EQ(lines[29], "Dissolve                        25\r");
    EXPECT_EQ(lines[36], "Timer                           55\r");
    EXPECT_EQ(lines[58], "DialogPositions                 0 0 0 0 0 0 0 0 0 0\r");
    EXPECT_EQ(lines[87], "ColorBackground                 14737632\r");

    // The devices of the COM ports belong to this computer: they stay out of the file.
    TDefaultValues local;
    local.COMPortDevices = "/dev/pts/3\n/dev/ttyUSB0";
    EXPECT_EQ(DefaultsFileText(local, TMainWindowSettings()), exported);
}

TEST(DefaultsFile, ImportRestoresEveryCarriedSetting)
{
    const QByteArray custom = Fixture("custom.def");
    TDefaultValues values;
    TMainWindowSettings window;
    const TDefaultsImport result = Import(custom, values, window);
    EXPECT_EQ(result.LinesRead, DefaultsFileLineCount);
    EXPECT_TRUE(result.Refused.empty()) << DefaultsImportReport(result).toStdString();

    EXPECT_EQ(values.FontSizeCVN, 12);
    EXPECT_EQ(values.ProjectorType, 2);
    EXPECT_EQ(values.FirmwareVersion, QString::fromUtf8("V 2.10  Überarbeitet "));
    EXPECT_DOUBLE_EQ(values.GlobalBrightness, 0.29);
    EXPECT_DOUBLE_EQ(values.Dissolve, 0.7);
    EXPECT_DOUBLE_EQ(values.DissolveFormatChange, 1.5);
    EXPECT_DOUBLE_EQ(values.Timer, 3.3);
    EXPECT_DOUBLE_EQ(values.AudioDissolve, 1.2);
    EXPECT_EQ(values.DialogPositions[1], QPoint(-30, 40));
    EXPECT_EQ(values.DialogPositions[4], QPoint(90, 100));
    EXPECT_EQ(values.CustomColors, "ColorA=ffffff ColorB=000000");
    EXPECT_EQ(values.ColorBackground, 4210752);
    EXPECT_FALSE(values.ShowNews);
    EXPECT_FALSE(window.CreateBackupFile);
    EXPECT_FALSE(window.AutomaticScrolling);
    EXPECT_TRUE(window.SynchronizeTimelineWithMagazine);
    // The limits follow the type only when applied, not on import.
    EXPECT_EQ(values.MaxProgSteps, 999);

    // Exporting what was imported gives the same file back.
    EXPECT_EQ(DefaultsFileText(values, window), custom);
}

TEST(DefaultsFile, ImportLeavesPortAudioDeviceAndUnlistedValuesAlone)
{
    TDefaultValues values;
    TMainWindowSettings window;
    values.COMPort = 4;
    values.AudioDevice = "Karte 2";
    values.RASConnection = "Einwahl";
    values.COMPortDevices = "/dev/pts/3";
    window.UseWindowsXPStyle = true;
    window.GridColWidthsTimeline = "1,2";
    Import(Fixture("custom.def"), values, window);
    EXPECT_EQ(values.COMPort, 4);
    EXPECT_EQ(values.COMPortDevices, "/dev/pts/3");
    EXPECT_EQ(values.AudioDevice, "Karte 2");
    EXPECT_EQ(values.RASConnection, "Einwahl");
    EXPECT_TRUE(window.UseWindowsXPStyle);
    EXPECT_EQ(window.GridColWidthsTimeline, "1,2");
}

TEST(DefaultsFile, OnlyThePositionCountsNotTheKey)
{
    QByteArray renamed = Fixture("custom.def");
    QList<QByteArray> lines = Lines(renamed);
    for (int i = 0; i < DefaultsFileLineCount; ++i)
        lines[i] = "Setting" + QByteArray::number(i) + "  " + lines[i].mid(DefaultsFileKeyWidth);
    renamed = lines.join('\n');

    TDefaultValues a, b;
    TMainWindowSettings wa, wb;
    EXPECT_TRUE(Import(renamed, a, wa).Refused.empty());
    Import(Fixture("custom.def"), b, wb);
    EXPECT_EQ(SettingsDump(a, wa), SettingsDump(b, wb));
}

TEST(DefaultsFile, AShortFileSetsOnlyItsLines)
{
    const QList<QByteArray> custom = Lines(Fixture("custom.def"));
    const QByteArray tenLines = custom.mid(0, 10).join('\n') + '\n';
    TDefaultValues values;
    TMainWindowSettings window;
    window.CreateBackupFile = true;
    const TDefaultsImport result = Import(tenLines, values, window);
    EXPECT_EQ(result.LinesRead, 10);
    EXPECT_TRUE(result.Refused.empty());
    EXPECT_EQ(values.FontSizeCVN, 12);
    EXPECT_TRUE(values.COMPortMonitoring);   // line 10
    EXPECT_EQ(values.ProjectorType, 1);       // line 11 is not in the file
    EXPECT_EQ(values.FirmwareVersion, "Unbekannt");
    EXPECT_TRUE(window.CreateBackupFile);
    EXPECT_FALSE(values.ShowDialogMagazineChange);
}

TEST(DefaultsFile, InvalidValuesAreRefusedAndReported)
{
    struct Case {
        int line;
        const char* value;
    };
    const Case cases[] = {
        {54, "0"},         // FadingFrameCount: a frame count of 0 would divide by zero
        {14, "258"},       // MagType: not cut to a byte
        {19, "3"},         // SlideFormat
        {40, "-1"},        // Counter
        {95, "0"},         // LightTableColCount
        {30, "abc"},       // Dissolve
        {37, "inf"},       // Timer
        {1, "8.5"},        // FontSizeCVN: whole numbers only
        {59, "1 2 3"},     // DialogPositions: ten numbers
        {88, "16777216"},  // ColorBackground beyond 0xFFFFFF
        {2, ""},           // DataBits
    };
    QByteArray bytes = Fixture("factory.def");
    for (const Case& c : cases)
        bytes = WithValue(bytes, c.line, c.value);
    bytes = WithValue(bytes, 24, "100");   // a valid value among them is taken

    TDefaultValues values;
    TMainWindowSettings window;
    const TDefaultsImport result = Import(bytes, values, window);
    ASSERT_EQ(result.Refused.size(), std::size(cases)) << DefaultsImportReport(result).toStdString();
    // Refused settings keep their values.
    TDefaultValues expected;
    expected.Brightness = 100;
    EXPECT_EQ(SettingsDump(values, window), SettingsDump(expected, TMainWindowSettings()));

    const QString report = DefaultsImportReport(result);
    EXPECT_EQ(report, QString::fromUtf8("11 der 98 Voreinstellungen wurden nicht übernommen und bleiben "
                                        "unverändert.\n11 Zeilen enthalten keinen gültigen Wert:"));
    const QString details = DefaultsImportDetails(result).join(u'\n');
    EXPECT_EQ(DefaultsImportDetails(result).size(), 11);
    EXPECT_TRUE(details.contains("Zeile 54 (FadingFrameCount): \"0\"")) << details.toStdString();
    EXPECT_TRUE(details.contains("10..50")) << details.toStdString();
    EXPECT_TRUE(details.contains("Zeile 14 (MagType)"));
    TDefaultsImport whole;
    whole.LinesRead = DefaultsFileLineCount;
    EXPECT_TRUE(DefaultsImportReport(whole).isEmpty());
    EXPECT_TRUE(DefaultsImportDetails(whole).isEmpty());
}

// A projector type other than 1 and 2 is taken as type 0, as the settings read it.
TEST(DefaultsFile, AnyOtherProjectorTypeIsTypeZero)
{
    TDefaultValues values;
    TMainWindowSettings window;
    const TDefaultsImport result = Import(WithValue(Fixture("factory.def"), 11, "3"), values, window);
    EXPECT_TRUE(result.Refused.empty()) << DefaultsImportReport(result).toStdString();
    EXPECT_EQ(values.ProjectorType, 0);
}

// A scaled value out of range is told beside its range in the file's own unit: tenths of a
// second for a dissolve, hundredths for the global brightness factor.
TEST(DefaultsFile, ARefusedScaledValueIsToldInTheFilesUnit)
{
    QByteArray bytes = WithValue(Fixture("factory.def"), 30, "999");   // Dissolve
    bytes = WithValue(bytes, 25, "11001");                             // GlobalBrightness
    TDefaultValues values;
    TMainWindowSettings window;
    const TDefaultsImport result = Import(bytes, values, window);
    const QString details = DefaultsImportDetails(result).join(u'\n');
    ASSERT_EQ(result.Refused.size(), 2u) << details.toStdString();
    EXPECT_TRUE(details.contains(QString::fromUtf8("\"999\" außerhalb von 1..250"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QString::fromUtf8("\"11001\" außerhalb von 0..11000"))) << details.toStdString();
}

// The report of a damaged file is short and true: how many settings were not taken, where a
// short file ends, and the refused lines in printable characters, cut when long.
TEST(DefaultsFile, TheReportOfADamagedFileIsShortAndTrue)
{
    const QByteArray factory = Fixture("factory.def");
    TDefaultValues values;
    TMainWindowSettings window;

    // Cut in line 29 ("Cut" without its value): lines 30 to 98 were not read either.
    const QByteArray cut = factory.left(factory.indexOf("Cut") + DefaultsFileKeyWidth);
    TDefaultsImport result = Import(cut, values, window);
    EXPECT_EQ(result.LinesRead, 29);
    EXPECT_EQ(DefaultsImportReport(result),
              QString::fromUtf8("70 der 98 Voreinstellungen wurden nicht übernommen und bleiben unverändert.\n"
                                "Die Datei endet in Zeile 29; die Voreinstellungen ab Zeile 30 bleiben "
                                "unverändert.\nEine Zeile enthält keinen gültigen Wert:"));
    EXPECT_EQ(DefaultsImportDetails(result), QStringList{"Zeile 29 (Cut): \"\" keine ganze Zahl"});

    // A short file whose lines are all good still says where it ends.
    result = Import(Lines(factory).mid(0, 10).join('\n') + '\n', values, window);
    EXPECT_EQ(DefaultsImportReport(result),
              QString::fromUtf8("88 der 98 Voreinstellungen wurden nicht übernommen und bleiben unverändert.\n"
                                "Die Datei endet in Zeile 10; die Voreinstellungen ab Zeile 11 bleiben "
                                "unverändert."));
    EXPECT_TRUE(DefaultsImportDetails(result).isEmpty());

    EXPECT_EQ(DefaultsImportReport(Import(QByteArray(), values, window)),
              QString::fromUtf8("Die Datei ist leer; es wurden keine Voreinstellungen übernommen."));

    // Bytes of no text: no control character reaches the report, long values are cut.
    QByteArray binary;
    quint32 seed = 7;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        binary.append(char(seed >> 24));
    }
    result = Import(binary, values, window);
    const QStringList details = DefaultsImportDetails(result);
    EXPECT_FALSE(details.isEmpty());
    EXPECT_LE(DefaultsImportReport(result).count(u'\n'), 2);
    for (const QString& line : details) {
        for (QChar c : line)
            EXPECT_TRUE(c.isPrint()) << line.toStdString();
        EXPECT_LE(line.size(), 100) << line.toStdString();
    }
}

TEST(DefaultsFile, ValueFormsOnRead)
{
    QByteArray bytes = Fixture("factory.def");
    bytes = WithValue(bytes, 29, "-3");           // Cut: any number but 0 is true
    bytes = WithValue(bytes, 30, "7.5");          // Dissolve: a decimal number of tenths
    bytes = WithValue(bytes, 13, "");             // FirmwareVersion: an empty text
    bytes = WithValue(bytes, 92, "  a  b  ");     // blanks behind the key are skipped
    bytes.replace("\r\n", "\n");                  // plain line feeds are read too

    TDefaultValues values;
    TMainWindowSettings window;
    EXPECT_TRUE(Import(bytes, values, window).Refused.empty());
    EXPECT_TRUE(values.Cut);
    EXPECT_DOUBLE_EQ(values.Dissolve, 0.75);
    EXPECT_EQ(values.FirmwareVersion, "");
    EXPECT_EQ(values.CustomColors, "a  b  ");
}

TEST(DefaultsFile, TextsStayOnTheirLine)
{
    TDefaultValues values;
    values.FirmwareVersion = "V1\r\nV2";
    values.CustomColors = QString::fromUtf8("Farbe \u4E2D");
    const QList<QByteArray> lines = Lines(DefaultsFileText(values, TMainWindowSettings()));
    ASSERT_EQ(lines.size(), DefaultsFileLineCount + 1);
    EXPECT_EQ(lines[12].mid(DefaultsFileKeyWidth), "V1 V2\r");
    EXPECT_EQ(lines[91].mid(DefaultsFileKeyWidth), "Farbe ?\r");
}

TEST(DefaultsFile, FilesOnDisk)
{
    QTemporaryDir dir;
    const QString name = dir.path() + "/Voreinstellungen.def";
    TDefaultValues values;
    values.Timer = 12.5;
    ASSERT_TRUE(ExportDefaultsFile(name, values, TMainWindowSettings()));

    TDefaultValues back;
    TMainWindowSettings window;
    TDefaultsImport result;
    ASSERT_TRUE(ImportDefaultsFile(name, back, window, &result));
    EXPECT_DOUBLE_EQ(back.Timer, 12.5);

    // A file that cannot be opened changes nothing.
    TDefaultValues untouched;
    QString error;
    EXPECT_FALSE(ImportDefaultsFile(dir.path() + "/fehlt.def", untouched, window, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(SettingsDump(untouched, window), SettingsDump(TDefaultValues(), window));
    EXPECT_FALSE(ExportDefaultsFile(dir.path() + "/fehlt/x.def", values, window, &error));

    // A defaults file the user keeps elsewhere and links: the export writes the linked file and
    // the link stays.
    QDir().mkpath(dir.path() + "/store");
    ASSERT_EQ(::symlink("store/real.def", QFile::encodeName(dir.path() + "/linked.def").constData()), 0);
    values.Timer = 3.5;
    ASSERT_TRUE(ExportDefaultsFile(dir.path() + "/linked.def", values, window));
    EXPECT_EQ(QFileInfo(dir.path() + "/linked.def").symLinkTarget(), dir.path() + "/store/real.def");
    ASSERT_TRUE(ImportDefaultsFile(dir.path() + "/store/real.def", back, window));
    EXPECT_DOUBLE_EQ(back.Timer, 3.5);
}

TEST(DefaultsFile, GarbageNeverBreaksTheReader)
{
    // Random bytes, lines and blanks: the reader refuses what it cannot take and keeps every
    // value inside its range.
    quint32 seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const QByteArray alphabet(" \t\r\n0123456789-.,abcXYZ\x80\xFF\x00", 24);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes;
        const int size = int(next() % 4000);
        for (int i = 0; i < size; ++i)
            bytes.append(alphabet[int(next() % quint32(alphabet.size()))]);
        TDefaultValues values;
        TMainWindowSettings window;
        const TDefaultsImport result = Import(bytes, values, window);
        ASSERT_LE(result.LinesRead, DefaultsFileLineCount);
        ASSERT_LE(int(result.Refused.size()), result.LinesRead);
        ASSERT_GE(values.FadingFrameCount, 10);
        ASSERT_GE(values.LightTableRowCount, 4);
        ASSERT_LE(values.ProjectorType, 2);
        ASSERT_GT(values.Dissolve, 0.0);
    }
}

// A lone CR inside a line reads as the blank the writer would make of it, so that what was
// read is written and read back the same (the fuzzer found texts that were not).
TEST(DefaultsFile, ALoneCarriageReturnInATextIsABlank)
{
    QByteArray bytes = Fixture("factory.def");
    bytes = WithValue(bytes, 13, "V1\rV2");      // FirmwareVersion
    bytes = WithValue(bytes, 92, "\r \rFarbe");   // CustomColors: no blanks before a value
    TDefaultValues values;
    TMainWindowSettings window;
    EXPECT_TRUE(Import(bytes, values, window).Refused.empty());
    EXPECT_EQ(values.FirmwareVersion, "V1 V2");
    EXPECT_EQ(values.CustomColors, "Farbe");
}

TEST(DefaultsFile, FuzzFindingsReadBackAsTheyAreWritten)
{
    const QStringList names = QDir(QStringLiteral(CARVELIN_TEST_DATA_DIR "/defaults")).entryList({"fuzz-*.def"});
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        TDefaultValues values;
        TMainWindowSettings window;
        const TDefaultsImport first = Import(Fixture(name.toLatin1().constData()), values, window);
        EXPECT_LE(first.LinesRead, DefaultsFileLineCount);
        for (const QString& text : {values.FirmwareVersion, values.CustomColors})
            EXPECT_FALSE(text.contains(u'\r') || text.contains(u'\n') || text.startsWith(u' '));

        const QByteArray written = DefaultsFileText(values, window);
        TDefaultValues again;
        TMainWindowSettings againWindow;
        const TDefaultsImport second = Import(written, again, againWindow);
        EXPECT_TRUE(second.Refused.empty()) << DefaultsImportReport(second).toStdString();
        EXPECT_EQ(SettingsDump(again, againWindow), SettingsDump(values, window));
        EXPECT_EQ(DefaultsFileText(again, againWindow), written);
    }
}
