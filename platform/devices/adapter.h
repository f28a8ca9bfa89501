// platform/devices/adapter.h: the display adapter profiles the virtual PC can be fitted with.
#pragma once

#include <string_view>

namespace devices {

enum class Adapter { Mda, Cga, Mcga, Ega, Vga };

// "mda", "cga", "mcga", "ega", "vga" in any case; false for anything else.
bool ParseAdapter(std::string_view name, Adapter& out);
const char* AdapterName(Adapter a);

// The EGA and the VGA have the planar memory, the attribute controller and their own BIOS.
constexpr bool IsEgaClass(Adapter a) { return a == Adapter::Ega || a == Adapter::Vga; }

}  // namespace devices
