// e2e/road.cpp: the road's machine, its script verbs and the steps of the typical road.
#include "e2e/road.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/capture.h"
#include "platform/bios/bios.h"
#include "platform/bios/video.h"
#include "platform/dos/host_folder.h"
#include "tools/menu_content.h"

namespace road {

namespace {

using devices::Adapter;
using devices::MediaType;

// The games disk the road prints a jacket for: a few files, dated 2 April 1993.
void LayOutGamesDisk(const fs::path& dir) {
    const std::vector<std::pair<const char*, std::string>> files = {
        {"CHESS.EXE", std::string(2048, 'c')}, {"CHESS.DOC", "How to play.\r\n"}, {"TETRA.EXE", std::string(4096, 't')},
        {"TETRA.SCO", std::string(40, '\0')},  {"README.TXT", "Games for a rainy day.\r\n"},
    };
    fs::create_directories(dir);
    for (const auto& [name, bytes] : files) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        // The stream above is a temporary, closed at the end of its statement, so no late flush
        // can change the time set here. 14 << 11 is 14:00.
        dos::SetHostTime(dir / name, uint16_t((13 << 9) | (4 << 5) | 2), uint16_t(14 << 11));
    }
}

// The copy catalogue's rows of the built issue: each file with the disk it ships on.
std::vector<std::pair<std::string, int>> DiskOfEachFile() {
    tools::menublock::Content c = tools::menublock::ReadContent(fs::path(LKS_ROAD_SOURCE_DIR) / "content" / "menu");
    std::vector<std::string> warnings;
    tools::menublock::SizeCopyRows(c, LKS_ROAD_ISSUE_DIR, 0, warnings);
    std::vector<std::pair<std::string, int>> files;
    for (const auto& row : c.copy) {
        files.emplace_back(row.main.name, row.disk);
        // Files listed under a row travel with its main file, so they get the same disk number.
        for (const auto& f : row.files) files.emplace_back(f.name, row.disk);
    }
    return files;
}

// The issue on its two disks, as the magazine shipped it, or a games disk in A:.
platform::PcConfig Floppies(const Variant& v, const fs::path& disks) {
    // Makes the diskettes' folders on the host and the configuration that mounts them. It must run
    // before the machine is built, since the machine takes the configuration in its constructor.
    platform::PcConfig config;
    config.adapter = v.adapter;
    config.storage.floppyDrives = v.floppyDrives;
    if (!v.TwoDisks()) {
        LayOutGamesDisk(disks / "games");
        config.storage.floppies.push_back({'A', (disks / "games").string(), "GAMES", MediaType::Floppy144M, false, false});
        return config;
    }
    for (int n : {1, 2}) fs::create_directories(disks / ("disk" + std::to_string(n)));
    // copy_file has no overwrite option here, so a file named twice for one disk, or absent from
    // the built issue, throws and stops the setup.
    for (const auto& [name, disk] : DiskOfEachFile())
        fs::copy_file(fs::path(LKS_ROAD_ISSUE_DIR) / name, disks / ("disk" + std::to_string(disk)) / name);
    // Disk 1 is always in A: and disk 2 in B:; ProgramFolder relies on this when it turns a disk
    // into a drive letter.
    config.storage.floppies.push_back({'A', (disks / "disk1").string(), "LKS7DISK1", MediaType::Floppy144M, false, false});
    config.storage.floppies.push_back({'B', (disks / "disk2").string(), "LKS7DISK2", MediaType::Floppy12M, false, false});
    // Diskettes that take no time to read start the game at the moment the road sets the clock
    // for, as the hard disk does, so it is dealt the same blocks.
    config.storage.floppyAccessUs = 0;
    return config;
}

}  // namespace

