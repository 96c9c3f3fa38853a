/*
 * Tests the settings store against a real ini file in a temporary folder, using gtest fixtures.
 * Most tests put raw values into a version group behind the store's back, let the store read,
 * write or migrate, and then compare the two settings records or the raw file with what is
 * expected. The group of the running version has to exist before single values or an exit can be
 * saved, so tests either create it first or check the refusal. Messages to the user are caught by
 * scripted dialogs, whose expected answers must be set before the call that shows them.
 */
#include "app/SettingFields.h"
#include "app/SettingsStore.h"
#include "common/DialogScript.h"
#include "common/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Ends in a slash so that a version and a value name can be appended directly. QSettings takes
// slashes as group separators; in the ini file the first part becomes the section [Software] and
// the rest a key with backslashes, as the hand-written files below show.
const QString Root = QStringLiteral("Software/Hollowmere/Carvelin/");

// gtest builds a new fixture for each test, so a test starts with an empty folder, no settings
// file and records holding their factory values. The helpers open the file through a QSettings of
// their own, which lets a test see raw stored values without going through the store's scaling and
// range checks.
class SettingsStoreTest : public testing::Test {
protected:
    // Also called while the fixture is being constructed, by the initialiser of the store, so it
    // may use only members declared before that one. The subfolder does not exist at first.
    QString FileName() const { return dir.path() + "/Hollowmere/Carvelin.ini"; }

    // Writes raw values into a version group, as another version or a hand edit left them.
    void Put(const QString& version, const QString& name, const QVariant& value)
    {
        // The change reaches the file when this local object is destroyed at the end of the
        // method, so the store can be called right after Put returns.
        QSettings settings(FileName(), QSettings::IniFormat);
        settings.setValue(Root + version + u'/' + name, value);
    }
    void Remove(const QString& version, const QString& name)
    {
        QSettings settings(FileName(), QSettings::IniFormat);
        settings.remove(Root + version + u'/' + name);
    }
    QVariant Get(const QString& version, const QString& name)
    {
        // A name the file lacks gives an invalid QVariant, which is how a test tells a missing
        // value from an empty one.
        QSettings settings(FileName(), QSettings::IniFormat);
        return settings.value(Root + version + u'/' + name);
    }
    QStringList Versions()
    {
        QSettings settings(FileName(), QSettings::IniFormat);
        // beginGroup wants the group without its trailing slash. The child groups are then the
        // version names, including names that are no version, such as "Backup".
        settings.beginGroup(Root.chopped(1));
        return settings.childGroups();
    }
    // A group for a version filled with the factory defaults.
    void CreateVersion(const QString& version)
    {
        // A second store on the same file, bound to the given version, writes that group; the
        // fixture's own store stays on its version. A failing ASSERT leaves only this helper, and
        // the test goes on after it.
        TSettingsStore other(FileName(), version);
        ASSERT_TRUE(other.CreateKey(TDefaultValues(), TMainWindowSettings()));
    }

    // A copy of the file under a new name: read through it, values come from the file itself
    // and not from the values this process wrote.
    QString FreshCopy()
    {
        // QFile::copy refuses to overwrite, so the counter gives each call a name not used before.
        // The check below is an EXPECT because an ASSERT cannot stand in a method that returns a
        // value.
        const QString copy = dir.path() + QStringLiteral("/copy%1.ini").arg(++copies);
        EXPECT_TRUE(QFile::copy(FileName(), copy));
        return copy;
    }

    // Must stay declared before the store: members are initialised in this order, and the store's
    // file name is built from this path. It is also destroyed after the store, so the folder
    // outlives it.
    QTemporaryDir dir;
    int copies = 0;
    // Without a version argument the store works on group "5.1.7", the one the tests look into.
    TSettingsStore store{FileName()};
    TDefaultValues values;
    TMainWindowSettings window;
};

} // namespace

