// platform/devices/video.h: the display adapter: CRT controller, CGA mode and colour registers,
// status port, EGA/VGA sequencer, graphics and attribute controllers, the VGA DAC and the planes.
#pragma once

#include <array>
#include <cstdint>

#include "platform/devices/adapter.h"
#include "platform/devices/ega_memory.h"
#include "platform/machine/machine.h"

namespace devices {

// CRT controller registers the system looks at.
constexpr uint8_t kCrtcMaxScanLine = 0x09, kCrtcCursorStart = 0x0A, kCrtcCursorEnd = 0x0B, kCrtcStartHigh = 0x0C,
                  kCrtcStartLow = 0x0D, kCrtcCursorHigh = 0x0E, kCrtcCursorLow = 0x0F, kCrtcUnderline = 0x14;
// Attribute controller registers past the sixteen palette entries.
constexpr uint8_t kAttrMode = 0x10, kAttrOverscan = 0x11, kAttrPlaneEnable = 0x12, kAttrColorSelect = 0x14;
// CGA mode control bits (3D8h).
constexpr uint8_t kCgaText80 = 0x01, kCgaGraphics = 0x02, kCgaMonochrome = 0x04, kCgaEnable = 0x08,
                  kCgaHighRes = 0x10, kCgaBlink = 0x20;

// How the picture is laid out in memory; set by the BIOS with the mode, as the mode's timing and
// memory-map registers would decide it.
enum class Layout {
    Text,      // character and attribute cells
    Cga4,      // 320x200, two bits a pixel, even rows at +0, odd rows at +2000h
    Cga2,      // 640x200, one bit a pixel, the same two banks
    Planar,    // EGA planes, one bit a pixel in each
};

struct DisplayMode {
    Layout layout = Layout::Text;
    int columns = 80;          // text columns, or pixels across in graphics
    int scanLines = 200;       // lines on the screen
    int cellWidth = 8;         // dots a character cell is wide (9 on the MDA and the VGA's text)
    uint32_t base = 0xB8000;   // where the picture starts (B000h, B800h; A000h for the planes)
    uint32_t size = 0x4000;    // memory the adapter decodes there; addresses wrap inside it
    bool monochrome = false;   // MDA-style attributes
};

// The DAC's 6-bit colour values.
struct DacEntry {
    uint8_t r = 0, g = 0, b = 0;
};

// The sixteen colours of a CGA monitor (0x00RRGGBB); colour 6 is brown, as the monitor shows it.
uint32_t CgaRgb(int index);

class Video : public machine::PortDevice {
public:
    Video(machine::Machine& pc, Adapter adapter);
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    Adapter adapter() const { return adapter_; }
    uint8_t PortRead(uint16_t port) override;
    void PortWrite(uint16_t port, uint8_t value) override;

    // ---- as the BIOS programs it ----
    void SetMode(const DisplayMode& mode) {
        mode_ = mode;
        ++changes_;
    }
    const DisplayMode& Mode() const { return mode_; }
    uint8_t Crtc(uint8_t index) const { return crtc_[index % crtc_.size()]; }
    void SetCrtc(uint8_t index, uint8_t value) { Change(crtc_[index % crtc_.size()], value); }
    uint8_t Attr(uint8_t index) const { return attr_[index % attr_.size()]; }
    void SetAttr(uint8_t index, uint8_t value) { Change(attr_[index % attr_.size()], value); }
    uint8_t CgaMode() const { return cgaMode_; }
    void SetCgaMode(uint8_t v) { Change(cgaMode_, v); }
    uint8_t CgaColour() const { return cgaColour_; }
    void SetCgaColour(uint8_t v) { Change(cgaColour_, v); }
    // False while the attribute controller's address has bit 5 clear: the screen shows only the border.
    bool PaletteEnabled() const { return (attrIndex_ & 0x20) != 0; }
    uint8_t MiscOutput() const { return misc_; }
    void SetMiscOutput(uint8_t v) { Change(misc_, v); }
    const DacEntry& Dac(int index) const { return dac_[size_t(index & 0xFF)]; }
    void SetDac(int index, DacEntry e);
    uint8_t DacMask() const { return dacMask_; }
    // The CRT controller's index port: 3D4h, or 3B4h for a monochrome display.
    uint16_t CrtcPort() const;

    // Start address and cursor location, in cells (text) or bytes (graphics).
    uint16_t StartAddress() const { return uint16_t(crtc_[kCrtcStartHigh] << 8 | crtc_[kCrtcStartLow]); }
    uint16_t CursorAddress() const { return uint16_t(crtc_[kCrtcCursorHigh] << 8 | crtc_[kCrtcCursorLow]); }
    // Scan lines of a character cell: the maximum scan line register + 1 (fixed on CGA and MDA).
    int CharHeight() const;

    EgaMemory ega;

    // Moves on whenever anything the monitor's picture is made from may have changed: the display
    // memory, the planes, the mode, and the CRT controller, CGA, attribute, DAC and miscellaneous
    // registers (the sequencer and graphics controller only steer writes). The window looks at the
    // screen again only when this moved or the blink phase turned.
    uint64_t Changes() const { return changes_ + ega.Changes() + pc_.mem.VideoWrites(); }

private:
    void Change(uint8_t& reg, uint8_t value) {
        if (reg == value) return;
        reg = value;
        ++changes_;
    }
    uint8_t ReadCrtc(uint16_t port);
    void WriteCrtc(uint16_t port, uint8_t value);
    uint8_t Status(bool mono);
    uint8_t ReadDac();
    void WriteDac(uint8_t value);
    void WriteAttr(uint8_t value);
    bool CrtcIsReadable(uint8_t index) const;

    machine::Machine& pc_;
    Adapter adapter_;
    DisplayMode mode_;
    std::array<uint8_t, 0x19> crtc_{};
    uint8_t crtcIndex_ = 0;
    uint8_t cgaMode_ = 0, cgaColour_ = 0;
    std::array<uint8_t, 0x15> attr_{};
    uint8_t attrIndex_ = 0x20;
    bool attrData_ = false;        // the attribute controller's flip-flop: the next write is data
    uint8_t seqIndex_ = 0, gcIndex_ = 0;
    uint8_t misc_ = 0x63;
    std::array<DacEntry, 256> dac_{};
    uint8_t dacMask_ = 0xFF;
    uint8_t dacWrite_ = 0, dacRead_ = 0;
    int dacWritePart_ = 0, dacReadPart_ = 0;
    DacEntry dacPending_;
    uint64_t changes_ = 0;
};

}  // namespace devices
