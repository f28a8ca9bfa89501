// A seeded file of one-line records for the database's big-file test and its benchmark: the same
// bytes on every machine, mixed case, digits and punctuation, CR LF line ends.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace recdb_test {

constexpr int kSeededRecords = 64999;

inline std::vector<std::string> SeededRecords(int count = kSeededRecords, uint32_t seed = 20) {
    static const char* const kWords[] = {
        "ray",    "Array",  "gray",    "Raymond", "stray",  "orchard", "Winter", "harbour", "LANTERN", "copper",
        "meadow", "Salt",   "road",    "tide",    "quill",  "ember",   "Fallow", "bridge",  "parcel",  "kettle",
        "notes",  "Invoice", "due",    "paid",    "call",   "Monday",  "march",  "apple",   "zebra",   "Quartz",
        "mere",   "lark",   "SPIRE",   "disk",    "issue",  "ledger",  "north",  "south",   "ribbon",  "tape",
    };
    constexpr size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);
    std::mt19937 rng(seed);
    std::vector<std::string> records;
    records.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const uint32_t words = 1 + rng() % 9;
        std::string r;
        for (uint32_t w = 0; w < words; ++w) {
            if (w > 0) r += rng() % 7 == 0 ? ", " : " ";
            const uint32_t pick = rng() % (kWordCount + 6);
            r += pick < kWordCount ? kWords[pick] : std::to_string(rng() % 100000);
        }
        if (rng() % 50 == 0) r.clear();   // now and then an empty record
        records.push_back(r.substr(0, 254));
    }
    return records;
}

}  // namespace recdb_test