std::vector<Variant> Variants() {
    // The first entry keeps the defaults of Variant and each later one changes only what it is
    // named for. The size is fixed here, so a new variant needs a larger count as well as its own
    // index.
    std::vector<Variant> all(8);
    all[1].name = "ega";
    all[1].adapter = Adapter::Ega;
    all[2].name = "cga";
    all[2].adapter = Adapter::Cga;
    all[3].name = "nosound";
    all[3].executive.soundOff = true;
    all[4].name = "nomouse";
    all[4].executive.mouseOff = true;
    all[5].name = "onefloppy";
    all[5].floppyDrives = {MediaType::Floppy144M};
    all[6].name = "twodisk";
    all[6].executive.twoDiskIssue = true;
    all[6].executive.issueDir = "A:\\";
    // The menu, the cartoon and the game need CGA or EGA-class graphics: on the MDA the road
    // takes the text-mode programs from the prompt.
    all[7].name = "mda";
    all[7].adapter = Adapter::Mda;
    return all;
}

const Variant& VariantNamed(const std::string& name) {
    // The list is static, so the reference returned stays valid after the call, for as long as the
    // program runs.
    static const std::vector<Variant> all = Variants();
    for (const Variant& v : all)
        if (v.name == name) return v;
    throw std::invalid_argument("no road variant " + name);
}

std::vector<fs::path> RoadMachine::IssueFolders() const {
    if (variant_.TwoDisks()) return {IssueDisk(1), IssueDisk(2)};
    return {IssueDir()};
}

// Gives the DOS folder a program is started from. A file that is not on disk 2 is taken to be on
// disk 1, without a check that it is there.
std::string RoadMachine::ProgramFolder(const std::string& file) const {
    if (!variant_.TwoDisks()) return "C:\\";
    return fs::exists(IssueDisk(2) / file) ? "B:\\" : "A:\\";
}

// Rows count from 1, so Row(5) is rows[4]. A row outside the screen is empty text, which lets a
// test ask an empty Screen for a row without a range error.
std::string Screen::Row(int row) const { return row >= 1 && size_t(row) <= rows.size() ? rows[size_t(row) - 1] : std::string(); }

// The floppies are laid out while m_ is being initialised, so disks_ must be declared before m_ in
// the class for its path to exist by then.
RoadMachine::RoadMachine(const Variant& variant)
    : variant_(variant), m_({}, Floppies(variant, disks_.Path())) {
    fs::create_directories(BlankDisk());
    // Each machine works on its own copy of the issue, so files a road changes or adds do not
    // touch the built one. Subfolders are not copied.
    for (const auto& e : fs::directory_iterator(LKS_ROAD_ISSUE_DIR))
        if (e.is_regular_file()) fs::copy_file(e.path(), IssueDir() / e.path().filename(), fs::copy_options::overwrite_existing);
}

Screen RoadMachine::Now() {
    Screen s;
    s.text = host::TextDump(Pc(), false);
    s.withAttributes = host::TextDump(Pc(), true);
    // The mode is read from the BIOS data area, so it is the one the BIOS has on record at this
    // moment.
    s.mode = Pc().pc.mem.Byte(machine::kDataSeg, bios::kVideoMode);
    std::istringstream in(s.text);
    for (std::string line; std::getline(in, line);) s.rows.push_back(line);
    s.picture = host::RenderScreen(Pc());
    s.pointer = Pc().mouse.View().shown;
    return s;
}

// Every EXEC through int 21h is noted with its command tail, and the screen is kept the moment
// the program has ended, before whoever started it draws again.
void RoadMachine::WatchPrograms() {
    machine::Machine& pc = Pc().pc;
    // The old vector is taken before the new one is set. The service passes each call on to it,
    // and without it there would be no DOS behind the hook.
    const machine::FarPtr dos = pc.GetVector(0x21);
    pc.SetVector(0x21, pc.AddPlatformService("road: programs started", [this, &pc, dos](machine::Regs& r) {
        // Only load-and-execute, AX = 4B00h, is noted. Other calls, including the other forms of
        // EXEC, go straight through.
        if (r.ax != 0x4B00) {
            pc.CallInterruptHandler(dos, r);
            return;
        }
        Started s;
        s.path = pc.mem.ReadString(machine::FarPtr{r.dx, r.ds}, 127);
        // ES:BX is the parameter block: its first word is the environment, and the far pointer to
        // the command tail follows at offset 2. The tail starts with its length byte, so the
        // characters are read from offset 1, 127 at most.
        const machine::FarPtr tail = pc.mem.Far(machine::FarPtr{r.bx, r.es}.Linear() + 2);
        for (uint8_t i = 0; i < pc.mem.Byte(tail) && i < 127; ++i) s.tail.push_back(char(pc.mem.Byte(tail + uint16_t(1 + i))));
        // An index is kept, not a reference, because the program may start others before the call
        // below returns; each adds to started_ and may move its elements. With a menu at 0 and its
        // child at 1, the child's screen is filled in first, yet the list stays in the order of
        // starting.
        const size_t at = started_.size();
        started_.push_back(s);
        pc.CallInterruptHandler(dos, r);
        // A failed EXEC stays in the list with an empty screen, since no program ran to leave one.
        if (!r.Carry()) started_[at].left = Now();
    }));
}

