// Text entry from the keyboard (with the input method, where the desktop has one) while a modal
// dialog of the engine runs: typed text, Backspace, Enter and Escape, and a request to close the
// window, which ends the dialog and is handed back to the game's own message loop afterwards.
#pragma once

#include <string>

namespace mox {

class TextInput {
public:
    // Composition: the input method's text being composed changed (empty when it ends).
    enum class Kind { Text, Composition, Backspace, Accept, Cancel, Close };

    struct Event {
        Kind kind = Kind::Text;
        std::string text;  // UTF-8, for Text and Composition
    };

    // Starts text input.
    TextInput();
    // Stops text input and queues again a close request it took.
    ~TextInput();
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

    // The next event; false when none is waiting.
    bool Poll(Event& event);
    // Waits up to milliseconds for an event to arrive.
    static void Wait(int milliseconds);

private:
    bool m_closeTaken = false;
    unsigned m_closeWindowId = 0;
};

}  // namespace mox
