// The movie source: one movie file at a time, decoded on a worker thread to bottom-up 24-bit BGR
// frames paced by their time stamps; the newest frame is kept for the main thread to copy out.
// Results are HRESULT-like: negative means failure.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mox {

// The 40-byte bitmap header of a decoded frame: a positive height means rows bottom-up.
struct BitmapInfoHeader {
    std::uint32_t size = 40;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t sizeImage = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t clrUsed = 0;
    std::uint32_t clrImportant = 0;
};

class MovieDecoder;

class DirectShow {
public:
    static constexpr int kOk = 0;
    static constexpr int kFail = static_cast<int>(0x80004005u);
    static constexpr int kFileNotFound = static_cast<int>(0x80070002u);
    static constexpr int kOutOfMemory = static_cast<int>(0x8007000Eu);
    // Frames wider or taller than this are refused by Open.
    static constexpr int kMaxFrameSide = 4096;
    static constexpr int kInitialFrameCapacity = 1280 * 720 * 3;
    static constexpr std::int64_t kUnknownDuration = -1;

    DirectShow();
    virtual ~DirectShow();
    DirectShow(const DirectShow&) = delete;
    DirectShow& operator=(const DirectShow&) = delete;

    // Allocates the frame buffer; state 1.
    virtual bool Init();
    // Frees the frame buffer, then Close.
    virtual int Term();
    bool IsInitialized() const { return m_state > 0; }
    bool IsNotInitialized() const { return !IsInitialized(); }
    bool IsRunning() const { return m_state == 2; }

    // Closes the running movie, opens the file (UTF-8 path) and starts decoding its best video
    // stream; state 2 on success. A missing file gives kFileNotFound, a file that is no movie
    // or has no decodable video kFail; the state then stays 1 (0 when not initialised).
    virtual int Open(const std::string& path);
    // Copies the newest decoded frame into the frame buffer and gives its address (valid until
    // the next GetFrame or Term) and header. kFail when not running or before the first frame.
    virtual int GetFrame(const std::uint8_t** frame, BitmapInfoHeader* header);
    // In 100-nanosecond units; kUnknownDuration when the file does not say.
    virtual std::int64_t GetDuration() const { return m_duration; }
    // The header of the running movie's frames; kFail when none runs.
    virtual int GetVideoHeader(BitmapInfoHeader* header) const;
    // Back to the start, decoding on; kFail when not running.
    virtual int Rewind();
    // Stops decoding and forgets the stored frame; state 1.
    virtual int Close();
    // True once the decoder has delivered the last frame of the stream (until a rewind).
    virtual bool IsEndOfStream() const;

    std::size_t GetFrameBufferCapacity() const { return m_frameBuffer.size(); }

private:
    int m_state = 0;
    std::int64_t m_duration = kUnknownDuration;
    BitmapInfoHeader m_header;
    std::vector<std::uint8_t> m_frameBuffer;
    std::unique_ptr<MovieDecoder> m_pDecoder;
};

}  // namespace mox
