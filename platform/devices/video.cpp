// platform/devices/video.cpp: the adapter's I/O ports and the timing of its status port.
#include "platform/devices/video.h"

namespace devices {

namespace {
// One frame of the beam, in PIT clocks: clocks a scan line takes, how many of them show picture,
// lines a frame has, how many of them show picture, and how long the vertical retrace pulse lasts.
struct BeamTiming {
    uint32_t lineClocks, activeClocks, lines, activeLines, retraceLines;
};
constexpr BeamTiming kTiming15Khz{76, 60, 262, 200, 16};   // CGA and EGA 200-line modes: 60 Hz
constexpr BeamTiming kTimingEga350{55, 44, 364, 350, 13};  // EGA 350-line modes: 21.8 kHz, 60 Hz
constexpr BeamTiming kTimingMda{65, 52, 370, 350, 16};     // MDA: 18.4 kHz, 50 Hz
constexpr BeamTiming kTiming31Khz{38, 30, 449, 400, 2};    // VGA and MCGA: 31.5 kHz, 70 Hz

constexpr std::array<uint32_t, 16> kCgaRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

bool HasCgaRegisters(Adapter a) { return a == Adapter::Cga || a == Adapter::Mcga; }
bool HasDac(Adapter a) { return a == Adapter::Vga || a == Adapter::Mcga; }
}  // namespace

uint32_t CgaRgb(int index) { return kCgaRgb[size_t(index & 15)]; }

Video::Video(machine::Machine& pc, Adapter adapter) : pc_(pc), adapter_(adapter) {
    if (adapter != Adapter::Cga && adapter != Adapter::Mcga) pc.MapPorts(0x3B0, 0x3BF, this);
    if (adapter != Adapter::Mda) pc.MapPorts(0x3D0, 0x3DF, this);
    if (IsEgaClass(adapter)) {
        pc.MapPorts(0x3C0, 0x3CF, this);
        pc.mem.AttachWindow(&ega);
    } else if (adapter == Adapter::Mcga) {
        pc.MapPorts(0x3C6, 0x3C9, this);
    }
    misc_ = adapter == Adapter::Mda ? 0x00 : 0x63;
    attr_[kAttrPlaneEnable] = 0x0F;
}

void Video::SetDac(int index, DacEntry e) {
    DacEntry& d = dac_[size_t(index & 0xFF)];
    if (d.r == e.r && d.g == e.g && d.b == e.b) return;
    d = e;
    ++changes_;
}

uint16_t Video::CrtcPort() const {
    if (adapter_ == Adapter::Mda) return 0x3B4;
    if (IsEgaClass(adapter_)) return (misc_ & 1) != 0 ? 0x3D4 : 0x3B4;
    return 0x3D4;
}

int Video::CharHeight() const {
    if (adapter_ == Adapter::Mda) return 14;
    if (adapter_ == Adapter::Cga) return 8;
    return (crtc_[kCrtcMaxScanLine] & 0x1F) + 1;
}

bool Video::CrtcIsReadable(uint8_t index) const {
    if (adapter_ == Adapter::Vga || adapter_ == Adapter::Mcga) return true;
    if (adapter_ == Adapter::Ega) return index >= kCrtcStartHigh && index <= 0x11;
    return index >= kCrtcCursorHigh && index <= 0x11;  // the 6845 answers only cursor and light pen
}

uint8_t Video::ReadCrtc(uint16_t port) {
    if ((port & 1) == 0) return adapter_ == Adapter::Vga ? crtcIndex_ : 0xFF;
    if (crtcIndex_ >= crtc_.size()) return 0xFF;
    return CrtcIsReadable(crtcIndex_) ? crtc_[crtcIndex_] : 0x00;
}

void Video::WriteCrtc(uint16_t port, uint8_t value) {
    if ((port & 1) == 0) {
        crtcIndex_ = adapter_ == Adapter::Vga ? uint8_t(value & 0x1F) : value;
    } else if (crtcIndex_ < crtc_.size()) {
        Change(crtc_[crtcIndex_], value);
    }
}

uint8_t Video::Status(bool mono) {
    attrData_ = false;  // reading the status register resets the attribute controller's flip-flop
    BeamTiming t = kTiming15Khz;
    if (adapter_ == Adapter::Mda) {
        t = kTimingMda;
    } else if (adapter_ == Adapter::Vga || adapter_ == Adapter::Mcga) {
        t = kTiming31Khz;
    } else if (adapter_ == Adapter::Ega && mode_.scanLines == 350) {
        t = kTimingEga350;
    }
    const uint64_t inFrame = pc_.Now() % (uint64_t(t.lineClocks) * t.lines);
    const uint32_t line = uint32_t(inFrame / t.lineClocks), dot = uint32_t(inFrame % t.lineClocks);
    const bool blank = line >= t.activeLines || dot >= t.activeClocks;
    if (mono) {
        // The MDA: bit 0 horizontal drive, bit 3 the video dots, which flicker while the picture runs.
        const bool video = !blank && ((inFrame >> 1) & 1) != 0;
        return uint8_t(0xF0 | (blank ? 0x01 : 0) | (video ? 0x08 : 0));
    }
    const bool retrace = line >= t.activeLines + 4 && line < t.activeLines + 4 + t.retraceLines;
    return uint8_t((blank ? 0x01 : 0) | (retrace ? 0x08 : 0));
}

uint8_t Video::ReadDac() {
    const DacEntry& e = dac_[dacRead_];
    const uint8_t parts[3] = {e.r, e.g, e.b};
    const uint8_t v = parts[dacReadPart_];
    if (++dacReadPart_ == 3) {
        dacReadPart_ = 0;
        ++dacRead_;
    }
    return v;
}

void Video::WriteDac(uint8_t value) {
    value &= 0x3F;
    if (dacWritePart_ == 0) dacPending_.r = value;
    if (dacWritePart_ == 1) dacPending_.g = value;
    if (dacWritePart_ == 2) dacPending_.b = value;
    if (++dacWritePart_ == 3) {
        SetDac(dacWrite_++, dacPending_);
        dacWritePart_ = 0;
    }
}

void Video::WriteAttr(uint8_t value) {
    if (!attrData_) {
        if (((attrIndex_ ^ value) & 0x20) != 0) ++changes_;
        attrIndex_ = value & 0x3F;  // bit 5: the palette drives the display again
    } else if ((attrIndex_ & 0x1F) < attr_.size()) {
        Change(attr_[attrIndex_ & 0x1F], value);
    }
    attrData_ = !attrData_;
}

uint8_t Video::PortRead(uint16_t port) {
    const bool monoPort = port >= 0x3B0 && port <= 0x3BF;
    const bool crtcActive = adapter_ == Adapter::Mda || !IsEgaClass(adapter_) || CrtcPort() == (monoPort ? 0x3B4 : 0x3D4);
    switch (port) {
    case 0x3B4: case 0x3B5: case 0x3D4: case 0x3D5:
        return crtcActive ? ReadCrtc(port) : 0xFF;
    case 0x3BA: case 0x3DA:
        if (!crtcActive) return 0xFF;
        return Status(adapter_ == Adapter::Mda);
    case 0x3C1:
        return adapter_ == Adapter::Vga ? attr_[(attrIndex_ & 0x1F) % attr_.size()] : 0xFF;
    case 0x3C5:
        return adapter_ == Adapter::Vga && ega.HasSeq(seqIndex_) ? ega.Seq(seqIndex_) : 0xFF;
    case 0x3CF:
        return adapter_ == Adapter::Vga && ega.HasGc(gcIndex_) ? ega.Gc(gcIndex_) : 0xFF;
    case 0x3C4: return adapter_ == Adapter::Vga ? seqIndex_ : 0xFF;
    case 0x3CE: return adapter_ == Adapter::Vga ? gcIndex_ : 0xFF;
    case 0x3CC: return adapter_ == Adapter::Vga ? misc_ : 0xFF;
    case 0x3C6: return HasDac(adapter_) ? dacMask_ : 0xFF;
    case 0x3C9: return HasDac(adapter_) ? ReadDac() : 0xFF;
    default: return 0xFF;
    }
}

void Video::PortWrite(uint16_t port, uint8_t value) {
    const bool monoPort = port >= 0x3B0 && port <= 0x3BF;
    const bool crtcActive = adapter_ == Adapter::Mda || !IsEgaClass(adapter_) || CrtcPort() == (monoPort ? 0x3B4 : 0x3D4);
    switch (port) {
    case 0x3B4: case 0x3B5: case 0x3D4: case 0x3D5:
        if (crtcActive) WriteCrtc(port, value);
        return;
    case 0x3B8:
        if (adapter_ == Adapter::Mda) Change(cgaMode_, value);
        return;
    case 0x3D8:
        if (HasCgaRegisters(adapter_)) Change(cgaMode_, value);
        return;
    case 0x3D9:
        if (HasCgaRegisters(adapter_)) Change(cgaColour_, value);
        return;
    case 0x3C0: WriteAttr(value); return;
    case 0x3C2: Change(misc_, value); return;
    case 0x3C4: seqIndex_ = value; return;
    case 0x3C5: ega.SetSeq(seqIndex_, value); return;
    case 0x3CE: gcIndex_ = value; return;
    case 0x3CF: ega.SetGc(gcIndex_, value); return;
    case 0x3C6: Change(dacMask_, value); return;
    case 0x3C7: dacRead_ = value; dacReadPart_ = 0; return;
    case 0x3C8: dacWrite_ = value; dacWritePart_ = 0; return;
    case 0x3C9: WriteDac(value); return;
    default: return;
    }
}

}  // namespace devices
