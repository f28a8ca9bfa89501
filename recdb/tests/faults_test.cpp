// Disk faults as a reader meets them: the critical-error handler's table of screens, and write
// protection, a full disk and an open drive door during each writing command, after which the
// data file holds what it held before.
#include <gtest/gtest.h>

#include "platform/runtime/dir.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "recdb/console.h"
#include "recdb/crit.h"
#include "recdb/tests/jtpl_session.h"

namespace {

using namespace recdb_test;
using machine::Machine;
using machine::Regs;

const std::vector<std::string> kFive = {"apple pie", "Banana split", "crab apple", "10 dates", "Elderberry wine"};

// Leaves DOS's extended error at a known value before the handler reads it.
void LeaveExtendedError(Machine& pc, uint16_t error) {
    // With the check off, a Reset that fails does not stop the program; its result waits for
    // IoResult to collect it, which each branch does before returning so that nothing is left
    // pending for the next row.
    rt::SetIoCheck(pc, false);
    // Error 5 comes from opening an existing file for writing that the host has made read-only.
    // The test that runs this program must therefore have created LOCKED.TXT and taken its write
    // permission away beforehand.
    if (error == 5) {
        rt::File f;
        rt::Assign(f, "C:\\LOCKED.TXT");
        rt::SetFileMode(pc, 1);
        rt::Reset(pc, f, 1);
        rt::IoResult(pc);
        return;
    }
    // Opens one file over and over, 40 times at most, until a Reset fails. n then counts the opens
    // that worked, so the loop after it closes exactly those and leaves the failed one alone.
    if (error == 4) {
        std::vector<rt::File> open(40);
        size_t n = 0;
        for (; n < open.size(); ++n) {
            rt::Assign(open[n], "C:\\JTPL2.EXE");
            rt::SetFileMode(pc, 0);
            rt::Reset(pc, open[n], 1);
            if (rt::IoResult(pc) != 0) break;
        }
        for (size_t i = 0; i < n; ++i) rt::Close(pc, open[i]);
        return;
    }
    // Every other value ends here, with an open of a name that is not on the disk: error 2, file
    // not found.
    rt::File f;
    rt::Assign(f, "C:\\NOSUCH.TXT");
    rt::Reset(pc, f, 1);
    rt::IoResult(pc);
}

// One call of the handler and the screen expected from it. DI alone does not settle the screen: DI
// 03h appears twice, with extended error 5 for "File Access Denied" and with 2 for the unknown
// error.
struct TableRow {
    uint16_t di;
    uint16_t extended;   // what 59h tells inside the handler
    const char* shows;
};

const std::vector<TableRow> kCritTable = {
    {0x00, 2, "Disk Write Protected"},        {0x01, 2, "The drive specified in"},
    {0x02, 2, "Drive not Ready Error"},       {0x03, 5, "File Access Denied"},
    {0x04, 2, "Disk Data Error"},             {0x05, 4, "There were not enough File"},
    {0x06, 2, "Disk Seek Error"},             {0x07, 2, "Unknown Media Type"},
    {0x08, 2, "Disk Sector Not Found"},       {0x09, 2, "Device Write Fault"},
    {0x0A, 2, "Device Write Fault"},          {0x0B, 2, "Device Read Fault!"},
    {0x0C, 2, "There was a General Failure"}, {0x0D, 2, "An unknown error occured"},
    {0x03, 2, "An unknown error occured"},
};

// Raises int 24h with each DI of the table, as DOS would, and shows what the check makes of it.
int CritTableMain(Machine& pc) {
    recdb::ConInit(pc);
    recdb::DbCritInstall(pc);
    std::string answers;
    for (const TableRow& row : kCritTable) {
        // This has to be the last file step before the interrupt, since a later failing one would
        // replace the error the handler is about to read.
        LeaveExtendedError(pc, row.extended);
        Regs r;
        r.ax = 0x1A00;   // a write, Fail, Retry and Ignore allowed, drive A:
        r.di = row.di;
        pc.Intr(0x24, r);
        // AL comes back as the handler's answer to DOS, 00 meaning Ignore. The check that follows
        // shows the screen, and nothing pending there adds words that the expected output lacks,
        // so the test fails.
        answers += e2e::Hex(r.AL(), 2) + " ";
        if (!recdb::DbCritCheck(pc)) answers += "(nothing pending) ";
    }
    e2e::Say(pc, answers);
    return 0;
}

// The script has one wait, one dump and one key for each row, in step with the loop of the
// program. A row that showed no screen, or waited twice, would shift all later dumps against the
// table.
TEST(CriticalErrors, EachDosErrorCodeShowsItsScreenAndIsAnsweredIgnore) {
    e2e::TestMachine m({{"CRITTAB", CritTableMain}});
    m.Dir().Write("LOCKED.TXT", "x");
    std::string script;
    for (size_t i = 0; i < kCritTable.size(); ++i) {
        script += "idle\ntextdump " + (m.IssueDir() / ("crit" + std::to_string(i) + ".txt")).string() + "\nkey space\n";
    }
    // A read-only file, which DOS will not open for writing: access denied.
    std::filesystem::permissions(m.IssueDir() / "LOCKED.TXT", std::filesystem::perms::owner_read);
    ASSERT_EQ(m.Run("CRITTAB", {}, script), 0) << m.Message();
    std::string expected;
    for (size_t i = 0; i < kCritTable.size(); ++i) expected += "00 ";
    EXPECT_EQ(m.Output(), expected);
    for (size_t i = 0; i < kCritTable.size(); ++i) {
        const std::string screen = ReadHostFile(m.IssueDir() / ("crit" + std::to_string(i) + ".txt"));
        EXPECT_TRUE(Shows(screen, kCritTable[i].shows)) << "DI " << kCritTable[i].di << "\n" << screen;
        EXPECT_TRUE(Shows(screen, "E R R O R")) << screen;
    }
}

// A floppy in A: holding the data file, which the session makes current with F4.
class OnFloppy : public ::testing::Test {
protected:
    // The host directory serves as the diskette in A:, so tests lay files out and read them back
    // from the host side. The table of faults also calls this by hand to get a new session for
    // each case; the directory stays the same and just JTPL.DAT is written anew.
    void SetUp() override {
        disk.Write("JTPL.DAT", Lines(kFive));
        platform::PcConfig config;
        config.storage.floppies = {{'A', disk.Path().string(), "", devices::MediaType::Floppy144M, false, false}};
        session = std::make_unique<Session>(config);
    }
    std::string Disk(const std::string& name = "JTPL.DAT") const { return ReadHostFile(disk.Path() / name); }
    // Counts files with the extension .$$$ left on the diskette. SetUp does not remove them, so
    // one left by an early case would be counted in the later ones too.
    int Temporaries() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(disk.Path())) n += e.path().extension() == ".$$$";
        return n;
    }
    // Makes A:\JTPL.DAT current, sets the fault, runs the command and dumps the next three waits.
    int Run(const std::string& fault, const std::string& command) {
        // The wait after F4 lets the file become current while the drive still works; the fault
        // then meets the command alone.
        std::string script = Type("A:\\JTPL.DAT") + Key("f4") + "idle\nfault A: " + fault + "\n" + command;
        for (int i = 0; i < 3; ++i) script += session->Dump(i) + Key("space");
        // Cleared before the quit keys, so that leaving the program does not run into the fault as
        // well.
        script += "fault A: clear\n";
        return session->Run(script + kQuit);
    }
    // Declared before the session and so destroyed after it: the directory outlives the machine
    // that has it mounted.
    e2e::TempDir disk;
    std::unique_ptr<Session> session;
};

