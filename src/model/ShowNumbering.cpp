/*
 * Converts between the show's data and two number formats of the projector: a slot's absolute
 * slide number and a step's special-function code. CalcSlideNoAbs adds an offset per magazine to
 * the slot number, chosen by the magazine-type mix. EncodeSpecialFunction and
 * DecodeSpecialFunction are counterparts and must be changed together, though for projector type 2
 * the way back is lossy.
 */
#include "model/ShowNumbering.h"

#include "model/CodeTables.h"

#include <algorithm>
#include <cmath>

namespace {

// Stays in 0 to 999 for negative input too, where % alone would not: -50 gives 950.
int Mod1000(int value) { return ((value % 1000) + 1000) % 1000; }

} // namespace

int CalcSlideNoAbs(int magNo, int slideNo, int mix, bool useOnlyLow,
                   const std::function<int(int magNo)>& slotCountOfMag)
{
    if (slideNo == 0)
        return 0;
    if ((magNo == 1 || useOnlyLow) && !IsCoupledMagTypeMix(mix))
        return slideNo;
    // Magazine 3, slot 5 gives 155 for mix 8 and 205 for mix 11.
    switch (mix) {
    case 8:
    case 9:
    case 13:
        return Mod1000(50 * magNo + slideNo);
    case 10:
        return 50 * (magNo - 1) + slideNo;
    case 11:
    case 12:
    case 14:
        return Mod1000(100 * (magNo - 1) + slideNo);
    case 15:
        return 100 * (magNo - 1) + slideNo;
    case 16:
    case 17:
    case 18: {
        // The second magazine starts at 101; each later one 50 or 100 numbers after its
        // predecessor, by the predecessor's slot count.
        int base = 0;
        // With 100 slots in magazine 2, slot 1 of magazine 3 becomes 201; with 50 it becomes 151.
        for (int i = 2; i <= magNo - 1; ++i)
            base += (slotCountOfMag && slotCountOfMag(i) > 50) ? 100 : 50;
        return Mod1000(slideNo + 100 + base);
    }
    default:
        return slideNo;
    }
}

int EncodeSpecialFunction(int projectorType, TLightFunction light, TMechFunction mech,
                          int specialTimer, int counter)
{
    if (projectorType != 2) {
        int code = 100 * mech + 10 * light;
        if (LightFunctionUsesSpecialTimer(light))
            code += specialTimer;
        else if (LightFunctionUsesCounter(light))
            code += counter;
        return code;
    }
    if (mech == 1)
        return 1;
    int code = 0;
    switch (light) {
    case 1: code = 40; break;
    case 2: code = 30; break;
    case 3:
    case 4: code = 20; break;
    case 5: code = 10; break;
    case 6: code = 300; break;
    default: code = 0; break;
    }
    // Timer values are grouped: up to 2, 3 to 5, and above. Decoding answers 2, 4 or 8, so light
    // function 1 with timer 5 is coded 42 and comes back as 4.
    if (LightFunctionUsesSpecialTimer(light))
        code += specialTimer <= 2 ? 1 : specialTimer <= 5 ? 2 : 3;
    else if (LightFunctionUsesCounter(light))
        code += std::min(counter, 4);
    return code;
}

TSpecialFunction DecodeSpecialFunction(int projectorType, int minSpecialTimer, int code)
{
    TSpecialFunction f;
    f.SpecialTimer = minSpecialTimer;
    f.Counter = 1;
    if (projectorType != 2) {
        // 123 splits into mech 1, light 2 and rest 3.
        const int mech = code / 100;
        const int light = (code - 100 * mech) / 10;
        const int rest = code - 100 * mech - 10 * light;
        f.Mech = TMechFunction(mech);
        f.Light = TLightFunction(light);
        if (LightFunctionUsesSpecialTimer(light))
            f.SpecialTimer = rest;
        else if (LightFunctionUsesCounter(light))
            f.Counter = rest;
        return f;
    }
    if (code == 1) {
        f.Mech = 1;
        return f;
    }
    if (code == 300) {
        f.Light = 6;
        return f;
    }
    if (code < 0)
        return f;
    switch (code / 10) {
    case 1:
        f.Light = 5;
        f.Counter = code - 10;
        break;
    case 2:
        // Light functions 3 and 4 share the codes from 20, so 3 comes back as 4.
        f.Light = 4;
        f.Counter = code - 20;
        break;
    case 3:
        f.Light = 2;
        f.SpecialTimer = int(std::pow(2.0, code - 30));
        break;
    case 4:
        f.Light = 1;
        f.SpecialTimer = int(std::pow(2.0, code - 40));
        break;
    default:
        break;
    }
    return f;
}
