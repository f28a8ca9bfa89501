// host/window.cpp: the window and its surface: the picture scaled in, changed parts handed on.
#include "host/window.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace host {

namespace {

// Starts SDL's video on a window system that is there: X11 or Wayland as the environment names
// them, or the driver SDL_VIDEODRIVER asks for. Probing the others only prints their complaints.
bool StartVideo(std::string& error) {
    if (SDL_getenv("SDL_VIDEODRIVER") != nullptr) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        error = SDL_GetError();
        return false;
    }
    const char* display = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == 0) && (wayland == nullptr || *wayland == 0)) {
        error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    for (const char* driver : {"x11", "wayland"}) {
        const char* needs = std::string(driver) == "x11" ? display : wayland;
        if (needs == nullptr || *needs == 0) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        error = std::string("cannot open the display ") + needs + " (" + SDL_GetError() + ")";
    }
    return false;
}
}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, PixelSize firstFrame, std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!StartVideo(error)) return nullptr;
    // X11's own shared-memory image takes the changed rectangles as they are; a texture in
    // between would redraw the whole window for each of them. (Wayland has only the texture.)
    if (std::string(SDL_GetCurrentVideoDriver()) == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Rect desktop{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &desktop);
    const PixelSize size = InitialWindowSize(firstFrame, {desktop.w, desktop.h});
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                     size.height, SDL_WINDOW_RESIZABLE);
    if (w == nullptr || SDL_GetWindowSurface(w) == nullptr) {
        error = SDL_GetError();
        if (w != nullptr) SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(w));
    window->title_ = title;
    return window;
}

Window::Window(SDL_Window* window) : window_(window) {}

// The video system stays up until the process ends: SDL 2 wakes its wait for events with a
// message to the window sent on a display connection of its own, and one sent as the window
// closes can reach the server after the window is gone; shutting the video system down reads the
// error that comes back, and Xlib's answer to it is to end the process with status 1.
Window::~Window() { SDL_DestroyWindow(window_); }

PictureLayout Window::Layout() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return LayoutPicture(scaler_.FrameSize(), {w, h});
}

void Window::Show(const devices::Frame& frame, std::span<const devices::FrameBox> changed) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr || SDL_LockSurface(surface) != 0) return;
    const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 && surface->pitch % 4 == 0;
    Canvas canvas{static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, {surface->w, surface->h}};
    if (!direct) {
        own_.resize(size_t(surface->w) * size_t(surface->h));
        canvas = {own_.data(), surface->w, {surface->w, surface->h}};
    }
    const std::vector<PixelRect> drawn =
        scaler_.Draw(frame, changed, LayoutPicture({frame.width, frame.height}, {surface->w, surface->h}), canvas);
    std::vector<SDL_Rect> rects;
    for (const PixelRect& r : drawn) {
        if (!direct) {
            const uint32_t* from = own_.data() + size_t(r.y) * size_t(surface->w) + size_t(r.x);
            uint8_t* to = static_cast<uint8_t*>(surface->pixels) + size_t(r.y) * size_t(surface->pitch) +
                          size_t(r.x) * surface->format->BytesPerPixel;
            SDL_ConvertPixels(r.width, r.height, SDL_PIXELFORMAT_RGB888, from, surface->w * int(sizeof(uint32_t)),
                              surface->format->format, to, surface->pitch);
        }
        rects.push_back({r.x, r.y, r.width, r.height});
    }
    SDL_UnlockSurface(surface);
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

void Window::Redraw(const devices::Frame& frame) {
    scaler_.Invalidate();
    Show(frame, {});
}

void Window::Refresh() { SDL_UpdateWindowSurface(window_); }

void Window::SetTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::ToggleFullscreen(const devices::Frame& frame) {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Redraw(frame);
}

void Window::CaptureMouse(bool on) {
    if (on == mouseCaptured_) return;
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0) mouseCaptured_ = on;
}

}  // namespace host
