/*
 * Moves the settings between the two records in memory and one version's group of an INI file. The
 * store holds only the file name and the version; each operation opens its own QSettings, so
 * nothing read is cached between calls. Bulk reading and writing both walk the SettingFields
 * table, while ToDword and ToText decide whether a stored value has a usable type. At start the
 * order is create, migrate, read: the migration copies only into an existing group, and reading
 * must come after it to see the values carried over. Writers call sync before they look at the
 * status, because only then has the file been written.
 */
#include "app/SettingsStore.h"

#include "app/LayoutTexts.h"
#include "app/MessageDlg.h"
#include "app/SettingFields.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

const char* const kOldUseHandlingName = "UseDissolveFormatChange";
const char* const kUseHandlingName = "UseHandlingForFormatChange";
// Binary values longer than this are not carried over to a new version.
constexpr qsizetype MaxMigratedBinarySize = 5000;

// The registry's DWORD as the INI file holds it: a decimal number that fits 32 bits, signed
// or unsigned (0xFFFFFFFF reads as -1, as a DWORD read as an integer does).
std::optional<qint64> ToDword(const QVariant& value)
{
    qint64 number = 0;
    // A value parsed from the INI file arrives as text, while one set earlier in the same run can
    // still carry its integer type, so both forms are accepted.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        number = value.toLongLong();
        break;
    case QMetaType::QString: {
        bool ok = false;
        number = value.toString().trimmed().toLongLong(&ok, 10);
        if (!ok)
            return std::nullopt;
        break;
    }
    default:
        return std::nullopt;
    }
    // The range is checked before the cast below, which would otherwise wrap silently: 4294967296
    // is refused here instead of becoming 0.
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > qint64(std::numeric_limits<std::uint32_t>::max()))
        return std::nullopt;
    return qint64(std::int32_t(std::uint32_t(number)));
}

// A string value. A text with commas written by hand without quotes comes back as a list.
std::optional<QString> ToText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::QStringList: return value.toStringList().join(u',');
    // A number is a valid text too; a byte array or another type gives nothing.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return value.toString();
    default: return std::nullopt;
    }
}

// The forms the migration tells apart. Booleans count as Integer and window positions as Text,
// since that is how they are stored.
enum class TValueKind { Integer, Text, Binary };

// The type of a value in the current group: known values by their field, others as stored.
TValueKind KindOf(const QString& name, const QVariant& current)
{
    // The table decides first, because an INI file returns numbers as text as well and the stored
    // type alone would say little.
    if (const TSettingField* field = FindSettingField(name))
        return field->Type == TSettingType::Text || field->Type == TSettingType::Positions
                   ? TValueKind::Text
                   : TValueKind::Integer;
    if (current.typeId() == QMetaType::QByteArray)
        return TValueKind::Binary;
    // For a name outside the table the current content decides: "12" makes it an integer, so an
    // old "abc" would be skipped.
    if (ToDword(current))
        return TValueKind::Integer;
    return TValueKind::Text;
}

// The old value converted to a kind, or nothing when it does not fit.
std::optional<QVariant> ConvertForMigration(const QVariant& old, TValueKind kind)
{
    switch (kind) {
    case TValueKind::Integer:
        // The number is written back in its signed form, so an old 4294967295 arrives in the
        // current group as -1.
        if (auto number = ToDword(old))
            return QVariant(*number);
        return std::nullopt;
    case TValueKind::Text:
        if (old.typeId() == QMetaType::QByteArray)
            return std::nullopt;
        if (auto text = ToText(old))
            return QVariant(*text);
        return std::nullopt;
    case TValueKind::Binary:
        // The size limit is inclusive: 5000 bytes are still copied, 5001 are not.
        if (old.typeId() == QMetaType::QByteArray && old.toByteArray().size() <= MaxMigratedBinarySize)
            return old;
        return std::nullopt;
    }
    return std::nullopt;
}

QString InvalidType(const QString& name)
{
    return QString::fromUtf8("Ungültiger Datentyp für '%1'").arg(name);
}

