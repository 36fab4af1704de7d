// The engine's drawing of the open name-input dialog: the screen darkened, a box with the caption,
// the edit line with its caret (after the input method's composition, in brackets) and the OK button, the texts in the debug font (characters it has
// no cell for shown as "?"). Each frame is drawn and presented at once.
#pragma once

#include "NameInputDialog.h"

namespace Sample {

class CNameInputView : public INameInputView {
public:
    explicit CNameInputView(QZW::IQzGameManager* gameManager) : m_pGameManager(gameManager) {}
    void Draw(QZW::QzWindowHandle owner, const std::u16string& title, const std::u16string& text,
              const std::u16string& composition) override;

    // The text as the debug font prints it: printable ASCII kept, any other character "?".
    static std::string PrintableText(const std::u16string& text);

private:
    QZW::IQzGameManager* m_pGameManager;
};

}  // namespace Sample
