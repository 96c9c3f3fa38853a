#pragma once
// What the serial configuration window edits, without the window: the line frame, the five port
// time-outs, the digital P's character delay and the monitor switch, the defaults per projector
// type and the check that the frame fits the type.

#include <cstdint>

class TDefaultValues;

struct TCOMPortConfiguration {
    int DataBits = 8;
    int StopBits = 0;                 // 0 one, 1 one and a half, 2 two
    int ReadIntervalTimeout = 0;      // ms
    int ReadTotalTimeoutMultiplier = 25;
    int ReadTotalTimeoutConstant = 25;
    int WriteTotalTimeoutMultiplier = 0;
    int WriteTotalTimeoutConstant = 0;
    int TimeDelayTwinDigitalP = 0;
    bool COMPortMonitoring = false;

    static TCOMPortConfiguration FromSettings(const TDefaultValues& values);
    void StoreInto(TDefaultValues& values) const;

    bool operator==(const TCOMPortConfiguration&) const = default;
};

// The values "S&tandardwerte einstellen" sets for a projector type: the type's frame, time-outs
// and delay for types 0, 1 and 2; any other type keeps the current values. Monitoring is off
// for every type.
TCOMPortConfiguration COMPortConfigurationDefaults(int projectorType, const TCOMPortConfiguration& current);

// The digital P (type 2) needs 7 data bits and 2 stop bits, every other type 8 and one.
bool SerialFrameFitsProjectorType(int projectorType, int dataBits, int stopBits);
// The error shown when it does not.
const char* SerialFrameMismatchText();
