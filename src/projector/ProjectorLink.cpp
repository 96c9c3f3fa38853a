#include "projector/ProjectorLink.h"

#include "projector/Serial.h"

int TSerialProjectorLink::QuerySlideNoAbs(bool* failed)
{
    if (!Serial)
        return TProjectorLink::QuerySlideNoAbs(failed);
    const int slide = Serial->QuerySlideNoAbs();
    if (failed)
        *failed = Serial->LastError() != leNone;
    return slide;
}

void TSerialProjectorLink::SendCommand(const QByteArray& command)
{
    if (Serial)
        Serial->SendCommand(command);
}
