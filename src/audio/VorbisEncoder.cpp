/*
 * Encodes interleaved float frames to Ogg Vorbis and passes the pages to a byte sink. Start must
 * come first and writes the headers, Encode feeds samples through Drain and WritePages, and Finish
 * ends the stream and closes the sink. A failed write sets failed_, after which Encode refuses
 * more frames.
 */
#include "audio/VorbisEncoder.h"

#include <QRandomGenerator>
#include <vorbis/vorbisenc.h>

bool TFileByteSink::Write(const void* data, std::size_t size)
{
    return file_.write(static_cast<const char*>(data), qint64(size)) == qint64(size);
}

bool TFileByteSink::Close()
{
    // QFile::close ignores a failure of its own flush, so the flush is done first and its result
    // kept.
    const bool flushed = file_.flush();
    file_.close();
    return flushed && file_.error() == QFileDevice::NoError;
}

class TVorbisEncoder::TImpl {
public:
    vorbis_info Info;
    vorbis_comment Comment;
    vorbis_dsp_state Dsp;
    vorbis_block Block;
    ogg_stream_state Ogg;
    // Info and Comment live from the constructor on, the other structures only from Start; these
    // flags tell the destructor which of them to clear.
    bool DspReady = false;
    bool OggReady = false;

    TImpl()
    {
        vorbis_info_init(&Info);
        vorbis_comment_init(&Comment);
    }
    ~TImpl()
    {
        if (OggReady)
            ogg_stream_clear(&Ogg);
        // The block goes before the analysis state it belongs to, and Info last, since that state
        // refers to it.
        if (DspReady) {
            vorbis_block_clear(&Block);
            vorbis_dsp_clear(&Dsp);
        }
        vorbis_comment_clear(&Comment);
        vorbis_info_clear(&Info);
    }
};

TVorbisEncoder::TVorbisEncoder(int rate, int channels, TByteSink& sink, float quality)
    : impl_(std::make_unique<TImpl>()), rate_(rate), channels_(channels), quality_(quality), sink_(sink)
{
}

TVorbisEncoder::~TVorbisEncoder() = default;

bool TVorbisEncoder::Start()
{
    if (started_)
        return !failed_;
    started_ = true;
    TImpl& d = *impl_;
    if (channels_ < 1 || vorbis_encode_init_vbr(&d.Info, channels_, rate_, quality_) != 0) {
        failed_ = true;
        return false;
    }
    vorbis_comment_add_tag(&d.Comment, "ENCODER", "Carvelin");
    vorbis_analysis_init(&d.Dsp, &d.Info);
    vorbis_block_init(&d.Dsp, &d.Block);
    d.DspReady = true;
    // The serial number identifies the logical stream within an Ogg file; the mask keeps it
    // non-negative.
    ogg_stream_init(&d.Ogg, int(QRandomGenerator::global()->generate() & 0x7FFFFFFF));
    d.OggReady = true;
    ogg_packet header, comment, code;
    vorbis_analysis_headerout(&d.Dsp, &d.Comment, &header, &comment, &code);
    ogg_stream_packetin(&d.Ogg, &header);
    ogg_stream_packetin(&d.Ogg, &comment);
    ogg_stream_packetin(&d.Ogg, &code);
    // The headers end on a page of their own, as the format wants.
    return WritePages(true);
}

bool TVorbisEncoder::WritePages(bool flush)
{
    TImpl& d = *impl_;
    ogg_page page;
    // A pageout yields a page only once enough data has gathered, while a flush also forces out a
    // part-filled one.
    while (flush ? ogg_stream_flush(&d.Ogg, &page) : ogg_stream_pageout(&d.Ogg, &page)) {
        if (!sink_.Write(page.header, std::size_t(page.header_len)) || !sink_.Write(page.body, std::size_t(page.body_len))) {
            failed_ = true;
            return false;
        }
    }
    return true;
}

// Takes every block the analysis has ready into pages.
bool TVorbisEncoder::Drain()
{
    TImpl& d = *impl_;
    while (vorbis_analysis_blockout(&d.Dsp, &d.Block) == 1) {
        vorbis_analysis(&d.Block, nullptr);
        vorbis_bitrate_addblock(&d.Block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&d.Dsp, &packet)) {
            ogg_stream_packetin(&d.Ogg, &packet);
            if (!WritePages(false))
                return false;
        }
    }
    return true;
}

bool TVorbisEncoder::Encode(const float* samples, std::size_t frames)
{
    if (!started_ || finished_ || failed_)
        return false;
    // Zero frames must not reach vorbis_analysis_wrote, where a count of 0 means the end of the
    // stream.
    if (frames == 0)
        return true;
    TImpl& d = *impl_;
    float** buffer = vorbis_analysis_buffer(&d.Dsp, int(frames));
    // libvorbis wants one array per channel: in stereo, frame 3 comes from samples[6] and
    // samples[7].
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels_; ++c)
            buffer[c][i] = samples[i * std::size_t(channels_) + std::size_t(c)];
    vorbis_analysis_wrote(&d.Dsp, int(frames));
    return Drain();
}

bool TVorbisEncoder::Finish()
{
    if (finished_)
        return !failed_;
    finished_ = true;
    if (started_ && !failed_) {
        // The 0 marks the end, so that Drain gets the remaining blocks, the last one flagged as
        // final.
        vorbis_analysis_wrote(&impl_->Dsp, 0);
        // The result can be dropped because WritePages records a failure in failed_, which the
        // return value below reports.
        if (Drain())
            WritePages(true);
    }
    // The sink is closed even when encoding failed or never started.
    if (!sink_.Close())
        failed_ = true;
    return !failed_;
}
