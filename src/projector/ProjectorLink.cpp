#include "projector/ProjectorLink.h"

#include "projector/Serial.h"

int TSerialProjectorLink::QuerySlideNoAbs(bool* failed)
{
    if (!Serial)
        return TProjectorLink::QuerySlideNoAbs(failed);
    // Only the projector's reply tells whether a slide has entered; a number the link answers
    // itself (no link, a show end, no good reply) does not.
    bool answered = false;
    const int slide = Serial->QuerySlideNoAbs(&answered);
    if (failed)
        *failed = !answered;
    return slide;
}

void TSerialProjectorLink::SendCommand(const QByteArray& command)
{
    if (Serial)
        Serial->SendCommand(command);
}
