#pragma once
// Peak levels as the library reports them: each channel's largest magnitude scaled to 32768,
// left in the low 16 bits and right in the high 16 bits; a mono channel gives both.

#include <algorithm>
#include <cmath>
#include <cstdint>

struct TPeak {
    float Left = 0;
    float Right = 0;
};

// The peak of frames interleaved frames of one or two channels.
inline TPeak PeakOf(const float* samples, std::int64_t frames, int channels)
{
    TPeak p;
    for (std::int64_t i = 0; i < frames; ++i) {
        p.Left = std::max(p.Left, std::fabs(samples[i * channels]));
        if (channels > 1)
            p.Right = std::max(p.Right, std::fabs(samples[i * channels + 1]));
    }
    if (channels == 1)
        p.Right = p.Left;
    return p;
}

inline std::uint32_t PackLevel(const TPeak& peak)
{
    auto scale = [](float v) { return std::uint32_t(std::min(32768.0f, std::round(v * 32768.0f))); };
    return scale(peak.Left) | (scale(peak.Right) << 16);
}
