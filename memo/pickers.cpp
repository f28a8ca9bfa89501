// memo/pickers.cpp: the template picker and the file dialog, with the scrolling name lists they share.
#include "memo/pickers.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "memo/document.h"
#include "memo/pickdir.h"
#include "memo/screen.h"
#include "memo/texts.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "textkit/desktop.h"
#include "textkit/fields.h"
#include "textkit/input.h"
#include "textkit/msgbox.h"
#include "textkit/scrollbar.h"
#include "textkit/viewers.h"

namespace memo {

namespace {

using machine::Machine;
using namespace textkit;

// Runs two modal dialogs over the lists that PickReadDir fills. Both take the lists' memory, build
// a box object, loop until Enter or Esc and give the memory back; the caller's name changes only
// on Enter. NameList keeps a count, a selection and a scroll position but no names: its draw
// callback fetches them from the shared PickerUnit, so SetCount has to follow each refill.
// ListTurn turns one key or click into a list move or a key for the loop, and FileDialog adds
// editable fields and a focus that moves among them.
constexpr uint8_t kBarMask = 0x7F;   // the selection bar, XORed over the entry's row
// The limit for reading a template's first line, of which PickListTemplates uses the first 27
// characters.
constexpr size_t kHeaderRead = 81;
constexpr std::string_view kParentDir = "(Parent Dir)";

constexpr std::string_view kNoTemplateLines[] = {
    "C", "Cannot find template (.MTP) files", "necessary to run Notewell 2.0.", "Template files must be placed in the",
    "same subdirectory as NOTEWELL.EXE.", "For help, call Larkspire Reader Service", "at (555) 010-2468 on weekdays."};
constexpr std::string_view kNoPathLines[] = {"4", "That path does not exist."};
constexpr auto kNoTemplates = TextListOf<TextListBytes(kNoTemplateLines)>(kNoTemplateLines);
constexpr auto kNoPath = TextListOf<TextListBytes(kNoPathLines)>(kNoPathLines);

std::string WithoutExtension(std::string_view name) { return std::string(name.substr(0, name.find('.'))); }

// ---- a list of names on the screen ----

class NameList {
public:
    // draw(i, row): writes entry i on a row of the list.
    using DrawEntry = std::function<void(uint16_t i, uint8_t row)>;

    // Entries fill the columns from left to right - 1; the column right itself belongs to the
    // scroll bar.
    NameList(Machine& pc, uint8_t row, uint8_t left, uint8_t right, uint8_t rows, uint8_t attr, DrawEntry draw)
        : pc_(pc), row_(row), left_(left), right_(right), rows_(rows), attr_(attr), draw_(std::move(draw)) {}

    // Starts again at the top, since the old positions mean nothing for newly read names.
    void SetCount(uint16_t count) {
        count_ = count;
        selected_ = 0;
        first_ = 0;
    }
    uint16_t Count() const { return count_; }
    uint16_t Selected() const { return selected_; }
    void Select(uint16_t i) {
        // An index past the end selects the last entry, and an empty list keeps 0.
        selected_ = std::min<uint16_t>(i, count_ == 0 ? 0 : uint16_t(count_ - 1));
        Keep();
    }
    uint8_t Bottom() const { return uint8_t(row_ + rows_ - 1); }

    void Draw(bool focus) {
        // Clearing the rows also resets their attributes, so the XOR below is applied once per
        // drawing and does not cancel an earlier bar.
        VidFillRect(pc_, row_, left_, rows_, uint8_t(right_ - left_), attr_, ' ');
        for (uint8_t r = 0; r < rows_ && first_ + r < count_; ++r) draw_(uint16_t(first_ + r), uint8_t(row_ + r));
        if (focus && count_ > 0) VidXorAttr(pc_, uint8_t(row_ + selected_ - first_), left_, 1, uint8_t(right_ - left_), kBarMask);
        // Click hands bar_ to VScrollMouse, so the list must have been drawn before a click is
        // taken.
        VScrollInit(pc_, row_, right_, rows_, bar_, 0);
        VScrollDraw(pc_, bar_);
        if (count_ > 0) VScrollSetPos(pc_, int16_t(selected_), int16_t(count_ - 1), bar_);
    }

