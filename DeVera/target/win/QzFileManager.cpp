#include "QzFileManager.h"

#include "QzMemoryManager.h"
#include "mox/DebugTrace.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace QZW {

int g_FileRequestId = 0;

namespace {

bool IsPending(const FileRequest& request) {
    return request.state != FILE_REQUEST_NONE && request.state != FILE_REQUEST_COMMAND_DONE;
}

// Repeats step (bytes done so far -> bytes moved, or -1) until size bytes moved; false when a step
// moves nothing or fails.
template <class Step>
bool TransferAll(size_t size, Step step) {
    size_t done = 0;
    while (done < size) {
        const ssize_t moved = step(done);
        if (moved < 0 && errno == EINTR) {
            continue;
        }
        if (moved <= 0) {
            return false;
        }
        done += static_cast<size_t>(moved);
    }
    return true;
}

// An open regular file with a known size; anything else counts as a file that does not open.
class InputFile {
public:
    explicit InputFile(const std::string& name) {
        std::string path;
        if (!Win::CQzFileManager::MakePath(name, path)) {
            return;
        }
        m_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (m_fd >= 0 && fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
            st.st_size <= INT32_MAX - 8) {
            m_size = static_cast<int>(st.st_size);
        }
    }
    ~InputFile() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return m_size >= 0; }
    int GetSize() const { return m_size; }

    // Reads the whole file; false when fewer bytes than its size arrive.
    bool ReadAll(void* buffer) const {
        auto* out = static_cast<char*>(buffer);
        const size_t size = static_cast<size_t>(m_size);
        return TransferAll(size, [&](size_t done) { return read(m_fd, out + done, size - done); });
    }

private:
    int m_fd = -1;
    int m_size = -1;
};

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* in = static_cast<const char*>(data);
    return TransferAll(size, [&](size_t done) { return write(fd, in + done, size - done); });
}

// Writes a new file beside the target and renames it over the target only when every byte is on disk.
bool ReplaceFile(const std::string& path, const void* data, size_t size) {
    const std::string temp = path + ".tmp";
    unlink(temp.c_str());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool written = WriteAll(fd, data, size) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

void ReportOpenFailure(const std::string& path) {
    std::printf("Failed File %s Open.\n", path.c_str());
    std::fflush(stdout);
}

}  // namespace

