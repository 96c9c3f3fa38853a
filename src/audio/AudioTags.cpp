/*
 * Reads the tags of one audio file into a flat record. ReadAudioTags opens the file through
 * TagLib, takes its format-independent property map, and has Property look up the values by their
 * TagLib names.
 */
#include "audio/AudioTags.h"

#include <QFile>

#include <fileref.h>
#include <tfilestream.h>
#include <tpropertymap.h>

namespace {

// A property can hold several values; they are joined, so two artists A and B come out as "A; B".
QString Property(const TagLib::PropertyMap& map, const char* key)
{
    const auto it = map.find(key);
    if (it == map.end() || it->second.isEmpty())
        return QString();
    return QString::fromStdWString(it->second.toString("; ").toWString());
}

} // namespace

TAudioTags ReadAudioTags(const QString& path)
{
    TAudioTags tags;
    const QByteArray name = QFile::encodeName(path);
    TagLib::FileStream stream(name.constData(), true);
    if (!stream.isOpen())
        return tags;
    // FileRef only borrows the stream, so the stream is declared first and outlives it. The false
    // skips reading length and bit rate, which are not used here.
    const TagLib::FileRef file(&stream, false);
    if (file.isNull() || !file.file())
        return tags;
    const TagLib::PropertyMap map = file.file()->properties();
    tags.Title = Property(map, "TITLE");
    tags.Composer = Property(map, "COMPOSER");
    tags.Artist = Property(map, "ARTIST");
    tags.Album = Property(map, "ALBUM");
    tags.Year = Property(map, "DATE");
    tags.Comment = Property(map, "COMMENT");
    tags.Genre = Property(map, "GENRE");
    tags.Track = Property(map, "TRACKNUMBER");
    tags.Copyright = Property(map, "COPYRIGHT");
    return tags;
}
