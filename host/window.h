// host/window.h: the SDL window that shows the virtual PC's screen.
#pragma once

#include <memory>
#include <string>

#include "host/picture_layout.h"
#include "host/picture_scaler.h"
#include "platform/devices/frame.h"

struct SDL_Window;

namespace host {

// The picture is scaled on the host's processor into the window's own surface, and only the
// part that changed is handed to the window system: a blinking cursor costs a few hundred
// pixels, not a whole frame, with or without a graphics card.
class Window {
public:
    // Opens the video system and a window sized for the first picture; nullptr with the reason
    // when there is no display to open it on.
    static std::unique_ptr<Window> Open(const std::string& title, PixelSize firstFrame, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows a new picture over `shown`, the one the window shows now (null: none); returns the
    // box of picture pixels that changed.
    PixelRect Show(const devices::Frame& frame, const devices::Frame* shown);
    // Draws the picture whole again (the window changed size).
    void Redraw(const devices::Frame& frame);
    // Hands the window's pixels to the window system again (the window was uncovered).
    void Refresh();
    void SetTitle(const std::string& title);
    void ToggleFullscreen(const devices::Frame& frame);
    // The mouse kept inside the window and its motion reported relative, or let go.
    void CaptureMouse(bool on);
    bool MouseCaptured() const { return mouseCaptured_; }
    // Where the picture is in the window at present.
    PictureLayout Layout() const;

private:
    explicit Window(SDL_Window* window);

    SDL_Window* window_;
    PictureScaler scaler_;
    std::string title_;
    bool mouseCaptured_ = false;
};

}  // namespace host