QString NotSet(const QString& name)
{
    return QString::fromUtf8("Konnte Daten für '%1' nicht setzen").arg(name);
}

// Splits "5.1.7" into 5, 1 and 7. Nothing comes back when a part is empty, as in "5..7", "5." or
// an empty name, so such groups are not taken for versions.
std::optional<std::vector<int>> VersionNumbers(const QString& name)
{
    const QStringList parts = name.split(u'.');
    std::vector<int> numbers;
    for (const QString& part : parts) {
        if (part.isEmpty())
            return std::nullopt;
        // toInt alone would accept a sign or surrounding blanks, and isDigit alone the digits of
        // other scripts; together with the ASCII limit only 0 to 9 pass.
        for (QChar c : part)
            if (!c.isDigit() || c.unicode() > 127)
                return std::nullopt;
        bool ok = false;
        // Can still fail after the digit check, when the number is too large for an int.
        const int n = part.toInt(&ok);
        if (!ok)
            return std::nullopt;
        numbers.push_back(n);
    }
    return numbers;
}

} // namespace

TSettingsStore::TSettingsStore(QString fileName, QString version)
    : fileName_(std::move(fileName)), version_(std::move(version))
{
}

TSettingsStore::~TSettingsStore() = default;

QString TSettingsStore::DefaultFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Hollowmere/Carvelin.ini");
}

QString TSettingsStore::RootKey() { return QStringLiteral("\\Software\\Hollowmere\\Carvelin\\"); }

QString TSettingsStore::SettingsKey() const { return RootKey() + version_; }

// Slashes separate nested groups for QSettings. The backslash form of RootKey serves the messages
// only.
QString TSettingsStore::RootGroup() { return QStringLiteral("Software/Hollowmere/Carvelin"); }

QString TSettingsStore::GroupPath() const { return RootGroup() + u'/' + version_; }

bool TSettingsStore::IsVersionName(const QString& name) { return VersionNumbers(name).has_value(); }

