// The run-time library as a program meets it: a file copied, a text file with mixed line ends read,
// lines printed, and the result codes and the I/O check for the failures a reader's disk and
// printer can have.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/support.h"
#include "platform/runtime/cmdline.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/heap.h"
#include "platform/runtime/input.h"
#include "platform/runtime/startup.h"

namespace {

namespace fs = std::filesystem;
using machine::Machine;

// Runs one small DOS program, RtMain, on a simulated PC and checks what it leaves behind. Its
// arguments pick a job, and the job reports to standard output through Say. The tests compare that
// output, the exit status and the files or printed bytes with exact expected values. RtMain takes
// its optional leading words in a fixed order, nocheck before wait, so the failure test must build
// its argument list the same way round.
void Say(Machine& pc, const std::string& text) { rt::WriteLn(pc, rt::Output(pc), text); }

// Both files are opened with a record size of 1, so the counts that BlockRead and BlockWrite
// handle are bytes.
void Copy(Machine& pc, const std::string& from, const std::string& to) {
    rt::File in, out;
    rt::Assign(in, from);
    rt::Reset(pc, in, 1);
    rt::Assign(out, to);
    rt::Rewrite(pc, out, 1);
    constexpr uint16_t kChunk = 1000;
    const machine::FarPtr buf = rt::GetMem(pc, kChunk);
    uint32_t total = 0;
    // got starts at a full chunk only to enter the loop; a short read then ends it. 5000 bytes
    // take five full reads and a sixth that gets 0, leaving the total at 5000. The pending result
    // ends the loop when a read or write fails with the I/O check off.
    for (uint16_t got = kChunk; got == kChunk && rt::PendingResult(pc) == 0;) {
        rt::BlockRead(pc, in, buf, kChunk, &got);
        // Writes got bytes and not kChunk, or a short last read would drag old buffer contents
        // into the copy.
        rt::BlockWrite(pc, out, buf, got);
        total += got;
    }
    uint32_t stamp = 0;
    // The date is carried over after the last write and while both files are still open. If it
    // can't be read, the copy keeps the date it has.
    if (rt::GetFTime(pc, in, stamp) == 0) rt::SetFTime(pc, out, stamp);
    rt::Close(pc, out);
    rt::Close(pc, in);
    Say(pc, "copied " + std::to_string(total));
}

void Lines(Machine& pc, const std::string& name) {
    rt::TextFile f;
    rt::Assign(f, name);
    rt::Reset(pc, f);
    // Takes at most 10 characters of a line and drops the rest: "longer than ten" comes out as
    // "longer tha", and the next read starts on the following line. The brackets make an empty
    // line visible as [].
    for (std::string line; rt::ReadLn(pc, f, line, 10);) Say(pc, "[" + line + "]");
    rt::Close(pc, f);
}

void Print(Machine& pc, const std::vector<std::string>& lines) {
    rt::TextFile lpt;
    rt::OpenPrinter(pc, lpt);
    for (const auto& l : lines) rt::WriteLn(pc, lpt, l);
    // The form feed goes out with Write, so no line end follows it and it is the last byte
    // printed.
    rt::Write(pc, lpt, "\f");
    rt::Close(pc, lpt);
}

void Create(Machine& pc, const std::string& name) {
    rt::TextFile f;
    rt::Assign(f, name);
    rt::Rewrite(pc, f);
    // Each line is 98 letters and a CR LF, 100 bytes, so the file comes to 10,000 bytes. The
    // letter steps from A to Z and starts again at the 27th line.
    for (int i = 0; i < 100; ++i) rt::WriteLn(pc, f, std::string(98, char('A' + i % 26)));
    rt::Close(pc, f);
}

// RTTEST [nocheck] [wait] COMMAND ARGS: with nocheck the result code is shown at the end; with
// wait a key is read first, so a script can set its faults before the files are touched.
int RtMain(Machine& pc) {
    auto args = rt::Params(pc);
    if (!args.empty() && args[0] == "nocheck") {
        rt::SetIoCheck(pc, false);
        args.erase(args.begin());
    }
    if (!args.empty() && args[0] == "wait") {
        rt::ReadKeyWord(pc);
        args.erase(args.begin());
    }
    // With no arguments left cmd is empty and no job matches. A known command with the wrong
    // number of arguments is passed over in the same way, and the exit code is still 0.
    const std::string cmd = args.empty() ? "" : args[0];
    if (cmd == "copy" && args.size() == 3) Copy(pc, args[1], args[2]);
    if (cmd == "lines" && args.size() == 2) Lines(pc, args[1]);
    if (cmd == "print") Print(pc, std::vector<std::string>(args.begin() + 1, args.end()));
    if (cmd == "create" && args.size() == 2) Create(pc, args[1]);
    if (cmd == "open" && args.size() == 2) {
        rt::File f;
        rt::Assign(f, args[1]);
        rt::Reset(pc, f);
        // Further steps do nothing while the code waits to be read.
        rt::Close(pc, f);
    }
    // Reached after a failure only with the check off; with it on, the run-time error has already
    // ended the program.
    if (!rt::IoCheck(pc)) Say(pc, "result " + std::to_string(rt::IoResult(pc)));
    return 0;
}

class Runtime : public ::testing::Test {
protected:
    // Builds a fresh machine on the same disk folder. The failure test also calls it directly,
    // once for each run, so that output and faults from one run don't reach the next.
    void SetUp() override {
        platform::PcConfig cfg;
        cfg.storage.floppies = {{'A', disk.Path().string(), "LARK 07", devices::MediaType::Floppy144M, true, false}};
        machine = std::make_unique<e2e::TestMachine>(std::vector<machine::ProgramInfo>{rt::Program("RTTEST", RtMain)},
                                                     cfg);
    }
    // Opened as binary so that the bytes are compared as they stand, with no line-end translation
    // by the host.
    std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Declared before machine and so destroyed after it: the folder behind drive A outlives the
    // machine that uses it.
    e2e::TempDir disk;
    std::unique_ptr<e2e::TestMachine> machine;
};

TEST_F(Runtime, CopiesAFileWholeWithItsDate) {
    std::string data;
    // Because 7 is odd, the pattern runs through all 256 byte values before it repeats. That
    // includes Ctrl-Z (1Ah, at i = 150, since 1050 - 1024 = 26), which would cut the copy short if
    // the file were read as text.
    for (int i = 0; i < 5000; ++i) data.push_back(char(i * 7));
    machine->Dir().Write("SOURCE.DAT", data);
    // Two days back, far outside the two-second tolerance below, so a copy stamped with the
    // current time fails.
    const auto stamp = fs::last_write_time(machine->IssueDir() / "SOURCE.DAT") - std::chrono::hours(48);
    fs::last_write_time(machine->IssueDir() / "SOURCE.DAT", stamp);
    EXPECT_EQ(machine->Run("RTTEST", {"copy", "SOURCE.DAT", "A:\\COPY.DAT"}), 0) << machine->Message();
    EXPECT_EQ(machine->Output(), "copied 5000\r\n");
    EXPECT_EQ(Read(disk.Path() / "COPY.DAT"), data);
    // DOS stamps to the even second.
    const auto kept = fs::last_write_time(disk.Path() / "COPY.DAT");
    EXPECT_LE(std::chrono::abs(kept - stamp), std::chrono::seconds(2));
}

TEST_F(Runtime, ReadsTextLinesEndedByCrLfOrLfUpToCtrlZ) {
    // The hex escape stops at 1A because n is not a hex digit, so the byte is Ctrl-Z and "never"
    // is text behind the end of the file.
    machine->Dir().Write("MIXED.TXT", "one\r\ntwo\nthree\r\n\r\nlonger than ten\nlast\x1Anever");
    EXPECT_EQ(machine->Run("RTTEST", {"lines", "MIXED.TXT"}), 0) << machine->Message();
    EXPECT_EQ(machine->Output(), "[one]\r\n[two]\r\n[three]\r\n[]\r\n[longer tha]\r\n[last]\r\n");
}

TEST_F(Runtime, PrintsOnLpt1) {
    EXPECT_EQ(machine->Run("RTTEST", {"print", "Dear", "reader"}), 0) << machine->Message();
    const auto& printed = machine->Pc().printer.Printed();
    EXPECT_EQ(std::string(printed.begin(), printed.end()), "Dear\r\nreader\r\n\f");
}

// Each failure as a result code with the check off, and as the run-time error report and the
// code as exit code with the check on.
TEST_F(Runtime, FailuresGiveTheirResultCodesAndTheCheckEndsTheProgram) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* fault;   // a script line, or nullptr
        int code;
        const char* report;
    };
    const Case cases[] = {
        {"file not found", {"open", "C:\\MISSING.TXT"}, nullptr, 2, "Runtime error 2 (file not found).\r\n"},
        {"write-protected disk", {"create", "A:\\OUT.TXT"}, "fault A: writeprotect", 150,
         "Runtime error 150 (disk is write-protected).\r\n"},
        {"drive not ready", {"create", "A:\\OUT.TXT"}, "fault A: notready", 152,
         "Runtime error 152 (drive not ready).\r\n"},
        {"disk full", {"create", "A:\\OUT.TXT"}, "fault A: full", 101, "Runtime error 101 (disk write error).\r\n"},
        {"paper out", {"print", "Page"}, "fault LPT1 paperout", 159, "Runtime error 159 (printer out of paper).\r\n"},
    };
    for (const Case& c : cases) {
        for (const bool check : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (check ? ", checked" : ", unchecked"));
            SetUp();
            // The disk folder is shared by all the runs, so a file left by an earlier case would
            // spoil the check that nothing was created.
            fs::remove(disk.Path() / "OUT.TXT");
            std::vector<std::string> args = c.args;
            std::string script;
            if (c.fault != nullptr) {
                // wait goes in front first and nocheck in front of it afterwards, giving "nocheck
                // wait create A:\OUT.TXT", the order RtMain expects. The script sets the fault
                // before it presses the key that lets the program go on.
                args.insert(args.begin(), "wait");
                script = std::string(c.fault) + "\nkey enter\n";
            }
            if (!check) args.insert(args.begin(), "nocheck");
            const int status = machine->Run("RTTEST", args, script);
            if (check) {
                EXPECT_EQ(status, c.code) << machine->Message();
                EXPECT_EQ(machine->Output(), c.report);
            } else {
                EXPECT_EQ(status, 0) << machine->Message();
                EXPECT_EQ(machine->Output(), "result " + std::to_string(c.code) + "\r\n");
            }
            // Nothing was created on a disk that refused it.
            if (c.code == 150 || c.code == 152) {
                EXPECT_FALSE(fs::exists(disk.Path() / "OUT.TXT"));
            }
        }
    }
}

}  // namespace
