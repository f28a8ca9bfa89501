// host/window_none.cpp: the window front end of a build made without SDL2.
#include "host/window_front_end.h"

namespace host {

std::unique_ptr<machine::HostLink> OpenWindowFrontEnd(platform::VirtualPc&, const Options&, std::string& error) {
    error = "this larkspire was built without SDL2, so it has no window; run headless instead: "
            "larkspire --headless --script FILE [run NAME]";
    return nullptr;
}

}  // namespace host
