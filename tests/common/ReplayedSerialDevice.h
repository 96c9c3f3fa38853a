#pragma once
// A serial device whose reads replay given bytes as the projector's answers, whatever was
// written: at most Chunk bytes a read (0: as many as asked for), nothing once they are spent.
// Writes are taken and kept. With LoseAtEnd the device reports itself lost once the answers
// are spent. The reply fuzzer and the replay of its findings use it.

#include "projector/SerialDevice.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

class TReplayedSerialDevice : public TSerialDevice {
public:
    QByteArray Input;
    qsizetype Pos = 0;
    int Chunk = 0;
    bool LoseAtEnd = false;
    QByteArray Written;

    bool Open(const QString&) override { open_ = true; return true; }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    bool PurgeOutput() override { return true; }
    // The answers are what arrives later: nothing has arrived yet to drop.
    bool PurgeInput() override { return true; }
    bool ApplyLineSettings(const TLineSettings&) override { return true; }
    bool SetQueueSizes(int, int) override { return true; }
    bool SetTimeouts(const TCommTimeouts&) override { return true; }
    bool Write(const char* data, int n) override
    {
        if (Written.size() < 1 << 16)
            Written.append(data, n);
        return true;
    }
    int Read(char* buffer, int n) override
    {
        const qsizetype left = Input.size() - Pos;
        int got = int(std::min<qsizetype>(n, left));
        if (Chunk > 0)
            got = std::min(got, Chunk);
        if (got > 0)
            std::memcpy(buffer, Input.constData() + Pos, size_t(got));
        Pos += got;
        return got;
    }
    bool Lost() const override { return LoseAtEnd && Pos >= Input.size(); }

private:
    bool open_ = false;
};
