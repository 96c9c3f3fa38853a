#pragma once
// The projector's answer to the status query, and its name as shown and logged.

#include <QString>
#include <cstdint>

enum TProjectorStatus : std::uint8_t {
    psNotAvailable = 0,
    psAccepted = 1,
    psBusy = 2,
    psReady = 3,
    psNotAccepted = 4,
    psUnknown = 5,
    psError = 6,
    psInvalidParameterValue = 7,
    psNotExecutable = 8,
    psModuleOK = 9,
    psNoModule = 10,
    psModuleTooSmall = 11,
    psSaveModule = 12,
};

// "psNotAvailable" ... "psSaveModule".
QString ProjectorStatusName(TProjectorStatus status);
// The status a status byte stands for; any byte not in the table is psNotAvailable.
TProjectorStatus StatusFromByte(std::uint8_t byte);
// The status byte of a status (0 for psNotAvailable): the projector simulator answers with it.
std::uint8_t StatusByte(TProjectorStatus status);

// Projector types of the link.
constexpr std::uint8_t ptMSC150W = 0;
constexpr std::uint8_t ptMSC535P = 1;
constexpr std::uint8_t ptTwinDigitalP = 2;

// True when a firmware version is older than the one the program needs (6.0). Versions are
// compared as numbers part by part ("10.1" is newer than "6.0"); a text that is no version
// ("Unbekannt", empty) is not called old.
bool IsFirmwareVersionOutdated(const QString& version);
// -1, 0 or 1 as a is older than, equal to or newer than b; ok false when either is no version.
int CompareFirmwareVersions(const QString& a, const QString& b, bool* ok = nullptr);