// With no group in the file, loading has to create one from the factory values and leave the
// records equal to them.
TEST_F(SettingsStoreTest, FirstStartCreatesTheDefaultsAndReadsThemBack)
{
    ASSERT_FALSE(store.KeyExists());
    store.LoadAtStart(values, window, 1);   // no dialog expected
    EXPECT_TRUE(store.KeyExists());
    EXPECT_EQ(SettingsDump(values, window), SettingsDump(TDefaultValues(), TMainWindowSettings()));
    // These are the raw texts in the file. Dissolve is held in tenths, so 25 stands for 2.5, and
    // DialogPositions holds five points as ten numbers, x before y.
    EXPECT_EQ(Get("5.1.7", "FontSizeCVN").toString(), "8");
    EXPECT_EQ(Get("5.1.7", "Dissolve").toString(), "25");
    EXPECT_EQ(Get("5.1.7", "DialogPositions").toString(), "0 0 0 0 0 0 0 0 0 0");
    // The key is given in registry notation, with backslashes and a leading one, although the
    // values live in an ini file.
    EXPECT_EQ(store.SettingsKey(), "\\Software\\Hollowmere\\Carvelin\\5.1.7");
}

// The file holds whole numbers only: Dissolve, Timer and AudioDissolve times ten, GlobalBrightness
// times a hundred. Reading divides and writing multiplies.
TEST_F(SettingsStoreTest, ScaledValuesRoundTrip)
{
    CreateVersion("5.1.7");
    Put("5.1.7", "Dissolve", 3);
    Put("5.1.7", "Timer", 33);
    // 29 is a telling value: 0.29 * 100 comes out slightly below 29 in binary floating point, so
    // cutting off the fraction on writing would store 28.
    Put("5.1.7", "GlobalBrightness", 29);
    Put("5.1.7", "AudioDissolve", 7);
    TSettingsStore copy(FreshCopy());
    EXPECT_TRUE(copy.Read(values, window, 1).isEmpty());
    EXPECT_DOUBLE_EQ(values.Dissolve, 0.3);
    EXPECT_DOUBLE_EQ(values.Timer, 3.3);
    EXPECT_DOUBLE_EQ(values.GlobalBrightness, 0.29);
    EXPECT_DOUBLE_EQ(values.AudioDissolve, 0.7);

    ASSERT_TRUE(store.Write(values, window, false));
    // Nothing was changed between reading and writing, so the same integers must come back.
    // Otherwise a value would drift a little with every start and exit.
    EXPECT_EQ(Get("5.1.7", "Dissolve").toString(), "3");
    EXPECT_EQ(Get("5.1.7", "Timer").toString(), "33");
    EXPECT_EQ(Get("5.1.7", "GlobalBrightness").toString(), "29");
    EXPECT_EQ(Get("5.1.7", "AudioDissolve").toString(), "7");
}

// Changes values of many kinds in both records, writes them, and reads them back from a copy of
// the file into the fixture's untouched records.
TEST_F(SettingsStoreTest, EveryValueSurvivesWriteAndRead)
{
    CreateVersion("5.1.7");
    TDefaultValues changed;
    TMainWindowSettings changedWindow;
    changed.COMPort = 3;
    changed.ProjectorType = 2;
    // The umlaut shows that text outside ASCII passes through the file unharmed.
    changed.FirmwareVersion = QString::fromUtf8("V 2.1 Überarbeitet");
    changed.Timer = 12.3;
    changed.GlobalBrightness = 0.85;
    // A comma matters here: QSettings reads an unquoted comma in an ini file as a list separator,
    // so the text could come back in pieces.
    changed.AudioDevice = "USB Audio, Kanal 1";
    changed.ColorBackground = 0x404040;
    // Coordinates may be negative, as for a window on a monitor left of the main one.
    changed.DialogPositions[4] = QPoint(-1200, 35);
    changed.CustomColors = "ColorA=ffffff";
    changed.RASConnection = "Einwahl";
    // The empty lines, two of them at the very start, are part of the value and must not be
    // trimmed or merged; the last check of this test compares the text as a whole.
    changed.COMPortDevices = "\n\n/dev/pts/7\n\n/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0-port0";
    changedWindow.CreateBackupFile = false;
    changedWindow.SynchronizeTimelineWithMagazine = true;
    changedWindow.DefaultPictureDir = "/home/u/Bilder/";
    changedWindow.GridColWidthsSlide = "40,3,-1,2";
    changedWindow.NormalProgramTermination = false;
    ASSERT_TRUE(store.Write(changed, changedWindow, false));

    TSettingsStore copy(FreshCopy());
    EXPECT_TRUE(copy.Read(values, window, 2).isEmpty());
    changedWindow.DeviceGammaRamp.clear();   // read singly, not with the list
    EXPECT_EQ(SettingsDump(values, window), SettingsDump(changed, changedWindow));
    EXPECT_EQ(window.GridColWidthsSlide, "40,3,-1,2");
    EXPECT_EQ(values.COMPortDevices, changed.COMPortDevices);
}

