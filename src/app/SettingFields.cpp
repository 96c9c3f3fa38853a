/*
 * Describes the settings as one table, so that reading, writing, range checks and dumping need no
 * code per setting. Each entry joins a stored name to a member of one of two settings structures,
 * with its bounds and an optional scale factor. The templates derive the member's storage kind and
 * an address function from a member pointer at compile time. The accessors then find the member
 * through that function, branch on the storage kind and convert between the program's value and
 * the stored one. The table is built once, on first use.
 */
#include "app/SettingFields.h"

#include "app/Numbers.h"

#include <cmath>
#include <type_traits>

namespace {

// Splits a member pointer into its class and its value type, so that a table entry needs only the
// pointer and both are deduced from it.
template <auto M>
struct MemberOf;
template <class C, class T, T C::*M>
struct MemberOf<M> {
    using Class = C;
    using Type = T;
};

// Maps a member's C++ type to the tag by which the accessors later cast the untyped address back.
// The two must agree, since nothing checks the cast at run time.
template <class T>
constexpr TSettingField::TStorage StorageOf()
{
    using S = TSettingField::TStorage;
    if constexpr (std::is_same_v<T, bool>)
        return S::Bool;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return S::Int32;
    else if constexpr (std::is_same_v<T, std::int8_t>)
        return S::Int8;
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return S::UInt8;
    else if constexpr (std::is_same_v<T, double>)
        return S::Double;
    else if constexpr (std::is_same_v<T, QString>)
        return S::String;
    else {
        // A member of a type not listed here stops the build instead of getting a wrong tag.
        static_assert(std::is_same_v<T, TDialogPositions>);
        return S::Positions;
    }
}

// Builds one table entry. The bounds are in the member's own unit, before scaling; fields without
// bounds or factor leave them at 0.
template <auto M>
TSettingField Make(const char* name, TSettingType type, double min = 0, double max = 0,
                   double factor = 0)
{
    using Class = typename MemberOf<M>::Class;
    TSettingField field;
    field.Name = name;
    field.Type = type;
    field.Min = min;
    field.Max = max;
    field.Factor = factor;
    field.Storage = StorageOf<typename MemberOf<M>::Type>();
    // The lambda captures nothing, since M is a template argument. The choice must be made at
    // compile time: a member pointer of one class cannot be applied to an object of the other.
    field.Address = [](TSettingsRefs refs) -> void* {
        if constexpr (std::is_same_v<Class, TDefaultValues>)
            return &(refs.Values.*M);
        else
            return &(refs.Window.*M);
    };
    return field;
}

template <auto M>
TSettingField Bool(const char* name) { return Make<M>(name, TSettingType::Bool); }
template <auto M>
TSettingField Int(const char* name, double min, double max)
{
    return Make<M>(name, TSettingType::Integer, min, max);
}
template <auto M>
TSettingField Scaled(const char* name, double factor, double min, double max)
{
    return Make<M>(name, TSettingType::Integer, min, max, factor);
}
template <auto M>
TSettingField Text(const char* name) { return Make<M>(name, TSettingType::Text); }

// Gives a copy of the field for which an integer outside the bounds is replaced by the given value
// instead of being refused.
TSettingField OutsideReadingAs(TSettingField field, qint64 value)
{
    field.OutsideReadsAs = value;
    return field;
}

// Most values are stored under their field's own name.
#define RB(f) Bool<&TDefaultValues::f>(#f)
// The stored name is the member's spelling, so renaming a member also changes the name under which
// its value is looked up.
#define RI(f, lo, hi) Int<&TDefaultValues::f>(#f, lo, hi)
// The bounds are in the member's unit and the factor leads to the stored one: a Dissolve of 2.5 is
// stored as 25.
#define RS(f, factor, lo, hi) Scaled<&TDefaultValues::f>(#f, factor, lo, hi)
#define RT(f) Text<&TDefaultValues::f>(#f)
#define WB(f) Bool<&TMainWindowSettings::f>(#f)
#define WT(f) Text<&TMainWindowSettings::f>(#f)

// The serial configuration's time-out and delay edits take 0 to 100000 ms.
constexpr double SerialEditMax = 100000;
constexpr double ColorMax = 0xFFFFFF;

// The order here is the order of the dump. Names must differ by more than case, because the lookup
// ignores case and returns the first match. Integer bounds must fit the member's type, because the
// setter narrows without a further check.
std::vector<TSettingField> BuildFields()
{
    return {
        RI(FontSizeCVN, 6, 16),
        RI(COMPort, 0, 16),
        RI(DataBits, 7, 8),
        RI(StopBits, 0, 2),
        RI(ReadIntervalTimeout, 0, SerialEditMax),
        RI(ReadTotalTimeoutMultiplier, 0, SerialEditMax),
        RI(ReadTotalTimeoutConstant, 0, SerialEditMax),
        RI(WriteTotalTimeoutMultiplier, 0, SerialEditMax),
        RI(WriteTotalTimeoutConstant, 0, SerialEditMax),
        RI(TimeDelayTwinDigitalP, 0, SerialEditMax),
        RB(COMPortMonitoring),
        // Every type but 1 and 2 is a projector of type 0, with its limits and lists.
        OutsideReadingAs(RI(ProjectorType, 0, 2), 0),
        RB(SlideShowTransferWithEndMarker),
        RT(FirmwareVersion),
        RT(COMPortDevices),
        RI(MagazineType, 0, 7),
        RB(IncrementMagazineArchiveNumber),
        RB(AdoptSlideCommentsToMagazine),
        RB(SlideTrayOccupied),
        RB(SlideTrayUsed),
        RI(SlideFormat, 0, 2),
        RI(JPEGQuality, 0, 100),
        RB(ShowQueryForSlideComment),
        RB(PositionMarker),
        RB(UseOnlyLowSlideNosAbs),
        RI(Brightness, 0, 110),
        // A factor, not a percentage: the settings dialog and the remote control lift its bound
        // above 1 when the brightest step stays below the projector's maximum, up to 110 (110 %
        // over a brightest step of 1 %), and every factor they set must read back (0..11000 stored).
        RS(GlobalBrightness, 100, 0, 110),
        RB(UseBrightness),
        RI(MechFunction, 0, 5),
        RI(LightFunction, 0, 7),
        RB(Cut),
        RS(Dissolve, 10, 0.1, 25),
        RB(UseDissolve),
        RI(HandlingForFormatChange, 0, 1),
        RS(DissolveFormatChange, 10, 0.1, 25),
        RB(UseHandlingForFormatChange),
        RB(UseDissolveNullRows),
        RB(Pause),
        RS(Timer, TimerFactor, 0, 600),
        RB(UseTimer),
        RI(SpecialTimer, 1, 9),
        RI(Counter, 1, 9),
        RT(AudioDevice),
        RI(AudioFunction, 0, 15),
        RS(AudioDissolve, 10, 0.1, 25),
        RB(AudioLooping),
        RI(AudioQuickStart, 0, 3),
        RI(AudioPlayerLooping, 0, 3),
        RI(AudioWaveFormsNormalized, 0, 3),
        RI(AudioWaveFormsScaled, 0, 3),
        RB(AudioDrawWaveForms),
        RB(ShowHintForTerminatingAudioFct),
        RB(ShowDialogMagazineChange),
        RB(ShowHintMagazineChange),
        RB(ShowDialogScreenSimulation),
        RB(ShowSlidesWithText),
        RI(FadingFrameCount, 10, 50),
        RI(BlendMode, 0, 2),
        RI(ScreenSimulationFormat, 0, 2),
        RB(UseOriginalPictureFiles),
        RB(RememberDialogPositions),
        RB(ShowTimelineGraph),
        RB(ShowTimelineInfo),
        RB(ShowTimelineInfoPreview),
        RI(TimelineInfoFontSize, 4, 96),
        RB(TimelineInfoBoldFont),
        RB(TimelineInfoSoftScrolling),
        RB(HideMainForm),
        RB(ShowBlink),
        RB(DisableScreenSaver),
        RB(StartAudioAfterSlideEntry),
        RB(DeactivateEndButton),
        RB(ShowGeneralDialogs),
        WB(ShowSlideShowDescrAtOpen),
        WB(CreateBackupFile),
        WB(ExcludeMediaFiles),
        WB(HideMediaDirs),
        WB(AutomaticScrolling),
        WB(AutomaticFocusing),
        WB(UseBalloonTips),
        WB(UseWindowsXPStyle),
        WB(ShowSlidesInAllMagazines),
        Bool<&TMainWindowSettings::SynchronizeMagazineWithSlide>("SynchronizeMagazineScrolling"),
        Bool<&TMainWindowSettings::SynchronizeTimelineWithMagazine>("SynchronizeTimelineScrolling"),
        WT(DefaultSlideShowDir),
        WT(DefaultPictureDir),
        WT(DefaultAudioDir),
        RB(UseUndoRedo),
        RB(ShowNews),
        RB(ShowSchedule),
        RB(ShowMagazineGridImages),
        RB(ShowSlideGridImages),
        RB(ShowTimelineGridImages),
        RI(ColorBackground, 0, ColorMax),
        RI(ColorLightcurveOne, 0, ColorMax),
        RI(ColorLightcurveTwo, 0, ColorMax),
        RI(ColorLightcurveEmbedded, 0, ColorMax),
        RT(CustomColors),
        RI(FontSizeTimelineGraph, 4, 96),
        RI(LightTableRowCount, 4, 10),
        RI(LightTableColCount, 4, 10),
        RB(LightTableShowEnlargedPicture),
        RB(LightTableSynchronize),
        RT(RASConnection),
        RB(SearchForUpdatesAtStart),
        RT(UpdateServer),
        WT(GridColWidthsMagazine),
        WT(GridColWidthsSlide),
        WT(GridColWidthsTimeline),
        WT(GridColUserSizedMagazine),
        WT(GridColUserSizedSlide),
        WT(GridColUserSizedTimeline),
        Make<&TDefaultValues::DialogPositions>("DialogPositions", TSettingType::Positions),
        WT(DeviceGammaRamp),
        WB(NormalProgramTermination),
    };
}

#undef RB
#undef RI
#undef RS
#undef RT
#undef WB
#undef WT

} // namespace

