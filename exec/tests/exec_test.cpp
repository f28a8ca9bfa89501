// Tests of the executive interface against a fake int 60h service and raw record bytes.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "exec/exec.h"

namespace {
using machine::FarPtr;
using machine::Machine;
using machine::Regs;
using namespace exec;

using Block = std::array<uint8_t, 10>;

constexpr uint16_t kSeg = 0x1000;
constexpr FarPtr kSigAt{0x0000, kSeg};
constexpr FarPtr kParamsAt{0x0040, kSeg};
constexpr std::array<FarPtr, 3> kBuffers = {FarPtr{0x0100, kSeg}, FarPtr{0x0200, kSeg}, FarPtr{0x0300, kSeg}};
constexpr uint8_t kUntouched = 0xEE;
const std::string kGoodSignature("Tarnwick\0", 9);

int ProgramMain(Machine&) { return 0; }
constexpr machine::ProgramInfo kProgram{"CLIENT", ProgramMain};

// An executive as the client sees it: records at fixed places, int 60h answering by AH.
struct FakeExecutive {
    Machine pc;
    std::vector<uint8_t> calls;
    machine::ProgramInstance* program;
    FarPtr paramsAnswer = kParamsAt;

    FakeExecutive(const std::string& signature, const Block& params, bool hooked = true)
        : program(pc.CreateProgram(kProgram, 0x2000)) {
        for (size_t i = 0; i < signature.size(); ++i) pc.mem.SetByte(kSigAt + uint16_t(i), uint8_t(signature[i]));
        for (size_t i = 0; i < kBuffers.size(); ++i) {
            pc.mem.SetFar((kSigAt + uint16_t(9 + 4 * i)).Linear(), kBuffers[i]);
            pc.mem.Fill(kBuffers[i].Linear(), 256, kUntouched);
        }
        for (size_t i = 0; i < params.size(); ++i) pc.mem.SetByte(kParamsAt + uint16_t(i), params[i]);
        if (!hooked) return;
        pc.SetVector(kExecVector, pc.AddPlatformService("fake executive", [this](Regs& r) {
            calls.push_back(r.AH());
            const FarPtr at = r.AH() == 2 ? kSigAt : r.AH() == 0 ? paramsAnswer : r.EsBx();
            r.es = at.seg;
            r.bx = at.off;
        }));
    }

    template <class F>
    auto Run(F fn) {
        decltype(fn(pc)) result{};
        pc.WithProgram(program, [&] { result = fn(pc); });
        return result;
    }

