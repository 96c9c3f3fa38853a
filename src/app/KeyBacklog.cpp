#include "app/KeyBacklog.h"

namespace {

// After this long without a quicker event the offset is taken from the next one.
constexpr std::int64_t OffsetLifetimeMs = 10000;

// a lies before b on the window system's 32-bit clock.
bool Before(std::uint32_t a, std::uint32_t b) { return std::int32_t(a - b) < 0; }

} // namespace

void TKeyBacklog::Seen(std::uint64_t stamp, std::int64_t now)
{
    current_ = stamp;
    if (stamp == 0)
        return;
    const std::int64_t offset = now - std::int64_t(stamp);
    if (!calibrated_ || offset <= offset_ || now - offsetTime_ > OffsetLifetimeMs) {
        offset_ = offset;
        offsetTime_ = now;
        calibrated_ = true;
    }
}

void TKeyBacklog::Flush(std::int64_t now)
{
    if (!calibrated_)
        return;
    const auto cutoff = std::uint32_t(now - offset_);
    if (IsStale(current_)) {
        // A release from the queue: everything up to now goes, its partner too.
        if (Before(cutoff_, cutoff))
            cutoff_ = cutoff;
        return;
    }
    cutoff_ = cutoff;
    flushed_ = true;
    hasPartner_ = current_ != 0;
    partner_ = std::uint32_t(current_);
}

bool TKeyBacklog::IsStale(std::uint64_t stamp) const
{
    const auto s = std::uint32_t(stamp);
    return flushed_ && stamp != 0 && Before(s, cutoff_) && !(hasPartner_ && s == partner_);
}
