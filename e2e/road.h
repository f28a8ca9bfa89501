// e2e/road.h: the issue as a reader takes it, end to end: the built issue on a machine of its own
// with a games disk in A:, the road's script written step by step, and what a run leaves behind:
// the screens on the way, every program started and the screen it left, the files, the printer's
// bytes and the tones.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/devices/frame.h"
#include "e2e/support.h"

namespace road {

namespace fs = std::filesystem;

// The menu's items in the catalogue's order, numbered as the menu numbers them.
enum class Item : int { Departments = 1, CopyInfo, Help, Fun, NoteWell, Sleevix, Jtpl, Knotwin, Abaxo, Contents, Guide, Editor };
constexpr int kItems = 12;

// The machine and the executive's settings a road runs with.
struct Variant {
    std::string name = "vga";
    devices::Adapter adapter = devices::Adapter::Vga;
    lksrun::ExecutiveOptions executive;
    std::vector<devices::MediaType> floppyDrives = {devices::MediaType::Floppy144M, devices::MediaType::Floppy12M};

    bool Cga() const { return adapter == devices::Adapter::Cga || adapter == devices::Adapter::Mcga; }
    // The issue on its two disks in A: and B:, started from A:.
    bool TwoDisks() const { return executive.twoDiskIssue; }
    bool Mouse() const { return !executive.mouseOff; }
    bool Sound() const { return !executive.soundOff; }
};

// The variants the road is taken on: the adapters the menu draws on and the executive's options.
std::vector<Variant> Variants();
const Variant& VariantNamed(const std::string& name);

// A screen as the road saw it: the text (one line a row, or "graphics mode NNh"), the picture,
// and whether the mouse pointer showed on it.
struct Screen {
    std::string text;
    std::string withAttributes;   // the text dump with each row's attributes and the cursor
    std::vector<std::string> rows;
    devices::Frame picture;
    bool pointer = false;
    uint8_t mode = 0;             // the BIOS video mode

    bool Shows(const std::string& utf8) const { return text.find(utf8) != std::string::npos; }
    // The row (from 1), or empty.
    std::string Row(int row) const;
};

// A program that was started, with what its command line held and the screen it left.
struct Started {
    std::string path;
    std::string tail;
    Screen left;
};

// The built issue in a folder of its own (drive C:), an empty "blank" disk and a "games" disk in
// A:, a printer, and the road's own script verbs: "snap NAME" keeps the screen, "keep NAME FILE"
// a host file's bytes as they are at that moment, "clock HH:MM:SS" sets the time of day as TIME
// would. For an issue on two disks, the issue's disks are in A: and B:
// instead, and the road prints its jacket for disk 2 and copies the issue to the hard disk.
class RoadMachine {
public:
    explicit RoadMachine(const Variant& variant);

    const Variant& Of() const { return variant_; }
    e2e::TestMachine& M() { return m_; }
    platform::VirtualPc& Pc() { return m_.Pc(); }
    const fs::path& IssueDir() const { return m_.IssueDir(); }
    fs::path GamesDisk() const { return disks_.Path() / "games"; }
    fs::path BlankDisk() const { return disks_.Path() / "blank"; }
    fs::path IssueDisk(int n) const { return disks_.Path() / ("disk" + std::to_string(n)); }
    // The folders that hold the issue, the one its programs write their files to (the current
    // folder), the disk the jacket is printed for with its drive and label, and where the copy goes.
    std::vector<fs::path> IssueFolders() const;
    fs::path DataFolder() const { return variant_.TwoDisks() ? IssueDisk(1) : IssueDir(); }
    fs::path JacketDisk() const { return variant_.TwoDisks() ? IssueDisk(2) : GamesDisk(); }
    char JacketDrive() const { return variant_.TwoDisks() ? 'B' : 'A'; }
    std::string JacketLabel() const { return variant_.TwoDisks() ? "LKS7DISK2" : "GAMES"; }
    fs::path CopyFolder() const { return variant_.TwoDisks() ? IssueDir() / "LKS7" : BlankDisk(); }
    // Where the executive finds a program: "C:\" or, on two disks, "A:\" or "B:\".
    std::string ProgramFolder(const std::string& file) const;