    // Keys that move the selection; false for any other.
    bool Move(uint16_t key) {
        // An empty list swallows these four keys but leaves the selection alone, since last would
        // be -1.
        if (count_ == 0) return key == kKeyHome || key == kKeyEnd || key == kKeyUp || key == kKeyDown;
        const int last = count_ - 1;
        // Signed, so that a step may overshoot before the clamp: from entry 3 with 10 rows, page
        // up gives -7 and then 0.
        int s = selected_;
        switch (key) {
        case kKeyHome: s = 0; break;
        case kKeyEnd: s = last; break;
        case kKeyUp: s = s - 1; break;
        case kKeyDown: s = s + 1; break;
        case kKeyPgUp: s = s - rows_; break;
        case kKeyPgDn: s = s + rows_; break;
        default: return false;
        }
        selected_ = uint16_t(std::clamp(s, 0, last));
        Keep();
        return true;
    }

    // A click on the list: the scroll bar's key, Enter on the selected entry, or 0 after it chose
    // another entry; kNoKey when the click was not on the list.
    static constexpr uint16_t kNoKey = 0xFFFF;
    uint16_t Click() {
        const InputState& in = Input(pc_);
        if (in.mouseCol == right_) {
            int16_t value = int16_t(selected_);
            const uint16_t key = VScrollMouse(pc_, value, int16_t(std::max(0, count_ - 1)), bar_);
            // A drag comes back through value and is settled here; other keys of the bar go back
            // to ListTurn, which offers them to Move.
            if (key == kScrollDragged) Select(uint16_t(std::max<int16_t>(value, 0)));
            return key == kScrollDragged ? 0 : key;
        }
        if (!PointerIn(pc_, row_, left_, Bottom(), right_ - 1)) return kNoKey;
        // With row_ 10, first_ 5 and the mouse on row 12 this is entry 7. It is worked out before
        // the wait because in refers to the shared input state.
        const int i = first_ + (in.mouseRow - row_);
        PointerWaitUp(pc_);
        // Blank rows below the last entry do nothing.
        if (i >= count_) return 0;
        // One click selects an entry and another click on it counts as Enter.
        if (i == selected_) return kKeyEnter;
        selected_ = uint16_t(i);
        return 0;
    }

private:
    // The first shown entry keeps the selection in sight.
    void Keep() {
        if (selected_ < first_) first_ = selected_;
        // With 10 rows shown from entry 0, selecting entry 12 moves first_ to 3, so that entry 12
        // lands on the bottom row.
        if (selected_ >= first_ + rows_) first_ = uint16_t(selected_ - rows_ + 1);
    }