// Gives the value in its stored unit; text and positions have no integer form and give 0.
qint64 TSettingField::StoredInteger(TSettingsRefs refs) const
{
    void* p = Address(refs);
    switch (Storage) {
    case TStorage::Bool: return *static_cast<bool*>(p) ? 1 : 0;
    case TStorage::Int32: return *static_cast<std::int32_t*>(p);
    case TStorage::Int8: return *static_cast<std::int8_t*>(p);
    case TStorage::UInt8: return *static_cast<std::uint8_t*>(p);
    // Rounding matters: a GlobalBrightness of 0.29 times 100 comes out just below 29 in binary,
    // and truncation would store 28.
    case TStorage::Double: return RoundToInt(*static_cast<double*>(p) * (IsScaled() ? Factor : 1));
    case TStorage::String:
    case TStorage::Positions: break;
    }
    return 0;
}

// Gives an empty string for a field that is not text, so the result alone does not tell the two
// cases apart.
QString TSettingField::Text(TSettingsRefs refs) const
{
    void* p = Address(refs);
    if (Storage == TStorage::String)
        return *static_cast<QString*>(p);
    return QString();
}

// Returns false and leaves the member unchanged when the value is refused.
bool TSettingField::SetStoredInteger(TSettingsRefs refs, qint64 stored) const
{
    void* p = Address(refs);
    // Must come before the range check: Bool entries have both bounds at 0, so a stored 1 would be
    // refused there. Nonzero numbers all read as true.
    if (Storage == TStorage::Bool) {
        *static_cast<bool*>(p) = stored != 0;
        return true;
    }
    // The bounds of a scaled field are in the member's unit, so the stored number has to be
    // divided before it is compared.
    if (IsScaled())
        return SetStoredNumber(refs, double(stored));
    if (stored < Min || stored > Max) {
        // A ProjectorType of 7 lies outside 0..2 and becomes 0, while a FontSizeCVN of 20 lies
        // outside 6..16, has no substitute and is refused.
        if (!OutsideReadsAs)
            return false;
        stored = *OutsideReadsAs;
    }
    switch (Storage) {
    case TStorage::Int32: *static_cast<std::int32_t*>(p) = std::int32_t(stored); return true;
    case TStorage::Int8: *static_cast<std::int8_t*>(p) = std::int8_t(stored); return true;
    case TStorage::UInt8: *static_cast<std::uint8_t*>(p) = std::uint8_t(stored); return true;
    case TStorage::Double: *static_cast<double*>(p) = double(stored); return true;
    // Text and positions have both bounds at 0, so a stored 0 passes the range check and is
    // refused only here.
    default: return false;
    }
}

