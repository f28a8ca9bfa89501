// The DOS prompt: DIR of a labelled diskette on the screen, programs run by name with their tails,
// resident programs between them, CD, TYPE, drive changes, and its critical-error question.
#include <gtest/gtest.h>

#include <sstream>

#include "e2e/support.h"
#include "host/capture.h"

namespace {

using machine::Machine;
using machine::Regs;

// A DOS date packs the years since 1980 above bit 9, the month in bits 5 to 8 and the day below:
// 13 gives 1993, and the whole is 6656 + 160 + 7 = 6823.
constexpr uint16_t kDate = (13 << 9) | (5 << 5) | 7;   // 7 May 1993
// The hour sits above bit 11; minutes and two-second units stay zero.
constexpr uint16_t kTime = 9 << 11;                     // 9:00

struct Kept {
    int value = 0;
};

// Stays resident answering int 7Eh with the number its tail gave.
int TsrMain(Machine& pc) {
    // The tail keeps the blank after the program's name; std::stoi skips it, so " 42" gives 42. A
    // tail without a number would throw.
    pc.State<Kept>().value = std::stoi(e2e::CommandTail(pc));
    // The handler reads the number from the program's state at each call, so it must be stored,
    // and the vector set, before the program goes resident.
    pc.SetVector(0x7E, pc.AddProgramHandler([&pc](Regs& r) { r.ax = uint16_t(pc.State<Kept>().value); }));
    Regs r;
    // Function 31h with exit code 0 keeps DX = 20h paragraphs, 512 bytes, in memory.
    r.ax = 0x3100;
    r.dx = 0x20;
    pc.Intr(0x21, r);
    // Function 31h ends the program, so this is reached only if the call comes back.
    return 1;
}

int AskMain(Machine& pc) {
    Regs r;
    pc.Intr(0x7E, r);
    e2e::Say(pc, "resident says " + std::to_string(r.ax) + ", my tail is [" + e2e::CommandTail(pc) + "]\r\n");
    return 0;
}

// The folder is declared before the machine, so it is destroyed after it: drive A: points into
// that folder for as long as the machine lives.
class Prompt : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [name, bytes] : {std::pair<std::string, size_t>{"GAME.EXE", 1000}, {"README.TXT", 10}}) {
            // The stamp follows the write, which would otherwise leave the host's current time on
            // the file. README.TXT is eight characters and CR LF, the 10 bytes DIR lists.
            dos::SetHostTime(disk.Write(name, name == "README.TXT" ? "Read me.\r\n" : std::string(bytes, 'g')), kDate,
                             kTime);
        }
        std::filesystem::create_directory(disk.Path() / "SUB");
        dos::SetHostTime(disk.Path() / "SUB", kDate, kTime);
        platform::PcConfig cfg;
        cfg.storage.floppies = {{'A', disk.Path().string(), "LARK 07", devices::MediaType::Floppy144M, false, false}};
        machine = std::make_unique<e2e::TestMachine>(
            std::vector<machine::ProgramInfo>{{"TSR", TsrMain, 0x100, 0, 0x100}, {"ASK", AskMain, 0x100, 0, 0x100}}, cfg);
    }
    e2e::TempDir disk;
    std::unique_ptr<e2e::TestMachine> machine;
};

TEST_F(Prompt, DirShowsTheLabelTheFilesAndTheBytesFreeOfTheDiskette) {
    // The script types no EXIT, so the run ends with 124 instead of 0 and the listing is still on
    // the screen.
    ASSERT_EQ(machine->RunPrompt("type DIR A:\\n\n"), 124) << machine->Message();
    // The screen's rows without the blanks that pad them to 80 columns.
    std::string screen;
    std::istringstream rows(host::TextDump(machine->Pc(), false));
    // For an all-blank row find_last_not_of gives npos, and npos + 1 is 0, so the row becomes an
    // empty line.
    for (std::string row; std::getline(rows, row);) screen += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
    // SUB counts as a file but adds no bytes: 1000 + 10 = 1010. A 1.44M diskette has 2847 clusters
    // of 512 bytes; GAME.EXE takes two, README.TXT and SUB one each, which leaves 2843 * 512 =
    // 1455616.
    const std::string expected =
        "C:\\>DIR A:\n"
        "\n"
        " Volume in drive A is LARK 07\n"
        " Directory of A:\\\n"
        "\n"
        "GAME     EXE      1000 05-07-93   9:00a\n"
        "README   TXT        10 05-07-93   9:00a\n"
        "SUB          <DIR>     05-07-93   9:00a\n"
        "        3 file(s)        1010 bytes\n"
        "              1455616 bytes free\n"
        "\n"
        "C:\\>";
    EXPECT_NE(screen.find(expected), std::string::npos) << screen;
}

