// platform/bios/disk.cpp: int 13h, the BIOS disk services, on the disk units.
#include "platform/bios/bios.h"

namespace bios {

using devices::DiskUnit;
using devices::DiskUnits;
using machine::FarPtr;
using machine::kDataSeg;
using machine::Machine;
using machine::Regs;

namespace {

constexpr uint16_t kMotorStatus = 0x003F, kMotorCount = 0x0040, kDisketteStatus = 0x0041, kFixedStatus = 0x0074,
                   kFixedCount = 0x0075;
constexpr uint8_t kMotorTicks = 37;                 // about two seconds before the motor stops
constexpr FarPtr kDisketteParameters{0xEFC7, 0xF000};  // where the BIOS keeps its diskette table

void SetStatus(Machine& pc, Regs& r, bool fixed, uint8_t status) {
    pc.mem.SetByte(kDataSeg, fixed ? kFixedStatus : kDisketteStatus, status);
    r.SetAH(status);
    r.SetCarry(status != devices::kDiskOk);
}

// A boot sector whose parameter block describes the disk, for programs that read sector 1.
void WriteBootSector(Machine& pc, const DiskUnit& u, FarPtr at) {
    const auto& g = devices::Geometry(u.media ? u.media->type : u.driveType);
    auto& m = pc.mem;
    m.Fill(at.Linear(), 512, 0);
    const uint8_t jump[3] = {0xEB, 0x3C, 0x90};
    for (uint16_t i = 0; i < 3; ++i) m.SetByte(at + i, jump[i]);
    const char oem[] = "MSDOS5.0";
    for (uint16_t i = 0; i < 8; ++i) m.SetByte(at + uint16_t(3 + i), uint8_t(oem[i]));
    const uint32_t sectors = uint32_t(g.cylinders) * g.heads * g.sectorsPerTrack;
    m.SetWord(at + 0x0B, 512);
    m.SetByte(at + 0x0D, g.sectorsPerCluster);
    m.SetWord(at + 0x0E, 1);
    m.SetByte(at + 0x10, 2);
    m.SetWord(at + 0x11, g.rootEntries);
    m.SetWord(at + 0x13, sectors < 0x10000 ? uint16_t(sectors) : 0);
    m.SetByte(at + 0x15, g.descriptor);
    m.SetWord(at + 0x16, uint16_t((g.clusters * 3 / 2 + 511) / 512 + 1));
    m.SetWord(at + 0x18, g.sectorsPerTrack);
    m.SetWord(at + 0x1A, g.heads);
    m.SetDword(at + 0x20, sectors < 0x10000 ? 0 : sectors);
    m.SetWord(at + 0x1FE, 0xAA55);
}

// 02h read, 03h write, 04h verify, 05h format: the unit takes its time, then answers.
void Access(Machine& pc, DiskUnit& u, Regs& r) {
    const bool write = r.AH() == 0x03 || r.AH() == 0x05;
    if (!u.fixed) {
        const uint8_t unit = r.DL();
        pc.mem.SetByte(kDataSeg, kMotorStatus, uint8_t(pc.mem.Byte(kDataSeg, kMotorStatus) | (1u << unit)));
        pc.mem.SetByte(kDataSeg, kMotorCount, kMotorTicks);
    }
    if (u.accessTime != 0) pc.Elapse(u.accessTime);   // a disk that takes no time is no safe point
    const uint8_t status = u.Status(write);
    if (status == devices::kDiskOk) {
        u.changeLine = false;
        const bool bootSector = r.AH() == 0x02 && r.CH() == 0 && r.CL() == 1 && r.DH() == 0;
        if (bootSector) WriteBootSector(pc, u, r.EsBx());
    } else {
        r.SetAL(0);   // no sector was transferred
    }
    SetStatus(pc, r, u.fixed, status);
}

void Parameters(Machine& pc, const DiskUnits& units, const DiskUnit& u, Regs& r) {
    const auto& g = devices::Geometry(u.fixed ? devices::MediaType::Fixed : u.driveType);
    const uint16_t lastCylinder = uint16_t(g.cylinders - 1);
    r.ax = 0;
    r.SetCH(uint8_t(lastCylinder));
    r.SetCL(uint8_t(g.sectorsPerTrack | ((lastCylinder >> 2) & 0xC0)));
    r.SetDH(uint8_t(g.heads - 1));
    if (u.fixed) {
        r.SetDL(uint8_t(units.fixed.size()));
    } else {
        r.SetBL(g.driveType);
        r.SetDL(uint8_t(units.floppies.size()));
        r.es = kDisketteParameters.seg;
        r.di = kDisketteParameters.off;
    }
    SetStatus(pc, r, u.fixed, devices::kDiskOk);
}

void DiskService(Machine& pc, DiskUnits& units, Regs& r) {
    pc.Sti();
    const bool fixed = (r.DL() & 0x80) != 0;
    DiskUnit* u = units.Unit(r.DL());
    if (r.AH() == 0x01) {
        SetStatus(pc, r, fixed, pc.mem.Byte(kDataSeg, fixed ? kFixedStatus : kDisketteStatus));
        return;
    }
    if (u == nullptr) {
        if (r.AH() == 0x15) {
            r.SetAH(0);   // no such drive
            r.SetCarry(false);
            return;
        }
        SetStatus(pc, r, fixed, devices::kDiskBadCommand);
        return;
    }
    switch (r.AH()) {
    case 0x00:
        SetStatus(pc, r, fixed, devices::kDiskOk);
        break;
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
        Access(pc, *u, r);
        break;
    case 0x08:
        Parameters(pc, units, *u, r);
        break;
    case 0x15: {
        r.SetCarry(false);
        r.SetAH(u->fixed ? 0x03 : 0x02);   // a fixed disk, or a diskette drive that senses a change
        if (u->fixed) {
            const auto& g = devices::Geometry(devices::MediaType::Fixed);
            const uint32_t sectors = uint32_t(g.cylinders) * g.heads * g.sectorsPerTrack;
            r.cx = uint16_t(sectors >> 16);
            r.dx = uint16_t(sectors);
        }
        break;
    }
    case 0x16:
        SetStatus(pc, r, fixed, u->changeLine ? devices::kDiskChanged : devices::kDiskOk);
        break;
    default:
        SetStatus(pc, r, fixed, devices::kDiskBadCommand);
        break;
    }
}

// The 1.44M diskette parameter table: step rate, head times, motor wait, sector size and gaps.
void WriteDisketteParameters(Machine& pc) {
    const uint8_t table[11] = {0xDF, 0x02, 0x25, 0x02, 0x12, 0x1B, 0xFF, 0x6C, 0xF6, 0x0F, 0x08};
    for (uint16_t i = 0; i < 11; ++i) pc.mem.SetByte(kDisketteParameters + i, table[i]);
    pc.SetVector(0x1E, kDisketteParameters);
}

}  // namespace

void InstallDiskBios(Machine& pc, DiskUnits& units) {
    auto& m = pc.mem;
    // Equipment bit 0: diskette drives present; bits 6-7: their number less one.
    uint16_t equipment = uint16_t(m.Word(kDataSeg, kEquipment) & ~0x00C1);
    if (!units.floppies.empty()) equipment = uint16_t(equipment | 0x0001 | ((units.floppies.size() - 1) << 6));
    m.SetWord(kDataSeg, kEquipment, equipment);
    m.SetByte(kDataSeg, kFixedCount, uint8_t(units.fixed.size()));
    WriteDisketteParameters(pc);
    pc.SetVector(0x13, pc.AddPlatformService("int 13h", [&pc, &units](Regs& r) { DiskService(pc, units, r); }));
}

}  // namespace bios
