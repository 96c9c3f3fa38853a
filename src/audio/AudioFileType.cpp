/*
 * Maps file names to audio types and back through one table indexed by the enum's value, without
 * opening the file.
 */
#include "audio/AudioFileType.h"

#include <QFileInfo>
#include <array>

namespace {

// The order must follow TAudioFileType, since the index is cast to the type.
constexpr std::array<const char*, 8> Extensions = {"", ".mp1", ".mp2", ".mp3", ".ogg", ".wav", ".aiff", ".wma"};

} // namespace

TAudioFileType GetAudioFileType(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return aftNone;
    const QString extension = name.mid(dot).toLower();
    // Starts at 1 because entry 0 stands for no type and has no extension.
    for (std::size_t t = 1; t < Extensions.size(); ++t)
        if (extension == QLatin1String(Extensions[t]))
            return TAudioFileType(t);
    return aftNone;
}

QString AudioFileTypeExtension(TAudioFileType type)
{
    return std::size_t(type) < Extensions.size() ? QString::fromLatin1(Extensions[type]) : QString();
}
