#pragma once
// Test support: a disk's answer (app/DiskAnswer.h) played while it lives, the one before it put
// back at its end.

#include "app/DiskAnswer.h"

#include <utility>

struct TPlayedAnswer {
    explicit TPlayedAnswer(TDiskAnswer answer) : Previous(SetDiskAnswer(std::move(answer))) {}
    ~TPlayedAnswer() { SetDiskAnswer(Previous); }
    TPlayedAnswer(const TPlayedAnswer&) = delete;
    TPlayedAnswer& operator=(const TPlayedAnswer&) = delete;
    TDiskAnswer Previous;
};
