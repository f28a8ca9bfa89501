// recdb/sort.cpp: sorting the data file, ascending or descending, from a column on.
//
// The records are held in memory while they are sorted, and the sorted file is written beside
// the data file and takes its place only once every record is in it.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "recdb/crit.h"
#include "recdb/records.h"
#include "recdb/settings.h"

namespace recdb {

namespace {

using machine::Machine;

// Every record end to end, and where each one starts.
struct SortTable {
    std::string bytes;
    std::vector<uint32_t> starts;

    std::string_view At(size_t i) const {
        const uint32_t end = i + 1 < starts.size() ? starts[i + 1] : uint32_t(bytes.size());
        return std::string_view(bytes).substr(starts[i], end - starts[i]);
    }
};

void NoMemoryBox(Machine& pc) { DbMsgBox(pc, "There is not enough", "memory available to", "sort this data file."); }

// Counts the records as the loading pass will read them: 0 to kSortLimit, -1 after a failure.
int32_t CountRecords(Machine& pc, RecStream& data) {
    int32_t count = 0;
    std::string record;
    while (count < kSortLimit && StreamReadRecord(pc, data, record)) {
        if (DbCritCheck(pc)) return -1;
        ++count;
    }
    if (DbCritCheck(pc) || data.failed) return -1;
    return count;
}

bool LoadRecords(Machine& pc, RecStream& data, int32_t count, SortTable& table) {
    table.starts.reserve(size_t(count));
    std::string record;
    while (int32_t(table.starts.size()) < count && StreamReadRecord(pc, data, record)) {
        if (DbCritCheck(pc)) return false;
        table.starts.push_back(uint32_t(table.bytes.size()));
        table.bytes += record;
    }
    return !DbCritCheck(pc) && !data.failed;
}

std::vector<uint32_t> SortedOrder(const SortTable& table, size_t column, bool forward) {
    std::vector<uint32_t> order(table.starts.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const int c = RecCompareKeys(table.At(a), table.At(b), column);
        return forward ? c < 0 : c > 0;
    });
    return order;
}

// Writes the records in their new order into a new file that then takes the data file's place.
int WriteSorted(Machine& pc, const SortTable& table, const std::vector<uint32_t>& order) {
    std::string tempPath;
    Stream temp = RecCreateTemp(pc, tempPath);
    if (!temp) return 0;
    for (const uint32_t i : order) {
        const std::string_view record = table.At(i);
        if (RecWriteLine(pc, *temp, record) != int(record.size()) + 1) {
            StreamClose(pc, temp);
            DbCritDrop(pc);
            FileErase(pc, tempPath);
            DbCritDrop(pc);
            return 0;
        }
    }
    if (RecClose(pc, temp) == 0 || !RecReplaceData(pc, tempPath)) {
        FileErase(pc, tempPath);
        DbCritDrop(pc);
        return 0;
    }
    return 1;
}

}  // namespace

int RecSort(Machine& pc, std::string_view input, int forward) {
    Stream data = RecOpenUpdate(pc, Db(pc).dataPath);
    if (!data) return 0;
    const int32_t count = CountRecords(pc, *data);
    if (count < 0 || !StreamRewind(pc, *data) || DbCritCheck(pc)) {
        RecClose(pc, data);
        return 0;
    }
    if (count >= kSortLimit) {
        RecClose(pc, data);
        NoMemoryBox(pc);
        return 0;
    }
    SortTable table;
    try {
        if (!LoadRecords(pc, *data, count, table)) {
            RecClose(pc, data);
            return 0;
        }
    } catch (const std::bad_alloc&) {
        RecClose(pc, data);
        NoMemoryBox(pc);
        return 0;
    }
    if (RecClose(pc, data) == 0) return 0;
    const size_t colon = input.find(':');
    const int32_t from = colon == std::string_view::npos ? 1 : RecNumber(input.substr(0, colon));
    Engine(pc).sortColumn = uint16_t(std::clamp<int32_t>(from - 1, 0, UINT16_MAX));
    return WriteSorted(pc, table, SortedOrder(table, Engine(pc).sortColumn, forward != 0));
}

int RecCompareKeys(std::string_view a, std::string_view b, size_t column) {
    // A record shorter than the column has an empty key.
    a = a.size() > column ? a.substr(column) : std::string_view();
    b = b.size() > column ? b.substr(column) : std::string_view();
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = uint8_t(UpperAscii(a[i])), y = uint8_t(UpperAscii(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int RecCompareUp(Machine& pc, std::string_view a, std::string_view b) {
    return RecCompareKeys(a, b, Engine(pc).sortColumn);
}

int RecCompareDown(Machine& pc, std::string_view a, std::string_view b) {
    return RecCompareKeys(b, a, Engine(pc).sortColumn);
}

}  // namespace recdb
