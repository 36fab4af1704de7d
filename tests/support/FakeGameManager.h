// A game manager for in-process tests: no managers, frame step 1.0, and the last error it was given.
#pragma once

#include "IQzGameManager.h"

#include <string>

namespace testsupport {

class FakeGameManager : public QZW::IQzGameManager {
public:
    void Init(QZW::QzWindowHandle) override {}
    void CreateGraphics(QZW::QzWindowHandle) override {}
    void Shutdown() override {}
    void Frame() override {}
    QZW::IQzInputManager* GetInputManager() override { return nullptr; }
    QZW::IQzFileManager* GetFileManager() override { return nullptr; }
    QZW::IQzSoundManager* GetSoundManager() override { return nullptr; }
    QZW::IQzGraphics* GetGraphics() override { return nullptr; }
    QZW::CQzTaskManager* GetTaskManager() override { return nullptr; }
    void* GetSpareManager() override { return nullptr; }
    QZW::CQzDrawTask* GetDrawTask() override { return nullptr; }
    QZW::IQzMovieManager* GetMovieManager() override { return nullptr; }
    double GetInputTime() override { return 0.0; }
    double GetFileTime() override { return 0.0; }
    double GetSoundTime() override { return 0.0; }
    double GetTaskTime() override { return 0.0; }
    float GetDeltaTime() override { return 0.0f; }
    float GetFrameStep() override { return 1.0f; }
    void EscControl(bool) override {}
    bool IsEscControl() override { return false; }
    bool HasError() override { return m_hasError; }
    void SetError(const std::string& title, const std::string& text) override {
        m_hasError = true;
        m_title = title;
        m_text = text;
    }
    const std::string& GetErrorTitle() override { return m_title; }
    const std::string& GetErrorText() override { return m_text; }
    unsigned char GetFps() override { return 60; }

private:
    bool m_hasError = false;
    std::string m_title;
    std::string m_text;
};

}  // namespace testsupport

// The script tests' name for it.
namespace ScriptTest {
using testsupport::FakeGameManager;
}  // namespace ScriptTest
