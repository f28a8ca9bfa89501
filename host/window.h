// host/window.h: the SDL window that shows the virtual PC's screen.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/picture_layout.h"
#include "host/picture_scaler.h"
#include "platform/devices/frame.h"

struct SDL_Window;

namespace host {

// The picture is scaled on the host's processor straight into the window's own surface (through a
// buffer of its own only when the surface takes another pixel format), and only the part that
// changed is handed to the window system: a blinking cursor costs a few hundred pixels, not a
// whole frame, with or without a graphics card.
class Window {
public:
    // Opens the video system and a window sized for the first picture; nullptr with the reason
    // when there is no display to open it on.
    static std::unique_ptr<Window> Open(const std::string& title, PixelSize firstFrame, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the picture, of which the boxes changed since the last one shown.
    void Show(const devices::Frame& frame, std::span<const devices::FrameBox> changed);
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
    std::vector<uint32_t> own_;   // the canvas when the surface is not 0x00RRGGBB
    std::string title_;
    bool mouseCaptured_ = false;
};

}  // namespace host
