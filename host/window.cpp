// host/window.cpp: the window, its renderer and the two-step scaling of the picture.
#include "host/window.h"

#include <SDL.h>

#include <algorithm>

namespace host {

namespace {
constexpr int kMaxScaledSide = 8192;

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
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // frames are paced by the virtual clock, never by the monitor
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!StartVideo(error)) return nullptr;
    SDL_Rect desktop{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &desktop);
    const PixelSize size = InitialWindowSize(firstFrame, {desktop.w, desktop.h});
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                     size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* r = w != nullptr ? SDL_CreateRenderer(w, -1, SDL_RENDERER_TARGETTEXTURE) : nullptr;
    if (w != nullptr && r == nullptr) r = SDL_CreateRenderer(w, -1, 0);
    if (r == nullptr) {
        error = SDL_GetError();
        if (w != nullptr) SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window(w, r));
    window->title_ = title;
    return window;
}

Window::Window(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}

Window::~Window() {
    if (scaledTexture_ != nullptr) SDL_DestroyTexture(scaledTexture_);
    if (frameTexture_ != nullptr) SDL_DestroyTexture(frameTexture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t Window::Id() const { return SDL_GetWindowID(window_); }

PictureLayout Window::Layout() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return LayoutPicture(frameSize_, {w, h});
}

bool Window::EnsureTextures(PixelSize frame, const PictureLayout& layout) {
    if (!(frame == frameSize_) || frameTexture_ == nullptr) {
        if (frameTexture_ != nullptr) SDL_DestroyTexture(frameTexture_);
        frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                          frame.height);
        if (frameTexture_ == nullptr) return false;
        SDL_SetTextureScaleMode(frameTexture_, SDL_ScaleModeNearest);
        frameSize_ = frame;
    }
    if (SDL_RenderTargetSupported(renderer_) != SDL_TRUE) return true;
    const PixelSize scaled{std::min(frame.width * layout.prescaleX, kMaxScaledSide),
                           std::min(frame.height * layout.prescaleY, kMaxScaledSide)};
    if (scaled == scaledSize_ && scaledTexture_ != nullptr) return true;
    if (scaledTexture_ != nullptr) SDL_DestroyTexture(scaledTexture_);
    scaledTexture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, scaled.width, scaled.height);
    if (scaledTexture_ != nullptr) SDL_SetTextureScaleMode(scaledTexture_, SDL_ScaleModeLinear);
    scaledSize_ = scaled;
    return true;
}

void Window::Show(const devices::Frame& frame) {
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels.size() < size_t(frame.width) * size_t(frame.height)) return;
    const PixelSize size{frame.width, frame.height};
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (!EnsureTextures(size, LayoutPicture(size, {w, h}))) return;
    SDL_UpdateTexture(frameTexture_, nullptr, frame.pixels.data(), frame.width * int(sizeof(uint32_t)));
    Redraw();
}

void Window::Redraw() {
    if (frameTexture_ == nullptr) return;
    const PictureLayout l = Layout();
    if (!EnsureTextures(frameSize_, l)) return;
    SDL_Texture* source = frameTexture_;
    if (scaledTexture_ != nullptr && SDL_SetRenderTarget(renderer_, scaledTexture_) == 0) {
        SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
        SDL_SetRenderTarget(renderer_, nullptr);
        source = scaledTexture_;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect dest{l.x, l.y, l.width, l.height};
    SDL_RenderCopy(renderer_, source, nullptr, &dest);
    SDL_RenderPresent(renderer_);
}

void Window::SetTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    SDL_SetWindowTitle(window_, title.c_str());
}

void Window::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    Redraw();
}

void Window::CaptureMouse(bool on) {
    if (on == mouseCaptured_) return;
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0) mouseCaptured_ = on;
}

}  // namespace host