// Takes one value out and changes a number, a text, two switches and the list of points, to show
// that a gap does not stop the others from being read.
TEST_F(SettingsStoreTest, AMissingValueKeepsItsDefaultAndTheOthersAreRead)
{
    CreateVersion("5.1.7");
    Remove("5.1.7", "Counter");
    Put("5.1.7", "SpecialTimer", 4);
    Put("5.1.7", "AudioDevice", "Karte 2");
    Put("5.1.7", "SearchForUpdatesAtStart", 0);
    // Two numbers instead of ten: the short list is accepted without a message and fills the first
    // point.
    Put("5.1.7", "DialogPositions", "5 6");
    Put("5.1.7", "NormalProgramTermination", 0);
    values.Counter = 1;

    // A value the file lacks is no error: it keeps its value without a word.
    ScriptedDialogs dialogs;
    store.LoadAtStart(values, window, 1);
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(values.Counter, 1);
    EXPECT_EQ(values.SpecialTimer, 4);
    EXPECT_EQ(values.AudioDevice, "Karte 2");
    EXPECT_FALSE(values.SearchForUpdatesAtStart);
    EXPECT_EQ(values.DialogPositions[0], QPoint(5, 6));
    EXPECT_FALSE(window.NormalProgramTermination);
}

// The README's recipe: a file written by hand that names only the serial devices. Every other
// value takes its factory value, and nothing is said about them.
TEST_F(SettingsStoreTest, AHandWrittenFileWithOneValueStartsQuietly)
{
    // Opening a QFile does not create folders, so the path has to be made first.
    QDir().mkpath(QFileInfo(FileName()).absolutePath());
    QFile file(FileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This is how QSettings spells nested groups in an ini file: the first level is the section,
    // the deeper ones are joined to the value name with backslashes.
    file.write("[Software]\nHollowmere\\Carvelin\\5.1.7\\COMPortDevices=/tmp/projector\n");
    file.close();
    // A single value is enough for the group to count as present.
    ASSERT_TRUE(store.KeyExists());

    ScriptedDialogs dialogs;
    store.LoadAtStart(values, window, 1);
    EXPECT_TRUE(dialogs.Shown().empty());
    TDefaultValues factory;
    factory.COMPortDevices = "/tmp/projector";
    EXPECT_EQ(SettingsDump(values, window), SettingsDump(factory, TMainWindowSettings()));
    EXPECT_EQ(values.COMPortDevices, "/tmp/projector");
}

// Values that are there but cannot be taken are named in one short warning; the list of them
// goes in its details.
TEST_F(SettingsStoreTest, InvalidValuesAreNamedInOneShortWarning)
{
    // Two values are made unusable and one is removed. Only the two count, which is why the
    // expected message begins with 2.
    CreateVersion("5.1.7");
    Put("5.1.7", "Counter", "abc");
    Put("5.1.7", "FadingFrameCount", 0);
    Remove("5.1.7", "Pause");
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, QString::fromUtf8("2 Werte der Einstellungen in"));
    store.LoadAtStart(values, window, 1);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    const TMessageDlgRequest& shown = dialogs.Shown()[0];
    EXPECT_EQ(shown.Type, mtWarning);
    // At most three line breaks keep the message to four lines; the refused values are listed in
    // the details, one entry each.
    EXPECT_LE(shown.Text.count(u'\n'), 3);
    EXPECT_TRUE(shown.Text.contains(store.FileName()));
    ASSERT_EQ(shown.Details.size(), 2);
    EXPECT_TRUE(shown.Details.join("\n").contains(QString::fromUtf8("Ungültiger Datentyp für 'Counter'")));
    EXPECT_TRUE(shown.Details.join("\n").contains("FadingFrameCount"));
    EXPECT_EQ(values.Counter, TDefaultValues().Counter);
}