namespace Win {

bool CQzFileManager::MakePath(const std::string& name, std::string& path) {
    if (name.empty() || name.find('\0') != std::string::npos) {
        return false;
    }
    std::string relative = name;
    for (char& c : relative) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (relative[0] == '/') {
        return false;
    }
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) {
            end = relative.size();
        }
        if (relative.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    path = "USRDIR/" + relative;
    return true;
}

void* CQzFileManager::Load(const std::string& path, int* size, int alignment, int padding, int maxSize,
                           const char* trace) {
    DebugTrace(trace, path.c_str());
    InputFile file(path);
    if (!file.IsOpen()) {
        DebugTrace("Failed File %s Open.\n", path.c_str());
        return nullptr;
    }
    if (file.GetSize() > maxSize) {
        if (size != nullptr) {
            *size = file.GetSize();
        }
        return nullptr;
    }
    const size_t fileBytes = static_cast<size_t>(file.GetSize());
    void* block =
        MemManAlloc(fileBytes + static_cast<size_t>(padding), path.c_str(), static_cast<size_t>(alignment));
    // The read fills the rest.
    std::memset(static_cast<char*>(block) + fileBytes, 0, static_cast<size_t>(padding));
    if (!file.ReadAll(block)) {
        DebugTrace("Failed File %s Open.\n", path.c_str());
        MemManFree(block);
        return nullptr;
    }
    if (size != nullptr) {
        *size = file.GetSize();
    }
    return block;
}

void* CQzFileManager::LoadFile(const std::string& path, int* size, int alignment) {
    return LoadFile(path, size, alignment, INT_MAX);
}

void* CQzFileManager::LoadFile(const std::string& path, int* size, int alignment, int maxSize) {
    return Load(path, size, alignment, 8, maxSize, "LoadFile %s\n");
}

void* CQzFileManager::LoadFile(const std::string& path) { return LoadFile(path, nullptr, 8); }

void* CQzFileManager::LoadFileFromResource(const std::string& path, int* size, int alignment) {
    int loaded = 0;
    void* block = Load(path, &loaded, alignment, 0, INT_MAX, "LoadFileFromResource %s\n");
    if (size != nullptr) {
        *size = loaded;
    }
    return block;
}

void* CQzFileManager::LoadFileFromResource(const std::string& path) {
    return LoadFileFromResource(path, nullptr, 8);
}

int CQzFileManager::ReadFile(const std::string& path, void* buffer, int capacity) {
    DebugTrace("ReadFile %s\n", path.c_str());
    InputFile file(path);
    if (!file.IsOpen()) {
        DebugTrace("Failed File %s Open.\n", path.c_str());
        return 0;
    }
    if (file.GetSize() > capacity || !file.ReadAll(buffer)) {
        return 0;
    }
    return file.GetSize();
}

bool CQzFileManager::SaveFile(const std::string& path, const void* data, int size) {
    DebugTrace("SaveFile %s\n", path.c_str());
    std::string full;
    if (size < 0 || (data == nullptr && size > 0) || !MakePath(path, full) ||
        !ReplaceFile(full, data, static_cast<size_t>(size))) {
        std::printf("Failed File %s Create.\n", full.empty() ? path.c_str() : full.c_str());
        std::fflush(stdout);
        return false;
    }
    return true;
}

int CQzFileManager::GetFileSize(const std::string& path) {
    InputFile file(path);
    if (!file.IsOpen()) {
        ReportOpenFailure(path);
        return -1;
    }
    return file.GetSize();
}

bool CQzFileManager::ExistsFile(const std::string& path) { return InputFile(path).IsOpen(); }

int CQzFileManager::Queue(FileRequest request) {
    request.id = g_FileRequestId++;
    DebugTrace("CQzFileManager::AddRequest %s requestId=%d\n", request.path.c_str(), request.id);
    m_requests.push_back(std::move(request));
    return m_requests.back().id;
}

int CQzFileManager::AddRequest(const std::string& path, int alignment, FileRequestCallback callback,
                               void* user) {
    FileRequest request;
    request.path = path;
    request.state = COMMAND_LOAD_OPEN;
    request.alignment = alignment;
    request.callback = callback;
    request.user = user;
    return Queue(std::move(request));
}

int CQzFileManager::AddRequest(const std::string& path, void* buffer, int capacity,
                               FileRequestCallback callback, void* user) {
    FileRequest request;
    request.path = path;
    request.data = buffer;
    request.size = capacity;
    request.state = COMMAND_READ_OPEN;
    request.callback = callback;
    request.user = user;
    return Queue(std::move(request));
}

FileRequest* CQzFileManager::FirstPending() {
    for (FileRequest& request : m_requests) {
        if (IsPending(request)) {
            return &request;
        }
    }
    return nullptr;
}

FileRequest* CQzFileManager::Find(int id) {
    for (FileRequest& request : m_requests) {
        if (request.id == id) {
            return &request;
        }
    }
    return nullptr;
}

void CQzFileManager::Update() {
    // A pointer into the deque stays valid when a callback queues further requests.
    FileRequest* request = FirstPending();
    if (request == nullptr) {
        return;
    }
    switch (request->state) {
        case COMMAND_LOAD_OPEN:
            DebugTrace("COMMAND_LOAD_OPEN %s\n", request->path.c_str());
            request->data = LoadFile(request->path, &request->size, request->alignment);
            request->state = FILE_REQUEST_COMMAND_LOAD_EXIT;
            break;
        case COMMAND_READ_OPEN:
            DebugTrace("COMMAND_READ_OPEN %s\n", request->path.c_str());
            request->size = ReadFile(request->path, request->data, request->size);
            request->state = FILE_REQUEST_COMMAND_READ_EXIT;
            break;
        case FILE_REQUEST_COMMAND_LOAD_EXIT:
        case FILE_REQUEST_COMMAND_READ_EXIT: {
            DebugTrace(request->state == FILE_REQUEST_COMMAND_LOAD_EXIT
                           ? "FILE_REQUEST_COMMAND_LOAD_EXIT %s\n"
                           : "FILE_REQUEST_COMMAND_READ_EXIT %s\n",
                       request->path.c_str());
            // The request is still pending during its callback, so the callback cannot clear the queue.
            if (request->callback != nullptr) {
                FileRequestResult result;
                result.path = request->path;
                result.data = request->data;
                result.size = request->size;
                result.user = request->user;
                result.request = request;
                request->callback(&result);
            }
            request->state = FILE_REQUEST_COMMAND_DONE;
            break;
        }
        default: break;
    }
}

void CQzFileManager::WaitFileLoad(int steps) {
    for (int i = 0; i < steps && !IsCompleteFileLoad(); ++i) {
        Update();
    }
}

int CQzFileManager::ClearFileRequest() {
    if (const FileRequest* pending = FirstPending()) {
        return pending->state;
    }
    m_requests.clear();
    return 0;
}

int CQzFileManager::GetRequestCount() { return static_cast<int>(m_requests.size()); }

bool CQzFileManager::IsCompleteRequest(int id) {
    const FileRequest* request = Find(id);
    return request != nullptr && request->state == FILE_REQUEST_COMMAND_DONE;
}

bool CQzFileManager::IsCompleteFileLoad() { return FirstPending() == nullptr; }

void* CQzFileManager::GetRequestData(int id) {
    const FileRequest* request = Find(id);
    return request != nullptr ? request->data : nullptr;
}

int CQzFileManager::GetRequestSize(int id) {
    const FileRequest* request = Find(id);
    return request != nullptr ? request->size : 0;
}

std::string CQzFileManager::GetRequestPath(int id) {
    const FileRequest* request = Find(id);
    return request != nullptr ? request->path : std::string();
}

}  // namespace Win

Win::CQzFileManager* GetStaticFileManager() {
    static Win::CQzFileManager manager;
    return &manager;
}

}  // namespace QZW
