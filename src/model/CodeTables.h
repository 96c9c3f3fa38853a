#pragma once
// The codes stored in the show tables with their German texts, their properties, the lookup
// lists through which the grids show and pick them, and the magazine-type mix.

#include "app/CodeTypes.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// A list of (code, text) pairs as a grid column shows and picks them. Tag holds the number
// of codes offered; queries that walk the codes walk 0 .. Tag - 1.
class TLookupList {
public:
    void Clear();
    void Add(int key, const QString& text);
    QString Text(int key) const;       // "" for a key not in the list
    int Count() const { return int(items_.size()); }
    const std::vector<std::pair<int, QString>>& Items() const { return items_; }

    int Tag = 0;

private:
    std::vector<std::pair<int, QString>> items_;
};

// Magazine types.
constexpr int MagTypeCount = 8;
QString MagTypeText(int magType);
int GetSlideCountOfMagType(int magType);   // 0 for a code outside 0..7
bool IsMagTypeFamilyA(int magType);        // 0..2: unit and Rollei coupled magazines
bool IsMagTypeFamilyB(int magType);        // 3..7: LKM and CS magazines
bool IsCoupledMagType(int magType);        // 2 and 7

// Magazine-type mix: 8 + t when every magazine has type t; 16 several types of family A;
// 17 several types of family B; 18 both families or no magazine at all.
constexpr TMagTypeMix MagTypeMixNone = 18;
TMagTypeMix CalcMagTypeMix(const std::vector<int>& magTypes);
QString MagTypeMixText(int mix);
// 10 and 15: only coupled magazines, numbered continuously across magazines.
inline bool IsCoupledMagTypeMix(int mix) { return mix == 10 || mix == 15; }

// Slide formats.
constexpr int SlideFormatCount = 3;
QString SlideFormatText(int format);

// Projector types.
constexpr int ProjectorTypeCount = 3;
QString ProjectorTypeText(int projectorType);

// Mechanical and light functions: codes offered and texts depend on the projector type.
int MechFunctionCount(int projectorType);   // 6, or 2 for type 2
int LightFunctionCount(int projectorType);  // 8, or 7 for type 2
QString MechFunctionText(int code);
QString LightFunctionText(int code, int projectorType);
// Codes 1 and 2 take the step's SpecialTimer as parameter, 3 to 5 its Counter.
inline bool LightFunctionUsesSpecialTimer(int code) { return code == 1 || code == 2; }
inline bool LightFunctionUsesCounter(int code) { return code >= 3 && code <= 5; }

// Audio functions.
constexpr int AudioFunctionCount = 16;
enum class TAudioFunctionGroup { None, Start, Stop, Pause, Resume, VolumeChange };
QString AudioFunctionText(int code);
TAudioFunctionGroup AudioFunctionGroup(int code);
bool AudioFunctionHasFadeTime(int code);   // AudioDissolve editable
bool AudioFunctionHasVolume(int code);     // AudioVolume editable
inline bool IsAudioStartFunction(int c) { return AudioFunctionGroup(c) == TAudioFunctionGroup::Start; }
inline bool IsAudioStopFunction(int c) { return AudioFunctionGroup(c) == TAudioFunctionGroup::Stop; }
inline bool IsAudioPauseFunction(int c) { return AudioFunctionGroup(c) == TAudioFunctionGroup::Pause; }
inline bool IsAudioResumeFunction(int c) { return AudioFunctionGroup(c) == TAudioFunctionGroup::Resume; }
// When a function acts: codes 1..10 where the step's dissolve starts, 11..15 at the end of the
// step's standing time. A fading end (6, 8, 13, 14) stops or pauses with a fade-out.
inline bool IsAudioNormalFunction(int c) { return c >= 1 && c <= 10; }
inline bool IsAudioAtEndFunction(int c) { return c > 10 && c < AudioFunctionCount; }
inline bool IsAudioFadingEndFunction(int c)
{
    return (IsAudioStopFunction(c) || IsAudioPauseFunction(c)) && AudioFunctionHasFadeTime(c);
}

// Audio channels (track choice): 0 track 1, 1 track 2, 2 both, 4 none; there is no 3.
constexpr TAudioChannel AudioChannelNone = 4;
QString AudioChannelText(int channel);

// The lookup lists of the grids and the text-to-code conversions.
class TCodeLists {
public:
    TCodeLists();

    // Refills the mechanical and light lists for a projector type (part of the projector limits).
    void SetProjectorType(int projectorType);

    QStringList ProjectorTypeNames;
    TLookupList MagTypeList;
    TLookupList SlideFormatList;
    TLookupList MechFunctionList;
    TLookupList LightFunctionList;
    TLookupList AudioFunctionList;

    // Text to code. The conversions serve texts stored by older shows, so they compare against
    // the texts of every projector type, not only the codes the current type offers: a show
    // converted while type 2 is set keeps its mechanical functions 2-5 and light function 7.
    // An unknown text gives 0. The comparison is exact (case and blanks count).
    static int MagTypeNameToCode(const QString& text);
    static int SlideFormatNameToCode(const QString& text);
    static int MechFunctionNameToCode(const QString& text);
    static int LightFunctionNameToCode(const QString& text);
    static int AudioFunctionNameToCode(const QString& text);
};
