// The pads as the game reads them: four numbered pads, each a 16-bit PadButtons word per frame,
// with a history of the last frames (framesAgo 0 is the current frame).
#pragma once

#include <cstdint>

namespace QZW {

// The pad word shared by the input script functions, the lockstep keys and the key-buffer callbacks.
enum PadButtons : std::uint16_t {
    PAD_LEFT = 0x0001,
    PAD_RIGHT = 0x0002,
    PAD_UP = 0x0004,
    PAD_DOWN = 0x0008,
    PAD_A = 0x0010,
    PAD_B = 0x0020,
    PAD_X = 0x0040,
    PAD_Y = 0x0080,
    PAD_L1 = 0x0100,
    PAD_R1 = 0x0200,
    PAD_BTN5 = 0x0400,
    PAD_BTN6 = 0x0800,
    PAD_BTN11 = 0x1000,
    PAD_BTN12 = 0x2000,
    PAD_START = 0x4000,
    PAD_SELECT = 0x8000,
};

class IQzPadReader {
public:
    virtual ~IQzPadReader() = default;
    virtual void Init() {}
    virtual std::uint16_t GetButtonState(int pad, int framesAgo) = 0;
    virtual std::uint16_t GetButtonJustPress(int pad, int framesAgo) = 0;
    virtual std::uint16_t GetButtonHold(int pad, int framesAgo, int frames) = 0;
    virtual float GetAxisX(int pad, int framesAgo) = 0;
    virtual float GetAxisY(int pad, int framesAgo) = 0;
    virtual std::int8_t GetRawAxisX(int pad, int framesAgo) = 0;
    virtual std::int8_t GetRawAxisY(int pad, int framesAgo) = 0;
    virtual void Update() = 0;
    virtual bool IsAnalog(int pad, int framesAgo) = 0;
    virtual bool IsConnected(int) { return false; }
    virtual int GetPlayerCount() { return 0; }
    virtual bool IsKeyboard(int) { return false; }
};

}  // namespace QZW
