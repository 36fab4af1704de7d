// The system utility of this platform: message boxes through the dialog backend (mox::Dialog) and
// the engine's own modal name-input dialog.
#pragma once

#include "ISystemUtilControl.h"

namespace Sample {
namespace Win {

class CSystemUtil : public ISystemUtilControl {
public:
    int OpenKeyboardDialog(const std::string& title, const std::string& text, int maxLength) override;
    int OpenErrorDialog(int code) override;
    int OpenSystemDialog(const std::string& text, int kind) override;
    bool IsOpenDialog() override;
    int GetDialogResult() override { return m_result; }
    std::string GetKeyboardDialogText() override;

private:
    int m_result = ResultOk;
};

}  // namespace Win
}  // namespace Sample