// The sort cases expect just the input screen's "Your Input" at the second wait, as no message of
// their own is looked for there.
struct FaultCase {
    const char* what;
    const char* fault;
    std::string command;
    const char* screen;    // the error screen at the first wait
    const char* then;      // what the command says afterwards, at the second wait
};

TEST_F(OnFloppy, AFaultDuringAWritingCommandShowsItsScreenAndLeavesTheFileAsItWas) {
    const std::string replace = Type("2:changed") + Key("ctrl+enter");
    const std::string remove = Type("2:") + Key("ctrl+d");
    // Append has no disk-full row because the record would still fit: the five records take 64
    // bytes, "fig roll" with its CR LF 10 more, and 74 bytes stay within the first 512-byte
    // cluster. The next test covers that case.
    const std::vector<FaultCase> cases = {
        {"append, write-protected", "writeprotect", Type("fig roll") + Key("enter"), "Disk Write Protected",
         "not saved due to an error."},
        {"append, door open", "notready", Type("fig roll") + Key("enter"), "Drive not Ready Error",
         "not saved due to an error."},
        {"replace, write-protected", "writeprotect", replace, "Disk Write Protected", "The line was NOT Changed"},
        {"replace, disk full", "full", replace, "Disk Full Error", "The line was NOT Changed"},
        {"replace, door open", "notready", replace, "Drive not Ready Error", "The line was NOT Changed"},
        {"delete, write-protected", "writeprotect", remove, "Disk Write Protected", "The line was NOT Deleted"},
        {"delete, disk full", "full", remove, "Disk Full Error", "The line was NOT Deleted"},
        {"delete, door open", "notready", remove, "Drive not Ready Error", "The line was NOT Deleted"},
        {"sort, write-protected", "writeprotect", Key("f8"), "Disk Write Protected", "Your Input"},
        {"sort, disk full", "full", Key("f8"), "Disk Full Error", "Your Input"},
        {"sort, door open", "notready", Key("f8"), "Drive not Ready Error", "Your Input"},
    };
    for (const FaultCase& c : cases) {
        SetUp();
        ASSERT_EQ(Run(c.fault, c.command), 0) << c.what << ": " << session->Message();
        EXPECT_TRUE(Shows(session->ScreenText(0), c.screen)) << c.what << "\n" << session->ScreenText(0);
        EXPECT_TRUE(Shows(session->ScreenText(1), c.then)) << c.what << "\n" << session->ScreenText(1);
        EXPECT_EQ(Disk(), Lines(kFive)) << c.what;
        EXPECT_EQ(Temporaries(), 0) << c.what;
    }
}