    Machine& pc_;
    uint8_t row_, left_, right_, rows_, attr_;
    DrawEntry draw_;
    // Between calls selected_ is below count_, or 0 for an empty list, and lies within the rows_
    // entries that start at first_.
    uint16_t count_ = 0, selected_ = 0, first_ = 0;
    TextScrollBar bar_;
};

// The hot keys of a dialog's two buttons; the loops treat confirm as Enter and cancel as Esc.
struct Buttons2 {
    uint8_t confirmIndex = BtnAltLoad;
    uint16_t confirm = 0, cancel = 0;
};

Buttons2 DialogButtons(Machine& pc, std::string_view title) {
    Buttons2 b;
    // The first byte of a title is the index of the confirming button and no text, which is why
    // TitleText cuts it off. With an empty title or an index out of range, BtnAltLoad stays.
    if (!title.empty() && uint8_t(title[0]) < kButtonCount) b.confirmIndex = uint8_t(title[0]);
    b.confirm = Buttons(pc).buttons[b.confirmIndex].hotKey;
    b.cancel = Buttons(pc).buttons[BtnAltCancel].hotKey;
    return b;
}

std::string TitleText(std::string_view title) {
    return " " + std::string(title.empty() ? title : title.substr(1)) + ": ";
}

// What a key or a click in a list comes to: a key for the dialog, or 0 to go on.
uint16_t ListTurn(Machine& pc, NameList& list, TextList help, const Buttons2& b, bool leaveSideways) {
    const InputState& in = Input(pc);
    InputWait(pc, true, false);
    uint16_t key = in.key;
    if ((in.buttons & kButtonLeft) != 0) {
        // The click's result takes the place of the key, so paging by the scroll bar or Enter on
        // an entry goes through the same tests below as a typed key.
        key = list.Click();
        if (key == NameList::kNoKey) {
            key = BtnHit(pc);
            // Values from kZoneKey up are areas of the dialog and no buttons; they go back to the
            // caller, where FileDialog::Run turns them into a focus.
            if (key != 0 && key < kZoneKey) BtnPressKey(pc, key);
            PointerWaitUp(pc);
            if (key == b.confirm) return kKeyEnter;
            if (key == b.cancel) return kKeyEsc;
            return key;
        }
    }
    // The list is asked first, so Up and Down move the selection and do not reach the caller.
    if (list.Move(key)) return 0;
    if (key == kKeyF1) {
        HelpPopup(pc, help);
        return 0;
    }
    if (key == b.confirm || key == b.cancel) {
        BtnPressKey(pc, key);
        return key == b.confirm ? kKeyEnter : kKeyEsc;
    }
    if (key == kKeyEnter || key == kKeyEsc) return key;
    if (leaveSideways && (key == kKeyTab || key == kKeyShiftTab || key == kKeyLeft || key == kKeyRight)) return key;
    return 0;
}

// ---- the template picker ----

// The templates in the directory that start as templates do, with their descriptions.
std::vector<std::string> PickListTemplates(Machine& pc, std::string_view mask, std::string_view directory, bool sorted) {
    PickReadDir(pc, directory, mask, true, sorted);
    PickerUnit& u = Pickers(pc);
    // The sorted list holds names without extension, so the mask's is added to open the file.
    const std::string ext = mask.find('.') == std::string_view::npos ? "" : std::string(mask.substr(mask.find('.')));
    std::vector<std::string> descriptions;
    // The loop has no increment of its own: a removal brings the next entry to i, and only a kept
    // entry steps on.
    for (uint16_t i = 0; i < u.names.count;) {
        rt::TextFile f;
        rt::Assign(f, std::string(directory) + PickListGet(pc, u.names, i) + ext);
        rt::Reset(pc, f);
        std::string line;
        rt::ReadLn(pc, f, line, kHeaderRead);
        rt::Close(pc, f);
        // One IoResult answers for opening, reading and closing, and clears the error so that the
        // next file starts fresh. A file that cannot be read and one whose first line does not
        // start with LKS both leave the list.
        if (rt::IoResult(pc) != 0 || line.substr(0, 3) != "LKS") {
            PickListRemove(pc, u.names, i);
            continue;
        }
        // Pushed only for names that stay, so description i belongs to name i. The test above
        // guarantees three characters, so substr(3) cannot go out of range.
        descriptions.push_back(line.substr(3, 24));
        ++i;
    }
    return descriptions;
}

}  // namespace

// Keeps the order of the characters that remain; the file dialog compares the result with its
// input to see whether any were dropped.
std::string PickCleanName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        if (kForbiddenNameChars.find(c) == std::string_view::npos) out += c;
    }
    return out;
}

namespace {

// The template picker's box on the screen, with the list of templates and their descriptions.
class TemplateBox {
public:
    static constexpr uint8_t kWidth = 45;

    // On 25 rows the box is 19 high, the list takes 10 rows from row + 6, and the buttons follow
    // at row + 16. The callback holds this and a view of the descriptions, so the object must stay
    // where it was built and the descriptions must outlive it.
    TemplateBox(Machine& pc, uint8_t row, uint8_t col, uint8_t boxAttr, uint8_t textAttr, std::string_view title,
                TextList descriptions)
        : pc_(pc), row_(row), col_(col), box_(boxAttr), text_(textAttr), buttons_(DialogButtons(pc, title)),
          list_(pc, uint8_t(row + 6), uint8_t(col + 1), uint8_t(col + kWidth - 2), uint8_t(Video(pc).rows - 15), boxAttr,
                [this, descriptions](uint16_t i, uint8_t r) {
                    VidWriteKeep(pc_, r, uint8_t(col_ + 3), PickListGet(pc_, Pickers(pc_).names, i));
                    VidWriteKeep(pc_, r, uint8_t(col_ + 17), ListGet(descriptions, i));
                }) {}