// Adds the road's own verbs to the host's, parses the script and runs the job under it. A script
// that does not parse returns 2 with the reason in message_, before int 21h is hooked or the job
// starts.
int RoadMachine::RunJob(const host::Job& job, const std::string& script) {
    platform::VirtualPc& v = Pc();
    host::VerbTable verbs = host::MakeVerbs(v);
    // A name used twice keeps only the later screen.
    verbs["snap"] = host::ScriptVerb{1, 1, "snap NAME", [this](const host::ScriptEvent& e) { snaps_[e.args[0]] = Now(); }};
    // The file is read when the script reaches the verb, so its contents are kept even if a later
    // step changes it. A file that cannot be opened is kept as empty text.
    verbs["keep"] = host::ScriptVerb{2, 2, "keep NAME FILE", [this](const host::ScriptEvent& e) {
                                         std::ifstream in(e.args[1], std::ios::binary);
                                         kept_[e.args[0]] = std::string(std::istreambuf_iterator<char>(in), {});
                                     }};
    // Sets the BIOS tick count, not the host's clock: 09:01:50 is (9 * 60 + 1) * 60 + 50 = 32510
    // seconds, turned into ticks. Text that does not give three numbers leaves the clock alone.
    verbs["clock"] = host::ScriptVerb{1, 1, "clock HH:MM:SS", [&v](const host::ScriptEvent& e) {
                                          unsigned h = 0, m = 0, s = 0;
                                          if (std::sscanf(e.args[0].c_str(), "%u:%u:%u", &h, &m, &s) != 3) return;
                                          v.pc.mem.SetDword(machine::kDataSeg, bios::kTickCount,
                                                            bios::TicksFromSeconds((h * 60 + m) * 60 + s));
                                      }};
    host::Script parsed;
    if (!host::ParseScript(script, verbs, parsed, message_)) return 2;
    WatchPrograms();
    host::ScriptRunner runner(v, std::move(parsed), verbs);
    return m_.Session().Run(job, runner, message_);
}

int RoadMachine::RunIssue(const std::string& script) { return RunJob(host::IssueJob(variant_.executive), script); }
int RoadMachine::RunPrompt(const std::string& script) { return RunJob(host::PromptJob(), script); }

// An unknown name gives an empty Screen rather than an error, so a check for text on a snap the
// road never reached fails and does not crash.
const Screen& RoadMachine::Snap(const std::string& name) const {
    static const Screen kNone;
    const auto it = snaps_.find(name);
    return it != snaps_.end() ? it->second : kNone;
}

std::vector<std::string> RoadMachine::SnapNames() const {
    std::vector<std::string> names;
    for (const auto& [name, screen] : snaps_) names.push_back(name);
    return names;
}

std::string RoadMachine::Kept(const std::string& name) const {
    const auto it = kept_.find(name);
    return it != kept_.end() ? it->second : std::string();
}

