#include "SystemUtil.h"

#include "NameInputDialog.h"

#include "mox/Dialog.h"
#include "mox/StringUtil.h"

#include <cstdio>

namespace Sample {
namespace Win {
namespace {

mox::Dialog::Kind BoxKind(int kind) {
    switch (kind) {
        case 2: return mox::Dialog::Kind::OkCancel;
        case 3: return mox::Dialog::Kind::YesNo;
        case 4: return mox::Dialog::Kind::YesNoCancel;
        default: return mox::Dialog::Kind::Ok;
    }
}

}  // namespace

int CSystemUtil::OpenKeyboardDialog(const std::string& title, const std::string& text, int maxLength) {
    std::u16string wideTitle;
    std::u16string wideText;
    Utf8ToWide(wideTitle, title);
    Utf8ToWide(wideText, text);
    return OpenNameInputDialog(g_DialogOwner, wideTitle, wideText, maxLength);
}

int CSystemUtil::OpenErrorDialog(int code) {
    char text[256];
    std::snprintf(text, sizeof text, "Error(%x)", static_cast<unsigned>(code));
    return mox::Dialog::Get().Show(g_DialogOwner, "Error", text, mox::Dialog::Kind::Ok);
}

int CSystemUtil::OpenSystemDialog(const std::string& text, int kind) {
    // A box closed without a button answers as its Cancel (No for Yes/No), so the result never
    // keeps the previous dialog's answer.
    const int answer = mox::Dialog::Get().Show(g_DialogOwner, "System Dialog", text, BoxKind(kind));
    switch (answer) {
        case mox::Dialog::AnswerOk:
        case mox::Dialog::AnswerYes: m_result = ResultOk; break;
        case mox::Dialog::AnswerNo: m_result = ResultNo; break;
        default: m_result = ResultCancel; break;
    }
    return answer - 1;
}

bool CSystemUtil::IsOpenDialog() { return !g_DialogClosed; }

std::string CSystemUtil::GetKeyboardDialogText() {
    std::string text;
    WideToUtf8(text, g_KeyboardDialogText);
    return text;
}

}  // namespace Win
}  // namespace Sample
