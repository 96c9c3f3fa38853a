/*
 * Maps small integer codes for magazines, slide formats, projectors and step functions to German
 * texts and properties, and maps texts back to codes. An entry's position in its constant array is
 * its code, so reordering an array would change the meaning of codes already stored. A code
 * outside its table yields an empty text, 0, false or None instead of an out-of-range access.
 * TCodeLists fills its lookup lists from these functions once, except the mechanical and light
 * lists, which SetProjectorType rebuilds. CalcMagTypeMix folds the types of several magazines into
 * one code that MagTypeMixText can name.
 */
#include "model/CodeTables.h"

#include <array>

namespace {

const std::array<const char*, 8> kMagTypes = {
    "36-er-Einheitsmagazin", "50-er-Einheitsmagazin", "Rollei-Koppelmagazin CM 55/50",
    "60-er-LKM-Magazin",     "80-er-LKM-Magazin",     "40-er-CS-Magazin",
    "100-er-CS-Magazin",     "100-er-CS-Koppelmagazin"};
// Runs parallel to kMagTypes, so both need the same order and length: type 3 is the
// 60-er-LKM-Magazin and has 60 slots.
const std::array<int, 8> kMagTypeSlots = {36, 50, 50, 60, 80, 40, 100, 100};

const std::array<const char*, 3> kSlideFormats = {"Querformat", "Hochformat", "Quadratformat"};

const std::array<const char*, 3> kProjectorTypes = {
    "Rolleivision twin MSC 325P, 320S, 300P, 330P (2x150W)",
    "Rolleivision twin MSC 535P (2x250W)", "Rolleivision 35 twin digital P"};

const std::array<const char*, 6> kMechFunctions = {
    "Keine",
    "Autoreverse",
    "Slave-Auslösung am Anfang",
    "Slave-Auslösung am Anfang mit Autoreverse",
    "Slave-Auslösung in der Mitte",
    "Slave-Auslösung in der Mitte mit Autoreverse"};

const std::array<const char*, 8> kLightFunctions = {
    "Normale Überblendung", "Einblenden", "Einfrieren",      "Blinken",
    "Flashen",              "Schaukeln",  "Aus-/Einblenden", "Aus-/Einblenden mit Pause"};
// Type 2 names two codes differently and has no code 7.
const std::array<const char*, 7> kLightFunctionsDigital = {
    "Normale Überblendung", "Einblenden", "Einfrieren",
    "Blinken (wie Flashen)", "Flashen",   "Schaukeln", "Aus-/Einblenden (Dunkelpause)"};

struct TAudioFunctionInfo {
    const char* text;
    TAudioFunctionGroup group;
    bool fade;
    bool volume;
};
using G = TAudioFunctionGroup;
// Positions 11 to 15 must stay the "am Ende" variants, because IsAudioAtEndFunction only tests c >
// 10. Code 13 has group Stop and fade set, so IsAudioFadingEndFunction accepts it, while code 11
// has no fade and is refused.
const std::array<TAudioFunctionInfo, 16> kAudioFunctions = {{
    {"Keine", G::None, false, false},
    {"Ton ein", G::Start, false, true},
    {"Ton aus", G::Stop, false, false},
    {"Ton ein nach Pause", G::Resume, false, true},
    {"Ton aus vor Pause", G::Pause, false, false},
    {"Ton einblenden", G::Start, true, true},
    {"Ton ausblenden", G::Stop, true, false},
    {"Ton einblenden nach Pause", G::Resume, true, true},
    {"Ton ausblenden vor Pause", G::Pause, true, false},
    {"Ton lauter", G::VolumeChange, true, true},
    {"Ton leiser", G::VolumeChange, true, true},
    {"Ton aus, am Ende", G::Stop, false, false},
    {"Ton aus vor Pause, am Ende", G::Pause, false, false},
    {"Ton ausblenden, am Ende", G::Stop, true, false},
    {"Ton ausblenden vor Pause, am Ende", G::Pause, true, false},
    {"Ton leiser, am Ende", G::VolumeChange, true, true},
}};

// N is deduced from the array, so the bound follows the table's length. The texts contain umlauts
// and are therefore decoded as UTF-8.
template <size_t N>
QString TextAt(const std::array<const char*, N>& texts, int code)
{
    return code >= 0 && code < int(N) ? QString::fromUtf8(texts[size_t(code)]) : QString();
}

// Gives -1 for an unknown text so that a caller can tell it from a match on code 0.
template <size_t N>
int CodeOf(const std::array<const char*, N>& texts, const QString& text)
{
    for (size_t i = 0; i < N; ++i)
        if (text == QString::fromUtf8(texts[i]))
            return int(i);
    return -1;
}

} // namespace