    // The issue under LKSRUN with the variant's settings, or the prompt; the exit status.
    int RunIssue(const std::string& script);
    int RunPrompt(const std::string& script);
    const std::string& Message() const { return message_; }

    const Screen& Snap(const std::string& name) const;
    std::vector<std::string> SnapNames() const;
    // With LKS_KEEP_SHOTS=DIR, every snap as DIR/PREFIX-NAME.png and .txt, to look at them.
    void KeepSnaps(const std::string& prefix) const;
    // What "keep NAME FILE" found (empty when the file was not there).
    std::string Kept(const std::string& name) const;
    const std::vector<Started>& Programs() const { return started_; }
    // The screen the n-th run (from 0) of the program (its file name, as "JTPL2.EXE") left.
    const Screen& LeftBy(const std::string& file, int n = 0) const;
    std::string Printed();
    // The tones the speaker sounded, as (hertz rounded, milliseconds) pairs.
    std::vector<std::pair<int, int>> Tones();

private:
    int RunJob(const host::Job& job, const std::string& script);
    void WatchPrograms();
    Screen Now();

    Variant variant_;
    e2e::TempDir disks_;
    e2e::TestMachine m_;
    std::map<std::string, Screen> snaps_;
    std::map<std::string, std::string> kept_;
    std::vector<Started> started_;
    std::string message_;
};

// The road's script, written as a reader goes: it keeps the menu's selection and which ad page
// the menu shows when it comes back, so that every step starts where the last one left the menu.
class RoadScript {
public:
    RoadScript(const Variant& variant, const RoadMachine& machine);

    RoadScript& Add(const std::string& lines);
    // A key, then time for the program to take it and draw.
    RoadScript& Key(const std::string& chord, const std::string& settle = "1s");
    RoadScript& Snap(const std::string& name);
    // Moves the menu's mark to the item with Down.
    RoadScript& Choose(Item item);
    // Enter on a program's item: the menu hands it over and the executive starts it.
    RoadScript& Start(Item item, const std::string& settle = "3s");
    // The program has ended and the menu is back: the ad page, when one is due, is taken as the
    // road takes it (the first read and its order form printed, the second put away); then the
    // menu is kept as "back-FROM".
    RoadScript& BackAtMenu(const std::string& from);

    const std::string& Text() const { return text_; }
    const Variant& Of() const { return variant_; }
    const RoadMachine& Machine() const { return machine_; }

private:
    const Variant& variant_;
    const RoadMachine& machine_;
    std::string text_;
    int selection_ = int(Item::NoteWell);
    int adsShown_ = 0;
};

// The steps of the road, in the order a reader of the magazine takes them.
void OpenTheIssue(RoadScript& r);
void ReadAndPrintAnArticle(RoadScript& r);
void WriteSaveAndPrintAMemo(RoadScript& r);
void PrintAJacket(RoadScript& r);
void AppendAndFindARecord(RoadScript& r);
void PlayAGame(RoadScript& r);
void ReadTheCalculatorsHelp(RoadScript& r);
void WatchTheCartoon(RoadScript& r);
void CopyTheIssueToABlankDisk(RoadScript& r);
void Quit(RoadScript& r);
// The whole road.
std::string TypicalRoad(const Variant& variant, const RoadMachine& machine);

// A host file's bytes (empty when it is not there).
std::string ReadFile(const fs::path& path);
// What the menu's browser prints of an article's lines first to last (from 1): seven blanks before
// each line, a form feed after every 60 lines and one at the end; the article is split as the
// browser splits it, into CR LF lines of at most 62 characters, at least 16 of them.
std::string BrowserPrintout(const fs::path& article, size_t first, size_t last);
size_t ArticleLineCount(const fs::path& article);

// What the road writes into its memo, the memo's file, the record it appends to the database, and
// the name it enters for its top score.
constexpr const char* kMemoTo = "Every reader";
constexpr const char* kMemoFrom = "The editors";
constexpr const char* kMemoSubject = "Jacket stock";
constexpr const char* kMemoBody = "Order the blue sleeves today.";
constexpr const char* kMemoFile = "ORDER";
constexpr const char* kRecord = "Harrow Jacket Stock, 50 sleeves, blue";
constexpr const char* kPlayer = "READER";

}  // namespace road
