#pragma once

#include "IQzFileManager.h"

#include <deque>

namespace QZW {

// Process-wide request id counter shared by every file manager.
extern int g_FileRequestId;

namespace Win {

class CQzFileManager : public IQzFileManager {
public:
    CQzFileManager() = default;
    ~CQzFileManager() override = default;

    void Update() override;
    int ClearFileRequest() override;
    int GetRequestCount() override;
    bool IsCompleteRequest(int id) override;
    bool IsCompleteFileLoad() override;
    void* GetRequestData(int id) override;
    int GetRequestSize(int id) override;
    std::string GetRequestPath(int id) override;
    void* LoadFileFromResource(const std::string& path, int* size, int alignment) override;
    void* LoadFileFromResource(const std::string& path) override;
    void* LoadFile(const std::string& path, int* size, int alignment) override;
    void* LoadFile(const std::string& path) override;
    int ReadFile(const std::string& path, void* buffer, int capacity) override;
    bool SaveFile(const std::string& path, const void* data, int size) override;
    int GetFileSize(const std::string& path) override;
    int AddRequest(const std::string& path, int alignment, FileRequestCallback callback, void* user) override;
    int AddRequest(const std::string& path, void* buffer, int capacity, FileRequestCallback callback,
                   void* user) override;
    void WaitFileLoad(int steps) override;
    bool ExistsFile(const std::string& path) override;
    void* LoadFile(const std::string& path, int* size, int alignment, int maxSize) override;

    // "USRDIR/" + name with "\" turned into "/"; false for a name that could leave the data folder
    // (empty, absolute, with a ".." component or a NUL byte).
    static bool MakePath(const std::string& name, std::string& path);

private:
    void* Load(const std::string& path, int* size, int alignment, int padding, int maxSize,
               const char* trace);
    FileRequest* Find(int id);
    FileRequest* FirstPending();
    int Queue(FileRequest request);

    std::deque<FileRequest> m_requests;
};

}  // namespace Win

// The second file manager, never stepped: used through its immediate operations only.
Win::CQzFileManager* GetStaticFileManager();

}  // namespace QZW
