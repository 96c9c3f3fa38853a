/*
 * Turns a done count and a total into a whole percentage.
 */
#include "app/WaitProgress.h"

#include "app/Numbers.h"

#include <algorithm>

int ProgressPercent(int done, int total)
{
    if (total <= 0)
        return 0;
    return std::clamp(RoundToInt(double(done) * 100.0 / double(total)), 0, 100);
}
