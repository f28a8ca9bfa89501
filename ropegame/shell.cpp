// ropegame/shell.cpp: KNOTWIN's start-up, command line, executive settings, graphics start-up,
// main loop, sounds, lives icons and end.
#include <algorithm>
#include <cctype>
#include <string>

#include "exec/exec.h"
#include "platform/bgi/bgi.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/startup.h"
#include "ropegame/game.h"
#include "ropegame/texts.h"

namespace ropegame {

namespace {

using machine::Regs;

// Starts the game, runs its main loop and ends it. GameMain reads the files, then the switches,
// then the executive's settings, so each later source overrides the earlier ones. All of them
// write to the one GameState, from which GameStartGraphics picks the driver and the video path.
// The lives icons are cut from the background, which therefore has to be drawn first. The loop has
// no exit of its own; the program ends through GameExit or a halt.
void Say(Machine& pc, std::string_view line) { rt::WriteLn(pc, rt::Output(pc), line); }

// A switch is matched whole, as given in upper case or in lower case.
bool Is(const std::string& p, std::string_view upper) {
    std::string lower(upper);
    for (char& c : lower) c = char(std::tolower(uint8_t(c)));
    // A mixed form such as /Easy matches neither spelling and is ignored.
    return p == upper || p == lower;
}

// Driver, mode and path belong together: the drawing code follows videoPath while the BGI start
// follows the other two.
void ForceCga(GameState& s) {
    s.graphDriver = bgi::CGA;
    s.graphMode = bgi::CGAC1;
    s.videoPath = kCgaPath;
}

// The EGA path with the detecting start, so that a display switch given later wins over /C.
void ForceEga(GameState& s) {
    s.graphDriver = bgi::DETECT;
    s.graphMode = 0;
    s.videoPath = kEgaPath;
}

void HandleSwitches(Machine& pc) {
    GameState& s = Game(pc);
    // Switches act in the order given, so /C /E ends on the EGA path and /E /C on the CGA path.
    // The version and usage screens halt at once, before later switches are looked at.
    for (const std::string& p : rt::Params(pc)) {
        if (Is(p, "/VER")) GameShowVersion(pc);
        if (p == "/?") GameShowUsage(pc);
        if (Is(p, "/NOMOUSE")) s.mouseOn = 0;
        if (Is(p, "/S")) s.soundOn = 0;
        if (Is(p, "/C")) ForceCga(s), s.videoForced = 1;
        if (Is(p, "/E") || Is(p, "/V")) ForceEga(s), s.videoForced = 1;
        if (Is(p, "/EASY")) s.level = 0;
        if (Is(p, "/MEDIUM")) s.level = 1;
        if (Is(p, "/HARD")) s.level = 2;
    }
}

void TakeExecutiveSettings(Machine& pc) {
    GameState& s = Game(pc);
    // Without the executive, everything set by the files and switches stays as it is.
    if (!exec::ExecAttach(pc, exec::ExecVariant::RopeGame)) return;
    s.underExecutive = 1;
    s.mouseOn = exec::ExecMouseAllowed(pc) ? 1 : 0;
    s.soundOn = exec::ExecSoundAllowed(pc) ? 1 : 0;
    const uint16_t type = exec::ExecVideoMode(pc);
    // The same split as for a detected adapter: 1 and 2 take the CGA path, 3 and 4 the EGA path.
    if (type == 1 || type == 2) return ForceCga(s);
    if (type == 3 || type == 4) return ForceEga(s);
    GameSetVideoMode(pc, 3);
    Say(pc, "Invalid card type from shell.");
    rt::Halt(pc, 0);
}

void SeedFromClock(Machine& pc) {
    Regs r;
    r.SetAH(0x2C);
    pc.Intr(0x21, r);
    // DOS returns hours, minutes, seconds and hundredths, which become hundredths since midnight:
    // 01:02:03.04 gives 372304. The cast to 32 bits is needed because the day's last value is
    // 8639999.
    RandomSeed(pc, ((uint32_t(r.CH()) * 60 + r.CL()) * 60 + r.DH()) * 100 + r.DL());
}

// Graphics that cannot start: the message on a text screen, a key, and exit code 1.
[[noreturn]] void GraphicsFailed(Machine& pc, int16_t code) {
    const uint8_t mode = pc.mem.Byte(machine::kDataSeg, 0x49);
    // Modes 0 to 3 and 7 are text modes already and are left alone, so earlier text stays on the
    // screen.
    if (mode > 3 && mode != 7) GameSetVideoMode(pc, 3);
    if (code == bgi::grModeNotSupported) Say(pc, "Error: Graphics mode not supported.");
    else Say(pc, "Graphics error: " + bgi::grapherrormsg(code));
    rt::Write(pc, rt::Output(pc), "Press any key to halt:");
    GameReadKey(pc);
    rt::Halt(pc, 1);
}

void CaptureIcons(Machine& pc) {
    GameState& s = Game(pc);
    s.iconBytes = bgi::imagesize(pc, 127, 0, 147, 18);
    s.iconFull = rt::TryGetMem(pc, s.iconBytes);
    // The second block is asked for only when the first was granted, so one test of iconEmpty
    // covers both failures. GameExit then frees a first block that was obtained.
    s.iconEmpty = s.iconFull.IsNil() ? FarPtr{} : rt::TryGetMem(pc, s.iconBytes);
    if (s.iconEmpty.IsNil()) {
        bgi::closegraph(pc);
        Say(pc, "Not enough memory to run Knotwin!");
        GameExit(pc, 1);
    }
    bgi::getimage(pc, 127, 0, 147, 18, s.iconFull);
    bgi::getimage(pc, 167, 0, 187, 18, s.iconEmpty);
}

void Dispatch(Machine& pc, uint8_t key) {
    // Key 0, meaning no input in this round, falls through to the default. Mouse motion arrives as
    // the same four arrow codes as the keyboard.
    switch (key) {
    case 0x1B: GamePopup(pc, 3); break;
    case 0x3B: GameHelpPages(pc); break;
    case 0x3C: GamePopup(pc, 1); break;
    case 0x3D: GameSaveConfig(pc); break;
    case 0x3E: GamePopup(pc, 5); break;
    case 0x3F: GamePopup(pc, 6); break;
    case 0x40: GamePopup(pc, 4); break;
    case 0x43: GamePopup(pc, 0); break;
    case 0x48:
    case 0x4B:
    case 0x4D:
    case 0x50: RopeSteer(pc, key); break;
    default: break;
    }
}

// A tone at the frequency for the time, then silence; the program waits for it.
void Tone(Machine& pc, uint16_t hz, uint32_t ms) {
    if (Game(pc).soundOn == 0) return;
    // The speaker timer counts down from its input clock: 1250 Hz gives 954. The divisor must fit
    // 16 bits, so the frequency may not fall below 19 Hz.
    const uint16_t divisor = uint16_t(1193180 / hz);
    // Sets timer channel 2 to a square wave and to expect the low byte first, then the high one.
    pc.Out8(0x43, 0xB6);
    pc.Out8(0x42, uint8_t(divisor));
    pc.Out8(0x42, uint8_t(divisor >> 8));
    // The two low bits connect the timer to the speaker; the other bits of the port are kept.
    pc.Out8(0x61, uint8_t(pc.In8(0x61) | 0x03));
    GameDelay(pc, ms);
    pc.Out8(0x61, uint8_t(pc.In8(0x61) & 0xFC));
}

}  // namespace

// Before any file is read the table holds ten blank names with their separators, and no points.
GameState::GameState() {
    nameBuffer.fill(' ');
    for (auto& row : table.scoreRows) std::fill_n(row.begin(), 11, uint8_t(' '));
}

GameState& Game(Machine& pc) { return pc.State<GameState>(); }

void RandomSeed(Machine& pc, uint32_t seed) { Game(pc).randomState = seed; }

uint16_t RandomValue(Machine& pc) {
    uint32_t& state = Game(pc).randomState;
    // Unsigned arithmetic wraps at 32 bits by design. The result is taken from the upper half
    // because the low bits of such a generator repeat after short periods.
    state = state * 1103515245u + 12345u;
    return uint16_t((state >> 16) & 0x7FFF);
}

// Scales 0..32767 to 0..n-1: 16384 with n = 10 gives 5, 32767 gives 9. An n of 0 gives 0.
uint16_t Random(Machine& pc, uint16_t n) { return uint16_t(uint32_t(RandomValue(pc)) * n / 32768); }

[[noreturn]] void GameShowVersion(Machine& pc) {
    Say(pc, kVersionLine);
    Say(pc, kAuthorCredit);
    Say(pc, kMakerCredit);
    rt::Halt(pc, 0);
}

[[noreturn]] void GameShowUsage(Machine& pc) {
    for (const char* line : {"", kVersionLine, kAuthorCredit, "", kMakerCredit, "", "Command Switches:", "",
                             "   /C          Force CGA mode.", "   /E    /V    Force EGA mode.",
                             "   /NOMOUSE    Disable mouse control.", "   /S          Sound off.",
                             "   /VER        Program name and version number.",
                             "   /?          Command line switch summary. (This screen)",
                             "   /EASY       Default to Novice mode.", "   /MEDIUM     Default to Intermediate mode.",
                             "   /HARD       Default to Expert mode.", ""})
        Say(pc, line);
    rt::Halt(pc, 0);
}

// The answer is a mode number for the BGI autodetection, so 0 accepts the driver in its mode 0.
int16_t GameSvgaDetect(Machine&) { return 0; }

void GameStartGraphics(Machine& pc) {
    GameState& s = Game(pc);
    // Interrupt 24h is DOS's critical-error handler. Returning 0 in AL means ignore, which spares
    // the player the DOS prompt on the graphics screen.
    pc.SetVector(0x24, pc.AddProgramHandler([&pc](Regs& r) {
        // A disk error (bit 15 of AX clear) is remembered for the saves; every error is ignored.
        if ((r.ax & 0x8000) == 0) Game(pc).diskError = 1;
        r.SetAL(0);
    }));
    // The adapter is probed only when neither the executive nor a switch has settled the path.
    if (s.underExecutive == 0 && s.videoForced == 0) {
        const uint16_t adapter = GameDetectAdapter(pc);
        if (adapter <= 2) ForceCga(s);
        else ForceEga(s);
    }
    bgi::registerfarbgidriver(pc, bgi::CgaDriver());
    if (s.videoPath == kEgaPath) {
        bgi::installuserdriver(pc, "Svga16", GameSvgaDetect);
        bgi::registerfarbgidriver(pc, bgi::Svga16Driver());
    }
    bgi::initgraph(pc, s.graphDriver, s.graphMode, "");
    // The result is looked at before the mode is set: a failed start must not leave the screen dark.
    const int16_t result = bgi::graphresult(pc);
    if (result != bgi::grOk) GraphicsFailed(pc, result);
    if (s.videoPath == kEgaPath) GameSetVideoMode(pc, 0x0D);
    s.lineColour = uint8_t(bgi::getmaxcolor(pc));
    // GameClear draws with the current fill style, so this setting is what makes it clear to
    // black.
    bgi::setfillstyle(pc, bgi::SOLID_FILL, 0);
}

int GameMain(Machine& pc) {
    // With checking off, a failed file call leaves a code for IoResult instead of ending the
    // program.
    rt::SetIoCheck(pc, false);
    GameState& s = Game(pc);
    GameLoadFiles(pc);
    HandleSwitches(pc);
    TakeExecutiveSettings(pc);
    if (s.mouseOn != 0 && !(GameMousePresent(pc) && GameMouseReset(pc) != 0)) s.mouseOn = 0;
    SeedFromClock(pc);
    GameStartGraphics(pc);
    PicBackground(pc);
    CaptureIcons(pc);
    GameDrawLives(pc, s.linesLeft);
    // Adding 0 zeroes the score and draws its digits for the first time.
    ScoreAdd(pc, 0);
    GameTitle(pc);
    GameLineSetup(pc);
    for (;;) {
        uint8_t key = 0;
        if (s.mouseOn != 0) key = GameMouseMotionKey(pc);
        // A waiting key replaces the mouse's direction for this round.
        if (GameKeyWaiting(pc)) key = GameReadKey(pc);
        Dispatch(pc, key);
        // The rope moves three times for each step of the objects, which sets their relative pace
        // at every speed.
        RopeStep(pc);
        ObjStep(pc);
        RopeStep(pc);
        RopeStep(pc);
        GameExtraLineCheck(pc);
        GameBusyWait(pc, uint32_t(s.speed) * 4000);
    }
}

void GameDrawLives(Machine& pc, uint8_t n) {
    const GameState& s = Game(pc);
    // More than three lines still show as three full icons; with one left, only the first is full.
    const int full = n < 3 ? n : 3;
    for (int i = 0; i < 3; ++i) bgi::putimage(pc, int16_t(127 + 20 * i), 0, i < full ? s.iconFull : s.iconEmpty, bgi::COPY_PUT);
}

void SndRefuseBeep(Machine& pc) { Tone(pc, 1250, 250); }
void SndCaptureBeep(Machine& pc) { Tone(pc, 500, 50); }
void SndCrashBeep(Machine& pc) { Tone(pc, 100, 300); }

void GameClear(Machine& pc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    bgi::bar(pc, left, top, right, bottom);
}

void GameText(Machine& pc, int16_t x, int16_t y, std::string_view text) { bgi::outtextxy(pc, x, y, text); }

// Accepts nil icons, as after a failed CaptureIcons, so it can be called at any stage once the
// state exists.
[[noreturn]] void GameExit(Machine& pc, uint8_t code) {
    GameState& s = Game(pc);
    if (!s.iconEmpty.IsNil()) rt::FreeMem(pc, s.iconEmpty, s.iconBytes);
    if (!s.iconFull.IsNil()) rt::FreeMem(pc, s.iconFull, s.iconBytes);
    s.iconFull = s.iconEmpty = FarPtr{};
    rt::Halt(pc, code);
}

machine::ProgramInfo KnotwinProgram() {
    // Code and the artwork of both paths; the heap must hold the help's whole-screen save.
    return rt::Program("KNOTWIN", GameMain, 0x2800, 0x0900);
}

}  // namespace ropegame