bool TSettingField::SetStoredNumber(TSettingsRefs refs, double stored) const
{
    // NaN must be caught here, since it compares false with both bounds below and would pass as in
    // range.
    if (!IsScaled() || Storage != TStorage::Double || !std::isfinite(stored))
        return false;
    const double value = stored / Factor;
    // The stored unit is whole tenths or hundredths: allow for the division's rounding.
    const double slack = 1e-9;
    // For Dissolve, a stored 250 gives 25 and is taken, while 251 gives 25.1 and is refused. A
    // value within the slack is kept as computed, not moved to the bound.
    if (value < Min - slack || value > Max + slack)
        return false;
    *static_cast<double*>(Address(refs)) = value;
    return true;
}

void TSettingField::SetText(TSettingsRefs refs, const QString& text) const
{
    if (Storage == TStorage::String)
        *static_cast<QString*>(Address(refs)) = text;
}

// Unlike the other accessors this one does not test the storage kind: call it only for a field of
// type Positions. The reference is to the member itself, so changes through it change the
// settings.
TDialogPositions& TSettingField::Positions(TSettingsRefs refs) const
{
    return *static_cast<TDialogPositions*>(Address(refs));
}

QString TSettingField::RangeText() const
{
    // A scaled value is told as it stands in the file: "999 für 'Dissolve' (erlaubt: 1..250)".
    const auto number = [this](double v) {
        return QString::number(IsScaled() ? qint64(RoundToInt(v * Factor)) : qint64(v));
    };
    return number(Min) + QStringLiteral("..") + number(Max);
}

