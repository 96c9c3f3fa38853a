#pragma once
// The benchmarks' full show as a show-builder description (tests/common/ShowFixture.h):
// 16 magazines of 100 slots and 999 steps, slots 1.. of magazine 1, 2, ... in turn.

#include <QString>

inline QString FullShow()
{
    QString text = QStringLiteral("mags:");
    for (int m = 0; m < 16; ++m)
        text += QStringLiteral(" 6");
    text += QStringLiteral("; steps:");
    for (int n = 0; n < 999; ++n)
        text += QStringLiteral(" %1/%2").arg(n / 100 + 1).arg(n % 100 + 1);
    return text;
}
