#pragma once
// Ogg Vorbis encoding in process with libvorbisenc: float frames in, Ogg pages out to a byte
// sink. A sink that fails makes the encoder fail for good.

#include <QFile>
#include <QString>
#include <cstddef>
#include <memory>

// Where encoded bytes go.
class TByteSink {
public:
    virtual ~TByteSink() = default;
    // False when not all bytes were taken.
    virtual bool Write(const void* data, std::size_t size) = 0;
    virtual bool Close() = 0;
};

// A file, created or emptied when opened.
class TFileByteSink : public TByteSink {
public:
    explicit TFileByteSink(const QString& path) : file_(path) {}
    bool Open() { return file_.open(QIODevice::WriteOnly | QIODevice::Truncate); }
    QString ErrorText() const { return file_.errorString(); }
    bool Write(const void* data, std::size_t size) override;
    bool Close() override;

private:
    QFile file_;
};

class TVorbisEncoder {
public:
    // Quality -0.1 .. 1.0 of libvorbis's variable bit rate (0.3: about 112 kbit/s in stereo).
    TVorbisEncoder(int rate, int channels, TByteSink& sink, float quality = 0.3f);
    ~TVorbisEncoder();
    TVorbisEncoder(const TVorbisEncoder&) = delete;
    TVorbisEncoder& operator=(const TVorbisEncoder&) = delete;

    // Writes the stream's header pages; false when the settings are refused or the sink fails.
    bool Start();
    // Encodes interleaved frames of the encoder's channels.
    bool Encode(const float* samples, std::size_t frames);
    // Ends the stream: the last pages, then the sink is closed.
    bool Finish();
    bool Failed() const { return failed_; }

    class TImpl;

private:
    bool WritePages(bool flush);
    bool Drain();

    std::unique_ptr<TImpl> impl_;
    int rate_;
    int channels_;
    float quality_;
    TByteSink& sink_;
    bool started_ = false;
    bool finished_ = false;
    bool failed_ = false;
};
