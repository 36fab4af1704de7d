// The FFmpeg side of the movie source: one open file, its best video stream and a worker thread
// that decodes it to bottom-up BGR24 frames, paced by their time stamps against a steady clock
// started when decoding starts (and again at each rewind). The newest frame is kept in a buffer
// of the decoder's own, under a mutex: nothing the decoder library owns is handed out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace mox {

class MovieDecoder {
public:
    // What Open found out about the file.
    struct Info {
        int width = 0;
        int height = 0;
        std::int64_t duration = -1;  // 100-nanosecond units, -1 when unknown
    };

    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // Opens the file and its decoder and starts the worker; null with *result set to the
    // failure (the source's codes) when it cannot. Frames larger than maxSide are refused.
    static std::unique_ptr<MovieDecoder> Open(const std::string& path, int maxSide, Info* info, int* result);

    // The newest frame's bytes into out (grown when too small, never shrunk); its length in
    // *length. False before the first frame.
    bool CopyLatest(std::vector<std::uint8_t>& out, std::size_t* length);
    // Asks the worker to seek to the start and restart its clock.
    void Rewind();
    bool IsEndOfStream() const;

private:
    using Clock = std::chrono::steady_clock;

    MovieDecoder() = default;
    int OpenFile(const std::string& path, int maxSide, Info* info);
    void Run();
    // The next decoded frame into m_pFrame; false at the end of the stream.
    bool DecodeNext();
    // m_pFrame as bottom-up BGR24 into m_work.
    bool Convert();
    // Seconds from the start of the stream to m_pFrame; negative when it has no time stamp.
    double FrameSeconds() const;
    void SeekToStart();
    void Release();

    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pCodec = nullptr;
    AVFrame* m_pFrame = nullptr;
    AVPacket* m_pPacket = nullptr;
    SwsContext* m_pScaler = nullptr;
    int m_stream = -1;
    int m_width = 0;
    int m_height = 0;
    bool m_draining = false;
    std::vector<std::uint8_t> m_top;   // one converted frame, top row first (worker only)
    std::vector<std::uint8_t> m_work;  // the same, bottom row first (worker only)

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::uint8_t> m_sample;  // the newest frame (under m_mutex)
    bool m_hasSample = false;
    bool m_endOfStream = false;
    bool m_rewind = false;
    bool m_stop = false;
    std::thread m_worker;
};

}  // namespace mox
