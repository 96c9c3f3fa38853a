#pragma once
// The stored settings as one table: each entry names a stored value, the field that holds
// it, how it is written (integer, boolean, scaled integer, text, window positions) and the
// range a read value must lie in. The settings store and the defaults file both walk it.

#include "app/DefaultValues.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

enum class TSettingType {
    Bool,       // 1 / 0; any number other than 0 reads as true
    Integer,    // a whole number; with Factor a scaled fraction
    Text,
    Positions,  // the ten coordinates of TDialogPositions as text
};

// Where a value lives: in the settings record or among the main window's stored values.
struct TSettingsRefs {
    TDefaultValues& Values;
    TMainWindowSettings& Window;
};

class TSettingField {
public:
    const char* Name = "";                  // the stored value's name
    TSettingType Type = TSettingType::Integer;
    double Factor = 0;                      // scaled: stored = round(value x Factor)
    double Min = 0, Max = 0;                // valid range of Integer values (unscaled)
    // An Integer outside the range that reads as this value instead of being refused.
    std::optional<qint64> OutsideReadsAs;

    // The value as the store writes it: bools 0/1, integers, scaled integers rounded.
    qint64 StoredInteger(TSettingsRefs refs) const;
    QString Text(TSettingsRefs refs) const;              // Text and Positions
    // Checks a stored integer against the field's range (OutsideReadsAs taken for one outside);
    // false leaves the field unchanged.
    bool SetStoredInteger(TSettingsRefs refs, qint64 stored) const;
    // A scaled value given as a decimal number of the stored unit (the defaults file's "7.5").
    bool SetStoredNumber(TSettingsRefs refs, double stored) const;
    void SetText(TSettingsRefs refs, const QString& text) const;   // Text only
    TDialogPositions& Positions(TSettingsRefs refs) const;        // Positions only
    bool IsScaled() const { return Factor != 0; }
    // "10..50" for messages, in the stored unit: a scaled value's range as the file holds it
    // ("1..250" for a dissolve of 0,1 to 25 s stored in tenths).
    QString RangeText() const;

    // Internal: the field's address and its storage type.
    enum class TStorage { Int32, Int8, UInt8, Bool, Double, String, Positions };
    TStorage Storage = TStorage::Int32;
    void* (*Address)(TSettingsRefs) = nullptr;
};

// Every value of the settings key in the order it is read at start and written at exit, the
// single values "UserAppData" and "UserDocs" not included.
const std::vector<TSettingField>& SettingFields();
// "Name=value" per stored value in list order, values as stored (for comparisons and logs).
QStringList SettingsDump(const TDefaultValues& values, const TMainWindowSettings& window);
// The field stored under a name, compared without regard to case; nullptr when none.
const TSettingField* FindSettingField(const QString& name);
