#pragma once

#include "IQzGameManager.h"

#include <string>

namespace QZW {

struct FileRequest;

// What a request's callback receives.
struct FileRequestResult {
    int reserved = 0;
    std::string path;
    void* data = nullptr;
    int size = 0;
    void* user = nullptr;
    FileRequest* request = nullptr;
};

using FileRequestCallback = void (*)(FileRequestResult* result);

// Request states; a request is pending while its state is neither FILE_REQUEST_NONE nor FILE_REQUEST_COMMAND_DONE.
enum FileRequestState : int {
    FILE_REQUEST_NONE = 0,
    COMMAND_LOAD_OPEN = 6,
    FILE_REQUEST_COMMAND_LOAD_EXIT = 13,
    COMMAND_READ_OPEN = 18,
    FILE_REQUEST_COMMAND_READ_EXIT = 24,
    FILE_REQUEST_COMMAND_DONE = 25,
};

struct FileRequest {
    int id = 0;
    std::string path;
    void* data = nullptr;
    int size = 0;
    int state = FILE_REQUEST_NONE;
    int alignment = 0;
    FileRequestCallback callback = nullptr;
    void* user = nullptr;
};

// Files below the data folder "USRDIR": whole-file loads and saves, size and existence, and a queue
// of asynchronous requests worked off one step per Update. Names are relative to the data folder.
class IQzFileManager : public CQzManagerBase {
public:
    virtual int ClearFileRequest() = 0;
    virtual int GetRequestCount() = 0;
    virtual bool IsCompleteRequest(int id) = 0;
    virtual bool IsCompleteFileLoad() = 0;
    virtual void* GetRequestData(int id) = 0;
    virtual int GetRequestSize(int id) = 0;
    virtual std::string GetRequestPath(int id) = 0;
    virtual void* LoadFileFromResource(const std::string& path, int* size, int alignment) = 0;
    virtual void* LoadFileFromResource(const std::string& path) = 0;
    virtual void* LoadFile(const std::string& path, int* size, int alignment) = 0;
    virtual void* LoadFile(const std::string& path) = 0;
    virtual int ReadFile(const std::string& path, void* buffer, int capacity) = 0;
    virtual bool SaveFile(const std::string& path, const void* data, int size) = 0;
    virtual int GetFileSize(const std::string& path) = 0;
    virtual int AddRequest(const std::string& path, int alignment, FileRequestCallback callback,
                           void* user) = 0;
    virtual int AddRequest(const std::string& path, void* buffer, int capacity, FileRequestCallback callback,
                           void* user) = 0;
    virtual void WaitFileLoad(int steps) = 0;
    virtual bool ExistsFile(const std::string& path) = 0;
    // LoadFile (path, size, alignment) for a file of at most maxSize bytes. A larger file is not read:
    // the result is null and *size, when given, holds the file's size.
    virtual void* LoadFile(const std::string& path, int* size, int alignment, int maxSize) = 0;
};

}  // namespace QZW
