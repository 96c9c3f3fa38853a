/*
 * Writes the settings as a text file of one setting a line, reads such a file back and words a
 * report about what was not taken over. The table kLines ties each line to a field of the settings
 * table, which converts and checks the value. Reading goes by line position: the first line
 * belongs to the first table entry whatever key it shows. Values are applied line by line, so a
 * refused one does not stop or undo the others. The refusals collected on the way feed
 * DefaultsImportReport and DefaultsImportDetails.
 */
#include "app/DefaultsFile.h"

#include "app/Cp1252.h"
#include "app/FileWrite.h"
#include "app/LayoutTexts.h"
#include "app/SettingFields.h"

#include <QFile>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The place of an entry in kLines is its line in the file. Inserting, removing or moving an entry
// therefore shifts the meaning of the lines after it in files already written. Key is written and
// shown in reports but not compared on reading; Stored is what finds the setting.
struct TDefaultsLine {
    const char* Key;     // as the file spells it
    const char* Stored;  // the stored value it carries (settings table)
};

// Keys differ from the stored names where the file has its own spelling.
const std::array<TDefaultsLine, DefaultsFileLineCount> kLines = {{
    {"FontSizeCVN", "FontSizeCVN"},
    {"DataBits", "DataBits"},
    {"StopBits", "StopBits"},
    {"ReadIntervalTimeOut", "ReadIntervalTimeout"},
    {"ReadTotalTimeoutMultiplier", "ReadTotalTimeoutMultiplier"},
    {"ReadTotalTimeoutConstant", "ReadTotalTimeoutConstant"},
    {"WriteTotalTimeoutMultiplier", "WriteTotalTimeoutMultiplier"},
    {"WriteTotalTimeoutConstant", "WriteTotalTimeoutConstant"},
    {"TimeDelayTwinDigitalP", "TimeDelayTwinDigitalP"},
    {"COMPortMonitoring", "COMPortMonitoring"},
    {"ProjType", "ProjectorType"},
    {"SlideShowTransferWithEndMarker", "SlideShowTransferWithEndMarker"},
    {"FirmwareVersion", "FirmwareVersion"},
    {"MagType", "MagazineType"},
    {"IncrementArchivNo", "IncrementMagazineArchiveNumber"},
    {"AdoptSlideCommentsToMagazine", "AdoptSlideCommentsToMagazine"},
    {"Occupied", "SlideTrayOccupied"},
    {"Used", "SlideTrayUsed"},
    {"SlideFormat", "SlideFormat"},
    {"JPEGQuality", "JPEGQuality"},
    {"ShowQueryForSlideComment", "ShowQueryForSlideComment"},
    {"PositionMarker", "PositionMarker"},
    {"UseOnlyLowSlideNosAbs", "UseOnlyLowSlideNosAbs"},
    {"Brightness", "Brightness"},
    {"GlobalBrightness", "GlobalBrightness"},
    {"UseBrightness", "UseBrightness"},
    {"MechFunction", "MechFunction"},
    {"LightFunction", "LightFunction"},
    {"Cut", "Cut"},
    {"Dissolve", "Dissolve"},
    {"UseDissolve", "UseDissolve"},
    {"HandlingForFormatChange", "HandlingForFormatChange"},
    {"DissolveFormatChange", "DissolveFormatChange"},
    {"UseHandlingForFormatChange", "UseHandlingForFormatChange"},
    {"UseDissolveNullRows", "UseDissolveNullRows"},
    {"Pause", "Pause"},
    {"Timer", "Timer"},
    {"UseTimer", "UseTimer"},
    {"SpecialTimer", "SpecialTimer"},
    {"Counter", "Counter"},
    {"AudioFunction", "AudioFunction"},
    {"AudioDissolve", "AudioDissolve"},
    {"AudioLooping", "AudioLooping"},
    {"AudioQuickStart", "AudioQuickStart"},
    {"AudioPlayerLooping", "AudioPlayerLooping"},
    {"AudioWaveFormsNormalized", "AudioWaveFormsNormalized"},
    {"AudioWaveFormsScaled", "AudioWaveFormsScaled"},
    {"AudioDrawWaveForms", "AudioDrawWaveForms"},
    {"ShowHintForTerminatingAudioFct", "ShowHintForTerminatingAudioFct"},
    {"ShowDialogMagazineChange", "ShowDialogMagazineChange"},
    {"ShowHintMagazineChange", "ShowHintMagazineChange"},
    {"ShowDialogScreenSimulation", "ShowDialogScreenSimulation"},
    {"ShowSlidesWithText", "ShowSlidesWithText"},
    {"FadingFrameCount", "FadingFrameCount"},
    {"BlendMode", "BlendMode"},
    {"ScreenSimulationFormat", "ScreenSimulationFormat"},
    {"UseOriginalPictureFiles", "UseOriginalPictureFiles"},
    {"RememberDialogPositions", "RememberDialogPositions"},
    {"DialogPositions", "DialogPositions"},
    {"ShowTimelineGraph", "ShowTimelineGraph"},
    {"ShowTimelineInfo", "ShowTimelineInfo"},
    {"ShowTimelineInfoPreview", "ShowTimelineInfoPreview"},
    {"TimelineInfoFontSize", "TimelineInfoFontSize"},
    {"TimelineInfoBoldFont", "TimelineInfoBoldFont"},
    {"TimelineInfoSoftScrolling", "TimelineInfoSoftScrolling"},
    {"HideMainForm", "HideMainForm"},
    {"ShowBlink", "ShowBlink"},
    {"DisableScreenSaver", "DisableScreenSaver"},
    {"StartAudioAfterSlideEntry", "StartAudioAfterSlideEntry"},
    {"DeactivateEndButton", "DeactivateEndButton"},
    {"ShowGeneralDialogs", "ShowGeneralDialogs"},
    {"ShowSlideShowDescrAtOpen", "ShowSlideShowDescrAtOpen"},
    {"CreateBackupFile", "CreateBackupFile"},
    {"ExcludeMediaFiles", "ExcludeMediaFiles"},
    {"HideMediaDirs", "HideMediaDirs"},
    {"AutomaticScrolling", "AutomaticScrolling"},
    {"AutomaticFocusing", "AutomaticFocusing"},
    {"UseBalloonTips", "UseBalloonTips"},
    {"ShowSlidesInAllMagazines", "ShowSlidesInAllMagazines"},
    {"SynchronizeMagazineWithSlide", "SynchronizeMagazineScrolling"},
    {"SynchronizeTimelineWithMagazine", "SynchronizeTimelineScrolling"},
    {"UseUndoRedo", "UseUndoRedo"},
    {"ShowNews", "ShowNews"},
    {"ShowSchedule", "ShowSchedule"},
    {"ShowMagazineGridImages", "ShowMagazineGridImages"},
    {"ShowSlideGridImages", "ShowSlideGridImages"},
    {"ShowTimelineGridImages", "ShowTimelineGridImages"},
    {"ColorBackground", "ColorBackground"},
    {"ColorLightcurveOne", "ColorLightcurveOne"},
    {"ColorLightcurveTwo", "ColorLightcurveTwo"},
    {"ColorLightcurveEmbedded", "ColorLightcurveEmbedded"},
    {"CustomColors", "CustomColors"},
    {"FontSizeTimelineGraph", "FontSizeTimelineGraph"},
    {"LightTableRowCount", "LightTableRowCount"},
    {"LightTableColCount", "LightTableColCount"},
    {"LightTableShowEnlargedPicture", "LightTableShowEnlargedPicture"},
    {"LightTableSynchronize", "LightTableSynchronize"},
    {"SearchForUpdatesAtStart", "SearchForUpdatesAtStart"},
}};