// Resets Tag as well, so whoever refills the list has to set it again; Add leaves it alone.
void TLookupList::Clear()
{
    items_.clear();
    Tag = 0;
}

void TLookupList::Add(int key, const QString& text) { items_.emplace_back(key, text); }

// Linear search; with a duplicate key the pair added first wins.
QString TLookupList::Text(int key) const
{
    for (const auto& [k, text] : items_)
        if (k == key)
            return text;
    return QString();
}

QString MagTypeText(int magType) { return TextAt(kMagTypes, magType); }

int GetSlideCountOfMagType(int magType)
{
    return magType >= 0 && magType < MagTypeCount ? kMagTypeSlots[size_t(magType)] : 0;
}

bool IsMagTypeFamilyA(int magType) { return magType >= 0 && magType <= 2; }
bool IsMagTypeFamilyB(int magType) { return magType >= 3 && magType <= 7; }
bool IsCoupledMagType(int magType) { return magType == 2 || magType == 7; }

// Folds the types one by one. Types {0, 1} start at 8 and become 16; a following 3 belongs to the
// other family and gives 18. Types {3, 4, 3} go from 11 to 17 and stay there.
TMagTypeMix CalcMagTypeMix(const std::vector<int>& magTypes)
{
    if (magTypes.empty())
        return MagTypeMixNone;
    int mix = 8 + magTypes.front();
    for (size_t i = 1; i < magTypes.size(); ++i) {
        const int t = magTypes[i];
        // Matches only while all types so far are equal: types 0 to 7 give at most 15, so 16 and
        // 17 fall through to the family tests.
        if (t + 8 == mix)
            continue;
        if (IsMagTypeFamilyA(t)) {
            if (mix >= 8 && mix <= 10)
                mix = 16;
            else if ((mix >= 11 && mix <= 15) || mix == 17)
                return 18;
        } else if (IsMagTypeFamilyB(t)) {
            if ((mix >= 8 && mix <= 10) || mix == 16)
                return 18;
            if (mix >= 11 && mix <= 15)
                mix = 17;
        }
    }
    return TMagTypeMix(mix);
}

QString MagTypeMixText(int mix)
{
    switch (mix) {
    case 10: return QStringLiteral("Nur Rollei-Koppelmagazine");
    case 15: return QStringLiteral("Nur CS-100-Koppelmagazine");
    case 16: return QStringLiteral("Nur Einheits- und Rollei-Koppelmagazine");
    case 17: return QStringLiteral("Nur LKM- und CS-Magazine");
    case 18: return QStringLiteral("Gemischte Magazin-Typen");
    default:
        // The plural is formed by appending "e": mix 8 gives "Nur 36-er-Einheitsmagazine". Mix 10
        // needs its own case above because its magazine text ends in "CM 55/50".
        if (mix >= 8 && mix <= 15)
            return QStringLiteral("Nur ") + MagTypeText(mix - 8) + QStringLiteral("e");
        return QString();
    }
}

QString SlideFormatText(int format) { return TextAt(kSlideFormats, format); }
QString ProjectorTypeText(int projectorType) { return TextAt(kProjectorTypes, projectorType); }

// Type 2 is offered only codes 0 and 1, yet MechFunctionText still names all six.
int MechFunctionCount(int projectorType) { return projectorType == 2 ? 2 : 6; }
int LightFunctionCount(int projectorType) { return projectorType == 2 ? 7 : 8; }
QString MechFunctionText(int code) { return TextAt(kMechFunctions, code); }

