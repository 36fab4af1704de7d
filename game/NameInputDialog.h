// The modal name-input dialog: a one-line edit of at most the maximum length in UTF-16 units, with
// the text typed through mox::TextInput. Enter (OK) takes the edited text through the name filter
// into the dialog text; Escape (Cancel) and a close request of the window keep the dialog text as
// it was given. No game frame runs while it is open; a view draws each of its frames. A dialog
// backend that answers dialogs itself (mox::Dialog::AnswerNameInput) answers it instead.
#pragma once

#include "IQzGameManager.h"

#include <string>

namespace Sample {

// The dialog's process-wide state: the text (the initial text and, after OK, the result), whether
// no name-input dialog is open (true at start), and the window the dialogs are shown over.
extern std::u16string g_KeyboardDialogText;
extern bool g_DialogClosed;
extern QZW::QzWindowHandle g_DialogOwner;

// The dialog's own font, asked which characters it can show.
inline constexpr const char* kDialogFontName = "font/koduka_gosiL30.fnt";

// Draws one frame of the open dialog.
class INameInputView {
public:
    virtual ~INameInputView() = default;
    // composition: what the input method is composing, shown after the text (empty when nothing).
    virtual void Draw(QZW::QzWindowHandle owner, const std::u16string& title, const std::u16string& text,
                      const std::u16string& composition) = 0;
};

// The view used by the dialogs from now on (null: frames are not drawn); returns the previous one.
INameInputView* SetNameInputView(INameInputView* view);

// The edited line.
class CNameInputEdit {
public:
    // maxLength <= 0: only the edit's own limit of 511 units.
    CNameInputEdit(std::u16string text, int maxLength);

    // Appends the UTF-8 text's characters while they fit; a character that does not fit ends it.
    void Type(const std::string& utf8);
    // Removes the last character (a surrogate pair as one).
    void Backspace();
    const std::u16string& Text() const { return m_text; }
    // The input method's text being composed; typed text ends it.
    void Compose(const std::string& utf8);
    const std::u16string& Composition() const { return m_composition; }

    static constexpr int kEditLimit = 511;

private:
    std::u16string m_text;
    std::u16string m_composition;
    std::size_t m_limit;
};

// Runs the dialog until it is closed; returns 1003.
int OpenNameInputDialog(QZW::QzWindowHandle owner, const std::u16string& title, const std::u16string& text,
                        int maxLength);

}  // namespace Sample
