#pragma once

#include "mox/Dialog.h"

#include <deque>

namespace mox {

// Test backend: writes every box to stderr as "MessageBox [caption] text" and answers from a script,
// a comma-separated list of ok, cancel, yes and no taken in order; once it is used up, or for an
// answer the box does not offer, the box counts as closed without a button. Name-input dialogs
// are answered from the same script.
class DialogScripted : public Dialog {
public:
    explicit DialogScripted(const std::string& script);
    int Show(SDL_Window* owner, const std::string& caption, const std::string& text, Kind kind) override;
    // Writes "NameInput [title] text" to stderr and answers ok or cancel from the same script (cancel
    // once it is used up).
    int AnswerNameInput(const std::string& title, const std::string& text) override;

private:
    // The next scripted answer, 0 once the script is used up.
    int NextAnswer();

    std::deque<int> m_answers;
};

}  // namespace mox