// Precondition: Stored names an entry of the settings table. Q_ASSERT checks this in debug builds
// only, so a new line in kLines needs a name that FindSettingField knows.
const TSettingField& FieldOf(const TDefaultsLine& line)
{
    const TSettingField* field = FindSettingField(QLatin1String(line.Stored));
    Q_ASSERT(field);
    return *field;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// The value of a line: behind the first word (the key, not compared) and the blanks after it.
QString ValueOfLine(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    while (i < line.size() && !IsBlank(line[i]))
        ++i;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    // For "DataBits   8" the three loops stop at 0, 8 and 11, leaving "8". A line with the key
    // alone gives an empty text, which number and position settings refuse and a text setting
    // takes as its new value. Blanks at the end of the line are kept.
    return line.mid(i);
}

// A text value stays on its line: line breaks become blanks.
QString OneLine(QString text)
{
    // The pair goes first; otherwise one Windows line break would become two blanks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// Counterpart of ReadValue, with the same cases by type. Bool shares the integer case, so a check
// box is written as a number and not as a word.
QString ValueText(const TSettingField& field, TSettingsRefs refs)
{
    switch (field.Type) {
    case TSettingType::Bool:
    case TSettingType::Integer: return QString::number(field.StoredInteger(refs));
    case TSettingType::Text: return OneLine(field.Text(refs));
    case TSettingType::Positions: return DialogPositionsToText(field.Positions(refs));
    }
    return QString();
}

// Reads one value into its setting; returns the reason when it is refused.
QString ReadValue(const TSettingField& field, TSettingsRefs refs, const QString& value)
{
    // An empty return means the value was accepted. Numbers and positions use the trimmed text;
    // the text case works on the raw value, so its trailing blanks survive.
    const QString trimmed = value.trimmed();
    switch (field.Type) {
    case TSettingType::Bool:
    case TSettingType::Integer: {
        bool ok = false;
        // The C locale makes the point the decimal sign whatever the user's system uses.
        if (field.IsScaled()) {
            // A decimal number with a point, in tenths or hundredths.
            const double number = QLocale::c().toDouble(trimmed, &ok);
            // "inf" and "nan" can parse as numbers, so they are refused here before the field sees
            // them.
            if (!ok || !std::isfinite(number))
                return QStringLiteral("keine Zahl");
            if (!field.SetStoredNumber(refs, number))
                return QString::fromUtf8("außerhalb von %1").arg(field.RangeText());
            return QString();
        }
        // Base 10 is given so that a leading zero does not matter: "010" is ten. "7.0" and "true"
        // are refused, the latter for Bool settings too.
        const qint64 number = trimmed.toLongLong(&ok, 10);
        if (!ok)
            return QStringLiteral("keine ganze Zahl");
        if (!field.SetStoredInteger(refs, number))
            return QString::fromUtf8("außerhalb von %1").arg(field.RangeText());
        return QString();
    }
    case TSettingType::Text: {
        // A lone CR inside the line is a line break as the writer sees it: a blank. Blanks
        // before the value cannot be written, so none are read.
        QString text = OneLine(value);
        qsizetype start = 0;
        while (start < text.size() && IsBlank(text[start]))
            ++start;
        // A text is not checked and so is not refused; an empty one clears the setting.
        field.SetText(refs, text.mid(start));
        return QString();
    }
    case TSettingType::Positions: {
        const QStringList items = trimmed.split(u' ', Qt::SkipEmptyParts);
        // Parsing works on a copy that is stored after the checks, so a bad line leaves the five
        // old corners whole instead of mixing old and new ones.
        TDialogPositions positions = field.Positions(refs);
        // Five corners need ten numbers. The item count catches surplus items, the parser's count
        // those it could not read.
        if (items.size() != 2 * DialogPositionCount ||
            TextToDialogPositions(trimmed, positions) != 2 * DialogPositionCount)
            return QStringLiteral("nicht zehn ganze Zahlen");
        field.Positions(refs) = positions;
        return QString();
    }
    }
    return QString();
}

} // namespace

std::vector<QString> DefaultsFileKeys()
{
    // File order, so the key at index n belongs to line n + 1.
    std::vector<QString> keys;
    for (const TDefaultsLine& line : kLines)
        keys.push_back(QLatin1String(line.Key));
    return keys;
}

QByteArray DefaultsFileText(const TDefaultValues& values, const TMainWindowSettings& window)
{
    // TSettingsRefs wants writable references because reading a file uses it too. The casts hold
    // as long as ValueText assigns nothing through them.
    TSettingsRefs refs{const_cast<TDefaultValues&>(values), const_cast<TMainWindowSettings&>(window)};
    QString text;
    for (const TDefaultsLine& line : kLines) {
        // leftJustified pads but does not cut. A key must be shorter than DefaultsFileKeyWidth, or
        // no blank would separate it from its value and ValueOfLine would take both as the key.
        text += QString::fromLatin1(line.Key).leftJustified(DefaultsFileKeyWidth, u' ');
        text += ValueText(FieldOf(line), refs);
        text += QStringLiteral("\r\n");
    }
    // Characters outside the code page become '?' here without notice, so such a text does not
    // come back unchanged on import.
    return StringToCp1252(text);
}

// Works on the live record: whatever was accepted stays set, even if later lines are refused. A
// caller who wants all or nothing passes copies.
TDefaultsImport ReadDefaultsFile(QIODevice& device, TDefaultValues& values,
                                 TMainWindowSettings& window)
{
    TDefaultsImport result;
    TSettingsRefs refs{values, window};
    for (const TDefaultsLine& line : kLines) {
        // A short file ends the loop, and the settings of the remaining entries keep their values.
        // Lines beyond the table are not read.
        if (device.atEnd())
            break;
        QByteArray bytes = device.readLine();
        // The LF goes before the CR, the reverse of their order in the line, so both CRLF and
        // plain LF files work. Left in place, a CR would end up in text values as a blank.
        if (bytes.endsWith('\n'))
            bytes.chop(1);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // An empty line counts as well; skipping it would hand the following lines to the wrong
        // settings. Counting before the value is read makes the number in a refusal start at 1.
        ++result.LinesRead;
        const QString value = ValueOfLine(Cp1252ToString(bytes));
        const QString reason = ReadValue(FieldOf(line), refs, value);
        if (!reason.isEmpty())
            result.Refused.push_back({result.LinesRead, QLatin1String(line.Key), value, reason});
    }
    return result;
}

bool ExportDefaultsFile(const QString& fileName, const TDefaultValues& values,
                        const TMainWindowSettings& window, QString* error)
{
    // Written beside the old file and renamed over it when whole: a full disk keeps the old one.
    if (const int code = ReplaceFileBytes(fileName, DefaultsFileText(values, window))) {
        // A non-zero code is the failure, and error may be null when the caller needs no text.
        if (error)
            *error = DiskErrorText(code);
        return false;
    }
    return true;
}

bool ImportDefaultsFile(const QString& fileName, TDefaultValues& values,
                        TMainWindowSettings& window, TDefaultsImport* result, QString* error)
{
    QFile file(fileName);
    // Opened without text mode, as ReadDefaultsFile strips the line ends itself. If opening fails,
    // the settings and result are left untouched.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const TDefaultsImport import = ReadDefaultsFile(file, values, window);
    if (result)
        *result = import;
    // True means that the file could be opened, not that its values were accepted: an empty file
    // or refused lines also end here. The caller learns of those from result.
    return true;
}

namespace {

// A value as the report shows it: printable characters only (others become "·"), at most
// MaxShownValue characters.
constexpr int MaxShownValue = 30;

// The length is cut after the replacement. A value of 40 characters shows its first 27 and "...",
// 30 in all; one of exactly 30 is shown whole.
QString ShownValue(const QString& value)
{
    QString shown;
    for (QChar c : value)
        shown += c.isPrint() ? c : QChar(0x00B7);
    if (shown.size() > MaxShownValue)
        shown = shown.left(MaxShownValue - 3) + QStringLiteral("...");
    return shown;
}

} // namespace

QString DefaultsImportReport(const TDefaultsImport& result)
{
    // Keeps the line numbers and the missing count within the table for a result that was filled
    // in elsewhere; ReadDefaultsFile itself stays within it.
    const int lines = std::clamp(result.LinesRead, 0, DefaultsFileLineCount);
    const int refused = int(result.Refused.size());
    const int missing = DefaultsFileLineCount - lines;
    // An empty text tells the caller that there is nothing to report.
    if (refused == 0 && missing == 0)
        return QString();
    QStringList text;
    if (lines == 0) {
        text << QString::fromUtf8("Die Datei ist leer; es wurden keine Voreinstellungen übernommen.");
        return text.join(u'\n');
    }
    text << QString::fromUtf8("%1 der %2 Voreinstellungen wurden nicht übernommen und bleiben unverändert.")
                .arg(refused + missing)
                .arg(DefaultsFileLineCount);
    if (missing > 0)
        text << QString::fromUtf8("Die Datei endet in Zeile %1; die Voreinstellungen ab Zeile %2 bleiben "
                                  "unverändert.")
                    .arg(lines)
                    .arg(lines + 1);
    // Ends in a colon because the lines of DefaultsImportDetails are meant to follow; they are
    // returned separately.
    if (refused == 1)
        text << QString::fromUtf8("Eine Zeile enthält keinen gültigen Wert:");
    else if (refused > 1)
        text << QString::fromUtf8("%1 Zeilen enthalten keinen gültigen Wert:").arg(refused);
    return text.join(u'\n');
}

QStringList DefaultsImportDetails(const TDefaultsImport& result)
{
    QStringList details;
    // Key, value and reason go in through one arg call, which replaces their places in a single
    // pass. With chained calls, a "%4" inside a value from the file would be taken for the place
    // of the reason. Missing lines have no entry here; the report covers them.
    for (const TRefusedDefaultsLine& refused : result.Refused)
        details << QStringLiteral("Zeile %1 (%2): \"%3\" %4")
                       .arg(refused.Line)
                       .arg(refused.Key, ShownValue(refused.Value), refused.Reason);
    return details;
}
