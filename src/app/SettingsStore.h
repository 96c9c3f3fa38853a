#pragma once
// TSettingsStore: the settings between runs, in an INI file of the user's configuration
// folder. The file keeps the layout of the program's registry key: the groups
// Software/Hollowmere/Carvelin/<version> with one value per setting, integers as decimal
// numbers (bools 1/0, fractions scaled), texts as they are.
//
// At start the store creates the current version's group with the factory defaults when it
// is missing, carries the values of the previous version's group over, and reads every value
// on its own: a value that is missing keeps its factory value without a word (a file edited by
// hand names only what it changes), one that is invalid keeps it too and is named in one short
// notice. At exit it writes them all.

#include "app/DefaultValues.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QSettings;

// What the migration did (for tests and diagnostics).
struct TSettingsMigration {
    QString SourceVersion;        // empty when there was nothing to copy from
    QStringList Copied;           // value names copied into the current group
    QStringList Skipped;          // names in both groups whose old value did not fit the type
    QStringList DeletedVersions;  // groups of older versions removed
};

class TSettingsStore {
public:
    // fileName: the INI file (tests use a temporary folder); version: the current group.
    explicit TSettingsStore(QString fileName = DefaultFileName(),
                            QString version = QStringLiteral("5.1.7"));
    ~TSettingsStore();
    TSettingsStore(const TSettingsStore&) = delete;
    TSettingsStore& operator=(const TSettingsStore&) = delete;

    // <user configuration folder>/Hollowmere/Carvelin.ini
    static QString DefaultFileName();
    // The key texts the messages name: "\Software\Hollowmere\Carvelin\" and that + version.
    static QString RootKey();
    QString SettingsKey() const;
    const QString& FileName() const { return fileName_; }
    const QString& Version() const { return version_; }

    // Everything the main window's constructor does with the store: create the current group
    // when it is missing, migrate, read. Invalid values are named in one warning, its details
    // a list; the program goes on with the values read and the defaults of the others.
    void LoadAtStart(TDefaultValues& values, TMainWindowSettings& window, int monitorCount);
    // Writes every value at exit ("ShowNews" false, "NormalProgramTermination" true); the
    // caller puts the display's current gamma ramp text into window.DeviceGammaRamp and the
    // grids' layout texts into the GridColWidths fields first. A missing group or a failed
    // write is shown as an error dialog; returns whether all was written.
    bool SaveAtExit(const TDefaultValues& values, const TMainWindowSettings& window);

    // The steps of LoadAtStart.
    bool KeyExists() const;
    // Writes the whole list with the given values into the current group; false when the file
    // cannot be written.
    bool CreateKey(const TDefaultValues& values, const TMainWindowSettings& window);
    // Copies the values of the newest group older than the current version into the current
    // group (only names present in both, converted to the current value's type; values that
    // do not fit are skipped), carries the old name "UseDissolveFormatChange" over to
    // "UseHandlingForFormatChange", then removes every group of an older version. Groups of
    // newer versions and groups not named like a version stay untouched.
    TSettingsMigration Migrate();
    // Reads every value on its own; a missing one is left as it is. A stored full-screen
    // simulation (2) on fewer than two monitors reads as 0. Returns the values refused, one
    // line each ("Ungültiger Datentyp für 'Counter'"); an empty list means nothing was refused.
    QStringList Read(TDefaultValues& values, TMainWindowSettings& window, int monitorCount);
    // Writes every value of the list in order; false when the group is missing or the file
    // could not be written. atExit writes "ShowNews" false and "NormalProgramTermination" true.
    bool Write(const TDefaultValues& values, const TMainWindowSettings& window, bool atExit);

    // Single values of the settings group, read or written outside the bulk: a missing text
    // reads as "". They report a missing group in an error dialog and return false.
    bool ReadString(const QString& name, QString& text);
    bool WriteString(const QString& name, const QString& text);
    bool WriteBool(const QString& name, bool value);
    // Several texts at once, with one rewrite of the file.
    bool WriteStrings(const QList<QPair<QString, QString>>& values);

    // Another group of the file than the settings' own (the recent-files list keeps
    // "OpenSaveMRU/cvl"): every value of the group as a text, name=value, sorted by name; a
    // missing group reads as none. A value that is no text is left out.
    QList<QPair<QString, QString>> ReadGroupValues(const QString& group) const;
    // Writes texts into such a group, which is made when missing; false (nothing reported)
    // when the file could not be written.
    bool WriteGroupValues(const QString& group, const QList<QPair<QString, QString>>& values);

    // The warning's text for `count` invalid values in the file.
    static QString InvalidValuesNotice(const QString& fileName, int count);

    // A version name is numbers joined by points ("5.1.7"). Versions compare numerically,
    // "5.1.9" before "5.1.10"; missing trailing numbers count as 0.
    static bool IsVersionName(const QString& name);
    static int CompareVersions(const QString& a, const QString& b);

private:
    QString GroupPath() const;
    static QString RootGroup();
    bool OpenGroup(QSettings& settings) const;   // false when the group does not exist
    bool WriteValues(QSettings& settings, const TDefaultValues& values,
                     const TMainWindowSettings& window, bool atExit);
    bool ReportMissingKey(const QString& extra = QString()) const;

    QString fileName_;
    QString version_;
};
