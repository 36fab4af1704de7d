#include "NameInputDialog.h"

#include "DialogFontGlyphs.h"
#include "IGameControl.h"
#include "NameFilter.h"

#include "mox/Dialog.h"
#include "mox/StringUtil.h"
#include "mox/TextInput.h"

namespace Sample {

std::u16string g_KeyboardDialogText;
bool g_DialogClosed = true;
QZW::QzWindowHandle g_DialogOwner = nullptr;

namespace {

std::u16string g_DialogTitle;
int g_DialogMaxLength = 0;
INameInputView* g_pNameInputView = nullptr;

// The wait between two frames of the open dialog.
constexpr int kFrameMilliseconds = 16;

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// OK: the edited text, filtered, becomes the dialog text.
void Accept(const CNameInputEdit& edit) {
    g_KeyboardDialogText = FilterNameText(edit.Text(), g_Language, &HasDialogFontGlyph);
    g_DialogClosed = true;
}

// A backend that answers dialogs itself (the scripted one of the tests) takes the given text or
// cancels; true when it answered.
bool AnsweredByBackend(const CNameInputEdit& edit) {
    std::string title;
    std::string text;
    WideToUtf8(title, g_DialogTitle);
    WideToUtf8(text, g_KeyboardDialogText);
    const int answer = mox::Dialog::Get().AnswerNameInput(title, text);
    if (answer < 0) return false;
    if (answer == mox::Dialog::AnswerOk)
        Accept(edit);
    else
        g_DialogClosed = true;
    return true;
}

void Handle(const mox::TextInput::Event& event, CNameInputEdit& edit) {
    switch (event.kind) {
        case mox::TextInput::Kind::Text: edit.Type(event.text); break;
        case mox::TextInput::Kind::Composition: edit.Compose(event.text); break;
        case mox::TextInput::Kind::Backspace: edit.Backspace(); break;
        case mox::TextInput::Kind::Accept: Accept(edit); break;
        case mox::TextInput::Kind::Cancel:
        case mox::TextInput::Kind::Close: g_DialogClosed = true; break;
    }
}

}  // namespace

INameInputView* SetNameInputView(INameInputView* view) {
    INameInputView* previous = g_pNameInputView;
    g_pNameInputView = view;
    return previous;
}

CNameInputEdit::CNameInputEdit(std::u16string text, int maxLength)
    : m_text(std::move(text)),
      m_limit(static_cast<std::size_t>(maxLength > 0 && maxLength < kEditLimit ? maxLength : kEditLimit)) {
    // A given text longer than the limit is cut, a pair never split.
    if (m_text.size() > m_limit) {
        std::size_t n = m_limit;
        if (n > 0 && IsHighSurrogate(m_text[n - 1]) && IsLowSurrogate(m_text[n])) --n;
        m_text.resize(n);
    }
}

void CNameInputEdit::Compose(const std::string& utf8) { Utf8ToWide(m_composition, utf8); }

void CNameInputEdit::Type(const std::string& utf8) {
    m_composition.clear();
    std::u16string units;
    Utf8ToWide(units, utf8);
    for (std::size_t i = 0; i < units.size();) {
        const std::size_t length =
            i + 1 < units.size() && IsHighSurrogate(units[i]) && IsLowSurrogate(units[i + 1]) ? 2 : 1;
        if (m_text.size() + length > m_limit) return;
        m_text.append(units, i, length);
        i += length;
    }
}

void CNameInputEdit::Backspace() {
    if (m_text.empty()) return;
    const std::size_t n = m_text.size();
    m_text.resize(n >= 2 && IsLowSurrogate(m_text[n - 1]) && IsHighSurrogate(m_text[n - 2]) ? n - 2 : n - 1);
}

int OpenNameInputDialog(QZW::QzWindowHandle owner, const std::u16string& title, const std::u16string& text,
                        int maxLength) {
    g_DialogTitle = title;
    g_KeyboardDialogText = text;
    g_DialogMaxLength = maxLength;
    g_DialogClosed = false;
    g_DialogOwner = owner;
    LoadDialogFontGlyphs();

    CNameInputEdit edit(text, g_DialogMaxLength);
    if (AnsweredByBackend(edit)) return 1003;
    mox::TextInput input;
    while (!g_DialogClosed) {
        mox::TextInput::Event event;
        while (!g_DialogClosed && input.Poll(event)) Handle(event, edit);
        if (g_DialogClosed) break;
        if (g_pNameInputView != nullptr)
            g_pNameInputView->Draw(owner, g_DialogTitle, edit.Text(), edit.Composition());
        mox::TextInput::Wait(kFrameMilliseconds);
    }
    return 1003;
}

}  // namespace Sample
