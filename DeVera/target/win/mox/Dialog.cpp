#include "mox/Dialog.h"

#include "mox/DialogSDL.h"
#include "mox/DialogScripted.h"

#include <cstdlib>
#include <memory>

namespace mox {

namespace {

std::unique_ptr<Dialog> MakeBackend() {
    const char* script = std::getenv("QZ_DIALOG_SCRIPT");
    if (script != nullptr) {
        return std::make_unique<DialogScripted>(script);
    }
    return std::make_unique<DialogSDL>();
}

}  // namespace

Dialog& Dialog::Get() {
    static const std::unique_ptr<Dialog> backend = MakeBackend();
    return *backend;
}

std::string Dialog::CaptionOrDefault(const std::string& caption) {
    return caption.empty() ? std::string("Error") : caption;
}

int Dialog::DismissAnswer(Kind kind) {
    switch (kind) {
        case Kind::Ok: return AnswerOk;
        case Kind::YesNo: return AnswerNo;
        case Kind::OkCancel:
        case Kind::YesNoCancel: break;
    }
    return AnswerCancel;
}

}  // namespace mox
