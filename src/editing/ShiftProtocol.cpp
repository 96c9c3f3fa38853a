/*
 * Keeps each recorded shift as its own copy on the heap.
 */
#include "editing/ShiftProtocol.h"

bool TShiftProtocol::Append(const ShiftAction& action)
{
    if (!Recording())
        return false;
    Actions.push_back(std::make_unique<ShiftAction>(action));
    return true;
}
