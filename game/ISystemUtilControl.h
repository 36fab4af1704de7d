// The system utility: the modal name-input dialog, error boxes and system message boxes over the
// game window.
#pragma once

#include <string>

namespace Sample {

class ISystemUtilControl {
public:
    // The dialog result: the button of the last system dialog.
    enum Result { ResultOk = 0, ResultNo = 1, ResultCancel = 2 };

    virtual ~ISystemUtilControl() = default;
    // Runs the name-input dialog with title and text (UTF-8) and returns when it has closed; the
    // accepted or kept text is read with GetKeyboardDialogText.
    virtual int OpenKeyboardDialog(const std::string& title, const std::string& text, int maxLength) = 0;
    // "Error(<code in hex>)" in a box with the caption "Error" and an OK button; the box's answer.
    virtual int OpenErrorDialog(int code) = 0;
    // A box with the caption "System Dialog": OK/Cancel for kind 2, Yes/No for 3, Yes/No/Cancel for
    // 4, OK otherwise. Sets the dialog result; returns the button id minus 1.
    virtual int OpenSystemDialog(const std::string& text, int kind) = 0;
    // True while a name-input dialog is open.
    virtual bool IsOpenDialog() = 0;
    virtual int GetDialogResult() = 0;
    // The name-input dialog's text as UTF-8.
    virtual std::string GetKeyboardDialogText() = 0;
};

}  // namespace Sample
