/*
 * Moves the serial port values between the program's settings and a separate copy, supplies
 * defaults per projector type and checks the frame. Changes to the copy reach the settings only
 * through StoreInto.
 */
#include "projector/COMPortConfiguration.h"

#include "app/DefaultValues.h"
#include "projector/ProjectorStatus.h"

TCOMPortConfiguration TCOMPortConfiguration::FromSettings(const TDefaultValues& v)
{
    // A new field needs a line here and in StoreInto; otherwise it loads as its default and is
    // never stored.
    TCOMPortConfiguration c;
    c.DataBits = v.DataBits;
    c.StopBits = v.StopBits;
    c.ReadIntervalTimeout = v.ReadIntervalTimeout;
    c.ReadTotalTimeoutMultiplier = v.ReadTotalTimeoutMultiplier;
    c.ReadTotalTimeoutConstant = v.ReadTotalTimeoutConstant;
    c.WriteTotalTimeoutMultiplier = v.WriteTotalTimeoutMultiplier;
    c.WriteTotalTimeoutConstant = v.WriteTotalTimeoutConstant;
    c.TimeDelayTwinDigitalP = v.TimeDelayTwinDigitalP;
    c.COMPortMonitoring = v.COMPortMonitoring;
    return c;
}

void TCOMPortConfiguration::StoreInto(TDefaultValues& v) const
{
    v.DataBits = DataBits;
    v.StopBits = StopBits;
    v.ReadIntervalTimeout = ReadIntervalTimeout;
    v.ReadTotalTimeoutMultiplier = ReadTotalTimeoutMultiplier;
    v.ReadTotalTimeoutConstant = ReadTotalTimeoutConstant;
    v.WriteTotalTimeoutMultiplier = WriteTotalTimeoutMultiplier;
    v.WriteTotalTimeoutConstant = WriteTotalTimeoutConstant;
    v.TimeDelayTwinDigitalP = TimeDelayTwinDigitalP;
    v.COMPortMonitoring = COMPortMonitoring;
}

TCOMPortConfiguration COMPortConfigurationDefaults(int projectorType, const TCOMPortConfiguration& current)
{
    TCOMPortConfiguration c = current;
    // The braces fill the fields in declaration order, so reordering the struct would change these
    // defaults. For ptTwinDigitalP that gives 7 data bits, stop bit code 2, five time-outs of 100
    // and a delay of 15.
    if (projectorType == ptMSC150W || projectorType == ptMSC535P)
        c = {8, 0, 0, 25, 25, 0, 0, 0, false};
    else if (projectorType == ptTwinDigitalP)
        c = {7, 2, 100, 100, 100, 100, 100, 15, false};
    // Matters for the other types, whose copied values may have monitoring switched on.
    c.COMPortMonitoring = false;
    return c;
}

bool SerialFrameFitsProjectorType(int projectorType, int dataBits, int stopBits)
{
    // stopBits is the code, not a count: 8 and 0 pass for the other types, 8 and 1 do not.
    if (projectorType == ptTwinDigitalP)
        return dataBits == 7 && stopBits == 2;
    return dataBits == 8 && stopBits == 0;
}

const char* SerialFrameMismatchText()
{
    return "Die Zahl der Daten-/Stop-Bits passt\nnicht zum gewählten Projektor-Typ!\n\n"
           "Wählen Sie die korrekten Einstellungen oder\ndrücken Sie das Button \"Standardwerte einstellen\"!";
}