// Calls Read directly, which returns the problems as a list instead of showing them.
TEST_F(SettingsStoreTest, InvalidValuesKeepTheirDefaults)
{
    CreateVersion("5.1.7");
    Put("5.1.7", "Counter", "abc");
    Put("5.1.7", "FadingFrameCount", 0);
    // 258 is 0x102, so its lowest byte alone would pass as the valid type 2. The range has to be
    // checked before the number is narrowed.
    Put("5.1.7", "MagazineType", 258);     // not cut to a byte (2)
    Put("5.1.7", "Dissolve", -5);
    // Control bytes stored as binary data are not accepted where a text belongs.
    Put("5.1.7", "FirmwareVersion", QByteArray("\x01\x02", 2));
    Put("5.1.7", "Brightness", 90);

    const QStringList problems = store.Read(values, window, 1);
    // One entry for each of the five refused values; the valid Brightness adds none and is still
    // taken, as the last check shows.
    EXPECT_EQ(problems.size(), 5) << problems.join("\n").toStdString();
    EXPECT_TRUE(problems.join("\n").contains(QString::fromUtf8("Ungültiger Datentyp für 'Counter'")));
    const TDefaultValues defaults;
    EXPECT_EQ(values.Counter, defaults.Counter);
    EXPECT_EQ(values.FadingFrameCount, defaults.FadingFrameCount);
    EXPECT_EQ(values.MagazineType, defaults.MagazineType);
    EXPECT_DOUBLE_EQ(values.Dissolve, defaults.Dissolve);
    EXPECT_EQ(values.FirmwareVersion, defaults.FirmwareVersion);
    EXPECT_EQ(values.Brightness, 90);
}

// A projector type other than 1 and 2 is a projector of type 0: read as that without a word,
// with type 0's limits (not as the factory's type 1 with a warning); 258 is not cut to a byte.
TEST_F(SettingsStoreTest, AnyOtherProjectorTypeReadsAsTypeZero)
{
    CreateVersion("5.1.7");
    // 3 is the first number past the known types, and 258 would turn into type 2 if only its low
    // byte were kept.
    for (const int stored : {3, 258}) {
        SCOPED_TRACE(stored);
        Put("5.1.7", "ProjectorType", stored);
        // Fresh records for each round, so that the 0 read in the first round cannot make the
        // second one pass.
        TDefaultValues read;
        TMainWindowSettings readWindow;
        EXPECT_TRUE(store.Read(read, readWindow, 1).isEmpty());
        EXPECT_EQ(read.ProjectorType, 0);
        // The limits are set by a call of their own, with the type just read. 100 and 4.0 tell
        // type 0 from type 1, for which the dialog's field table has 110 and 5.5.
        read.SetProjectorLimits(read.ProjectorType);
        EXPECT_EQ(read.MaxBrightness, 100);
        EXPECT_DOUBLE_EQ(read.MinTimer, 4.0);
    }
}

