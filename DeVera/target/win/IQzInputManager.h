// The engine's input: pad 0's quick tests and the pad reader every other reader goes through.
#pragma once

#include <cstdint>

namespace QZW {

class IQzGameManager;
class IQzPadReader;

class IQzInputManager {
public:
    virtual ~IQzInputManager() = default;
    virtual void Init(IQzGameManager* owner) = 0;
    virtual void Term() = 0;
    virtual void Update() = 0;
    virtual bool IsPress(std::uint16_t mask) = 0;
    virtual bool IsJustPress(std::uint16_t mask) = 0;
    virtual bool IsHold(std::uint16_t mask) = 0;
    virtual IQzPadReader* GetPadReader() = 0;
};

}  // namespace QZW
