/*
 * Turns a gamma ramp into text and back, computes the ramp of a brightness level and finds the
 * level again, and fits channels to displays with another number of steps. The functions share no
 * state. Both channel conversions go through Interpolate unless the size is 256.
 */
#include "app/GammaRamp.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

QString GammaRampToText(const TGammaRamp& ramp)
{
    QStringList numbers;
    numbers.reserve(768);
    for (int i = 0; i < 256; ++i) {
        numbers.append(QString::number(ramp.Red[i]));
        numbers.append(QString::number(ramp.Green[i]));
        numbers.append(QString::number(ramp.Blue[i]));
    }
    return numbers.join(QLatin1Char(' '));
}

bool TextToGammaRamp(const QString& text, TGammaRamp& ramp)
{
    if (text.isEmpty())
        return true;
    const QStringList numbers = text.split(QLatin1Char(' '));
    if (numbers.size() != 768)
        return false;
    // Filled apart from the caller's ramp, so a bad number halfway leaves that ramp as it was.
    TGammaRamp read;
    for (int i = 0; i < 768; ++i) {
        bool ok = false;
        const uint value = numbers[i].toUInt(&ok);
        if (!ok || value > 65535)
            return false;
        // Number 5 gives 5 % 3 = 2 and 5 / 3 = 1: blue of step 1.
        auto& channel = i % 3 == 0 ? read.Red : i % 3 == 1 ? read.Green : read.Blue;
        channel[i / 3] = std::uint16_t(value);
    }
    ramp = read;
    return true;
}

TGammaRamp GammaRampForLevel(int level)
{
    TGammaRamp ramp;
    for (int i = 0; i < 256; ++i) {
        const double x = level <= 128 ? double(i) * (level + 128)
                                      : double(i) * (384 - level) + 256.0 * level - 32768.0;
        const auto value = std::uint16_t(std::int64_t(std::floor(x + 0.5)));
        ramp.Red[i] = ramp.Green[i] = ramp.Blue[i] = value;
    }
    return ramp;
}

int GammaRampLevel(const TGammaRamp& ramp)
{
    // Both branches of GammaRampForLevel set entry 128 to 128 x (level + 128): level 200 gives
    // 41984, and 41984 / 128 - 128 is 200 again.
    return int(std::floor(ramp.Green[128] / 128.0 - 128.0 + 0.5));
}

namespace {

// The value at position x of evenly spaced values, between its two neighbours.
std::uint16_t Interpolate(const std::uint16_t* values, int count, double x)
{
    // Clamped so that the last position does not read past the end.
    const int low = std::min(int(x), count - 1);
    const int high = std::min(low + 1, count - 1);
    const double fraction = x - low;
    return std::uint16_t(std::lround(values[low] + fraction * (values[high] - values[low])));
}

} // namespace

void GammaChannelFrom(std::array<std::uint16_t, 256>& channel, const std::uint16_t* values, int size)
{
    // The ends map onto the ends: with 1024 values, i = 255 reads position 1023. Needs a size of
    // at least 1.
    for (int i = 0; i < 256; ++i)
        channel[size_t(i)] = size == 256 ? values[i] : Interpolate(values, size, i * (size - 1) / 255.0);
}

std::vector<std::uint16_t> GammaChannelTo(const std::array<std::uint16_t, 256>& channel, int size)
{
    std::vector<std::uint16_t> values(size_t(std::max(size, 0)));
    for (int j = 0; j < size; ++j)
        values[size_t(j)] = size == 256 ? channel[size_t(j)]
                                        : Interpolate(channel.data(), 256, size > 1 ? j * 255.0 / (size - 1) : 0);
    return values;
}