    void Draw(std::string_view title, std::string_view directory) {
        const uint8_t height = uint8_t(Video(pc_).rows - 6);
        VidShadowBox(pc_, row_, col_, height, kWidth, box_, box_, kSingleFrame, 1);
        VidWriteCentred(pc_, row_, col_, uint8_t(col_ + kWidth - 1), box_, TitleText(title));
        VidWriteStr(pc_, uint8_t(row_ + 2), uint8_t(col_ + 2), box_, Clip("Path: " + std::string(directory)));
        VidWriteStr(pc_, uint8_t(row_ + 5), col_, box_, "\xC6" + std::string(kWidth - 2, '\xCD') + "\xB5");
        VidWriteCentred(pc_, uint8_t(row_ + 5), uint8_t(col_ + 1), uint8_t(col_ + 15), text_, " Template ");
        VidWriteCentred(pc_, uint8_t(row_ + 5), uint8_t(col_ + 16), uint8_t(col_ + kWidth - 2), text_, " Descriptions ");
        // Zones of an earlier dialog are dropped, because this box has no focus to move by a
        // click.
        Buttons(pc_).zoneCount = 0;
        PlaceDialogButtons(pc_, {{buttons_.confirmIndex, uint8_t(row_ + height - 3), uint8_t(col_ + 5)},
                                 {BtnAltCancel, uint8_t(row_ + height - 3), uint8_t(col_ + 27)}});
        HintBarDraw(pc_, Hints(pc_).dialog);
        // Until this is set the list counts as empty, so Draw has to come before Run.
        list_.SetCount(Pickers(pc_).names.count);
    }

    // Until Enter or Esc; the entry chosen.
    uint16_t Run(uint16_t& chosen) {
        uint16_t key = 0;
        while (key != kKeyEnter && key != kKeyEsc) {
            const std::string shown = "Filename: " + PickListGet(pc_, Pickers(pc_).names, list_.Selected());
            // Padded to the inner width, so that a shorter name wipes out a longer one shown
            // before.
            VidWriteStr(pc_, uint8_t(row_ + 3), uint8_t(col_ + 2), box_, StrFitBlank(Clip(shown), kWidth - 4));
            list_.Draw(true);
            DeskParkCursor(pc_);
            key = ListTurn(pc_, list_, LoadMemoHelp(), buttons_, false);
        }
        // Set after Esc as well; PickTemplate looks at it only for Enter.
        chosen = list_.Selected();
        return key;
    }

private:
    // 45 - 4 = 41 characters, which leaves two columns free at each side of the box.
    static std::string Clip(const std::string& s) { return s.substr(0, kWidth - 4); }

    Machine& pc_;
    uint8_t row_, col_, box_, text_;
    Buttons2 buttons_;
    NameList list_;
};

// The descriptions as the picker keeps them: a text list on the heap, 60 bytes a template.
class DescriptionBlock {
public:
    // 60 bytes are ample for at most 24 characters and a length byte: three templates get 188
    // bytes and need no more than 76 with the end mark.
    DescriptionBlock(Machine& pc, const std::vector<std::string>& descriptions)
        : pc_(pc), size_(uint32_t(60 * descriptions.size() + 8)), block_(rt::GetMem(pc, size_)) {
        const auto list = MakeTextList(std::span<const std::string>(descriptions));
        std::copy(list.begin(), list.end(), rt::HeapView(pc, block_, size_).begin());
    }
    ~DescriptionBlock() { rt::FreeMem(pc_, block_, size_); }
    // A copy would free the same block a second time.
    DescriptionBlock(const DescriptionBlock&) = delete;
    DescriptionBlock& operator=(const DescriptionBlock&) = delete;
    TextList View() const { return rt::HeapView(pc_, block_, size_); }

private:
    Machine& pc_;
    // Declared before block_, because members are initialised in this order and GetMem needs the
    // size.
    uint32_t size_;
    machine::FarPtr block_;
};

}  // namespace