// A value out of its range is named with its range in the unit the file holds it in, scaled
// values too (the file's 999 beside 1..250, not beside seconds). "GlobalBrightness" takes every
// factor the settings dialog and the remote control can set: up to 110 % over a brightest step
// of 1 %, stored as 11000.
TEST_F(SettingsStoreTest, ARefusedValueIsNamedWithItsRangeAsTheFileHoldsIt)
{
    // The cases sit on or just beyond a bound: 250 is taken for Dissolve, 0 and 999 are refused.
    // For GlobalBrightness, 110 / 85 is 1.294, stored as 129, and 110 / 1 is 110, stored as 11000.
    const struct {
        const char* Name;
        int Stored;
        const char* Problem;  // nullptr: taken
    } cases[] = {
        {"Dissolve", 999, "Ungültiger Wert 999 für 'Dissolve' (erlaubt: 1..250)"},
        {"Dissolve", 0, "Ungültiger Wert 0 für 'Dissolve' (erlaubt: 1..250)"},
        {"Timer", 6001, "Ungültiger Wert 6001 für 'Timer' (erlaubt: 0..6000)"},
        {"AudioDissolve", 251, "Ungültiger Wert 251 für 'AudioDissolve' (erlaubt: 1..250)"},
        {"GlobalBrightness", 11001, "Ungültiger Wert 11001 für 'GlobalBrightness' (erlaubt: 0..11000)"},
        {"GlobalBrightness", -1, "Ungültiger Wert -1 für 'GlobalBrightness' (erlaubt: 0..11000)"},
        {"FadingFrameCount", 51, "Ungültiger Wert 51 für 'FadingFrameCount' (erlaubt: 10..50)"},
        {"GlobalBrightness", 129, nullptr},    // the dialog's bound over steps of 85 %
        {"GlobalBrightness", 11000, nullptr},  // over a brightest step of 1 %
        {"Dissolve", 250, nullptr},
    };
    CreateVersion("5.1.7");
    const TDefaultValues factory;
    const TMainWindowSettings factoryWindow;
    // Picks the first line of the dump that contains "name=" and returns it whole, or an empty
    // text if there is none. This allows one comparison for fields of different types and records.
    const auto stored = [](const TDefaultValues& v, const TMainWindowSettings& w, const char* name) {
        return SettingsDump(v, w).filter(QString::fromLatin1(name) + u'=').value(0);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name << " " << c.Stored);
        // Writing the factory values again removes the number the previous case left behind, which
        // would otherwise be reported a second time in this one.
        ASSERT_TRUE(store.Write(factory, factoryWindow, false));
        Put("5.1.7", c.Name, c.Stored);
        TDefaultValues read;
        read.Brightness = 1;   // read from the file, not left as constructed
        TMainWindowSettings readWindow;
        const QStringList problems = store.Read(read, readWindow, 1);
        EXPECT_EQ(read.Brightness, factory.Brightness);
        if (c.Problem) {
            // Comparing the whole list also proves that the refused value is the only one named.
            // The record then still holds the default it was constructed with.
            EXPECT_EQ(problems, QStringList{QString::fromUtf8(c.Problem)});
            EXPECT_EQ(stored(read, readWindow, c.Name), stored(factory, factoryWindow, c.Name));
        } else {
            EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
            // The dump shows scaled values in the file's unit: a factor of 1.29 appears as
            // GlobalBrightness=129.
            EXPECT_EQ(stored(read, readWindow, c.Name), QStringLiteral("%1=%2").arg(QLatin1String(c.Name)).arg(c.Stored));
        }
    }
}

// Gathers the lenient cases of reading, where a value is converted or kept without a message, next
// to one that is refused.
TEST_F(SettingsStoreTest, BoolsAndTextsAsTheRegistryReadsThem)
{
    CreateVersion("5.1.7");
    Put("5.1.7", "Cut", 7);                  // any number but 0 is true
    Put("5.1.7", "UseUndoRedo", 0);          // also the undo menu item
    Remove("5.1.7", "FirmwareVersion");      // a missing text keeps its value
    values.FirmwareVersion = "V 3";
    Put("5.1.7", "ColorLightcurveEmbedded", "4294967295");   // DWORD 0xFFFFFFFF: out of range
    const QStringList problems = store.Read(values, window, 1);
    // Only the colour is reported; neither the 7 read as true nor the missing text counts as a
    // problem.
    EXPECT_EQ(problems.size(), 1);
    EXPECT_TRUE(values.Cut);
    EXPECT_FALSE(values.UseUndoRedo);
    // One stored value sets a field in each of the two records, so the option and its menu item
    // agree after loading.
    EXPECT_FALSE(window.MenuUseUndoRedo);
    EXPECT_EQ(values.FirmwareVersion, "V 3");
    EXPECT_EQ(values.ColorLightcurveEmbedded, 0xFF0000);
}

// The last argument of Read is the number of monitors. Format 2 is kept with two of them and
// becomes 0 with one, without an entry in the problems.
TEST_F(SettingsStoreTest, FullScreenSimulationNeedsASecondMonitor)
{
    CreateVersion("5.1.7");
    Put("5.1.7", "ScreenSimulationFormat", 2);
    EXPECT_TRUE(store.Read(values, window, 2).isEmpty());
    EXPECT_EQ(values.ScreenSimulationFormat, 2);
    EXPECT_TRUE(store.Read(values, window, 1).isEmpty());
    EXPECT_EQ(values.ScreenSimulationFormat, 0);
    // The replaced format is what gets written, so the stored 2 is gone and does not return when a
    // second monitor is connected again.
    ASSERT_TRUE(store.Write(values, window, true));
    EXPECT_EQ(Get("5.1.7", "ScreenSimulationFormat").toString(), "0");
}