int TSettingsStore::CompareVersions(const QString& a, const QString& b)
{
    // When either name is not a version, both are compared as text without regard to case, cut to
    // -1, 0 or 1. Otherwise the shorter one is filled up with zeros: "5.1" against "5.1.7"
    // compares 0 with 7 and gives -1, while "5.1" and "5.1.0" are equal.
    const auto x = VersionNumbers(a), y = VersionNumbers(b);
    if (!x || !y)
        return std::clamp(QString::compare(a, b, Qt::CaseInsensitive), -1, 1);
    const size_t n = std::max(x->size(), y->size());
    for (size_t i = 0; i < n; ++i) {
        const int p = i < x->size() ? (*x)[i] : 0;
        const int q = i < y->size() ? (*y)[i] : 0;
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

bool TSettingsStore::KeyExists() const
{
    QSettings settings(fileName_, QSettings::IniFormat);
    settings.beginGroup(RootGroup());
    // QSettings knows a group only through the keys in it, so a group without values counts as
    // missing.
    return settings.childGroups().contains(version_);
}

// Looks before it enters, because beginGroup accepts a missing group and the next setValue would
// create it. On success the group stays open for the caller; on failure the settings object is
// back at the file's root.
bool TSettingsStore::OpenGroup(QSettings& settings) const
{
    settings.beginGroup(RootGroup());
    const bool exists = settings.childGroups().contains(version_);
    settings.endGroup();
    if (exists)
        settings.beginGroup(GroupPath());
    return exists;
}

// Returns false in every case, so that a caller can report and leave in one statement.
bool TSettingsStore::ReportMissingKey(const QString& extra) const
{
    MessageDlgEx(QStringLiteral("Der Registrierungs-Schlüssel '") + SettingsKey() +
                     QStringLiteral("' ist nicht vorhanden!\n") + extra,
                 mtError, mbOK);
    return false;
}

bool TSettingsStore::CreateKey(const TDefaultValues& values, const TMainWindowSettings& window)
{
    QDir().mkpath(QFileInfo(fileName_).absolutePath());
    QSettings settings(fileName_, QSettings::IniFormat);
    // Entered without OpenGroup on purpose: the group comes into being with the first value
    // written. The values are stored as passed, without the changes made at exit.
    settings.beginGroup(GroupPath());
    return WriteValues(settings, values, window, false);
}

// Expects the target group to be open already. Names are written without a prefix and land in
// whatever group the caller has entered.
bool TSettingsStore::WriteValues(QSettings& settings, const TDefaultValues& values,
                                 const TMainWindowSettings& window, bool atExit)
{
    // The fields are only read here; the table's accessors take mutable references.
    TSettingsRefs refs{const_cast<TDefaultValues&>(values), const_cast<TMainWindowSettings&>(window)};
    for (const TSettingField& field : SettingFields()) {
        const QString name = QLatin1String(field.Name);
        switch (field.Type) {
        case TSettingType::Bool:
        case TSettingType::Integer: {
            qint64 stored = field.StoredInteger(refs);
            // Only the stored number is replaced; the caller's records keep their own values.
            if (atExit && name == QLatin1String("ShowNews"))
                stored = 0;
            else if (atExit && name == QLatin1String("NormalProgramTermination"))
                stored = 1;
            settings.setValue(name, stored);
            break;
        }
        case TSettingType::Text: settings.setValue(name, field.Text(refs)); break;
        case TSettingType::Positions:
            settings.setValue(name, DialogPositionsToText(field.Positions(refs)));
            break;
        }
    }
    // setValue only changes the copy in memory. Without sync the status would not yet show that
    // the file could not be written.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool TSettingsStore::Write(const TDefaultValues& values, const TMainWindowSettings& window,
                           bool atExit)
{
    QSettings settings(fileName_, QSettings::IniFormat);
    if (!OpenGroup(settings))
        return false;
    return WriteValues(settings, values, window, atExit);
}

TSettingsMigration TSettingsStore::Migrate()
{
    TSettingsMigration result;
    QSettings settings(fileName_, QSettings::IniFormat);
    settings.beginGroup(RootGroup());
    // The list is taken once, before anything changes, and serves both the search for the source
    // and the removal at the end.
    const QStringList versions = settings.childGroups();
    settings.endGroup();

    // Without the current group there is nowhere to copy to, and nothing old may go.
    if (!versions.contains(version_))
        return result;

    // Keeps the highest version below the current one: with 5.0.9, 5.1.2 and 5.2.0 beside a
    // current 5.1.7, the source is 5.1.2.
    for (const QString& name : versions)
        if (IsVersionName(name) && CompareVersions(name, version_) < 0 &&
            (result.SourceVersion.isEmpty() || CompareVersions(name, result.SourceVersion) > 0))
            result.SourceVersion = name;

    if (!result.SourceVersion.isEmpty()) {
        // The old values by name; names compare without regard to case.
        QHash<QString, QVariant> old;
        settings.beginGroup(RootGroup() + u'/' + result.SourceVersion);
        for (const QString& name : settings.childKeys())
            old.insert(name.toLower(), settings.value(name));
        settings.endGroup();

        settings.beginGroup(GroupPath());
        // Walks the current group's names, so an old value without a counterpart here is not
        // copied. A value that is copied replaces the current one.
        for (const QString& name : settings.childKeys()) {
            const auto it = old.constFind(name.toLower());
            if (it == old.constEnd())
                continue;
            const auto value = ConvertForMigration(*it, KindOf(name, settings.value(name)));
            if (!value) {
                result.Skipped << name;
                continue;
            }
            settings.setValue(name, *value);
            result.Copied << name;
        }
        // The earlier name of "UseHandlingForFormatChange".
        const auto renamed = old.constFind(QString::fromLatin1(kOldUseHandlingName).toLower());
        // Runs after the general loop, so a number under the old name wins over one just copied
        // under the new name. The new name need not exist in the current group.
        if (renamed != old.constEnd()) {
            if (const auto number = ToDword(*renamed)) {
                settings.setValue(QLatin1String(kUseHandlingName), *number);
                result.Copied << QLatin1String(kUseHandlingName);
            } else {
                result.Skipped << QLatin1String(kOldUseHandlingName);
            }
        }
        settings.endGroup();
    }

    // Must come after the copying, because the source is among the removed groups. Once they are
    // gone, a later start finds no source and cannot overwrite newer settings with old values.
    // Skipped values disappear with their group.
    settings.beginGroup(RootGroup());
    for (const QString& name : versions)
        if (IsVersionName(name) && CompareVersions(name, version_) < 0) {
            settings.remove(name);
            result.DeletedVersions << name;
        }
    settings.endGroup();
    settings.sync();
    return result;
}

QStringList TSettingsStore::Read(TDefaultValues& values, TMainWindowSettings& window,
                                 int monitorCount)
{
    QStringList problems;
    QSettings settings(fileName_, QSettings::IniFormat);
    // A missing group is returned as a single problem line, and both records stay as they were.
    if (!OpenGroup(settings))
        return {QStringLiteral("Der Registrierungs-Schlüssel '") + SettingsKey() +
                QStringLiteral("' ist nicht vorhanden!")};

    TSettingsRefs refs{values, window};
    for (const TSettingField& field : SettingFields()) {
        const QString name = QLatin1String(field.Name);
        // The gamma ramp is read singly, and only after an abnormal end.
        if (name == QLatin1String("DeviceGammaRamp"))
            continue;
        const bool present = settings.contains(name);
        const QVariant value = settings.value(name);
        switch (field.Type) {
        case TSettingType::Bool:
        case TSettingType::Integer: {
            // A value the file lacks keeps its factory value: a file edited by hand names only
            // what it changes.
            if (!present)
                break;
            auto number = ToDword(value);
            if (!number) {
                problems << InvalidType(name);
                break;
            }
            // Replaced before the range check, so missing a second monitor is not reported as an
            // invalid value. Only the value read changes, not the file.
            if (name == QLatin1String("ScreenSimulationFormat") && *number == 2 && monitorCount < 2)
                number = 0;
            // A refused number leaves the field as it was. The message gives number and range in
            // the stored unit, so they can be compared with the file directly. An accepted
            // "UseUndoRedo" is also copied to the window's menu flag, which has to agree with it.
            if (!field.SetStoredInteger(refs, *number))
                problems << QString::fromUtf8("Ungültiger Wert %1 für '%2' (erlaubt: %3)")
                                .arg(*number)
                                .arg(name, field.RangeText());
            else if (name == QLatin1String("UseUndoRedo"))
                window.MenuUseUndoRedo = values.UseUndoRedo;
            break;
        }
        case TSettingType::Text:
        case TSettingType::Positions: {
            if (!present)
                break;
            const auto text = ToText(value);
            if (!text) {
                problems << InvalidType(name);
                break;
            }
            if (field.Type == TSettingType::Text)
                field.SetText(refs, *text);
            else
                TextToDialogPositions(*text, field.Positions(refs));
            break;
        }
        }
    }
    return problems;
}

void TSettingsStore::LoadAtStart(TDefaultValues& values, TMainWindowSettings& window,
                                 int monitorCount)
{
    // A new group is filled from the records as passed in, so they must hold the factory defaults
    // at this point. If creating it fails, the return skips migration and reading, and those
    // defaults stay in force.
    if (!KeyExists() && !CreateKey(values, window)) {
        MessageDlgEx(QStringLiteral("Der Registrierungs-Schlüssel '") + SettingsKey() +
                         QStringLiteral("' konnte nicht angelegt werden!\n") + fileName_ +
                         QString::fromUtf8("\nEs gelten die Standard-Werte."),
                     mtError, mbOK);
        return;
    }
    // Comes before Read, so that the values carried over are the ones loaded in this same start.
    Migrate();
    const QStringList problems = Read(values, window, monitorCount);
    if (!problems.isEmpty())
        MessageDlgEx(InvalidValuesNotice(fileName_, int(problems.size())), problems, mtWarning, mbOK);
}

QString TSettingsStore::InvalidValuesNotice(const QString& fileName, int count)
{
    if (count == 1)
        return QString::fromUtf8("Ein Wert der Einstellungen in\n'%1'\nist ungültig und hat seinen "
                                 "Standard-Wert erhalten:")
            .arg(fileName);
    // The file name is inserted last, so that a "%1" in a path is not taken for the placeholder of
    // the count.
    return QString::fromUtf8("%1 Werte der Einstellungen in\n'%2'\nsind ungültig und haben ihre "
                             "Standard-Werte erhalten:")
        .arg(count)
        .arg(fileName);
}

bool TSettingsStore::SaveAtExit(const TDefaultValues& values, const TMainWindowSettings& window)
{
    // Write is tried only when the group is there; a missing group and a failed write lead to the
    // same message.
    if (!KeyExists() || !Write(values, window, true)) {
        MessageDlgEx(QString::fromUtf8("Verschiedene Registry-Einträge konnten nicht aktualisiert werden!"),
                     mtError, mbOK);
        return false;
    }
    return true;
}

bool TSettingsStore::ReadString(const QString& name, QString& text)
{
    QSettings settings(fileName_, QSettings::IniFormat);
    if (!OpenGroup(settings))
        return ReportMissingKey();
    // A missing name gives an empty text, which differs from no value at all: the latter means a
    // stored type that is no text, and is reported below. The caller's text changes only on
    // success.
    const auto value = settings.contains(name) ? ToText(settings.value(name))
                                               : std::optional<QString>(QString());
    if (!value) {
        MessageDlgEx(InvalidType(name), mtError, mbOK);
        return false;
    }
    text = *value;
    return true;
}

bool TSettingsStore::WriteString(const QString& name, const QString& text)
{
    QSettings settings(fileName_, QSettings::IniFormat);
    if (!OpenGroup(settings))
        return ReportMissingKey();
    // The name is not looked up in the table; one that is not in the group yet is added.
    settings.setValue(name, text);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        MessageDlgEx(NotSet(name), mtError, mbOK);
        return false;
    }
    return true;
}

bool TSettingsStore::WriteStrings(const QList<QPair<QString, QString>>& values)
{
    QSettings settings(fileName_, QSettings::IniFormat);
    if (!OpenGroup(settings))
        return ReportMissingKey();
    for (const auto& [name, text] : values)
        settings.setValue(name, text);
    // One sync covers the whole list, so a failure cannot be tied to a single entry.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        // The first name stands for the whole list in the message. The check for an empty list is
        // needed because front() must not be called on one.
        MessageDlgEx(NotSet(values.isEmpty() ? QString() : values.front().first), mtError, mbOK);
        return false;
    }
    return true;
}

