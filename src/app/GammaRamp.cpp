#include "app/GammaRamp.h"

#include <QStringList>
#include <QVector>

QString GammaRampToText(const TGammaRamp& ramp)
{
    QStringList numbers;
    numbers.reserve(768);
    for (int i = 0; i < 256; ++i) {
        numbers.append(QString::number(ramp.Red[i]));
        numbers.append(QString::number(ramp.Green[i]));
        numbers.append(QString::number(ramp.Blue[i]));
    }
    return numbers.join(QLatin1Char(' '));
}

bool TextToGammaRamp(const QString& text, TGammaRamp& ramp)
{
    if (text.isEmpty())
        return true;
    const QStringList numbers = text.split(QLatin1Char(' '));
    if (numbers.size() != 768)
        return false;
    TGammaRamp read;
    for (int i = 0; i < 768; ++i) {
        bool ok = false;
        const uint value = numbers[i].toUInt(&ok);
        if (!ok || value > 65535)
            return false;
        auto& channel = i % 3 == 0 ? read.Red : i % 3 == 1 ? read.Green : read.Blue;
        channel[i / 3] = std::uint16_t(value);
    }
    ramp = read;
    return true;
}