// Does nothing unless LKS_KEEP_SHOTS names a folder. With the prefix "ega", the snap "menu"
// becomes ega-menu.png and ega-menu.txt there.
void RoadMachine::KeepSnaps(const std::string& prefix) const {
    const char* keep = std::getenv("LKS_KEEP_SHOTS");
    if (keep == nullptr) return;
    std::string error;
    for (const auto& [name, screen] : snaps_) {
        const fs::path base = fs::path(keep) / (prefix + "-" + name);
        host::WritePng(screen.picture, base.string() + ".png", error);
        std::ofstream(base.string() + ".txt") << screen.text;
    }
}

// Gives the screen left by the n-th start of a program, counting from 0. Names are compared with
// their case, and failed starts count too.
const Screen& RoadMachine::LeftBy(const std::string& file, int n) const {
    static const Screen kNone;
    for (const Started& s : started_) {
        // The name starts after the last backslash or colon. In a path with neither, npos + 1 is 0
        // and the whole path is the name.
        const std::string name = s.path.substr(s.path.find_last_of("\\:") + 1);
        // The count goes down only when the name matches, because && skips n-- for other programs.
        if (name == file && n-- == 0) return s.left;
    }
    return kNone;
}

std::string RoadMachine::Printed() {
    const auto& bytes = Pc().printer.Printed();
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::pair<int, int>> RoadMachine::Tones() {
    Pc().pit.FlushTones();
    std::vector<std::pair<int, int>> out;
    // Lengths are in ticks of the PIT's clock. Adding half of kPitHz before dividing rounds to the
    // nearest millisecond, and a length of kPitHz gives 1000.
    for (const devices::Tone& t : Pc().pit.Tones())
        out.emplace_back(int(std::lround(t.frequency)), int((t.length * 1000 + machine::kPitHz / 2) / machine::kPitHz));
    return out;
}

// Binary mode keeps CR LF and 1Ah as they are on disk, which ArticleLines needs. A missing file
// reads as empty text.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

namespace {

// Splits an article at CR LF, cuts each line to 62 characters and pads the list with empty lines
// to at least 16. Reading stops at the end of the text or at a 1Ah that begins a line.
std::vector<std::string> ArticleLines(const fs::path& article) {
    const std::string text = ReadFile(article);
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size() && text[at] != 0x1A;) {
        // A last line without CR LF makes find return npos, which min turns into the text's size.
        // For "one\r\ntwo" the ends are 3 and 8; the next start, 10, lies past the text and ends
        // the loop.
        const size_t end = std::min(text.find("\r\n", at), text.size());
        lines.push_back(text.substr(at, std::min<size_t>(end - at, 62)));
        at = end + 2;
    }
    while (lines.size() < 16) lines.emplace_back();
    return lines;
}

}  // namespace

size_t ArticleLineCount(const fs::path& article) { return ArticleLines(article).size(); }

// Builds the printout expected for lines first to last, counted from 1 and both included. A last
// beyond the article is cut to its length, but first must be at least 1, as lines[i - 1] is read.
std::string BrowserPrintout(const fs::path& article, size_t first, size_t last) {
    const std::vector<std::string> lines = ArticleLines(article);
    std::string out;
    int page = 1;
    for (size_t i = first; i <= std::min(last, lines.size()); ++i) {
        out += std::string(7, ' ') + lines[i - 1] + "\r\n";
        // The count starts at 1, so the 60th line takes it to 61 and brings a form feed. Exactly
        // 60 lines therefore end in two feeds, this one and the closing one.
        if (++page > 60) out += '\f', page = 1;
    }
    return out + '\f';
}

RoadScript::RoadScript(const Variant& variant, const RoadMachine& machine) : variant_(variant), machine_(machine) {}

// Supplies a missing newline, so that pieces added one after another never run together on one
// script line.
RoadScript& RoadScript::Add(const std::string& lines) {
    text_ += lines;
    if (!lines.empty() && lines.back() != '\n') text_ += '\n';
    return *this;
}

// The wait lets the program take the key; "idle" then waits until it waits for the next one,
// however long its disks take.
RoadScript& RoadScript::Key(const std::string& chord, const std::string& settle) {
    return Add("key " + chord + "\nwait " + settle + "\nidle");
}

