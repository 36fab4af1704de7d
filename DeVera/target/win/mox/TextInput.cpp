#include "mox/TextInput.h"

#include <SDL.h>

namespace mox {

TextInput::TextInput() { SDL_StartTextInput(); }

TextInput::~TextInput() {
    SDL_StopTextInput();
    if (!m_closeTaken) return;
    SDL_Event event{};
    if (m_closeWindowId == 0) {
        event.type = SDL_QUIT;
    } else {
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = m_closeWindowId;
    }
    SDL_PushEvent(&event);
}

bool TextInput::Poll(Event& event) {
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl) != 0) {
        event = Event{};
        switch (sdl.type) {
            case SDL_TEXTINPUT:
                event.kind = Kind::Text;
                event.text = sdl.text.text;
                return true;
            case SDL_TEXTEDITING:
                event.kind = Kind::Composition;
                event.text = sdl.edit.text;
                return true;
            case SDL_KEYDOWN:
                switch (sdl.key.keysym.sym) {
                    case SDLK_BACKSPACE: event.kind = Kind::Backspace; return true;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER: event.kind = Kind::Accept; return true;
                    case SDLK_ESCAPE: event.kind = Kind::Cancel; return true;
                    default: break;
                }
                break;
            case SDL_QUIT:
            case SDL_WINDOWEVENT:
                if (sdl.type == SDL_WINDOWEVENT && sdl.window.event != SDL_WINDOWEVENT_CLOSE) break;
                if (!m_closeTaken) {
                    m_closeTaken = true;
                    m_closeWindowId = sdl.type == SDL_QUIT ? 0 : sdl.window.windowID;
                }
                event.kind = Kind::Close;
                return true;
            default: break;
        }
    }
    return false;
}

void TextInput::Wait(int milliseconds) { SDL_WaitEventTimeout(nullptr, milliseconds); }

}  // namespace mox