// Returns kKeyEnter with name set, or kKeyEsc with name untouched; when no template is found, a
// message is shown and the result is kKeyEsc too. A row or col of 0 asks for the default place.
uint16_t PickTemplate(Machine& pc, uint8_t row, uint8_t col, uint8_t boxAttr, uint8_t textAttr, std::string_view mask,
                      std::string_view directory, std::string& name, std::string_view title, uint16_t flags) {
    const VideoState& v = Video(pc);
    // The screen's rows cancel out, so this comes to 8 / 2 = 4 on every screen.
    if (row == 0) row = uint8_t((v.rows - 5 - (v.rows - 8) + 5) / 2);
    if (col == 0) col = uint8_t((v.columns - TemplateBox::kWidth) / 2);
    // Only files are read here, so a small block is enough for the directory list.
    PickTakeLists(pc, 256);
    uint16_t key = kKeyEsc;
    {
        // This call also fills and sifts the names, so the count below means something only after
        // it. The braces end the box, whose callback reads the names, before the lists are
        // released.
        const DescriptionBlock descriptions(pc, PickListTemplates(pc, mask, directory, (flags & kPickSorted) != 0));
        if (Pickers(pc).names.count == 0) {
            MsgBox(pc, 0, 0, kNoTemplates, true, false);
        } else {
            const ScreenSave under(pc, row, col, uint8_t(v.rows - 6 + 1), TemplateBox::kWidth + 1);
            TemplateBox box(pc, row, col, boxAttr, textAttr, title, descriptions.View());
            box.Draw(title, directory);
            uint16_t chosen = 0;
            key = box.Run(chosen);
            if (key == kKeyEnter) {
                // Fetched while the lists still exist; after PickReleaseLists the chosen index
                // leads nowhere.
                name = PickListGet(pc, Pickers(pc).names, chosen);
                PickAddExt(name, mask);
            }
        }
    }
    PickReleaseLists(pc);
    return key;
}

namespace {

// ---- the file dialog ----

enum Focus { kPath = 0, kMask = 1, kName = 2, kDirs = 3, kFiles = 4 };

// The state of one file dialog: its fields, its two lists and the mask. directory_ refers to the
// caller's string and follows the browsing even if Esc ends it, while name_ refers to a working
// copy in PickFileDialog. The list callbacks hold this, so the object must stay where it was
// built.
class FileDialog {
public:
    FileDialog(Machine& pc, uint8_t row, uint8_t col, uint8_t boxAttr, uint8_t textAttr, std::string_view mask,
               std::string& directory, std::string& name, std::string_view title, uint16_t flags)
        : pc_(pc), row_(row), col_(col), box_(boxAttr), text_(textAttr), mask_(mask), directory_(directory),
          name_(name), title_(title), withExt_((flags & kPickWithExtension) != 0), sorted_((flags & kPickSorted) != 0),
          buttons_(DialogButtons(pc, title)), rows_(uint8_t(Video(pc).rows - 16)),
          dirs_(pc, uint8_t(row + 7), uint8_t(col + 1), uint8_t(col + 18), rows_, boxAttr,
                [this](uint16_t i, uint8_t r) {
                    VidWriteKeep(pc_, r, uint8_t(col_ + 2), PickListGet(pc_, Pickers(pc_).dirs, i));
                }),
          files_(pc, uint8_t(row + 7), uint8_t(col + 20), uint8_t(col + kWidth - 2), rows_, boxAttr,
                 [this](uint16_t i, uint8_t r) {
              VidWriteKeep(pc_, r, uint8_t(col_ + 21), Shown(PickListGet(pc_, Pickers(pc_).names, i)));
          }) {}

    uint16_t Run();

private:
    static constexpr uint8_t kWidth = 39;

    std::string Shown(const std::string& file) const { return withExt_ ? file : WithoutExtension(file); }
    // Eight characters, a dot and three more, or the eight alone.
    uint8_t NameLength() const { return withExt_ ? 12 : 8; }

