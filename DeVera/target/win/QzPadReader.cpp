/*
 * Turns the state of controllers and the keyboard into one 16-bit button word per pad and keeps a
 * history of those words. Init creates the device manager and maps pads to devices; Update polls,
 * remaps when the device list has changed, shifts the histories and stores the new words at entry
 * 0. The button queries only read that history, so they change nothing and answer for the last
 * Update. Mapping, pad count and list version are set together in MapPads.
 */
#include "QzPadReader.h"

#include "QzWindow.h"
#include "mox/InputDeviceManager.h"

#include <cstring>

namespace QZW {
namespace Win {
namespace {

// Ties one pad bit to one or two device buttons; either of them sets the bit.
struct ButtonMap {
    std::uint16_t bit;
    int first;
    int second;  // -1: none
};

// XInput button-word bits: the d-pad or the left stick for the directions.
constexpr ButtonMap kXInputButtons[] = {
    {PAD_UP, 0, 16},    {PAD_DOWN, 1, 17},   {PAD_LEFT, 2, 18}, {PAD_RIGHT, 3, 19},
    {PAD_START, 4, -1}, {PAD_SELECT, 5, -1}, {PAD_L1, 8, -1},   {PAD_R1, 9, -1},
    {PAD_A, 12, -1},    {PAD_B, 13, -1},     {PAD_X, 14, -1},   {PAD_Y, 15, -1},
};

// Game-controller state indices: the hat or the stick for the directions.
constexpr ButtonMap kDirectInputButtons[] = {
    {PAD_UP, 128, 132}, {PAD_DOWN, 129, 133}, {PAD_LEFT, 130, 134}, {PAD_RIGHT, 131, 135},
    {PAD_A, 0, -1},     {PAD_B, 1, -1},       {PAD_X, 2, -1},       {PAD_Y, 3, -1},
    {PAD_L1, 4, -1},    {PAD_R1, 5, -1},      {PAD_SELECT, 8, -1},  {PAD_START, 9, -1},
};

// The two keyboard players' keys (virtual-key codes): directions up, down, left, right, then
// buttons A, B, X, Y, START, SELECT, L1, R1.
constexpr std::uint16_t kKeyBits[12] = {PAD_UP, PAD_DOWN, PAD_LEFT,  PAD_RIGHT,  PAD_A,  PAD_B,
                                        PAD_X,  PAD_Y,    PAD_START, PAD_SELECT, PAD_L1, PAD_R1};
// The row is the keyboard player. These four columns pair with the first four entries of kKeyBits,
// and the button columns below pair with the other eight, so the three tables must keep the same
// order.
constexpr int kDirectionKeys[2][4] = {{0x57, 0x53, 0x41, 0x44}, {0x26, 0x28, 0x25, 0x27}};
constexpr int kButtonKeys[2][8] = {{0x55, 0x4F, 0x4A, 0x4C, 0x4D, 0x4E, 0x38, 0x39},
                                   {0x64, 0x66, 0x61, 0x63, 0x6E, 0x60, 0x68, 0x69}};

bool Passes(const mox::InputDevice& device, bool trigger, int button) {
    return trigger ? device.IsTrigger(button) : device.IsPress(button);
}

template <std::size_t N>
std::uint16_t MappedWord(const mox::InputDevice& device, bool trigger, const ButtonMap (&map)[N]) {
    std::uint16_t word = 0;
    for (const ButtonMap& entry : map) {
        // In a trigger word the two controls count separately: pushing the stick while the same
        // d-pad direction is held reports a new press.
        if (Passes(device, trigger, entry.first) ||
            (entry.second >= 0 && Passes(device, trigger, entry.second)))
            word = static_cast<std::uint16_t>(word | entry.bit);
    }
    return word;
}

std::uint16_t KeyboardWord(const mox::InputDevice& device, bool trigger, int player) {
    std::uint16_t word = 0;
    for (int i = 0; i < 12; ++i) {
        // Entry 8, for example, is button column 4 and sets PAD_START.
        const int key = i < 4 ? kDirectionKeys[player][i] : kButtonKeys[player][i - 4];
        if (Passes(device, trigger, key)) word = static_cast<std::uint16_t>(word | kKeyBits[i]);
    }
    return word;
}

bool IsPadNumber(int pad) { return pad >= 0 && pad < CQzPadReader::kPadCount; }

}  // namespace

CQzPadReader* CQzPadReader::GetInstance() {
    static CQzPadReader reader;
    return &reader;
}

// Constructor and destructor are defined here because the header only declares InputDeviceManager,
// and the unique_ptr needs the full type to delete it.
CQzPadReader::CQzPadReader() = default;
CQzPadReader::~CQzPadReader() = default;

void CQzPadReader::Init() {
    // A repeated Init keeps the manager and only maps the pads again.
    if (!m_deviceManager) {
        m_deviceManager = std::make_unique<mox::InputDeviceManager>();
        CQzWindow* window = CQzWindowManager::GetInstance().Find(0);
        m_deviceManager->Init(window != nullptr ? window->GetClient().GetSDLWindow() : nullptr);
    }
    MapPads();
}

void CQzPadReader::MapPads() {
    // Start from an empty mapping, so a pad whose device has gone does not keep its old index.
    for (int& index : m_deviceIndex) index = -1;
    m_padCount = 0;
    // Remembered so that Update can tell when the list has changed since this mapping.
    m_listVersion = m_deviceManager ? m_deviceManager->GetListVersion() : 0;
    const int count = DeviceCount();
    if (count == 0) return;
    int pad = 0;
    int device = 0;
    while (pad < kPadCount) {
        m_deviceIndex[pad++] = device;
        // The keyboard takes the next two pads if there is room, and ends the mapping. Two
        // controllers followed by a keyboard give the indices 0, 1, 2, 2; three controllers leave
        // it one pad, and four leave it none.
        if (m_deviceManager->GetDevice(device)->GetType() == mox::kInputDeviceKeyboard) {
            if (pad < kPadCount) m_deviceIndex[pad++] = device;
            break;
        }
        if (++device >= count) break;
    }
    m_padCount = pad;
}

int CQzPadReader::DeviceCount() const { return m_deviceManager ? m_deviceManager->GetDeviceCount() : 0; }

int CQzPadReader::GetDeviceIndex(int pad) const { return IsPadNumber(pad) ? m_deviceIndex[pad] : -1; }

mox::InputDevice* CQzPadReader::PadDevice(int pad) const {
    // The number is checked before it is used as an index. Without a device manager m_padCount is
    // 0, so the call below is not reached.
    if (!IsPadNumber(pad) || pad >= m_padCount || m_deviceIndex[pad] < 0) return nullptr;
    return m_deviceManager->GetDevice(m_deviceIndex[pad]);
}

std::uint16_t CQzPadReader::DeviceWord(const mox::InputDevice& device, bool trigger, int keyboardPlayer) {
    switch (device.GetType()) {
        case mox::kInputDeviceXInput: return MappedWord(device, trigger, kXInputButtons);
        case mox::kInputDeviceDirectInput: return MappedWord(device, trigger, kDirectInputButtons);
        case mox::kInputDeviceKeyboard: return KeyboardWord(device, trigger, keyboardPlayer != 0 ? 1 : 0);
        default: return 0;
    }
}

void CQzPadReader::Update() {
    if (m_deviceManager) {
        m_deviceManager->Update();
        // Compared after polling and before any word is read, so the words below come from the
        // current mapping.
        if (m_deviceManager->GetListVersion() != m_listVersion) MapPads();
    }
    const int deviceCount = DeviceCount();
    for (int pad = 0; pad < kPadCount; ++pad) {
        // The ranges overlap, hence memmove. Entries 0 to 119 move to 1 to 120 and the oldest
        // drops out.
        for (auto& history : m_history[pad])
            std::memmove(&history[1], &history[0], sizeof(history[0]) * (kHistoryLength - 1));
        const mox::InputDevice* device = PadDevice(pad);
        // Only the keyboard's second pad can have a number at or above the device count. With two
        // controllers and a keyboard, 3 devices, pad 2 is keyboard player 0 and pad 3 is player 1.
        const int keyboardPlayer = pad >= deviceCount ? 1 : 0;
        // A pad without a device records 0, so its history keeps moving in step with the others.
        m_history[pad][kJustPressed][0] = device != nullptr ? DeviceWord(*device, true, keyboardPlayer) : 0;
        m_history[pad][kHeld][0] = device != nullptr ? DeviceWord(*device, false, keyboardPlayer) : 0;
        m_history[pad][kHold][0] = 0;
    }
}

std::uint16_t CQzPadReader::Read(History kind, int pad, int framesAgo) const {
    if (PadDevice(pad) == nullptr) return 0;
    // Entry 0 is the latest Update. The unsigned cast keeps the index within 0 to 119 for any
    // argument: 120 reads entry 0 again, and -1 becomes 65535 and reads entry 15.
    return m_history[pad][kind][static_cast<std::uint16_t>(framesAgo) % kHistoryWrap];
}

std::uint16_t CQzPadReader::GetButtonState(int pad, int framesAgo) { return Read(kHeld, pad, framesAgo); }

std::uint16_t CQzPadReader::GetButtonJustPress(int pad, int framesAgo) {
    return Read(kJustPressed, pad, framesAgo);
}

// The hold history is written 0 every frame: the hold query answers 0.
std::uint16_t CQzPadReader::GetButtonHold(int pad, int framesAgo, int) { return Read(kHold, pad, framesAgo); }

bool CQzPadReader::IsConnected(int pad) {
    const mox::InputDevice* device = PadDevice(pad);
    if (device == nullptr) return false;
    // A pad played on the keyboard answers false here even though it has a device.
    return device->GetType() == mox::kInputDeviceXInput || device->GetType() == mox::kInputDeviceDirectInput;
}

int CQzPadReader::GetPlayerCount() {
    if (!m_deviceManager) return 0;
    // One more than the devices, as a keyboard can serve two players: a keyboard alone gives 2,
    // and four devices give 5, cut to 4.
    const int players = DeviceCount() + 1;
    return players < kPadCount ? players : kPadCount;
}

// Tests the device count only: a pad beyond the mapped pads may still answer true.
bool CQzPadReader::IsKeyboard(int pad) {
    if (!m_deviceManager || !IsPadNumber(pad)) return false;
    // The last device is taken to be the keyboard: with 3 devices, pads 2 and 3 answer true.
    return pad >= DeviceCount() - 1;
}

}  // namespace Win
}  // namespace QZW
