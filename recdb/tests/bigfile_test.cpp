// A seeded file of 64,999 records searched and sorted through the whole program, held against
// grep -F -i (and -v) and LC_ALL=C sort on the same file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "recdb/tests/jtpl_session.h"
#include "recdb/tests/seeded_file.h"

namespace {

using namespace recdb_test;

// What a shell command prints on standard output.
std::string Capture(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return out;
    char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    return out;
}

std::vector<std::string> SplitLines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t next = text.find(end, at);
        if (next == std::string::npos) break;
        lines.push_back(text.substr(at, next - at));
        at = next + end.size();
    }
    return lines;
}

// The sort key from a column on, folded as the database and sort -f fold it.
std::string SortKey(const std::string& record, size_t column) {
    std::string k = record.size() > column ? record.substr(column) : "";
    for (char& c : k) c = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    return k;
}

std::vector<std::string> Keys(const std::vector<std::string>& records, size_t column) {
    std::vector<std::string> keys;
    for (const std::string& r : records) keys.push_back(SortKey(r, column));
    return keys;
}

class SeededFile : public ::testing::Test {
protected:
    void SetUp() override {
        records = SeededRecords();
        data = Lines(records);
        s.Data(data);
        std::string lf;
        for (const std::string& r : records) lf += r + "\n";
        plain = host.Write("plain.txt", lf);
        crlf = host.Write("crlf.txt", data);
    }
    // Runs a command on the file; its output as records of the database's kind.
    std::vector<std::string> Sorted(const std::string& options) {
        return SplitLines(Capture("LC_ALL=C sort " + options + " " + plain.string()), "\n");
    }
    std::vector<std::string> records;
    std::string data;
    Session s;
    e2e::TempDir host;
    fs::path plain, crlf;
};

TEST_F(SeededFile, SearchesListWhatGrepFinds) {
    std::string script = Type("HITS.TXT") + Key("f3") + "idle\n" + Key("y") + "idle\n" + Type("ray") + Key("f7");
    script += "idle\n" + Key("n") + "idle\n" + Type("MISS.TXT") + Key("f3") + "idle\n" + Key("y") + "idle\n";
    script += Type("ray") + Key("alt+f7") + "idle\n" + Key("n") + "idle\n" + kSettle + kQuit;
    ASSERT_EQ(s.Run(script), 0) << s.Message();
    const std::string hits = Capture("LC_ALL=C grep -F -i -- ray " + crlf.string());
    const std::string misses = Capture("LC_ALL=C grep -F -i -v -- ray " + crlf.string());
    ASSERT_GT(hits.size(), 100000u);
    ASSERT_GT(misses.size(), 100000u);
    EXPECT_TRUE(s.File("HITS.TXT") == hits) << "the hits differ from grep -F -i";
    EXPECT_TRUE(s.File("MISS.TXT") == misses) << "the misses differ from grep -F -i -v";
    EXPECT_TRUE(s.File() == data) << "a search leaves the data file alone";
}

TEST_F(SeededFile, SortsPutTheRecordsInTheOrderOfSort) {
    // Forward from the start, reverse, and forward from column 5; '|' never occurs, so sort's
    // first field is the whole record.
    struct Pass {
        std::string input, key, options;
        size_t column;
    };
    const std::vector<Pass> passes = {
        {"", "f8", "-f", 0},
        {"", "alt+f8", "-f -r", 0},
        {"5:", "f8", "-f -t '|' -k1.5", 4},
    };
    for (const Pass& p : passes) {
        ASSERT_EQ(s.Run(Type(p.input) + Key(p.key) + "idle\n" + kSettle + kQuit), 0) << p.key << ": " << s.Message();
        const std::vector<std::string> ours = SplitLines(s.File(), "\r\n");
        ASSERT_EQ(ours.size(), records.size()) << p.key;
        // The same records (equal keys may stand in any order)...
        std::vector<std::string> a = ours, b = Sorted("");
        std::sort(a.begin(), a.end());
        EXPECT_TRUE(a == b) << p.key << ": the records are not the file's";
        // ...in the order sort gives their keys.
        EXPECT_TRUE(Keys(ours, p.column) == Keys(Sorted(p.options), p.column)) << p.key << ": the keys' order differs";
    }
}

}  // namespace