    void DrawFrame() {
        const uint8_t height = uint8_t(Video(pc_).rows - 6), middle = uint8_t(col_ + 19);
        VidShadowBox(pc_, row_, col_, height, kWidth, box_, box_, kSingleFrame, 1);
        VidWriteCentred(pc_, row_, col_, uint8_t(col_ + kWidth - 1), box_, TitleText(title_));
        VidWriteStr(pc_, uint8_t(row_ + 6), col_, box_, "\xC6" + std::string(kWidth - 2, '\xCD') + "\xB5");
        VidPutChar(pc_, uint8_t(row_ + 6), middle, box_, 0xC2);
        VidFillRect(pc_, uint8_t(row_ + 7), middle, rows_, 1, box_, 0xB3);
        VidPutChar(pc_, uint8_t(row_ + 7 + rows_), middle, box_, 0xC1);
        VidWriteCentred(pc_, uint8_t(row_ + 6), uint8_t(col_ + 1), uint8_t(middle - 1), text_, " Directories ");
        VidWriteCentred(pc_, uint8_t(row_ + 6), uint8_t(middle + 1), uint8_t(col_ + kWidth - 2), text_, " Filenames ");
        PlaceDialogButtons(pc_, {{buttons_.confirmIndex, uint8_t(row_ + height - 3), uint8_t(col_ + 3)},
                                 {BtnAltCancel, uint8_t(row_ + height - 3), uint8_t(col_ + 22)}});
        HintBarDraw(pc_, Hints(pc_).dialog);
    }

    void SetZones() {
        ButtonUnit& u = Buttons(pc_);
        u.zoneCount = 0;
        // The zones are added in the order of the Focus values, because Run subtracts kZoneKey
        // from a click's key and takes the rest as the focus. The mask's row gets its zone even
        // when no mask is shown, which keeps the numbers of the later ones; Usable then turns it
        // down.
        for (const uint8_t r : {uint8_t(row_ + 2), uint8_t(row_ + 3), uint8_t(row_ + 4)}) {
            AddZone(pc_, r, uint8_t(col_ + 1), r, uint8_t(col_ + kWidth - 2));
        }
        AddZone(pc_, uint8_t(row_ + 7), uint8_t(col_ + 1), dirs_.Bottom(), uint8_t(col_ + 18));
        AddZone(pc_, uint8_t(row_ + 7), uint8_t(col_ + 20), files_.Bottom(), uint8_t(col_ + kWidth - 2));
    }

    // The lists for the directory and the mask; the selection on the name given.
    void FileDlgLoadLists() {
        PickReadDir(pc_, directory_, mask_, false, sorted_);
        PickerUnit& u = Pickers(pc_);
        dirs_.SetCount(u.dirs.count);
        files_.SetCount(u.names.count);
        if (name_.empty()) return;
        // The list holds full names, so a name kept without extension gets the mask's before the
        // comparison. Without a match the selection stays at 0, where SetCount put it.
        std::string wanted = name_;
        if (!withExt_) PickAddExt(wanted, mask_);
        for (uint16_t i = 0; i < u.names.count; ++i) {
            if (PickListGet(pc_, u.names, i) == wanted) files_.Select(i);
        }
    }

    void DrawFields(int focus) {
        const auto line = [&](uint8_t dRow, std::string_view label, const std::string& value, uint8_t width) {
            // The row is cleared first, because the new value may be shorter than the one shown.
            VidFillRect(pc_, uint8_t(row_ + dRow), uint8_t(col_ + 1), 1, kWidth - 2, box_, ' ');
            VidWriteStr(pc_, uint8_t(row_ + dRow), uint8_t(col_ + 2), box_, label);
            VidWriteStr(pc_, uint8_t(row_ + dRow), uint8_t(col_ + 2 + label.size()), box_, value.substr(0, width));
        };
        line(2, "Path: ", directory_, kWidth - 13);
        if (withExt_) line(3, "Mask: ", mask_, 12);
        line(4, "Filename: ", name_, NameLength());
        dirs_.Draw(focus == kDirs);
        files_.Draw(focus == kFiles);
    }

    bool Usable(int focus) const {
        // Without extensions there is no mask field to edit, so the mask stays as the caller gave
        // it.
        if (focus == kMask) return withExt_;
        if (focus == kDirs) return dirs_.Count() > 0;
        if (focus == kFiles) return files_.Count() > 0;
        return true;
    }
    int Step(int focus, int by) const {
        for (int i = 0; i < 5; ++i) {
            // Adding 5 keeps the remainder from going negative: one step back from kPath gives (0
            // - 1 + 5) % 5 = 4. Five tries come round to every value, and kPath and kName are
            // usable throughout.
            focus = (focus + by + 5) % 5;
            if (Usable(focus)) return focus;
        }
        return kName;
    }

