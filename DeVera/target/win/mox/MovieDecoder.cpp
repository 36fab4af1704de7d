/*
 * Decodes a movie on a worker thread and publishes each frame when its time stamp falls due. Open
 * prepares the FFmpeg objects on the caller's thread and then starts Run, which from there on is
 * their only user until the destructor has joined it. Run repeats DecodeNext, FrameSeconds and
 * Convert without the lock, then swaps the result into m_sample under m_mutex. Callers reach the
 * worker only through the flags and the sample that the mutex guards, with m_wake ending its
 * waits.
 */
#include "mox/MovieDecoder.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "mox/DebugTrace.h"
#include "mox/DirectShow.h"

namespace mox {
namespace {

std::string ErrorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof(text));
    return text;
}

// The decoder library's messages (errors and worse) go to the debug output like the engine's own.
void ForwardLog(void* context, int level, const char* format, va_list args) {
    // A callback of one's own replaces the library's level filter too, so the level has to be
    // tested here.
    if (level > av_log_get_level()) return;
    // FFmpeg may build one line from several calls; this remembers, for each thread, whether the
    // next piece starts a new line.
    thread_local int printPrefix = 1;
    char line[1024];
    av_log_format_line2(context, level, format, args, line, sizeof(line), &printPrefix);
    DebugTrace("%s", line);
}

void RouteLibraryLog() {
    static std::once_flag routed;
    std::call_once(routed, [] {
        av_log_set_level(AV_LOG_ERROR);
        av_log_set_callback(&ForwardLog);
    });
}

}  // namespace

MovieDecoder::~MovieDecoder() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex so that the worker cannot miss it between testing its wait condition
        // and falling asleep. The join must come before Release, since the worker uses the objects
        // freed there.
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
    Release();
}

std::unique_ptr<MovieDecoder> MovieDecoder::Open(const std::string& path, int maxSide, Info* info,
                                                 int* result) {
    RouteLibraryLog();
    std::unique_ptr<MovieDecoder> decoder(new MovieDecoder());
    *result = decoder->OpenFile(path, maxSide, info);
    // The decoder's destructor frees whatever a failed OpenFile had already set up; no worker is
    // running yet, so there is nothing to join.
    if (*result < 0) return nullptr;
    decoder->m_worker = std::thread(&MovieDecoder::Run, decoder.get());
    return decoder;
}

int MovieDecoder::OpenFile(const std::string& path, int maxSide, Info* info) {
    int error = avformat_open_input(&m_pFormat, path.c_str(), nullptr, nullptr);
    if (error < 0) {
        DebugTrace("movie %s: cannot open (%s)\n", path.c_str(), ErrorText(error).c_str());
        return error == AVERROR(ENOENT) ? DirectShow::kFileNotFound : DirectShow::kFail;
    }
    error = avformat_find_stream_info(m_pFormat, nullptr);
    const AVCodec* codec = nullptr;
    if (error >= 0) error = av_find_best_stream(m_pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (error < 0 || codec == nullptr) {
        DebugTrace("movie %s: no decodable video stream (%s)\n", path.c_str(), ErrorText(error).c_str());
        return DirectShow::kFail;
    }
    // On success av_find_best_stream returns the stream's index, so error holds that index here.
    m_stream = error;
    const AVStream* stream = m_pFormat->streams[m_stream];
    m_width = stream->codecpar->width;
    m_height = stream->codecpar->height;
    if (m_width <= 0 || m_height <= 0 || m_width > maxSide || m_height > maxSide) {
        DebugTrace("movie %s: frame size %dx%d outside 1..%d\n", path.c_str(), m_width, m_height, maxSide);
        return DirectShow::kFail;
    }
    m_pCodec = avcodec_alloc_context3(codec);
    m_pFrame = av_frame_alloc();
    m_pPacket = av_packet_alloc();
    if (m_pCodec == nullptr || m_pFrame == nullptr || m_pPacket == nullptr) return DirectShow::kOutOfMemory;
    error = avcodec_parameters_to_context(m_pCodec, stream->codecpar);
    m_pCodec->thread_count = 1;
    if (error >= 0) error = avcodec_open2(m_pCodec, codec, nullptr);
    if (error < 0) {
        DebugTrace("movie %s: cannot start the %s decoder (%s)\n", path.c_str(), codec->name,
                   ErrorText(error).c_str());
        return DirectShow::kFail;
    }
    const std::size_t bytes = std::size_t(m_width) * std::size_t(m_height) * 3;
    m_top.resize(bytes);
    m_work.resize(bytes);
    info->width = m_width;
    info->height = m_height;
    if (m_pFormat->duration != AV_NOPTS_VALUE && m_pFormat->duration > 0) {
        // The container's duration is in microseconds: 2.5 s is 2500000, which becomes 25000000
        // units of 100 ns.
        info->duration = m_pFormat->duration * 10;
    } else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        info->duration = av_rescale_q(stream->duration, stream->time_base, AVRational{1, 10000000});
    } else {
        info->duration = -1;
    }
    return DirectShow::kOk;
}

// Copes with a half-finished OpenFile, because these FFmpeg calls accept null pointers. All but
// sws_freeContext also reset the pointer they are given.
void MovieDecoder::Release() {
    sws_freeContext(m_pScaler);
    m_pScaler = nullptr;
    av_packet_free(&m_pPacket);
    av_frame_free(&m_pFrame);
    avcodec_free_context(&m_pCodec);
    avformat_close_input(&m_pFormat);
}