RoadScript& RoadScript::Snap(const std::string& name) { return Add("snap " + name); }

// Moves the menu's bar with the down key alone, following it in selection_, which counts from 1
// and wraps from kItems to 1. An item above the present one is reached by going round. selection_
// outlives the call, so a step that moved the bar without Choose would put later choices off.
RoadScript& RoadScript::Choose(Item item) {
    while (selection_ != int(item)) {
        Add("key down");
        selection_ = selection_ % kItems + 1;
    }
    return Add("wait 1s");
}

RoadScript& RoadScript::Start(Item item, const std::string& settle) {
    Choose(item);
    return Key("enter", settle);
}

// Takes the road from a program that has ended back to the menu. The first two returns meet an ad
// that must be closed first, and later ones go straight there. adsShown_ goes up on every return,
// so the order of the steps decides which program each ad follows.
RoadScript& RoadScript::BackAtMenu(const std::string& from) {
    Add("wait 2s\nidle");
    if (adsShown_ == 0) {
        // The first ad: read, and its order form printed.
        Snap("ad-1").Key("enter").Snap("order-form").Key("f5").Snap("print-what").Key("down").Key("enter", "2s");
        Key("esc");
    } else if (adsShown_ == 1) {
        Snap("ad-2").Key("esc");
    }
    ++adsShown_;
    return Snap("back-" + from);
}

void OpenTheIssue(RoadScript& r) { r.Add("wait 1s\nidle").Snap("welcome").Key("space").Snap("menu"); }

void ReadAndPrintAnArticle(RoadScript& r) {
    r.Choose(Item::Contents).Snap("contents-page").Key("enter").Snap("article").Key("pgdn").Snap("article-2");
    r.Key("f5", "2s").Key("esc").Snap("article-closed");
}

void WriteSaveAndPrintAMemo(RoadScript& r) {
    r.Start(Item::NoteWell).Snap("memo-notice").Key("g", "500ms").Snap("memo-templates");
    r.Key("down", "300ms").Key("down", "300ms").Key("enter", "500ms");
    // The empty entry stands for a field filled by Ctrl+D instead of typed text. Tab then moves
    // on, so the order here must be the order of the form's fields.
    for (const char* field : {kMemoTo, kMemoFrom, "", kMemoSubject, kMemoBody}) {
        r.Add(*field != 0 ? std::string("type ") + field : std::string("key ctrl+d")).Key("tab", "300ms");
    }
    r.Snap("memo-filled").Key("f3", "500ms").Snap("memo-save").Add(std::string("type ") + kMemoFile + "\\n\nwait 1s");
    r.Snap("memo-saved").Key("f5", "500ms").Snap("memo-print").Key("enter", "500ms").Snap("memo-ready").Key("enter", "2s");
    r.Key("esc", "500ms").Snap("memo-quit").Key("y", "2s");
    r.BackAtMenu("memo");
}

void PrintAJacket(RoadScript& r) {
    r.Start(Item::Sleevix).Snap("jacket-credits").Key("space").Key("enter").Key("up", "500ms").Key("ctrl+end", "100ms");
    // The four backslashes in the source are two in the script's text.
    r.Add(std::string("type ") + r.Machine().JacketDrive() + ":\\\\").Key("f10", "2s").Snap("jacket-list").Key("right").Key("enter").Snap("jacket-options");
    r.Key("f5", "2s").Key("esc").Key("esc").Key("y");
    r.BackAtMenu("jacket");
}

void AppendAndFindARecord(RoadScript& r) {
    r.Start(Item::Jtpl).Snap("db-title").Key("space");
    r.Add(std::string("type ") + kRecord + "\\n\nwait 1s").Snap("db-appended");
    r.Add("type harrow").Key("f7").Snap("db-found").Key("esc").Key("y").Snap("db-exit").Key("space", "2s");
    r.BackAtMenu("db");
}

