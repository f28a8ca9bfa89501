// platform/machine/memory.cpp: the real-mode address space.
#include "platform/machine/memory.h"

#include <algorithm>
#include <cstring>

namespace machine {

namespace {
void CheckRange(uint32_t linear, uint32_t length) {
    if (linear > kMemorySize || length > kMemorySize - linear) {
        throw MemoryFault{"access past the end of the address space at " + std::to_string(linear)};
    }
}
}  // namespace

Memory::Memory() : bytes_(kMemorySize) {}

uint8_t Memory::Read8(uint32_t linear) {
    if (InWindow(linear)) return window_->WindowRead(linear - kWindowBase);
    CheckRange(linear, 1);
    return bytes_[linear];
}

void Memory::Write8(uint32_t linear, uint8_t value) {
    if (InWindow(linear)) {
        ++videoWrites_;
        window_->WindowWrite(linear - kWindowBase, value);
        return;
    }
    CheckRange(linear, 1);
    if (linear - kVideoBase < kVideoSize && bytes_[linear] != value) ++videoWrites_;
    bytes_[linear] = value;
}

uint16_t Memory::Read16(uint32_t linear) {
    const uint8_t lo = Read8(linear);
    return uint16_t(lo | (Read8(linear + 1) << 8));
}

void Memory::Write16(uint32_t linear, uint16_t value) {
    Write8(linear, uint8_t(value));
    Write8(linear + 1, uint8_t(value >> 8));
}

uint32_t Memory::Read32(uint32_t linear) {
    const uint16_t lo = Read16(linear);
    return lo | (uint32_t(Read16(linear + 2)) << 16);
}

void Memory::Write32(uint32_t linear, uint32_t value) {
    Write16(linear, uint16_t(value));
    Write16(linear + 2, uint16_t(value >> 16));
}

FarPtr Memory::Far(uint32_t linear) {
    const uint16_t off = Read16(linear);
    return FarPtr{off, Read16(linear + 2)};
}

void Memory::SetFar(uint32_t linear, FarPtr p) {
    Write16(linear, p.off);
    Write16(linear + 2, p.seg);
}

void Memory::ReadBlock(uint32_t linear, std::span<uint8_t> out) {
    CheckRange(linear, uint32_t(out.size()));
    if (out.empty()) return;   // an empty span may have no data pointer for memcpy
    if (window_ == nullptr || linear + out.size() <= kWindowBase || linear >= kWindowBase + kWindowSize ||
        window_->WindowIsPlain()) {
        std::memcpy(out.data(), bytes_.data() + linear, out.size());
        return;
    }
    if (linear >= kWindowBase && linear + out.size() <= kWindowBase + kWindowSize) {
        window_->WindowReadBlock(linear - kWindowBase, out);
        return;
    }
    for (size_t i = 0; i < out.size(); ++i) out[i] = Read8(linear + uint32_t(i));
}

void Memory::WriteBlock(uint32_t linear, std::span<const uint8_t> in) {
    CheckRange(linear, uint32_t(in.size()));
    if (in.empty()) return;
    if (TouchesVideo(linear, uint32_t(in.size()))) ++videoWrites_;
    if (window_ == nullptr || linear + in.size() <= kWindowBase || linear >= kWindowBase + kWindowSize ||
        window_->WindowIsPlain()) {
        std::memcpy(bytes_.data() + linear, in.data(), in.size());
        return;
    }
    if (linear >= kWindowBase && linear + in.size() <= kWindowBase + kWindowSize) {
        window_->WindowWriteBlock(linear - kWindowBase, in);
        return;
    }
    for (size_t i = 0; i < in.size(); ++i) Write8(linear + uint32_t(i), in[i]);
}

void Memory::Fill(uint32_t linear, uint32_t count, uint8_t value) {
    CheckRange(linear, count);
    if (window_ == nullptr || linear + count <= kWindowBase || linear >= kWindowBase + kWindowSize ||
        window_->WindowIsPlain()) {
        if (TouchesVideo(linear, count)) ++videoWrites_;
        std::memset(bytes_.data() + linear, value, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) Write8(linear + i, value);
}

std::string Memory::ReadString(FarPtr p, size_t maxLen) {
    std::string s;
    uint32_t at = p.Linear();
    while (s.size() < maxLen && at < kMemorySize) {
        const uint8_t c = Read8(at++);
        if (c == 0) break;
        s.push_back(char(c));
    }
    return s;
}

void Memory::WriteString(FarPtr p, std::string_view text) {
    const uint32_t at = p.Linear();
    WriteBlock(at, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    Write8(at + uint32_t(text.size()), 0);
}

uint8_t* Memory::Ptr(uint32_t linear, uint32_t length) {
    CheckRange(linear, length);
    if (window_ != nullptr && !window_->WindowIsPlain() && linear < kWindowBase + kWindowSize &&
        linear + length > kWindowBase) {
        throw MemoryFault{"direct pointer into the EGA window"};
    }
    if (TouchesVideo(linear, length)) ++videoWrites_;
    return bytes_.data() + linear;
}

}  // namespace machine
