// host/window_handover.cpp: a run in a window handed over to larkspire-window, and the answer of a
// larkspire that has none.
#include "host/window_front_end.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace host {

std::unique_ptr<machine::HostLink> NoWindowFrontEnd(platform::VirtualPc&, const Options&, std::string& error) {
    error = "this larkspire has no window (larkspire-window, built with SDL2, is not beside it); run headless "
            "instead: larkspire --headless --script FILE [run NAME]";
    return nullptr;
}

void HandOverToWindow(char** argv, std::string& error) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    const std::filesystem::path window = self.parent_path() / "larkspire-window";
    if (!std::filesystem::exists(window, ec)) return;
    std::vector<char*> args;
    std::string program = window.string();
    args.push_back(program.data());
    for (char** a = argv + 1; *a != nullptr; ++a) args.push_back(*a);
    args.push_back(nullptr);
    ::execv(program.c_str(), args.data());
    error = "cannot start " + program + ": " + std::strerror(errno);
}

}  // namespace host
