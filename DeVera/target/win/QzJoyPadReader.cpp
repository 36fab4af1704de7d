#include "QzJoyPadReader.h"

namespace QZW {
namespace Win {
namespace {

struct JoyButton {
    std::uint32_t mask;
    std::uint16_t bit;
};

constexpr JoyButton kJoyButtons[] = {
    {0x001, PAD_A},     {0x002, PAD_B},      {0x004, PAD_X},     {0x008, PAD_Y},
    {0x010, PAD_BTN5},  {0x020, PAD_BTN6},   {0x040, PAD_L1},    {0x080, PAD_R1},
    {0x100, PAD_START}, {0x200, PAD_SELECT}, {0x400, PAD_BTN11}, {0x800, PAD_BTN12},
};

// A position on its range as -1..1 around the range's centre; 0 for an empty range.
float Normalised(std::uint32_t value, std::uint32_t minimum, std::uint32_t maximum) {
    if (maximum <= minimum) return 0.0f;
    const float half = (static_cast<float>(maximum) - static_cast<float>(minimum)) / 2.0f;
    return (static_cast<float>(value) - static_cast<float>(minimum) - half) / half;
}

std::uint16_t PovBits(std::uint32_t pov) {
    if (pov == mox::JoystickPort::kPovCentred) return 0;
    std::uint16_t bits = 0;
    if (pov < 9000 || pov > 27000) bits |= PAD_UP;
    if (pov >= 1 && pov <= 17999) bits |= PAD_RIGHT;
    if (pov >= 9001 && pov <= 26999) bits |= PAD_DOWN;
    if (pov > 18000) bits |= PAD_LEFT;
    return bits;
}

const CQzJoyPadReader::Entry kNoEntry{};

}  // namespace

CQzJoyPadReader* CQzJoyPadReader::GetInstance() {
    static CQzJoyPadReader reader;
    return &reader;
}

CQzJoyPadReader::Joystick::Joystick(int index) : port(index) {
    present = port.GetCaps(caps) && caps.manufacturerId != 0;
}

CQzJoyPadReader::CQzJoyPadReader() : m_joysticks{Joystick(0), Joystick(1)} {}

CQzJoyPadReader::Entry CQzJoyPadReader::ReadEntry(const mox::JoystickCaps& caps,
                                                  const mox::JoystickPosition& position) {
    Entry entry;
    std::uint16_t buttons = 0;
    for (const JoyButton& button : kJoyButtons)
        if ((position.buttons & button.mask) != 0) buttons |= button.bit;
    const float x = Normalised(position.x, caps.xMin, caps.xMax);
    const float y = Normalised(position.y, caps.yMin, caps.yMax);
    entry.x = static_cast<std::int8_t>(x * 127.0f);
    entry.y = static_cast<std::int8_t>(y * 127.0f);
    if (x < -kDeadZone) buttons |= PAD_LEFT;
    if (x > kDeadZone) buttons |= PAD_RIGHT;
    if (y < -kDeadZone) buttons |= PAD_UP;
    if (y > kDeadZone) buttons |= PAD_DOWN;
    entry.buttons = static_cast<std::uint16_t>(buttons | PovBits(position.pov));
    return entry;
}

void CQzJoyPadReader::Update() {
    for (Joystick& joystick : m_joysticks) {
        joystick.ringIndex = joystick.ringIndex == 0 ? kRingLength - 1 : joystick.ringIndex - 1;
        Entry& entry = joystick.ring[joystick.ringIndex];
        entry = Entry{};
        mox::JoystickPosition position;
        if (joystick.present && joystick.port.GetPosition(position))
            entry = ReadEntry(joystick.caps, position);
    }
}

const CQzJoyPadReader::Entry& CQzJoyPadReader::At(int pad, int framesAgo) const {
    if (pad < 0 || pad >= kJoysticks) return kNoEntry;
    const Joystick& joystick = m_joysticks[pad];
    const int back = static_cast<std::uint16_t>(framesAgo);
    return joystick.ring[(joystick.ringIndex + back) % kRingLength];
}

std::uint16_t CQzJoyPadReader::GetButtonState(int pad, int framesAgo) { return At(pad, framesAgo).buttons; }

std::uint16_t CQzJoyPadReader::GetButtonJustPress(int pad, int framesAgo) {
    const std::uint16_t now = At(pad, framesAgo).buttons;
    const std::uint16_t before = At(pad, framesAgo + 1).buttons;
    return static_cast<std::uint16_t>(now & (now ^ before));
}

std::uint16_t CQzJoyPadReader::GetButtonHold(int pad, int framesAgo, int frames) {
    std::uint16_t word = 0xFFFF;
    for (int i = 0; i < frames && i < kRingLength; ++i) word &= GetButtonState(pad, framesAgo + i);
    return word;
}

std::int8_t CQzJoyPadReader::GetRawAxisX(int pad, int framesAgo) { return At(pad, framesAgo).x; }
std::int8_t CQzJoyPadReader::GetRawAxisY(int pad, int framesAgo) { return At(pad, framesAgo).y; }

bool CQzJoyPadReader::IsConnected(int pad) {
    return pad >= 0 && pad < kJoysticks && m_joysticks[pad].present;
}

}  // namespace Win
}  // namespace QZW
