#pragma once
// A serial device in process for the projector link's tests: it records every call, can be told
// which set-up step fails, and plays a projector through Answer (the bytes it sends back for each
// byte written). Every write and read is kept with its time on a clock; on a TManualClock a read
// can take time (ReadTime), so deadlines pass without waiting.

#include "app/Clock.h"
#include "projector/SerialDevice.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

class TRecordingSerialDevice : public TSerialDevice {
public:
    // One write or read of the link, in order.
    struct TTransfer {
        bool IsWrite = false;
        QByteArray Bytes;    // written, or delivered by the read
        int Asked = 0;       // a read: the bytes asked for
        TClock::TimePoint At{};
    };

    // Every call in order ("Open <path>", "PurgeOutput", "PurgeInput", "Line",
    // "Queues <in> <out>", "Timeouts", "Write", "Read"); what writes and reads carried is in
    // Transfers.
    QStringList Calls;
    std::vector<TTransfer> Transfers;
    bool OpenOk = true, PurgeOk = true, LineOk = true, QueueOk = true, TimeoutsOk = true;
    TLineSettings Line;       // the last applied
    TCommTimeouts Timeouts;   // the last applied

    // The projector: the bytes it sends back for a byte written (nothing when empty).
    std::function<QByteArray(char written)> Answer;
    // Bytes sent by the projector and not read yet; an input purge drops them.
    QByteArray Pending;
    // The clock that stamps the transfers; a read advances ReadClock, when set, by ReadTime.
    TClock* Clock = &SteadyClock();
    TManualClock* ReadClock = nullptr;
    TClock::Duration ReadTime{};

    // Everything written, and the reads that delivered each number of bytes.
    QByteArray Written() const
    {
        QByteArray all;
        for (const TTransfer& t : Transfers)
            if (t.IsWrite)
                all += t.Bytes;
        return all;
    }
    std::vector<TTransfer> Reads() const
    {
        std::vector<TTransfer> reads;
        std::copy_if(Transfers.begin(), Transfers.end(), std::back_inserter(reads), [](const TTransfer& t) { return !t.IsWrite; });
        return reads;
    }

    bool Open(const QString& path) override
    {
        Calls << QStringLiteral("Open ") + path;
        opened_ = OpenOk;
        return OpenOk;
    }
    void Close() override { opened_ = false; }
    bool IsOpen() const override { return opened_; }
    bool PurgeOutput() override
    {
        Calls << QStringLiteral("PurgeOutput");
        return PurgeOk;
    }
    bool PurgeInput() override
    {
        Calls << QStringLiteral("PurgeInput");
        Pending.clear();
        return PurgeOk;
    }
    int PendingInput() const override { return int(Pending.size()); }
    bool ApplyLineSettings(const TLineSettings& s) override
    {
        Calls << QStringLiteral("Line");
        Line = s;
        return LineOk;
    }
    bool SetQueueSizes(int in, int out) override
    {
        Calls << QStringLiteral("Queues %1 %2").arg(in).arg(out);
        return QueueOk;
    }
    bool SetTimeouts(const TCommTimeouts& t) override
    {
        Calls << QStringLiteral("Timeouts");
        Timeouts = t;
        return TimeoutsOk;
    }
    bool Write(const char* data, int n) override
    {
        Calls << QStringLiteral("Write");
        Transfers.push_back({true, QByteArray(data, n), 0, Clock->Now()});
        if (Answer)
            for (int i = 0; i < n; ++i)
                Pending += Answer(data[i]);
        return true;
    }
    int Read(char* buffer, int n) override
    {
        Calls << QStringLiteral("Read");
        if (ReadClock)
            ReadClock->Sleep(ReadTime);
        const int k = std::min(n, int(Pending.size()));
        std::copy_n(Pending.constData(), k, buffer);
        Transfers.push_back({false, Pending.left(k), n, Clock->Now()});
        Pending.remove(0, k);
        return k;
    }
    bool Lost() const override { return false; }

private:
    bool opened_ = false;
};