// "." and ".." carry the subdirectory's own date and time, as MKDIR stamps them.
TEST_F(Prompt, DirOfASubdirectoryShowsTheDateOfItsDotEntries) {
    ASSERT_EQ(machine->RunPrompt("type DIR A:\\SUB\\n\n"), 124) << machine->Message();
    std::string screen;
    std::istringstream rows(host::TextDump(machine->Pc(), false));
    for (std::string row; std::getline(rows, row);) screen += row.substr(0, row.find_last_not_of(' ') + 1) + "\n";
    const std::string expected =
        " Directory of A:\\SUB\n"
        "\n"
        ".            <DIR>     05-07-93   9:00a\n"
        "..           <DIR>     05-07-93   9:00a\n"
        "        2 file(s)           0 bytes\n";
    EXPECT_NE(screen.find(expected), std::string::npos) << screen;
}

TEST_F(Prompt, RunsProgramsByNameWithTheirTailsAndKeepsResidentOnesResident) {
    // The program is named in lower case, and its tail must arrive as typed, with the leading
    // blank and both inner ones. "\\n" is Enter within the script, and the real newline ends the
    // script's line.
    const std::string script = "type TSR 42\\n\ntype ask /LKSI  two\\n\ntype EXIT\\n\n";
    ASSERT_EQ(machine->RunPrompt(script), 0) << machine->Message();
    EXPECT_NE(machine->Output().find("resident says 42, my tail is [ /LKSI  two]"), std::string::npos)
        << machine->Output();
}

TEST_F(Prompt, ChangesDrivesAndDirectoriesTypesFilesAndNamesWhatItCannotRun) {
    // The byte 1Ah ends a DOS text file, so TYPE must stop before the second sentence.
    disk.Write("SUB/NOTE.TXT", "A note.\r\n\x1AThe rest is not shown.");
    const std::string script =
        "type A:\\n\ntype CD SUB\\n\ntype TYPE NOTE.TXT\\n\ntype CD..\\n\ntype cd\\n\ntype W:\\n\ntype NOSUCH\\n\n"
        "type TYPE MISSING.TXT\\n\ntype VER\\n\ntype EXIT\\n\n";
    ASSERT_EQ(machine->RunPrompt(script), 0) << machine->Message();
    const std::string out = machine->Output();
    // Each text is looked for on its own, so the order of the answers is checked only within one
    // string.
    for (const char* want : {"A:\\>CD SUB", "A:\\SUB>TYPE NOTE.TXT\r\nA note.\r\n\r\nA:\\SUB>CD..", "A:\\>cd\r\nA:\\\r\n",
                             "Invalid drive specification", "Bad command or file name", "File not found - MISSING.TXT",
                             "DOS Version 5.00"}) {
        EXPECT_NE(out.find(want), std::string::npos) << want << "\n" << out;
    }
    EXPECT_EQ(out.find("The rest"), std::string::npos);
}

TEST_F(Prompt, AsksAboutACriticalErrorAndHonoursTheAnswer) {
    // Drive B: has no diskette. "idle" holds the answer back until the question waits for a key,
    // and "f" goes without Enter. The EXIT after it shows that the prompt goes on.
    const std::string script = "type DIR B:\\n\nidle\ntype f\ntype EXIT\\n\n";
    ASSERT_EQ(machine->RunPrompt(script), 0) << machine->Message();
    EXPECT_NE(machine->Output().find("DIR B:\r\n\r\nNot ready reading drive B\r\nAbort, Retry, Fail?F\r\n"), std::string::npos)
        << machine->Output();
}

}  // namespace
