// The input manager: initialises and updates the pad reader and the joystick reader, and answers
// pad 0's quick tests.
#pragma once

#include "IQzGameManager.h"
#include "IQzInputManager.h"

namespace QZW {
namespace Win {

class CQzInputManager : public IQzInputManager, public CQzManagerBase {
public:
    // Keeps the owner, then initialises the pad reader.
    void Init(IQzGameManager* owner) override;
    void Term() override {}
    // The pad reader's update, then the joystick reader's.
    void Update() override;
    bool IsPress(std::uint16_t mask) override;
    bool IsJustPress(std::uint16_t mask) override;
    bool IsHold(std::uint16_t mask) override;
    IQzPadReader* GetPadReader() override;
};

}  // namespace Win
}  // namespace QZW