bool MovieDecoder::CopyLatest(std::vector<std::uint8_t>& out, std::size_t* length) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_hasSample || m_sample.empty()) return false;
    if (m_sample.size() > out.size()) {
        // Clearing first spares the resize from carrying the old bytes into the new storage. A
        // larger buffer keeps its size, so callers must go by *length.
        out.clear();
        out.resize(m_sample.size());
    }
    std::memcpy(out.data(), m_sample.data(), m_sample.size());
    *length = m_sample.size();
    return true;
}

void MovieDecoder::Rewind() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rewind = true;
        // Cleared at once, so that IsEndOfStream need not wait for the worker to seek.
        m_endOfStream = false;
    }
    m_wake.notify_all();
}

bool MovieDecoder::IsEndOfStream() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_endOfStream;
}

// The lock is held while flags are tested and samples swapped, and released for the slow work:
// seeking, decoding, converting and timed waits. Flags can therefore change during a decode and
// are looked at again at the top of the loop.
void MovieDecoder::Run() {
    Clock::time_point start = Clock::now();
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (m_rewind) {
            m_rewind = false;
            // A decode that failed while Rewind was being called may have set this again.
            m_endOfStream = false;
            lock.unlock();
            SeekToStart();
            start = Clock::now();
            lock.lock();
            continue;
        }
        if (m_endOfStream) {
            m_wake.wait(lock, [this] { return m_stop || m_rewind; });
            continue;
        }
        lock.unlock();
        bool decoded = DecodeNext();
        // The time must be read before Convert, which releases the frame and its time stamp with
        // it.
        const double seconds = decoded ? FrameSeconds() : 0.0;
        decoded = decoded && Convert();
        lock.lock();
        if (!decoded) {
            // A decoding or conversion failure also counts as the end: the worker sleeps until a
            // rewind or a stop.
            m_endOfStream = true;
            continue;
        }
        // A first frame at 0 s and a frame without a time stamp (-1) are published at once. A late
        // frame is too, as its due time has passed; it is not skipped.
        if (seconds > 0.0) {
            const auto due =
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
            // A stop or a rewind drops the frame that waits.
            if (m_wake.wait_until(lock, due, [this] { return m_stop || m_rewind; })) continue;
        }
        m_sample.swap(m_work);
        // The swap avoids a copy, but the first one leaves m_work with the empty m_sample, so it
        // is brought back to frame size for the next Convert.
        m_work.resize(m_sample.size());
        m_hasSample = true;
    }
}

// Asks the decoder for a frame first and feeds it a packet only when it answers EAGAIN, since one
// packet may yield no frame or several.
bool MovieDecoder::DecodeNext() {
    for (;;) {
        const int received = avcodec_receive_frame(m_pCodec, m_pFrame);
        if (received >= 0) return true;
        if (received == AVERROR_EOF) return false;
        if (received != AVERROR(EAGAIN)) return false;
        if (m_draining) return false;
        const int read = av_read_frame(m_pFormat, m_pPacket);
        if (read < 0) {
            // The end of the file (or a read error): drain what the decoder still holds.
            m_draining = true;
            // A null packet puts the decoder into draining: it gives out its delayed frames and
            // then reports AVERROR_EOF.
            avcodec_send_packet(m_pCodec, nullptr);
            continue;
        }
        if (m_pPacket->stream_index == m_stream) {
            // A damaged packet is skipped; the next one may decode.
            avcodec_send_packet(m_pCodec, m_pPacket);
        }
        av_packet_unref(m_pPacket);
    }
}

bool MovieDecoder::Convert() {
    // The scaler is reused until the frame's size or format changes. Output keeps the size found
    // at opening, which the buffers were made for.
    m_pScaler =
        sws_getCachedContext(m_pScaler, m_pFrame->width, m_pFrame->height, AVPixelFormat(m_pFrame->format),
                             m_width, m_height, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (m_pScaler == nullptr) return false;
    const int stride = m_width * 3;
    std::uint8_t* planes[4] = {m_top.data(), nullptr, nullptr, nullptr};
    int strides[4] = {stride, 0, 0, 0};
    sws_scale(m_pScaler, m_pFrame->data, m_pFrame->linesize, 0, m_pFrame->height, planes, strides);
    av_frame_unref(m_pFrame);
    for (int row = 0; row < m_height; ++row) {
        // Row 0 of a 480-row frame goes to row 479, and row 479 to row 0.
        std::memcpy(m_work.data() + std::size_t(m_height - 1 - row) * stride,
                    m_top.data() + std::size_t(row) * stride, std::size_t(stride));
    }
    return true;
}

double MovieDecoder::FrameSeconds() const {
    const AVStream* stream = m_pFormat->streams[m_stream];
    std::int64_t pts = m_pFrame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return -1.0;
    if (stream->start_time != AV_NOPTS_VALUE) pts -= stream->start_time;
    // With a time base of 1/90000 and a start time of 45000, a stamp of 135000 gives 1.0 second.
    return double(pts) * av_q2d(stream->time_base);
}

void MovieDecoder::SeekToStart() {
    const AVStream* stream = m_pFormat->streams[m_stream];
    const std::int64_t first = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (av_seek_frame(m_pFormat, m_stream, first, AVSEEK_FLAG_BACKWARD) < 0) {
        // The fallback accepts any position up to the first time stamp.
        avformat_seek_file(m_pFormat, m_stream, INT64_MIN, first, first, 0);
    }
    // Drops frames from before the seek and lets a drained decoder take packets again; m_draining
    // has to be cleared along with it.
    avcodec_flush_buffers(m_pCodec);
    m_draining = false;
}

}  // namespace mox
