// platform/dos/file_table.cpp: the system file table and the handle tables of the processes.
#include "platform/dos/file_table.h"

#include <unistd.h>

#include <algorithm>

#include "platform/dos/psp.h"

namespace dos {

using machine::FarPtr;
using machine::Memory;

namespace {
constexpr size_t kMaxOpenFiles = 40;   // FILES=40
constexpr uint8_t kFreeHandle = 0xFF;

bool Denies(uint8_t share, uint8_t access) {
    switch (share) {
    case kShareDenyAll: return true;
    case kShareDenyWrite: return access != kAccessRead;
    case kShareDenyRead: return access != kAccessWrite;
    default: return false;
    }
}
}  // namespace

OpenFile::~OpenFile() {
    if (fd >= 0) ::close(fd);
}

void FileTable::SetUpStandardHandles(uint16_t psp) {
    for (DeviceKind k : {DeviceKind::Aux, DeviceKind::Con, DeviceKind::Prn}) {
        auto f = std::make_shared<OpenFile>();
        f->device = k;
        f->mode = kAccessReadWrite;
        entries_.push_back(f);
    }
    const uint8_t standard[kHandleCount] = {1, 1, 1, 0, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < kHandleCount; ++i) m_.SetByte(psp, uint16_t(kPspHandles + i), standard[i]);
    entries_[1]->references = 3;
    entries_[0]->references = 1;
    entries_[2]->references = 1;
}

FarPtr FileTable::Jft(uint16_t psp) const { return m_.Far(Memory::Lin(psp, kPspHandlePtr)); }

uint16_t FileTable::HandleCount(uint16_t psp) const { return m_.Word(psp, kPspHandleCount); }

std::shared_ptr<OpenFile> FileTable::Get(uint16_t psp, uint16_t handle) const {
    if (handle >= HandleCount(psp)) return nullptr;
    const uint8_t sft = m_.Byte(Jft(psp) + handle);
    if (sft >= entries_.size()) return nullptr;
    return entries_[sft];
}

int FileTable::Add(uint16_t psp, std::shared_ptr<OpenFile> f) {
    const FarPtr jft = Jft(psp);
    const uint16_t count = HandleCount(psp);
    int handle = -1;
    for (uint16_t h = 0; h < count; ++h) {
        if (m_.Byte(jft + h) == kFreeHandle) {
            handle = h;
            break;
        }
    }
    if (handle < 0) return -1;
    size_t slot = 0;
    while (slot < entries_.size() && entries_[slot]) ++slot;
    if (slot == kMaxOpenFiles) return -1;
    if (slot == entries_.size()) entries_.push_back(nullptr);
    f->references = 1;
    entries_[slot] = std::move(f);
    m_.SetByte(jft + uint16_t(handle), uint8_t(slot));
    return handle;
}

std::shared_ptr<OpenFile> FileTable::Release(uint16_t psp, uint16_t handle) {
    const FarPtr jft = Jft(psp);
    const uint8_t sft = m_.Byte(jft + handle);
    m_.SetByte(jft + handle, kFreeHandle);
    if (sft >= entries_.size() || !entries_[sft] || --entries_[sft]->references > 0) return nullptr;
    return std::move(entries_[sft]);
}

void FileTable::Inherit(uint16_t parent, uint16_t child) {
    const FarPtr parentJft = Jft(parent);
    for (int h = 0; h < kHandleCount; ++h) {
        uint8_t sft = m_.Byte(parentJft + uint16_t(h));
        if (sft < entries_.size() && entries_[sft] && !(entries_[sft]->mode & kNoInherit)) {
            ++entries_[sft]->references;
        } else {
            sft = kFreeHandle;
        }
        m_.SetByte(child, uint16_t(kPspHandles + h), sft);
    }
}

DosError FileTable::Duplicate(uint16_t psp, uint16_t handle, uint16_t& copy) {
    const auto f = Get(psp, handle);
    if (!f) return kErrInvalidHandle;
    const FarPtr jft = Jft(psp);
    const uint16_t count = HandleCount(psp);
    uint16_t h = 0;
    while (h < count && m_.Byte(jft + h) != kFreeHandle) ++h;
    if (h == count) return kErrTooManyOpenFiles;
    m_.SetByte(jft + h, m_.Byte(jft + handle));
    ++f->references;
    copy = h;
    return kErrNone;
}

void FileTable::Alias(uint16_t psp, uint16_t source, uint16_t target) {
    const auto f = Get(psp, source);
    if (!f) return;
    const FarPtr jft = Jft(psp);
    m_.SetByte(jft + target, m_.Byte(jft + source));
    ++f->references;
}

DosError FileTable::SharingAllows(const std::filesystem::path& host, uint8_t mode) const {
    for (const auto& other : entries_) {
        if (!other || other->device != DeviceKind::None || other->hostPath != host) continue;
        const uint8_t oldShare = std::min<uint8_t>(ShareOf(other->mode), kShareDenyNone);
        const uint8_t newShare = ShareOf(mode);
        if (oldShare == kShareCompat && newShare == kShareCompat) continue;
        if (oldShare == kShareCompat || newShare == kShareCompat) return kErrSharingViolation;
        if (Denies(oldShare, AccessOf(mode)) || Denies(newShare, AccessOf(other->mode))) return kErrSharingViolation;
    }
    return kErrNone;
}

}  // namespace dos
