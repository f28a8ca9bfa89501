// ropegame/score.cpp: the score and its digits, the top-score table with its name entry, and the
// files KNOTWIN.CFG and KNOTWIN.SCO.
#include <algorithm>

#include "platform/bgi/bgi.h"
#include "platform/runtime/dir.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "ropegame/artwork.h"
#include "ropegame/game.h"

namespace ropegame {

namespace {

// Keeps the running score, the top-score table and the two files in step with GameState. ScoreAdd
// changes the digits and redraws them. ScoreTopEntry finds the rank, takes a name, shifts the
// lower rows, saves the table and opens the top-score box, which reports a failed save through
// diskError. Digits are held one to a byte, highest first, and both the ranking and the file
// layout depend on that order.
constexpr const char* kConfigFile = "KNOTWIN.CFG";
constexpr const char* kScoreFile = "KNOTWIN.SCO";
// A text row is ten name bytes and a separator, then eight digits, so the closing zero sits at
// index 19.
constexpr size_t kNameLength = 10, kRowHead = 11, kDigits = 8;

// Redraws the eight digits in the score box.
void DrawScore(Machine& pc) {
    const GameState& s = Game(pc);
    const bool ega = EgaPath(pc);
    const auto glyphs = DigitBytes(ega);
    if (!ega) {
        // A digit is 12 pixels wide, three bytes at four pixels each: digit 1 goes to 80 + 220 / 4
        // = 135. Capping the value at 9 keeps the glyph lookup inside the artwork.
        for (size_t i = 0; i < kDigits; ++i)
            PicBlitCga(pc, glyphs.subspan(size_t(std::min<uint8_t>(s.score[i], 9)) * kCgaDigitBytes, kCgaDigitBytes),
                       uint16_t(80 + (208 + 12 * i) / 4), 3, 14);
        return;
    }
    // Twelve pixels are one and a half bytes in a plane, so digits are joined in pairs of 24
    // pixels, which start and end on byte borders.
    for (size_t p = 0; p < 4; ++p) {
        const auto first = glyphs.subspan(size_t(std::min<uint8_t>(s.score[2 * p], 9)) * kEgaDigitBytes, kEgaDigitBytes);
        const auto second = glyphs.subspan(size_t(std::min<uint8_t>(s.score[2 * p + 1], 9)) * kEgaDigitBytes, kEgaDigitBytes);
        std::array<uint8_t, 14 * 4 * 3> pair{};
        for (size_t row = 0; row < 14 * 4; ++row) {   // plane rows: 2 bytes of glyph, 3 of image
            // Moves the second glyph half a byte right: AB C0 becomes 0ABC, whose 0A fills the low
            // half of the middle byte and BC the last one.
            const uint16_t shifted = uint16_t((second[2 * row] << 8 | second[2 * row + 1]) >> 4);
            pair[3 * row] = first[2 * row];
            pair[3 * row + 1] = uint8_t((first[2 * row + 1] & 0xF0) | shifted >> 8);
            pair[3 * row + 2] = uint8_t(shifted);
        }
        PicBlitEga(pc, pair, uint16_t(40 * 2 + (208 + 24 * p) / 8), 3, 14);
    }
}

// A step of a save failed when it returned an error or the critical-error handler saw a disk error.
bool StepFailed(Machine& pc) {
    // Fetched before the test so that the call is made even when diskError is already set.
    const uint16_t result = rt::IoResult(pc);
    return result != 0 || Game(pc).diskError != 0;
}

// Opens an existing file for writing (other writers denied, not truncated) or creates it.
bool OpenForSave(Machine& pc, rt::File& f, const char* name) {
    uint16_t attributes = 0;
    const bool exists = rt::GetFAttr(pc, name, attributes) == 0;
    // The attribute query may itself hit a disk error; callers clear diskError beforehand, so a
    // set flag belongs to this save.
    if (Game(pc).diskError != 0) return false;
    rt::Assign(f, name);
    if (exists) {
        // Reset opens with the current file mode, so the mode is changed just around the open and
        // then put back to read and write.
        rt::SetFileMode(pc, 0x21);
        rt::Reset(pc, f, 1);
        rt::SetFileMode(pc, 2);
    } else {
        rt::Rewrite(pc, f, 1);
    }
    return !StepFailed(pc);
}

void Write(Machine& pc, rt::File& f, std::span<const uint8_t> bytes) {
    rt::BlockWrite(pc, f, bytes, uint16_t(bytes.size()));
}

// Reads up to bytes.size() bytes; what the file does not deliver keeps its value.
void ReadSome(Machine& pc, rt::File& f, std::span<uint8_t> bytes) {
    std::vector<uint8_t> got(bytes.size());
    uint16_t done = 0;
    rt::BlockRead(pc, f, got, uint16_t(got.size()), &done);
    rt::IoResult(pc);
    std::copy_n(got.begin(), std::min<size_t>(done, bytes.size()), bytes.begin());
}

bool OpenToRead(Machine& pc, rt::File& f, const char* name) {
    rt::Assign(f, name);
    rt::SetFileMode(pc, 0);
    rt::Reset(pc, f, 1);
    rt::SetFileMode(pc, 2);
    return rt::IoResult(pc) == 0;
}

// The first row below the score, or 10 when none is.
size_t Qualify(const GameState& s) {
    // With the highest digit first, comparing digit by digit equals comparing numbers. The test is
    // strict, so a tie ranks below the older entry: 300 against 500, 300, 300, 100 gives row 3.
    for (size_t r = 0; r < 10; ++r) {
        const auto& row = s.table.scoreDigitRows[r];
        if (std::lexicographical_compare(row.begin(), row.end(), s.score.begin(), s.score.end())) return r;
    }
    return 10;
}

void EnterName(Machine& pc) {
    GameState& s = Game(pc);
    s.nameBuffer.fill(' ');
    // p is the pixel offset of the next character, 0 to 80 in steps of 8, so p / 8 is its place in
    // the name. lastX is where the last character was drawn.
    int p = 0, lastX = 188;
    for (;;) {
        const uint8_t c = GameReadChar(pc);
        // Enter and Escape both accept what has been typed; the rest of the name stays blank.
        if (c == 13 || c == 27) return;
        if (c == 0) {
            // A zero announces an extended key, whose second byte must be taken too or it would be
            // read as a letter.
            GameReadChar(pc);
            SndRefuseBeep(pc);
        } else if (c == 8) {
            if (p == 0) {
                SndRefuseBeep(pc);
                continue;
            }
            p -= 8;
            s.nameBuffer[size_t(p / 8)] = ' ';
            GameClear(pc, int16_t(p + 188), 144, int16_t(lastX + 8), 152);
        } else if (p < 80) {
            const char text[2] = {char(c), 0};
            GameText(pc, int16_t(188 + p), 144, text);
            lastX = 188 + p;
            s.nameBuffer[size_t(p / 8)] = c;
            p += 8;
        } else {
            SndRefuseBeep(pc);
        }
    }
}

}  // namespace

// Takes four packed decimal digits, each 0 to 9, and 0 resets the score. 9100 plus 0x0950: the
// hundreds give 10, the thousands 9 + 1 give 10, and the carry makes 10050. A carry out of the
// eighth digit is dropped.
void ScoreAdd(Machine& pc, uint16_t bcd) {
    GameState& s = Game(pc);
    if (bcd == 0) s.score.fill(0);
    int carry = 0;
    for (int k = 0; k < 8; ++k) {
        const size_t i = size_t(7 - k);
        if (k >= 4 && carry == 0) break;
        const int d = s.score[i] + (k < 4 ? (bcd >> (4 * k)) & 0x0F : 0) + carry;
        carry = d >= 10 ? 1 : 0;
        s.score[i] = uint8_t(d - 10 * carry);
    }
    DrawScore(pc);
}

void GameLoadFiles(Machine& pc) {
    GameState& s = Game(pc);
    rt::File f;
    if (OpenToRead(pc, f, kConfigFile)) {
        // A short file leaves the remaining settings as they were, and an unopened one leaves them
        // all.
        ReadSome(pc, f, s.config);
        rt::Close(pc, f);
        rt::IoResult(pc);
        // A damaged file may hold anything: the engine knows three levels and 26 speeds.
        s.level = std::min(s.config[0], kLastLevel);
        s.speed = std::min(s.config[1], kSlowest);
        s.soundOn = s.config[2];
    }
    if (OpenToRead(pc, f, kScoreFile)) {
        for (size_t r = 0; r < 10; ++r) {
            ReadSome(pc, f, std::span<uint8_t>(s.table.scoreRows[r]).first(kRowHead));
            ReadSome(pc, f, s.table.scoreDigitRows[r]);
        }
        rt::Close(pc, f);
        rt::IoResult(pc);
    }
}

void GameSaveConfig(Machine& pc) {
    GameState& s = Game(pc);
    // The critical-error handler just sets this flag, so it is cleared before each save.
    s.diskError = 0;
    GamePopup(pc, 7);
    s.config[1] = s.speed;
    s.config[0] = s.level;
    s.config[2] = s.soundOn;
    s.config[3] = uint8_t(s.videoPath);
    rt::File f;
    bool failed = !OpenForSave(pc, f, kConfigFile);
    if (!failed) {
        Write(pc, f, s.config);
        failed = StepFailed(pc);
        rt::Close(pc, f);
        // StepFailed stands first so that the result of closing is collected even after a failed
        // write.
        failed = StepFailed(pc) || failed;
    }
    if (failed) GamePopup(pc, 8);
}

void GameSaveScores(Machine& pc) {
    GameState& s = Game(pc);
    s.diskError = 0;
    rt::File f;
    bool failed = !OpenForSave(pc, f, kScoreFile);
    for (size_t r = 0; r < 10 && !failed; ++r) {
        Write(pc, f, std::span<const uint8_t>(s.table.scoreRows[r]).first(kRowHead));
        Write(pc, f, s.table.scoreDigitRows[r]);
        failed = StepFailed(pc);
    }
    // Opening may have failed before the file was open; there is then nothing to close.
    if (f.mode != rt::FileMode::Closed) {
        rt::Close(pc, f);
        failed = StepFailed(pc) || failed;
    }
    // Every failure reaches the top-score box, not only those the critical-error handler saw.
    if (failed) s.diskError = 1;
}

void ScoreBuildTexts(Machine& pc) {
    GameState& s = Game(pc);
    for (size_t r = 0; r < 10; ++r) {
        bool leading = true;
        for (size_t i = 0; i < kDigits; ++i) {
            const uint8_t d = s.table.scoreDigitRows[r][i];
            // Zeros before the first other digit become blanks: 00010050 shows as three blanks and
            // 10050, and a score of zero as eight blanks.
            leading = leading && d == 0;
            s.table.scoreRows[r][kRowHead + i] = leading ? ' ' : uint8_t(0x30 | d);
        }
        s.table.scoreRows[r][19] = 0;
    }
}

void ScoreTopEntry(Machine& pc) {
    GameState& s = Game(pc);
    const size_t r = Qualify(s);
    if (r == 10) return;
    GameClear(pc, 56, 144, 311, 152);
    GameText(pc, 96, 126, "Congratulations!");
    GameText(pc, 32, 135, "You've made the Top Scores list!");
    GameText(pc, 52, 144, "Enter Your Name: ");
    EnterName(pc);
    // Works from the bottom up so that each row is copied before it is overwritten; the last one
    // drops out. Names and digits move, while the digit text is rebuilt when the box opens.
    for (size_t k = 9; k > r; --k) {
        s.table.scoreDigitRows[k] = s.table.scoreDigitRows[k - 1];
        std::copy_n(s.table.scoreRows[k - 1].begin(), kNameLength, s.table.scoreRows[k].begin());
    }
    s.table.scoreDigitRows[r] = s.score;
    std::copy_n(s.nameBuffer.begin(), kNameLength, s.table.scoreRows[r].begin());
    GameSaveScores(pc);
    GamePopup(pc, 4);
}

}  // namespace ropegame
