#include "mox/DirectShow.h"

#include <new>

#include "mox/MovieDecoder.h"

namespace mox {

DirectShow::DirectShow() = default;

DirectShow::~DirectShow() { Term(); }

bool DirectShow::Init() {
    try {
        m_frameBuffer.assign(kInitialFrameCapacity, 0);
    } catch (const std::bad_alloc&) {
        Close();
        return false;
    }
    m_state = 1;
    return true;
}

int DirectShow::Term() {
    const int result = Close();
    std::vector<std::uint8_t>().swap(m_frameBuffer);
    m_state = 0;
    return result;
}

int DirectShow::Open(const std::string& path) {
    if (!IsInitialized()) return kFail;
    if (m_pDecoder) Close();
    MovieDecoder::Info info;
    int result = kFail;
    m_pDecoder = MovieDecoder::Open(path, kMaxFrameSide, &info, &result);
    if (!m_pDecoder) return result;
    m_header = BitmapInfoHeader();
    m_header.width = info.width;
    m_header.height = info.height;
    m_header.sizeImage = std::uint32_t(info.width) * std::uint32_t(info.height) * 3u;
    m_duration = info.duration;
    m_state = 2;
    return kOk;
}

int DirectShow::GetVideoHeader(BitmapInfoHeader* header) const {
    if (!m_pDecoder) return kFail;
    *header = m_header;
    return kOk;
}

int DirectShow::GetFrame(const std::uint8_t** frame, BitmapInfoHeader* header) {
    if (!IsRunning()) return kFail;
    const int result = GetVideoHeader(header);
    if (result < 0) return result;
    std::size_t length = 0;
    try {
        if (!m_pDecoder->CopyLatest(m_frameBuffer, &length)) return kFail;
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    *frame = m_frameBuffer.data();
    return result;
}

int DirectShow::Rewind() {
    if (!IsRunning()) return kFail;
    m_pDecoder->Rewind();
    return kOk;
}

bool DirectShow::IsEndOfStream() const { return m_pDecoder && m_pDecoder->IsEndOfStream(); }

int DirectShow::Close() {
    m_pDecoder.reset();
    m_duration = kUnknownDuration;
    if (m_state > 1) m_state = 1;
    return kOk;
}

}  // namespace mox
