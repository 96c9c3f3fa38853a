#pragma once
// Names of a show's media copies. A show file travels between people, so every name it stores
// (a copy's name in a table, in a show file or in an exchange file) is outside input: it may
// name a file inside one given folder and nothing else. All paths made from such names go
// through PathInFolder; the check lives this low because the show model needs it too.

#include <QString>

// True for a non-empty name without "/", "\", ":" or a control character (NUL included) that
// is neither "." nor "..": a name that stays inside any folder it is joined to.
bool IsPlainFileName(const QString& name);

// The path of a plain name inside the folder; empty for a name that is not plain or when the
// folder is empty (a bare name would be taken relative to the current folder).
QString PathInFolder(const QString& folder, const QString& name);

// The kinds of media copies and the extensions the program makes copies of.
enum class TMediaKind { Picture, Audio };

// The path's extension (lower-cased) is one a copy of that kind may have: ".jpg", ".jpeg",
// ".bmp" for pictures; ".mp1", ".mp2", ".mp3", ".ogg", ".wav", ".aiff", ".wma" for audio.
bool HasMediaExtension(const QString& path, TMediaKind kind);

// A file the restore may copy from: an absolute path to a regular file (not a folder, device,
// FIFO or socket; a symbolic link counts by its target) with an extension of the kind. A stored
// relative or Windows-form path ("C:\x\a.mp3") is never looked up: it counts as missing.
bool IsMediaSourceFile(const QString& path, TMediaKind kind);

// The path of the waveform cache file of an audio file: the path up to and including the last
// "." of its file name, then "wfd" ("/m/b.mp3/a.mp3" -> "/m/b.mp3/a.wfd"); a file name without
// "." gets ".wfd". Both "/" and "\" end a folder, so a Windows path keeps its folders too.
// Empty when the path names no file (empty, or ending in a separator).
QString WaveFormCacheName(const QString& audioPath);

// A name as a report shows it: in double quotes, control characters written as "\xNN".
QString PrintableFileName(const QString& name);