// The record is 250 characters and CR LF, 252 bytes, so 212 of them fit and 40 do not. The file
// must come back to exactly 300 bytes, which means the part already written has to be cut off
// again.
TEST_F(OnFloppy, AnAppendThatFillsTheDiskHalfWayLeavesNoPartOfTheRecord) {
    // 300 bytes in a 512-byte cluster: a full disk takes 212 more bytes of the next record.
    std::string data = Lines({std::string(98, 'a'), std::string(98, 'b'), std::string(98, 'c')});
    ASSERT_EQ(data.size(), 300u);
    disk.Write("JTPL.DAT", data);
    const std::string record(250, 'z');
    ASSERT_EQ(Run("full", Type(record) + Key("enter")), 0) << session->Message();
    EXPECT_TRUE(Shows(session->ScreenText(0), "Disk Full Error")) << session->ScreenText(0);
    EXPECT_EQ(Disk(), data);
}

// Here the data file is on C: and only the log is on A:, so the fault reaches the log and not the
// save. The script is built by hand because the fixture's Run would make A:\JTPL.DAT current.
TEST_F(OnFloppy, ALogThatCannotTakeTheRecordDoesNotUnsaveIt) {
    disk.Write("LOG.TXT", Lines({"logged"}));
    Session& s = *session;
    s.Data(Lines(kFive));
    std::string script = Type("A:\\LOG.TXT") + Key("f6") + "idle\nfault A: writeprotect\n" + Type("fig roll") +
                         Key("enter");
    script += s.Dump(0) + Key("space") + s.Dump(1) + Key("space") + s.Dump(2) + "fault A: clear\n" + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "Disk Write Protected")) << s.ScreenText(0);
    EXPECT_TRUE(Shows(s.ScreenText(1), "Output Logging Canceled")) << s.ScreenText(1);
    EXPECT_FALSE(Shows(s.ScreenText(2), "not saved due to an error.")) << s.ScreenText(2);
    EXPECT_TRUE(Shows(s.Row(2, 17), "fig roll")) << s.ScreenText(2);
    std::vector<std::string> saved = kFive;
    saved.push_back("fig roll");
    EXPECT_EQ(s.File(), Lines(saved));
    EXPECT_EQ(Disk("LOG.TXT"), Lines({"logged"}));
}

// The disk fills up for real here, with no fault set, so the sort fails partway through writing
// its copy.
TEST(Faults, ASortLargerThanTheRoomOnTheDiskLeavesTheFileWhole) {
    e2e::TempDir disk;
    std::vector<std::string> records;
    // 7919 and 2000 share no factor, so the numbers 0 to 1999 each come up once, in scattered
    // order: 0, 1919, 1838 and so on. An untouched file is thus easily told from a sorted one.
    for (int i = 0; i < 2000; ++i) records.push_back("entry " + std::to_string(7919 * i % 2000) + " of the catalogue");
    const std::string data = Lines(records);
    disk.Write("JTPL.DAT", data);
    // A 360K diskette (354 clusters of 1 KB) with room left for a third of the sorted copy.
    const size_t dataClusters = (data.size() + 1023) / 1024;
    // The records come to 56,890 bytes, or 56 clusters. A third of that is 18, so the filler takes
    // 354 - 56 - 18 = 280 clusters and leaves 18 free for a copy that needs 56.
    disk.Write("FILLER.BIN", std::string((354 - dataClusters - dataClusters / 3) * 1024, 'f'));
    platform::PcConfig config;
    config.storage.floppyDrives = {devices::MediaType::Floppy360K};
    config.storage.floppies = {{'A', disk.Path().string(), "", devices::MediaType::Floppy360K, true, false}};
    Session s(config);
    const std::string script =
        Type("A:\\JTPL.DAT") + Key("f4") + Key("f8") + s.Dump(0) + Key("space") + s.Dump(1) + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    EXPECT_TRUE(Shows(s.ScreenText(0), "Disk Full Error")) << s.ScreenText(0);
    EXPECT_EQ(ReadHostFile(disk.Path() / "JTPL.DAT"), data);
    for (const auto& e : fs::directory_iterator(disk.Path())) EXPECT_NE(e.path().extension(), ".$$$");
}

}  // namespace