// The type matters for codes 3, 6 and 7: code 7 is "Aus-/Einblenden mit Pause" for types 0 and 1,
// but empty for type 2.
QString LightFunctionText(int code, int projectorType)
{
    return projectorType == 2 ? TextAt(kLightFunctionsDigital, code) : TextAt(kLightFunctions, code);
}

QString AudioFunctionText(int code)
{
    return code >= 0 && code < AudioFunctionCount
               ? QString::fromUtf8(kAudioFunctions[size_t(code)].text)
               : QString();
}

TAudioFunctionGroup AudioFunctionGroup(int code)
{
    return code >= 0 && code < AudioFunctionCount ? kAudioFunctions[size_t(code)].group
                                                  : TAudioFunctionGroup::None;
}

bool AudioFunctionHasFadeTime(int code)
{
    return code >= 0 && code < AudioFunctionCount && kAudioFunctions[size_t(code)].fade;
}

bool AudioFunctionHasVolume(int code)
{
    return code >= 0 && code < AudioFunctionCount && kAudioFunctions[size_t(code)].volume;
}

QString AudioChannelText(int channel)
{
    switch (channel) {
    case 0: return QStringLiteral("Audio-Spur 1");
    case 1: return QStringLiteral("Audio-Spur 2");
    case 2: return QStringLiteral("Audio-Spur 1+2");
    case 4: return QStringLiteral("Keine");
    default: return QString();
    }
}

// Lists that don't depend on the projector are filled here once. The closing SetProjectorType(0)
// fills the other two, so every list has entries after construction.
TCodeLists::TCodeLists()
{
    for (int i = 0; i < ProjectorTypeCount; ++i)
        ProjectorTypeNames << ProjectorTypeText(i);
    for (int i = 0; i < MagTypeCount; ++i)
        MagTypeList.Add(i, MagTypeText(i));
    MagTypeList.Tag = MagTypeCount;
    for (int i = 0; i < SlideFormatCount; ++i)
        SlideFormatList.Add(i, SlideFormatText(i));
    SlideFormatList.Tag = SlideFormatCount;
    for (int i = 0; i < AudioFunctionCount; ++i)
        AudioFunctionList.Add(i, AudioFunctionText(i));
    AudioFunctionList.Tag = AudioFunctionCount;
    SetProjectorType(0);
}

// Clears before adding, since Add appends and the old entries would otherwise remain. Type 2 ends
// up with mechanical codes 0 to 1 and light codes 0 to 6, other types with 0 to 5 and 0 to 7.
void TCodeLists::SetProjectorType(int projectorType)
{
    MechFunctionList.Clear();
    for (int i = 0; i < MechFunctionCount(projectorType); ++i)
        MechFunctionList.Add(i, MechFunctionText(i));
    MechFunctionList.Tag = MechFunctionCount(projectorType);
    LightFunctionList.Clear();
    for (int i = 0; i < LightFunctionCount(projectorType); ++i)
        LightFunctionList.Add(i, LightFunctionText(i, projectorType));
    LightFunctionList.Tag = LightFunctionCount(projectorType);
}

// max turns the -1 of an unknown text into 0, so the result can't be told from a real match on
// code 0.
int TCodeLists::MagTypeNameToCode(const QString& text) { return std::max(0, CodeOf(kMagTypes, text)); }

int TCodeLists::SlideFormatNameToCode(const QString& text)
{
    return std::max(0, CodeOf(kSlideFormats, text));
}

int TCodeLists::MechFunctionNameToCode(const QString& text)
{
    return std::max(0, CodeOf(kMechFunctions, text));
}

int TCodeLists::LightFunctionNameToCode(const QString& text)
{
    const int code = CodeOf(kLightFunctions, text);
    // The search order can't change a result: texts found in both tables have the same code in
    // each. "Blinken (wie Flashen)" exists only in the second table and gives 3.
    return code >= 0 ? code : std::max(0, CodeOf(kLightFunctionsDigital, text));
}

int TCodeLists::AudioFunctionNameToCode(const QString& text)
{
    for (int i = 0; i < AudioFunctionCount; ++i)
        if (text == AudioFunctionText(i))
            return i;
    return 0;
}
