// The SDL functions the window backend calls. The program is compiled
// against SDL's headers but not linked with the library: a headless run
// never maps it and the ~55 libraries it needs. The window opens it and
// takes each function by name from it.
#pragma once

#include <SDL2/SDL.h>

namespace platform::detail {

constexpr const char* sdl_soname = "libSDL2-2.0.so.0";

// clang-format off
#define VELDANO_SDL_FUNCTIONS(X)                                                                            \
    X(SDL_SetHint)            X(SDL_Init)                 X(SDL_InitSubSystem)    X(SDL_Quit)               \
    X(SDL_GetError)           X(SDL_GetCurrentVideoDriver) X(SDL_GetDisplayUsableBounds)                    \
    X(SDL_CreateWindow)       X(SDL_DestroyWindow)        X(SDL_SetWindowMinimumSize)                       \
    X(SDL_SetWindowTitle)     X(SDL_GetWindowFlags)       X(SDL_SetWindowFullscreen) X(SDL_GetWindowSize)    \
    X(SDL_CreateRenderer)     X(SDL_DestroyRenderer)      X(SDL_GetRendererInfo)  X(SDL_GL_GetProcAddress)  \
    X(SDL_GetRendererOutputSize) X(SDL_SetRenderDrawColor) X(SDL_RenderClear)     X(SDL_RenderCopy)         \
    X(SDL_RenderPresent)      X(SDL_CreateTexture)        X(SDL_DestroyTexture)   X(SDL_UpdateTexture)      \
    X(SDL_StartTextInput)     X(SDL_EventState)           X(SDL_PollEvent)        X(SDL_WaitEventTimeout)   \
    X(SDL_GetTicks64)         X(SDL_GetWindowPosition)    X(SDL_SetWindowPosition) X(SDL_SetWindowSize)     \
    X(SDL_GetWindowDisplayIndex) X(SDL_GetDisplayBounds)  X(SDL_RaiseWindow)                                \
    X(SDL_OpenAudioDevice)    X(SDL_PauseAudioDevice)     X(SDL_CloseAudioDevice)
// clang-format on

// One pointer per function, of the type of SDL's own declaration.
struct SdlApi {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is the member's name
#define VELDANO_SDL_POINTER(name) decltype(&::name) name;
    VELDANO_SDL_FUNCTIONS(VELDANO_SDL_POINTER)
#undef VELDANO_SDL_POINTER
};

// For the tests: the window opens this library instead of SDL's (nullptr:
// SDL's again), so that a missing library or function can be shown.
void use_sdl_library(const char* soname);

}  // namespace platform::detail