// The current group holds factory values, and those of the older group are copied over them before
// the records are read.
TEST_F(SettingsStoreTest, MigrationCopiesFromThePreviousVersionAndRenames)
{
    CreateVersion("5.1.7");
    // Set to 1 so that the 0 stored in the old group under the name UseDissolveFormatChange can be
    // seen to arrive here under the new name.
    Put("5.1.7", "UseHandlingForFormatChange", 1);
    Put("5.1.6", "FontSizeCVN", 12);
    Put("5.1.6", "firmwareversion", "V 3");   // names compare without regard to case
    Put("5.1.6", "Dissolve", 7);
    Put("5.1.6", "UseDissolveFormatChange", 0);
    // The current group has no value of this name, so it is not carried over.
    Put("5.1.6", "OnlyInTheOldVersion", 5);

    ScriptedDialogs dialogs;   // no dialog
    store.LoadAtStart(values, window, 1);
    EXPECT_EQ(values.FontSizeCVN, 12);
    EXPECT_EQ(values.FirmwareVersion, "V 3");
    EXPECT_DOUBLE_EQ(values.Dissolve, 0.7);
    EXPECT_FALSE(values.UseHandlingForFormatChange);
    // The older group is deleted once its values have been taken.
    EXPECT_EQ(Versions(), QStringList{"5.1.7"});
    EXPECT_FALSE(Get("5.1.7", "OnlyInTheOldVersion").isValid());
}

// Here the running version has no group yet. Loading creates it with the defaults, copies the two
// old values over them and deletes the old group, all in one call.
TEST_F(SettingsStoreTest, FirstStartOfANewVersionTakesTheOldValues)
{
    Put("5.1.6", "Brightness", 90);
    Put("5.1.6", "CustomColors", "ColorA=ffffff");
    store.LoadAtStart(values, window, 1);
    EXPECT_EQ(values.Brightness, 90);
    EXPECT_EQ(values.CustomColors, "ColorA=ffffff");
    EXPECT_EQ(values.Counter, 1);   // not in the old group: the default
    EXPECT_EQ(Versions(), QStringList{"5.1.7"});
}

TEST_F(SettingsStoreTest, VersionsCompareNumericallyAndNewerGroupsStay)
{
    // Compared as text, "5.1.10" would come before "5.1.9"; as numbers, 10 is greater than 9, so
    // 5.1.8 and 5.1.9 are the older versions here.
    TSettingsStore running(FileName(), "5.1.10");
    for (const char* version : {"5.1.8", "5.1.9", "5.1.11", "Backup"})
        CreateVersion(version);
    // A different brightness per group shows which one the migration copied from.
    Put("5.1.9", "Brightness", 80);
    Put("5.1.8", "Brightness", 70);
    Put("5.1.11", "Brightness", 100);
    ASSERT_TRUE(running.CreateKey(values, window));

    // The source is the highest version below the running one, 5.1.9. Both older groups are
    // deleted, but 5.1.11 is newer and "Backup" is no version name, so these two stay.
    const TSettingsMigration migration = running.Migrate();
    EXPECT_EQ(migration.SourceVersion, "5.1.9");
    EXPECT_TRUE(migration.DeletedVersions.contains("5.1.8"));
    EXPECT_TRUE(migration.DeletedVersions.contains("5.1.9"));
    EXPECT_EQ(migration.DeletedVersions.size(), 2);
    EXPECT_EQ(Get("5.1.10", "Brightness").toString(), "80");
    QStringList left = Versions();
    // Sorted as text so that the check does not depend on the order in which the groups are
    // listed.
    left.sort();
    EXPECT_EQ(left, (QStringList{"5.1.10", "5.1.11", "Backup"}));

    EXPECT_LT(TSettingsStore::CompareVersions("5.1.9", "5.1.10"), 0);
    // A missing part counts as 0. An empty part, as between the two dots below, makes the name no
    // version at all.
    EXPECT_EQ(TSettingsStore::CompareVersions("5.1", "5.1.0"), 0);
    EXPECT_FALSE(TSettingsStore::IsVersionName("5..1"));
    EXPECT_FALSE(TSettingsStore::IsVersionName("Backup"));
}

// With no older group to copy from, migration must leave the current group untouched and report
// nothing.
TEST_F(SettingsStoreTest, OnlyTheCurrentVersionMigratesNothing)
{
    CreateVersion("5.1.7");
    Put("5.1.7", "Brightness", 90);
    const TSettingsMigration migration = store.Migrate();
    EXPECT_TRUE(migration.SourceVersion.isEmpty());
    EXPECT_TRUE(migration.Copied.isEmpty());
    EXPECT_TRUE(migration.DeletedVersions.isEmpty());
    EXPECT_EQ(Get("5.1.7", "Brightness").toString(), "90");
}