    Block Params() {
        Block b;
        for (size_t i = 0; i < b.size(); ++i) b[i] = pc.mem.Byte(kParamsAt + uint16_t(i));
        return b;
    }
};

// Attaches with no set-up, so the row's bytes reach the accessor as given.
std::function<std::vector<int>(Machine&)> After(std::function<std::vector<int>(Machine&)> op) {
    return [op](Machine& pc) {
        if (!ExecAttach(pc, ExecVariant::Database)) return std::vector<int>{-1};
        return op(pc);
    };
}

std::function<std::vector<int>(Machine&)> Attach(ExecVariant v, uint16_t argument = 0, uint16_t adapterClass = 0) {
    return [=](Machine& pc) { return std::vector<int>{ExecAttach(pc, v, argument, adapterClass)}; };
}

struct Case {
    const char* name;
    Block before;                                   // submenuReturn lo, hi, display, adIndex, selection,
    std::function<std::vector<int>(Machine&)> act;  // byte5, flags, issueNumber, floppyCount, twoDiskIssue
    std::vector<int> results;
    Block after;
    std::vector<uint8_t> calls = {2, 0};
    std::string signature = kGoodSignature;
    bool hooked = true;
};

const Block kFresh{};
const Block kInitialised{0, 0, 0x33, 4, 2, 0, 0x10, 0, 0, 0};

std::vector<Case> Cases() {
    return {
        {"nil vector: false, no interrupt", kFresh, Attach(ExecVariant::Menu, 2), {0}, kFresh, {}, kGoodSignature,
         false},
        {"menu mode 2 on a fresh block", kFresh, Attach(ExecVariant::Menu, 2), {1},
         {0, 0, 0xA2, 0, 5, 0, 0x10, 0, 0, 0}},
        {"menu on an initialised block writes nothing", kInitialised, Attach(ExecVariant::Menu, 2), {1}, kInitialised},
        {"menu twice in one run: the second attach writes nothing", kFresh,
         [](Machine& pc) {
             const bool first = ExecAttach(pc, ExecVariant::Menu, 2);
             ExecSetSelection(pc, 3);
             return std::vector<int>{first, ExecAttach(pc, ExecVariant::Menu, 1), ExecGetSelection(pc)};
         },
         {1, 1, 3}, {0, 0, 0xA2, 0, 3, 0, 0x10, 0, 0, 0}, {2, 0, 2, 0}},
        {"menu mode 3 with an EGA class", kFresh, Attach(ExecVariant::Menu, 3, 3), {1},
         {0, 0, 3, 0, 5, 0, 0x10, 0, 0, 0}},
        {"menu mode 3 with a VGA class", kFresh, Attach(ExecVariant::Menu, 3, 4), {1},
         {0, 0, 4, 0, 5, 0, 0x10, 0, 0, 0}},
        {"menu mode 4 with detection skipped", kFresh, Attach(ExecVariant::Menu, 4, 0), {1},
         {0, 0, 4, 0, 5, 0, 0x10, 0, 0, 0}},
        {"preset display kept, stale ad index reset", {0, 0, 0x52, 7, 0, 0, 0x02, 9, 2, 1},
         Attach(ExecVariant::Menu, 3, 3), {1}, {0, 0, 0x52, 0, 5, 0, 0x12, 9, 2, 1}},
        {"memo editor first", kFresh, Attach(ExecVariant::MemoEditor), {1}, {0, 0, 0xA0, 0, 4, 0, 0x10, 0, 0, 0}},
        {"memo editor with 4", kFresh, Attach(ExecVariant::MemoEditor, 4), {1}, {0, 0, 3, 0, 4, 0, 0x10, 0, 0, 0}},
        {"help viewer first", kFresh, Attach(ExecVariant::HelpViewer), {1}, {0, 0, 0xA0, 0, 4, 0, 0x10, 0, 0, 0}},
        {"help viewer with 4", kFresh, Attach(ExecVariant::HelpViewer, 4), {1}, {0, 0, 0xA4, 0, 4, 0, 0x10, 0, 0, 0}},
        {"jacket printer leaves display", kFresh, Attach(ExecVariant::JacketPrinter), {1},
         {0, 0, 0, 0, 5, 0, 0x10, 0, 0, 0}},
        {"database has no set-up", kFresh, Attach(ExecVariant::Database), {1}, kFresh},
        {"rope game has no set-up", {0, 0, 0, 3, 0, 0, 0, 0, 0, 0}, Attach(ExecVariant::RopeGame), {1},
         {0, 0, 0, 3, 0, 0, 0, 0, 0, 0}},
        {"byte 8 not 0: the full front end accepts", kFresh, Attach(ExecVariant::JacketPrinter), {1},
         {0, 0, 0, 0, 5, 0, 0x10, 0, 0, 0}, {2, 0}, "Tarnwick!"},
        {"byte 8 not 0: the small front end refuses", kFresh, Attach(ExecVariant::RopeGame), {0}, kFresh, {2},
         "Tarnwick!"},
        {"signature compared case and all", kFresh, Attach(ExecVariant::Menu, 2), {0}, kFresh, {2},
         std::string("TarnwicK\0", 9)},
        {"back colour 15 over A2", {0, 0, 0xA2, 0, 0, 0, 0, 0, 0, 0},
         After([](Machine& pc) {
             ExecSetBackColour(pc, 15);
             return std::vector<int>{ExecGetBackColour(pc), ExecVideoMode(pc)};
         }),
         {15, 2}, {0, 0, 0xF2, 0, 0, 0, 0, 0, 0, 0}},
        {"clear dept return keeps bits 4-7", {0xCD, 0xAB, 0, 0, 0, 0, 0xFF, 0, 0, 0},
         After([](Machine& pc) {
             ExecClearDeptReturn(pc);
             return std::vector<int>{ExecDeptReturn(pc), ExecFunReturn(pc)};
         }),
         {0, 1}, {0xC0, 0, 0, 0, 0, 0, 0xF7, 0, 0, 0}},
        {"clear fun entry keeps bits 0-3", {0xCD, 0xAB, 0, 0, 0, 0, 0, 0, 0, 0},
         After([](Machine& pc) {
             ExecClearFunEntry(pc);
             return std::vector<int>{ExecFunReturn(pc), ExecGetSubEntry(pc)};
         }),
         {0, 0x0D}, {0x0D, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"fun entry 3 reopens just-for-fun at 3", {0x00, 0xAB, 0, 0, 0, 0, 0, 0, 0, 0},
         After([](Machine& pc) {
             ExecSetFunEntry(pc, 3);
             return std::vector<int>{ExecFunReturn(pc), ExecDeptReturn(pc), ExecGetSubEntry(pc)};
         }),
         {1, 0, 3}, {0x13, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"dept entry 2 reopens departments at 2", {0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         After([](Machine& pc) {
             ExecSetDeptReturn(pc, 2);
             return std::vector<int>{ExecDeptReturn(pc), ExecFunReturn(pc), ExecGetSubEntry(pc)};
         }),
         {1, 0, 2}, {0x02, 0, 0, 0, 0, 0, 0x08, 0, 0, 0}},
        {"dept entry above 15 keeps its low nibble", {0xF0, 0xAB, 0, 0, 0, 0, 0, 0, 0, 0},
         After([](Machine& pc) {
             ExecSetDeptReturn(pc, 0x1A7);
             return std::vector<int>{ExecDeptReturn(pc), ExecFunReturn(pc), ExecGetSubEntry(pc)};
         }),
         {1, 0, 7}, {0x07, 0, 0, 0, 0, 0, 0x08, 0, 0, 0}},
        {"every flag read through its own bit", {0, 0, 0, 0, 0, 0, 0xB9, 0, 3, 2},
         After([](Machine& pc) {
             return std::vector<int>{ExecAdsWanted(pc),     ExecSoundAllowed(pc), ExecMouseAllowed(pc),
                                     ExecMouseBarred(pc),   ExecDeptReturn(pc),   ExecInitialised(pc),
                                     ExecAdReturn(pc),      ExecWelcomePending(pc), ExecFloppyCount(pc),
                                     ExecTwoDiskIssue(pc)};
         }),
         {0, 1, 1, 0, 1, 1, 1, 1, 3, 0}, {0, 0, 0, 0, 0, 0, 0xB9, 0, 3, 2}},
        {"setters touch only their bit or byte", {0, 0, 0, 0, 0, 0, 0x04, 0, 0, 1},
         After([](Machine& pc) {
             ExecSetNoAds(pc);
             ExecSetWelcomeShown(pc);
             ExecSetAdReturn(pc);
             ExecSetInitialised(pc);
             ExecSetByte5(pc);
             ExecSetIssueNumber(pc, 6);
             ExecSetAdIndex(pc, 2);
             return std::vector<int>{ExecTwoDiskIssue(pc), ExecGetIssueNumber(pc), ExecGetAdIndex(pc),
                                     ExecMouseBarred(pc)};
         }),
         {1, 6, 2, 1}, {0, 0, 0, 2, 0, 1, 0x75, 6, 0, 1}},
        {"clear ad return clears only its bit", {0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0},
         After([](Machine& pc) {
             ExecClearAdReturn(pc);
             return std::vector<int>{ExecAdReturn(pc)};
         }),
         {0}, {0, 0, 0, 0, 0, 0, 0xDF, 0, 0, 0}},
    };
}

TEST(ExecClient, EdgeCasesOverRawBlockBytes) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        FakeExecutive ex(c.signature, c.before, c.hooked);
        EXPECT_EQ(ex.Run(c.act), c.results);
        EXPECT_EQ(ex.Params(), c.after);
        EXPECT_EQ(ex.calls, c.calls);
    }
}

// The writers never pass their limit and always end the text, whatever the caller hands them.
TEST(ExecClient, BufferWritersStayInsideTheExecutivesBuffers) {
    struct Row {
        int buffer;   // 0 program, 1 parameter, 2 title
        size_t given;
        size_t kept;
    };
    const Row rows[] = {{0, 0, 0},     {0, 12, 12},    {0, 13, 12},    {0, 300, 12},   {1, 0, 0},
                        {1, 254, 254}, {1, 255, 254},  {2, 254, 254},  {2, 255, 254},  {2, 1000, 254}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "buffer " << row.buffer << ", " << row.given << " characters");
        FakeExecutive ex(kGoodSignature, kFresh);
        const std::string text(row.given, 'N');
        const uint8_t flags = ex.Run([&](Machine& pc) {
            ExecAttach(pc, ExecVariant::Database);
            if (row.buffer == 0) ExecSetProgram(pc, text);
            if (row.buffer == 1) ExecSetParameter(pc, text);
            if (row.buffer == 2) ExecSetTitle(pc, text);
            return pc.mem.Byte(kParamsAt + ExecParamBlock::flags);
        });
        const FarPtr buf = kBuffers[size_t(row.buffer)];
        EXPECT_EQ(ex.pc.mem.ReadString(buf, 300), std::string(row.kept, 'N'));
        EXPECT_EQ(ex.pc.mem.Byte(buf + uint16_t(row.kept)), 0);
        EXPECT_EQ(ex.pc.mem.Byte(buf + uint16_t(row.kept + 1)), kUntouched);
        EXPECT_EQ(flags, row.buffer == 1 ? FlagParamPresent : 0);
    }
}

TEST(ExecClient, TitleBufferAndPassPointerReachTheExecutive) {
    FakeExecutive ex(kGoodSignature, kFresh);
    const FarPtr title = ex.Run([](Machine& pc) {
        ExecAttach(pc, ExecVariant::RopeGame);
        ExecPassPointer(pc, FarPtr{0x1234, 0x5678});
        return ExecGetTitleBuffer(pc);
    });
    EXPECT_EQ(title, kBuffers[2]);
    EXPECT_EQ(ex.calls, (std::vector<uint8_t>{2, 0, 1}));
}

// Without an executive (or with one that answers a nil parameter block) the accessors fault
// clearly instead of writing the interrupt table at 0000:0000, where nil pointers lead.
TEST(ExecClient, AccessorsBeforeAttachFaultInsteadOfWritingLowMemory) {
    for (const bool goodSignature : {false, true}) {
        FakeExecutive ex(goodSignature ? kGoodSignature : std::string("Nobody\0\0\0", 9), kFresh);
        ex.paramsAnswer = FarPtr{};
        const FarPtr vector0 = ex.pc.GetVector(0);
        ex.Run([](Machine& pc) {
            EXPECT_FALSE(ExecAttach(pc, ExecVariant::Menu, 2));
            EXPECT_THROW(ExecSetSelection(pc, 9), machine::MachineFault);
            EXPECT_THROW(ExecSetProgram(pc, "JTPL2.EXE"), machine::MachineFault);
            return 0;
        });
        EXPECT_EQ(ex.pc.GetVector(0), vector0);
    }
}

// A failed attach after a good one leaves the unit on the records it found first.
TEST(ExecClient, FailedAttachKeepsTheAddressesItHad) {
    FakeExecutive ex(kGoodSignature, kFresh);
    const int selection = ex.Run([&](Machine& pc) {
        EXPECT_TRUE(ExecAttach(pc, ExecVariant::Menu, 2));
        pc.mem.SetByte(kSigAt, 'X');
        EXPECT_FALSE(ExecAttach(pc, ExecVariant::Menu, 2));
        return int(ExecGetSelection(pc));
    });
    EXPECT_EQ(selection, 5);
}
}  // namespace
