// Roundings and light-function decisions of the program-step field rules.

#include "model/StepRuleValues.h"

#include "app/Numbers.h"

// Holds the messages and the pure arithmetic behind the rules for step values. The type-2
// functions come in pairs, a test whether a value is possible and a rounding to one that is; the
// light-function part first finds the step to compare with, then tests the magazines, then words
// the refusal. Nothing here keeps state.
const char* const BrightnessType2Message =
    "Es sind nur die Werte 0%, 80%, 90% und 100% möglich!\nEs wird auf den nächstgelegenen "
    "möglichen Wert gerundet.";
const char* const DissolveType2Message =
    "Es sind nur Vielfache von 0,5 sec möglich!\nEs wird auf den nächstgelegenen möglichen Wert "
    "gerundet.";
const char* const SpecialTimerType2Message =
    "Es sind nur die Werte 2 sec, 4 sec und 8 sec möglich!\nEs wird auf den nächstgelegenen "
    "möglichen Wert gerundet.";
const char* const TimerZeroWithoutPauseMessage =
    "Wenn eine 'Pause' (manuelle Weiterschaltung) gewünscht wird,\ndann bitte das Feld 'Pause' "
    "markieren!\n\nDie Kombination aus 'Pause' und 'Standzeit 0' ist für Audio-\n"
    "Synchronisations-Punkte reserviert.";
const char* const NoSuchSlotMessage =
    "Ein Dia mit dieser Magazin- und/oder Dia-Fach-Nummer gibt es nicht!";
const char* const SlotNotOccupiedMessage =
    "Das Dia-Fach mit dieser Magazin- und Dia-Fach-Nummer ist nicht belegt!";

bool IsBrightnessPossibleType2(int p) { return p == 0 || p == 80 || p == 90 || p == 100; }

// The limits are 75, 85 and 95, each belonging to the higher value: 74 gives 0, 75 gives 80 and 95
// gives 100.
int RoundBrightnessType2(int p)
{
    if (p < 75)
        return 0;
    if (p < 85)
        return 80;
    if (p < 95)
        return 90;
    return 100;
}

double RoundDissolveType2(double s) { return RoundToInt(s * 2) * 0.5; }

bool IsDissolvePossibleType2(double s) { return RoundDissolveType2(s) == s; }

bool IsSpecialTimerPossibleType2(int s) { return s == 2 || s == 4 || s == 8; }

// Ties go up: 3 gives 4 and 6 gives 8. Zero and negative values give 2.
int RoundSpecialTimerType2(int s)
{
    if (s <= 2)
        return 2;
    if (s <= 5)
        return 4;
    return 8;
}

// For code 3 on step 7 this is step 6. On step 1 it is 0, which the caller must treat as no
// reference.
int LightFunctionReferenceStep(int code, int n, int fadeInBase)
{
    if (code == 0)
        return 0;
    return code == 1 ? fadeInBase : n - 1;
}

bool LightFunctionMagazinesFit(TMagTypeMix mix, int magNoOfStep, int magNoOfReference)
{
    return mix == 10 || mix == 15 || magNoOfStep == magNoOfReference;
}

QString LightFunctionRefusal(int code, int n, bool magazinesFit)
{
    // The first slide's noun and the other magazine's phrase per effect.
    struct Texts {
        const char* First;
        const char* Other;
    };
    // Indexed by the code itself; the null entry for code 0 is kept from use by the range check
    // below.
    static const Texts texts[] = {
        {nullptr, nullptr},
        {"einzublendendes", "Das Dia, in das eingeblendet werden soll,"},
        {"einzufrierendes", "Das Dia, mit dem eingefroren werden soll,"},
        {"einzublinkendes", "Das Dia, in das eingeblinkt werden soll,"},
        {"einzuflashendes", "Das Dia, in das eingeflasht werden soll,"},
        {"schaukelndes", "Das Dia, mit dem geschaukelt werden soll,"},
        {"aus-/einzublendendes", "Das Dia, mit dem aus-/eingeblendet werden soll,"},
        {"aus-/einzublendendes", "Das Dia, mit dem aus-/eingeblendet werden soll,"},
    };
    if (code < 1 || code > 7)
        return QString();
    // Tested before the magazines, since the first step has no predecessor to compare with.
    if (n <= 1)
        return QString::fromUtf8("Das erste Dia kann kein %1 Dia sein!")
            .arg(QString::fromUtf8(texts[code].First));
    if (!magazinesFit)
        return QString::fromUtf8(texts[code].Other) +
               QString::fromUtf8("\ndarf nicht zu einem anderen Magazin gehören!\n\nAusnahme:\n"
                                 "Ausschließliche Verwendung von\nRollei- oder "
                                 "CS-100-Koppelmagazinen.");
    return QString();
}