TEST_F(SettingsStoreTest, MigrationSkipsValuesOfAnotherType)
{
    CreateVersion("5.1.7");
    // Both names must exist in the current group, since a value it lacks is not copied. That way
    // only type and length decide what happens to them.
    Put("5.1.7", "Blob", QByteArray(10, 'a'));
    Put("5.1.7", "BigBlob", QByteArray(10, 'a'));
    Put("5.1.6", "FontSizeCVN", "zwölf");                 // text where a number belongs
    Put("5.1.6", "FirmwareVersion", QByteArray("\x01", 1));  // binary where a text belongs
    // Binary data may change its length: 100 bytes replace 10, while the 6000 bytes below are
    // refused.
    Put("5.1.6", "Blob", QByteArray(100, 'b'));
    Put("5.1.6", "BigBlob", QByteArray(6000, 'c'));      // longer than the copy allows
    Put("5.1.6", "UseDissolveFormatChange", "nein");
    Put("5.1.6", "Counter", 3);

    const TSettingsMigration migration = store.Migrate();
    EXPECT_EQ(migration.SourceVersion, "5.1.6");
    // A renamed value is listed under the name it has in the old group, not under the new one.
    for (const char* name : {"FontSizeCVN", "FirmwareVersion", "BigBlob", "UseDissolveFormatChange"})
        EXPECT_TRUE(migration.Skipped.contains(name)) << name;
    EXPECT_TRUE(migration.Copied.contains("Blob"));
    EXPECT_TRUE(migration.Copied.contains("Counter"));
    // A skipped value leaves what the current group held before, here the factory value 8.
    EXPECT_EQ(Get("5.1.7", "FontSizeCVN").toString(), "8");
    EXPECT_EQ(Get("5.1.7", "Blob").toByteArray(), QByteArray(100, 'b'));
    EXPECT_EQ(Get("5.1.7", "BigBlob").toByteArray(), QByteArray(10, 'a'));
    EXPECT_EQ(Get("5.1.7", "Counter").toString(), "3");
}

// Saving at exit overrides two values in the file whatever the record says: ShowNews becomes 0 and
// NormalProgramTermination becomes 1.
TEST_F(SettingsStoreTest, ExitWritesNewsOffAndANormalEnd)
{
    store.LoadAtStart(values, window, 1);
    // Set to false so that the 1 found in the file can only come from the exit itself.
    window.NormalProgramTermination = false;
    values.Brightness = 95;
    window.DeviceGammaRamp = "0 1 2";
    EXPECT_TRUE(store.SaveAtExit(values, window));
    EXPECT_EQ(Get("5.1.7", "ShowNews").toString(), "0");
    EXPECT_EQ(Get("5.1.7", "NormalProgramTermination").toString(), "1");
    EXPECT_EQ(Get("5.1.7", "Brightness").toString(), "95");
    EXPECT_EQ(Get("5.1.7", "DeviceGammaRamp").toString(), "0 1 2");
    EXPECT_TRUE(values.ShowNews);   // the record itself is not changed
}

// Without a group, saving at exit fails with a message and does not create one.
TEST_F(SettingsStoreTest, ExitWithoutTheGroupWritesNothing)
{
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "Verschiedene Registry-Einträge konnten nicht aktualisiert werden!");
    EXPECT_FALSE(store.SaveAtExit(values, window));
    EXPECT_FALSE(store.KeyExists());
}

