#include "mox/GLContext.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

namespace mox {

GLContext::~GLContext() { Destroy(); }

void GLContext::KeepDriverLoaded() {
    // Every shared object mapped now stays mapped: the GL vendor library, EGL and the DRI driver
    // are loaded at different steps (window, context), so each step pins what it loaded.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/') {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

void GLContext::SetWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

bool GLContext::Create(SDL_Window* window) {
    Destroy();
    if (window == nullptr) {
        SDL_SetError("no window");
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        return false;
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        SDL_GL_DeleteContext(context);
        return false;
    }
    m_window = window;
    m_context = context;
    KeepDriverLoaded();
    return true;
}

void GLContext::Destroy() {
    if (m_context != nullptr) {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    }
    m_context = nullptr;
    m_window = nullptr;
}

bool GLContext::SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void GLContext::Swap() {
    if (m_window != nullptr) SDL_GL_SwapWindow(m_window);
}

void GLContext::GetDrawableSize(int* width, int* height) const {
    *width = 0;
    *height = 0;
    if (m_window != nullptr) SDL_GL_GetDrawableSize(m_window, width, height);
}

const char* GLContext::LastError() { return SDL_GetError(); }

SDL_Window* GLContext::CreateHiddenWindow(int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    SetWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window != nullptr) KeepDriverLoaded();
    return window;
}

void GLContext::DestroyWindow(SDL_Window* window) {
    if (window != nullptr) SDL_DestroyWindow(window);
}

void GLContext::ResizeWindow(SDL_Window* window, int width, int height) {
    SDL_SetWindowSize(window, width, height);
    SDL_PumpEvents();
}

}  // namespace mox
