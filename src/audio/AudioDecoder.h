#pragma once
// Decodes an audio file with FFmpeg into float frames at the file's own rate, interleaved, mono
// or stereo (a file of more channels is mixed down to two). Only the containers and codecs of
// the program's seven file types are opened, whatever the name says; the content decides. The
// bytes are read through our own reader, never through FFmpeg's protocols, so a name taken from
// a show opens that file and nothing else.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class TAudioDecoder {
public:
    ~TAudioDecoder();
    TAudioDecoder(const TAudioDecoder&) = delete;
    TAudioDecoder& operator=(const TAudioDecoder&) = delete;

    // Null when the file cannot be read or holds no audio of the known formats; error says why, as a
    // German sentence the program's messages show.
    static std::unique_ptr<TAudioDecoder> OpenFile(const QString& path, QString* error = nullptr);
    // The same from bytes in memory; the name's extension only guides the format probe.
    static std::unique_ptr<TAudioDecoder> OpenBytes(const QByteArray& bytes, const QString& nameHint,
                                                    QString* error = nullptr);
    // A second decoder of the same file or bytes, at the start.
    std::unique_ptr<TAudioDecoder> Reopen() const;

    int SampleRate() const;
    int Channels() const; // 1 or 2
    // Length in frames as the container states it; -1 when it does not.
    std::int64_t EstimatedLength() const;
    // Frames handed out by Read, or the frame sought to.
    std::int64_t Position() const;

    // Decodes up to frames frames into out (frames * Channels() floats); fewer only at the end.
    std::int64_t Read(float* out, std::int64_t frames);
    // Skips up to frames frames; the number skipped.
    std::int64_t Skip(std::int64_t frames);
    // True when no frame follows those read (decodes ahead as far as needed to know).
    bool AtEnd();
    // Moves to the frame; false when it lies beyond the end (the decoder then stands at the end).
    bool Seek(std::int64_t frame);
    // Decodes the rest of the file; the exact length in frames (the position at the end).
    std::int64_t CountToEnd();

    class TImpl;

private:
    explicit TAudioDecoder(std::unique_ptr<TImpl> impl);
    std::unique_ptr<TImpl> impl_;
};