TEST_F(SettingsStoreTest, SingleValues)
{
    {
        // In its own block, so that this script ends before the calls that are expected to succeed
        // without a dialog.
        ScriptedDialogs dialogs;
        dialogs.Answer(mrOk, "ist nicht vorhanden!");
        EXPECT_FALSE(store.WriteBool("NormalProgramTermination", false));
        EXPECT_FALSE(store.KeyExists());   // not created by a single write
    }
    CreateVersion("5.1.7");
    // Starts with a text the file does not hold, so a read that reports success without filling it
    // would be noticed.
    QString text = "unchanged";
    EXPECT_TRUE(store.ReadString("UserDocs", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(store.WriteString("DeviceGammaRamp", "1 2 3"));
    EXPECT_TRUE(store.ReadString("DeviceGammaRamp", text));
    EXPECT_EQ(text, "1 2 3");
    // The same call that was refused above now succeeds, because the group exists.
    EXPECT_TRUE(store.WriteBool("NormalProgramTermination", false));
    EXPECT_EQ(Get("5.1.7", "NormalProgramTermination").toString(), "0");
}

TEST_F(SettingsStoreTest, AnUnwritableFileLeavesTheDefaultsInPlace)
{
    // The folder of the file is a plain file: nothing can be created there.
    QFile blocker(dir.path() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TSettingsStore blocked(dir.path() + "/blocked/Carvelin.ini");
    // Changed beforehand to show that a failed creation resets the records to the factory values
    // instead of leaving them as they were.
    values.Brightness = 85;
    ScriptedDialogs dialogs;
    dialogs.Answer(mrOk, "konnte nicht angelegt werden");
    blocked.LoadAtStart(values, window, 1);
    EXPECT_EQ(SettingsDump(values, window), SettingsDump(TDefaultValues(), TMainWindowSettings()));
}

TEST_F(SettingsStoreTest, ReadsAFileWrittenByHand)
{
    QDir().mkpath(dir.path() + "/Hollowmere");
    QFile file(FileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The two column lists differ on purpose: one is quoted, the other is not. QSettings splits
    // the unquoted one at its commas into a list, which has to be joined again to give the same
    // kind of text.
    file.write("[Software]\n"
               "Hollowmere\\Carvelin\\5.1.7\\FontSizeCVN=10\n"
               "Hollowmere\\Carvelin\\5.1.7\\Dissolve=7\n"
               "Hollowmere\\Carvelin\\5.1.7\\FirmwareVersion=V 2.1\n"
               "Hollowmere\\Carvelin\\5.1.7\\GridColWidthsMagazine=\"40,3,-1,2\"\n"
               "Hollowmere\\Carvelin\\5.1.7\\GridColWidthsSlide=40,3,-1,1\n"
               "Hollowmere\\Carvelin\\5.1.7\\DialogPositions=1 2 3 4 5 6 7 8 9 10\n"
               "Hollowmere\\Carvelin\\5.1.7\\ColorBackground=4294967295\n");
    file.close();

    ASSERT_TRUE(store.KeyExists());
    const QStringList problems = store.Read(values, window, 1);
    EXPECT_EQ(values.FontSizeCVN, 10);
    EXPECT_DOUBLE_EQ(values.Dissolve, 0.7);
    EXPECT_EQ(values.FirmwareVersion, "V 2.1");
    EXPECT_EQ(window.GridColWidthsMagazine, "40,3,-1,2");
    EXPECT_EQ(window.GridColWidthsSlide, "40,3,-1,1");
    // The fifth point is made of the ninth and tenth number.
    EXPECT_EQ(values.DialogPositions[4], QPoint(9, 10));
    // Every other number is missing, and the colour 0xFFFFFFFF lies outside its range.
    EXPECT_TRUE(problems.join("\n").contains("ColorBackground"));
    EXPECT_EQ(values.ColorBackground, 0xE0E0E0);
    EXPECT_EQ(values.Counter, 1);
}

// The settings file is replaced only by a whole new one: on a full disk the write fails with a
// message and the old file stays as it was.
TEST(SettingsStoreOnDisk, AFullDiskKeepsTheOldSettingsFile)
{
    TSmallDisk disk("64k");
    REQUIRE_SMALL_DISK(disk);
    const QString file = disk.Path() + QStringLiteral("Carvelin.ini");
    TSettingsStore store(file);
    TDefaultValues values;
    TMainWindowSettings window;
    // The first file has to be written while there is still room, as it is the one that must
    // survive.
    ASSERT_TRUE(store.CreateKey(values, window));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    in.close();
    FillDisk(disk.Path(), 512);
    // Makes the new file longer than 4000 bytes, more than the filled disk can take.
    window.DefaultSlideShowDir = QString(4000, u'x');
    ScriptedDialogs dialogs;
    EXPECT_FALSE(store.Write(values, window, true));
    // Opens the path anew, so a file put in place of the old one would be read here too.
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), before);
    // Hidden files are included, so a temporary file left over from the failed write would show up
    // beside the two expected ones.
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Carvelin.ini", "filler"}));
}
