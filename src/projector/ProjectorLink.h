#pragma once
// What the audio engine needs of the projector link: the projector's absolute slide number and
// one command sent at once. TSerialProjectorLink is the program's, over the one TSerial; tests
// give the engine a fake or the same class over a link to the projector simulator.

#include <QByteArray>

class TSerial;

class TProjectorLink {
public:
    virtual ~TProjectorLink() = default;
    // The projector's absolute slide number ("AB"; 0 before a slide has entered). `failed` is
    // set when the number is not the projector's answer (no active link, a show end, no good
    // reply); the number then says nothing about the gate.
    virtual int QuerySlideNoAbs(bool* failed)
    {
        if (failed)
            *failed = true;
        return 0;
    }
    // Sends the command through the link's serialised command path (nothing without a link).
    virtual void SendCommand(const QByteArray& /*command*/) {}
};

// The link over a TSerial, or nothing while it is null.
class TSerialProjectorLink : public TProjectorLink {
public:
    explicit TSerialProjectorLink(TSerial* serial = nullptr) : Serial(serial) {}
    TSerial* Serial;

    int QuerySlideNoAbs(bool* failed) override;
    void SendCommand(const QByteArray& command) override;
};
