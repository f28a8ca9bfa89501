// host/window.h: the SDL window that shows the virtual PC's screen.
#pragma once

#include <memory>
#include <string>

#include "host/picture_layout.h"
#include "platform/devices/frame.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace host {

class Window {
public:
    // Opens the video system and a window sized for the first picture; nullptr with the reason
    // when there is no display to open it on.
    static std::unique_ptr<Window> Open(const std::string& title, PixelSize firstFrame, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows a new picture.
    void Show(const devices::Frame& frame);
    // Draws the last picture again (the window was uncovered or resized).
    void Redraw();
    void SetTitle(const std::string& title);
    void ToggleFullscreen();
    // The mouse kept inside the window and its motion reported relative, or let go.
    void CaptureMouse(bool on);
    bool MouseCaptured() const { return mouseCaptured_; }
    uint32_t Id() const;
    // Where the picture is in the window at present.
    PictureLayout Layout() const;

private:
    Window(SDL_Window* window, SDL_Renderer* renderer);
    bool EnsureTextures(PixelSize frame, const PictureLayout& layout);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* frameTexture_ = nullptr;    // the picture at its own resolution
    SDL_Texture* scaledTexture_ = nullptr;   // enlarged by whole numbers, sharp
    PixelSize frameSize_;
    PixelSize scaledSize_;
    std::string title_;
    bool mouseCaptured_ = false;
};

}  // namespace host
