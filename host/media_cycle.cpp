// host/media_cycle.cpp: passing disks through a drive.
#include "host/media_cycle.h"

#include <algorithm>
#include <cstdint>

namespace host {

MediaCycle::MediaCycle(const std::vector<platform::FloppySetup>& floppies) {
    for (const platform::FloppySetup& f : floppies) {
        auto it = std::find_if(drives_.begin(), drives_.end(), [&](const Drive& d) { return d.letter == f.letter; });
        // At power-on the first disk given for a drive is in it ("none" first: the drive is empty).
        const bool first = it == drives_.end();
        if (first) it = drives_.insert(drives_.end(), Drive{f.letter, {}, 0});
        if (!f.folder.empty()) it->disks.push_back(f);
        if (first && f.folder.empty()) it->in = SIZE_MAX;
    }
    for (Drive& d : drives_) {
        if (d.in == SIZE_MAX) d.in = d.disks.size();
    }
    std::erase_if(drives_, [](const Drive& d) { return d.disks.empty(); });
}

std::optional<platform::FloppySetup> MediaCycle::Next(char letter) {
    auto it = std::find_if(drives_.begin(), drives_.end(), [&](const Drive& d) { return d.letter == letter; });
    if (it == drives_.end()) return std::nullopt;
    it->in = (it->in + 1) % (it->disks.size() + 1);
    if (it->in < it->disks.size()) return it->disks[it->in];
    platform::FloppySetup empty;
    empty.letter = letter;
    return empty;
}

}  // namespace host