const std::vector<TSettingField>& SettingFields()
{
    // The vector is never changed after it is built, so pointers to its entries, as
    // FindSettingField returns them, stay valid until the program ends.
    static const std::vector<TSettingField> fields = BuildFields();
    return fields;
}

// Ignores case, so "jpegquality" finds JPEGQuality; an unknown name gives null, which the caller
// has to test.
const TSettingField* FindSettingField(const QString& name)
{
    for (const TSettingField& field : SettingFields())
        if (name.compare(QLatin1String(field.Name), Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

// Gives one "name=value" line per field in table order, with numbers in their stored unit, so a
// Dissolve of 2.5 appears as "Dissolve=25".
QStringList SettingsDump(const TDefaultValues& values, const TMainWindowSettings& window)
{
    // The references are not const because the setters share them; only reading calls follow, so
    // the caller's objects stay unchanged.
    TSettingsRefs refs{const_cast<TDefaultValues&>(values), const_cast<TMainWindowSettings&>(window)};
    QStringList lines;
    for (const TSettingField& field : SettingFields()) {
        QString value;
        switch (field.Type) {
        case TSettingType::Bool:
        case TSettingType::Integer: value = QString::number(field.StoredInteger(refs)); break;
        case TSettingType::Text: value = field.Text(refs); break;
        case TSettingType::Positions: {
            QStringList numbers;
            // The points are flattened in order: (10,20) and (30,40) become "10 20 30 40", and an
            // empty list leaves nothing after the equals sign.
            for (const QPoint& p : field.Positions(refs))
                numbers << QString::number(p.x()) << QString::number(p.y());
            value = numbers.join(u' ');
            break;
        }
        }
        lines << QLatin1String(field.Name) + u'=' + value;
    }
    return lines;
}