bool TSettingsStore::WriteBool(const QString& name, bool value)
{
    QSettings settings(fileName_, QSettings::IniFormat);
    if (!OpenGroup(settings))
        return ReportMissingKey();
    // Written as a number, because QSettings would store a bool as "true" or "false", which
    // ToDword refuses when the value is read again.
    settings.setValue(name, value ? 1 : 0);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        MessageDlgEx(NotSet(name), mtError, mbOK);
        return false;
    }
    return true;
}

QList<QPair<QString, QString>> TSettingsStore::ReadGroupValues(const QString& group) const
{
    QSettings settings(fileName_, QSettings::IniFormat);
    // The path counts from the file's root, not from the program's own group, and no check for
    // existence is needed: a missing group simply has no keys.
    settings.beginGroup(group);
    QList<QPair<QString, QString>> values;
    for (const QString& name : settings.childKeys())
        if (const auto text = ToText(settings.value(name)))
            values.append({name, *text});
    return values;
}

bool TSettingsStore::WriteGroupValues(const QString& group, const QList<QPair<QString, QString>>& values)
{
    QSettings settings(fileName_, QSettings::IniFormat);
    settings.beginGroup(group);
    // Adds or replaces the given names; other values already in the group stay.
    for (const auto& [name, text] : values)
        settings.setValue(name, text);
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}
