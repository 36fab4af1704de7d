#pragma once

#include <string>

struct SDL_Window;

namespace mox {

// Message boxes. One backend serves the process: SDL's boxes on a desktop, or the scripted backend
// (no window, answers taken from QZ_DIALOG_SCRIPT) when that variable is set, so tests never block.
class Dialog {
public:
    // Buttons of a box.
    enum class Kind { Ok, OkCancel, YesNo, YesNoCancel };
    // Answers, with the button ids of the original platform.
    enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

    virtual ~Dialog() = default;

    // Shows a modal box over the owner (may be null); an empty caption means the default "Error".
    virtual int Show(SDL_Window* owner, const std::string& caption, const std::string& text, Kind kind) = 0;
    // The answer to a name-input dialog (title and text UTF-8) when the backend gives one itself
    // (AnswerOk: the text as given is accepted, AnswerCancel); -1 when the engine's own dialog runs.
    virtual int AnswerNameInput(const std::string&, const std::string&) { return -1; }

    // The process's backend, chosen on first use.
    static Dialog& Get();

protected:
    static std::string CaptionOrDefault(const std::string& caption);
    // The answer a box closed without a button gives.
    static int DismissAnswer(Kind kind);
};

}  // namespace mox
