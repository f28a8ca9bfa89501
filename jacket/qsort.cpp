// jacket/qsort.cpp: the quicksort of the Select screen's sorts and the two orders it sorts by.
#include <algorithm>

#include "jacket/filelist.h"
#include "platform/runtime/heap.h"

namespace jacket {

using machine::FarPtr;
using machine::Machine;

namespace {

void SwapElements(std::span<uint8_t> base, size_t i, size_t j, uint16_t size) {
    for (uint16_t b = 0; b < size; ++b) std::swap(base[i * size + b], base[j * size + b]);
}

std::span<const uint8_t> Element(std::span<uint8_t> base, size_t i, uint16_t size) { return base.subspan(i * size, size); }

// Sorts low..high; the smaller part is sorted by recursion and the larger by the loop, which gives
// the same order as sorting both by recursion with a depth that stays small.
void SortRange(Machine& pc, std::span<uint8_t> base, int low, int high, uint16_t size, QSortCompare compare,
               std::span<uint8_t> pivot) {
    while (low < high) {
        int i = low, j = high;
        const auto middle = Element(base, size_t((low + high) / 2), size);
        std::copy(middle.begin(), middle.end(), pivot.begin());
        do {
            while (compare(pc, Element(base, size_t(i), size), pivot) < 0) ++i;
            while (compare(pc, pivot, Element(base, size_t(j), size)) < 0) --j;
            if (i <= j) {
                SwapElements(base, size_t(i), size_t(j), size);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - low < high - i) {
            SortRange(pc, base, low, j, size, compare, pivot);
            low = i;
        } else {
            SortRange(pc, base, i, high, size, compare, pivot);
            high = j;
        }
    }
}

bool IsDirectoryName(const std::string& name) { return !name.empty() && uint8_t(name[0]) >= 'a'; }

int Order(const std::string& a, const std::string& b) { return a < b ? -1 : a == b ? 0 : 1; }

// The dot and up to three letters after it, padded to 4; 4 blanks without a dot.
std::string ExtensionField(const std::string& name) {
    const size_t dot = name.find('.');
    std::string field = dot == std::string::npos ? "" : name.substr(dot, 4);
    field.resize(4, ' ');
    return field;
}

}  // namespace

void QSort(Machine& pc, std::span<uint8_t> base, uint16_t count, uint16_t elementSize, QSortCompare compare) {
    if (count < 2 || elementSize == 0 || size_t(count) * elementSize > base.size()) return;
    // Every partition compares against a copy of its middle element, not the element itself, which
    // moves as the elements are swapped.
    const FarPtr pivot = rt::GetMem(pc, elementSize);
    SortRange(pc, base, 0, count - 1, elementSize, compare, rt::HeapView(pc, pivot, elementSize));
    rt::FreeMem(pc, pivot, elementSize);
}

int ListCompareName(Machine& pc, FarPtr a, FarPtr b) {
    const std::string x = ListEntryNameAt(pc, a), y = ListEntryNameAt(pc, b);
    const bool dx = IsDirectoryName(x), dy = IsDirectoryName(y);
    if (dx && !dy) return -1;
    if (!dx && dy) return 1;
    return Order(x, y);
}

int ListCompareExt(Machine& pc, FarPtr a, FarPtr b) {
    const std::string x = ExtensionField(ListEntryNameAt(pc, a)), y = ExtensionField(ListEntryNameAt(pc, b));
    const bool dx = uint8_t(x[1]) >= 'a', dy = uint8_t(y[1]) >= 'a';
    if (dx && !dy) return -1;
    if (!dx && dy) return 1;
    if (x != y) return Order(x, y);
    return ListCompareName(pc, a, b);
}

}  // namespace jacket