void PlayAGame(RoadScript& r) {
    // The time is set as the game starts, so the first block comes where the rope goes for it.
    r.Choose(Item::Knotwin).Add("clock 09:01:50").Key("enter", "2s").Snap("game-title").Key("space", "100ms");
    // Along the top past the block that comes into the top right-hand corner at (273, 30)-(294, 44),
    // down and round it, and back up onto the rope, which boxes it in. The head moves 3 pixels a
    // turn of the game's loop: 540 a second at speed 12 in 16 colours, 330 in CGA, which waits longer.
    const double pixelsPerSecond = r.Of().Cga() ? 330 : 540;
    // The key sets the direction and the wait sets the distance, so Add is used: Key would put its
    // own wait and an "idle" between the turns. 291 pixels take 539 ms at 540 a second and 882 ms
    // at 330.
    const auto move = [&](const char* key, int pixels) {
        r.Add(std::string("key ") + key + "\nwait " + std::to_string(std::lround(pixels * 1000 / pixelsPerSecond)) + "ms");
    };
    move("right", 291);
    move("down", 25);
    move("left", 34);
    // The way up is given far more than the 25 pixels that led down, so the head has time to reach
    // the rope.
    move("up", 160);
    r.Snap("game-boxed");
    r.Key("esc").Snap("game-abort").Add("type y\nwait 2s").Snap("game-over").Key("space").Snap("game-top-score");
    r.Add(std::string("type ") + kPlayer + "\nwait 1s").Key("enter", "2s").Snap("game-table").Key("space");
    r.Snap("game-title-again").Key("esc").Snap("game-exit").Add("type y\nwait 2s");
    r.BackAtMenu("game");
}

void ReadTheCalculatorsHelp(RoadScript& r) {
    r.Start(Item::Abaxo).Snap("help-intro").Key("pgdn").Snap("help-intro-2").Key("esc").Snap("help-guide").Key("esc");
    r.Snap("calculator").Add("type 7*6=\nwait 1s").Snap("calculator-42").Key("esc", "3s");
    r.BackAtMenu("help");
}

void WatchTheCartoon(RoadScript& r) {
    r.Choose(Item::Fun).Key("enter").Snap("fun").Key("enter", "2s").Snap("cartoon").Key("space", "2s").Snap("fun-again");
    r.Key("esc").Snap("fun-left");
}

void CopyTheIssueToABlankDisk(RoadScript& r) {
    if (r.Of().TwoDisks()) {
        // Both drives hold the issue: it goes to the hard disk, into the folder the screen offers.
        r.Choose(Item::CopyInfo).Key("enter").Snap("copy-screen").Key("enter").Snap("copy-to").Add("key y\nidle");
        r.Snap("copied").Key("space").Key("esc").Snap("copy-left");
        return;
    }
    // The blank disk takes the place of the games disk in A:, so this step has to come after the
    // jacket is printed.
    r.Add("media A: " + r.Machine().BlankDisk().string() + " label=ISSUE7");
    r.Choose(Item::CopyInfo).Key("enter").Snap("copy-screen").Key("shift+tab").Key("shift+tab").Key("left").Key("left");
    r.Key("tab");
    for (int i = 0; i < 5; ++i) r.Add("key backspace");
    r.Key("enter").Snap("copy-to").Add("key enter\nidle").Snap("copied").Key("space").Key("esc").Snap("copy-left");
}

// No wait or "idle" follows the last key, since the menu is being left and no further key is due.
void Quit(RoadScript& r) { r.Key("esc").Snap("quit").Add("key y"); }

// The order matters: one RoadScript carries the bar's place and the count of returns through all
// the steps. The memo and the jacket are the first two to come back through BackAtMenu, so they
// meet the two ads.
std::string TypicalRoad(const Variant& variant, const RoadMachine& machine) {
    RoadScript r(variant, machine);
    OpenTheIssue(r);
    ReadAndPrintAnArticle(r);
    WriteSaveAndPrintAMemo(r);
    PrintAJacket(r);
    AppendAndFindARecord(r);
    PlayAGame(r);
    ReadTheCalculatorsHelp(r);
    WatchTheCartoon(r);
    CopyTheIssueToABlankDisk(r);
    Quit(r);
    return r.Text();
}

}  // namespace road