    uint16_t EditField(int focus, std::string& text) {
        FieldSetButtonKeys(pc_, buttons_.confirm, buttons_.cancel);
        struct Place {
            uint8_t dRow;
            std::string_view label;
            uint8_t maxLen, width;
        };
        // Indexed by the focus, so the order must follow kPath, kMask, kName. A path may have 65
        // characters although the field is 26 wide.
        const Place places[] = {{2, "Path: ", 65, kWidth - 13}, {3, "Mask: ", 12, 12}, {4, "Filename: ", NameLength(), NameLength()}};
        const Place& p = places[focus];
        const uint16_t key = FieldEditText(pc_, p.label, text, uint8_t(row_ + p.dRow), uint8_t(col_ + 2), text_, true,
                                           p.maxLen, p.width, focus);
        PointerSetShape(pc_, PointerDiamond);
        const uint16_t typed = KeyUpper(Input(pc_).key);
        // BtnPressKey is called only when the last input key, in upper case, is the button's hot
        // key itself.
        if ((key == buttons_.confirm || key == buttons_.cancel) && typed == key) BtnPressKey(pc_, key);
        if (key == buttons_.confirm) return kKeyEnter;
        if (key == buttons_.cancel) return kKeyEsc;
        return key;
    }

    // Takes over a typed path only if a search there finds something; on failure directory_ and
    // the lists stay as they were. A relative path counts from the drive's current directory, not
    // from directory_.
    bool ChangePath(std::string path) {
        if (path.empty()) return false;
        // PickFullPath keeps a closing separator that it is given, so *.* can be joined on below.
        if (path.back() != '\\') path += '\\';
        path = PickFullPath(pc_, path);
        if (!PickFileExists(pc_, path + "*.*")) {
            MsgErrorOverBox(pc_, 0, 0, kNoPath, "path");
            // Sets the zones again after the error box, so that clicks go on giving this dialog's
            // focus keys.
            SetZones();
            return false;
        }
        directory_ = path;
        FileDlgLoadLists();
        return true;
    }

    void OpenDirectory() {
        const std::string entry = PickListGet(pc_, Pickers(pc_).dirs, dirs_.Selected());
        std::string path;
        if (entry == kParentDir) path = PickFullPath(pc_, directory_ + "..");
        else if (entry.size() == 3 && entry[1] == ':') path = entry;
        else path = PickFullPath(pc_, directory_ + entry);
        // A root already ends in its backslash and other directories come back without one, but
        // PickReadDir needs it on both.
        if (path.back() != '\\') path += '\\';
        directory_ = path;
        FileDlgLoadLists();
    }

    // One turn with the focus on a field or a list: the key for the dialog (Enter, Esc, a move).
    uint16_t Turn(int focus, bool& accepted) {
        // Tells an Enter that finishes the dialog from one that only ends a step; Run leaves with
        // kKeyEnter on accepted alone.
        accepted = false;
        if (focus == kDirs || focus == kFiles) {
            NameList& list = focus == kDirs ? dirs_ : files_;
            const uint16_t key = ListTurn(pc_, list, LoadSaveHelp(), buttons_, true);
            if (key != kKeyEnter) return key;
            if (focus == kDirs) {
                OpenDirectory();
                // Opening a directory keeps the dialog going, with the focus still on the
                // directory list.
                return 0;
            }
            name_ = Shown(PickListGet(pc_, Pickers(pc_).names, files_.Selected()));
            accepted = true;
            return key;
        }
        // The field edits a copy, so Esc leaves the stored value alone.
        std::string text = focus == kPath ? directory_ : focus == kMask ? mask_ : name_;
        const uint16_t key = EditField(focus, text);
        if (key == kKeyEsc) return key;
        if (focus == kPath && text != directory_) {
            ChangePath(text);
            // Enter after a changed path stays on the field, while Tab moves on. If the path was
            // refused, the next drawing shows the old one again.
            return key == kKeyEnter ? 0 : key;
        }
        if (focus == kMask) {
            // PickMatchMask compares letters exactly, so a mask typed in lower case would miss
            // names in upper case.
            text = StrUpper(text);
            if (text != mask_) {
                mask_ = text;
                FileDlgLoadLists();
            }
            return key == kKeyEnter ? 0 : key;
        }
        if (focus == kName) {
            const std::string cleaned = PickCleanName(text);
            // Stored in either case, so the next turn edits the name without the dropped
            // characters.
            name_ = cleaned;
            if (cleaned != text) return 0;   // the name had characters no file name holds: again
            accepted = key == kKeyEnter;
        }
        // Enter finishes only from the name field or the file list; on a path left unchanged it
        // comes to 0 here.
        return key == kKeyEnter && !accepted ? 0 : key;
    }

