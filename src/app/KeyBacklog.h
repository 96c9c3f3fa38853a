#pragma once
// TKeyBacklog: which key presses are stale. A held key repeats at the window system's pace;
// while the program redraws slowly the repeats queue up and would run on after the key is let
// go. Flushing (the editors' release of a moving key) makes every key press that was made
// before that moment and has not been handled yet a stale one, which the window then drops.
//
// The window system repeats a held key as a release and a press with one time stamp. A flush
// at such a release that was itself fresh keeps its partner press, so a key held while the
// program keeps pace repeats as usual; a release from the queue (made before the last flush)
// keeps nothing and moves the limit on to its own moment, so a queue of repeats is dropped
// whole and the key moves once per redraw.
//
// Key events carry the window system's time stamp, whose clock is not the program's. The
// smallest difference "program clock minus stamp" seen so far stands for the offset of the two
// clocks (plus the quickest delivery); it is taken anew after ten seconds without a smaller one,
// so that clocks that drift apart do not make fresh presses look old. Stamps are compared in
// 32 bits, as the window system counts them (the count wraps after 49 days). A stamp of 0 (an
// event made by the program itself) is never stale.

#include <cstdint>

class TKeyBacklog {
public:
    // A key event arrives: its stamp (ms, window-system clock) and the program's clock (ms). It
    // is the event being handled until the next one.
    void Seen(std::uint64_t stamp, std::int64_t now);
    // While the event being handled is handled: every press made before `now` that is still on
    // its way becomes stale. Nothing happens before a key event with a stamp was seen.
    void Flush(std::int64_t now);
    bool IsStale(std::uint64_t stamp) const;

private:
    bool calibrated_ = false;
    std::int64_t offset_ = 0;
    std::int64_t offsetTime_ = 0;
    std::uint64_t current_ = 0;
    bool flushed_ = false;
    std::uint32_t cutoff_ = 0;
    bool hasPartner_ = false;
    std::uint32_t partner_ = 0;
};
