#include "mox/DialogSDL.h"

#include <SDL.h>

#include <vector>

namespace mox {
namespace {

std::vector<SDL_MessageBoxButtonData> ButtonsOf(Dialog::Kind kind) {
    const Uint32 enter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const Uint32 escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    switch (kind) {
        case Dialog::Kind::Ok: return {{enter | escape, Dialog::AnswerOk, "OK"}};
        case Dialog::Kind::OkCancel:
            return {{enter, Dialog::AnswerOk, "OK"}, {escape, Dialog::AnswerCancel, "Cancel"}};
        case Dialog::Kind::YesNo:
            return {{enter, Dialog::AnswerYes, "Yes"}, {escape, Dialog::AnswerNo, "No"}};
        case Dialog::Kind::YesNoCancel:
            return {{enter, Dialog::AnswerYes, "Yes"},
                    {0, Dialog::AnswerNo, "No"},
                    {escape, Dialog::AnswerCancel, "Cancel"}};
    }
    return {};
}

}  // namespace

int DialogSDL::Show(SDL_Window* owner, const std::string& caption, const std::string& text, Kind kind) {
    const std::vector<SDL_MessageBoxButtonData> buttons = ButtonsOf(kind);
    const std::string title = CaptionOrDefault(caption);
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.window = owner;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = static_cast<int>(buttons.size());
    box.buttons = buttons.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) {
        return DismissAnswer(kind);
    }
    return pressed;
}

}  // namespace mox