    Machine& pc_;
    uint8_t row_, col_, box_, text_;
    std::string mask_;
    std::string& directory_;
    std::string& name_;
    std::string_view title_;
    bool withExt_, sorted_;
    Buttons2 buttons_;
    // Stands before dirs_ and files_, whose construction already uses it.
    uint8_t rows_;
    NameList dirs_, files_;
};

// Each turn redraws the fields and lists and then waits in Turn for one key. Without withExt_ the
// extension is cut at the start and the mask's is put on at the end: with the mask *.TXT,
// LETTER.TXT is edited as LETTER and handed back as LETTER.TXT.
uint16_t FileDialog::Run() {
    if (!withExt_) name_ = WithoutExtension(name_);
    DrawFrame();
    FileDlgLoadLists();
    SetZones();
    // A given name starts in the file list if there is one to show; otherwise the user starts by
    // typing a name.
    int focus = files_.Count() > 0 && !name_.empty() ? kFiles : kName;
    for (;;) {
        DrawFields(focus);
        bool accepted = false;
        const uint16_t key = Turn(focus, accepted);
        if (accepted) break;
        if (key == kKeyEsc) return key;
        // Up and Down arrive here only from the fields, since a list uses them itself. A clicked
        // zone sets the focus directly if it is usable, and a key of 0 leaves it where it was.
        if (key == kKeyTab || key == kKeyRight || key == kKeyDown) focus = Step(focus, 1);
        else if (key == kKeyShiftTab || key == kKeyLeft || key == kKeyUp) focus = Step(focus, -1);
        else if (key >= kZoneKey && key < kZoneKey + 5 && Usable(key - kZoneKey)) focus = key - kZoneKey;
    }
    if (!withExt_) PickAddExt(name_, mask_);
    return kKeyEnter;
}

}  // namespace

uint16_t PickFileDialog(Machine& pc, uint8_t row, uint8_t col, uint8_t boxAttr, uint8_t textAttr, std::string_view mask,
                        std::string& directory, std::string& name, std::string_view title, uint16_t flags) {
    const VideoState& v = Video(pc);
    // Has to equal FileDialog::kWidth, which is private there; otherwise the saved area and the
    // centring no longer fit the box.
    constexpr uint8_t kWidth = 39;
    const uint8_t height = uint8_t(v.rows - 6);
    if (row == 0) row = uint8_t((v.rows - 5 - (v.rows - 8) + 5) / 2);
    if (col == 0) col = uint8_t((v.columns - kWidth) / 2);
    // With 0 both lists get blocks of the same size, since drives and subdirectories are listed
    // here too.
    PickTakeLists(pc, 0);
    // The dialog works on this copy, so name survives Esc; directory is handed over directly and
    // keeps the last one opened.
    std::string chosen = name;
    uint16_t key;
    {
        const ScreenSave under(pc, row, col, uint8_t(height + 1), kWidth + 1);
        FileDialog dialog(pc, row, col, boxAttr, textAttr, mask, directory, chosen, title, flags);
        key = dialog.Run();
    }
    // Comes after the inner block, because the dialog's callbacks read these lists as long as it
    // exists.
    PickReleaseLists(pc);
    if (key == kKeyEnter) name = chosen;
    return key;
}

}  // namespace memo
