// recdb/search.cpp: listing the records that hold, or that do not hold, a text.
#include <string>

#include "recdb/console.h"
#include "recdb/crit.h"
#include "recdb/output.h"
#include "recdb/records.h"
#include "recdb/settings.h"

namespace recdb {

namespace {

using machine::Machine;

constexpr char kHitSeparator = '\xFF';   // shows as a blank; the word wrap does not break at it

// A log or results stream that failed is reported once and written no more in this search.
void WriteCopy(Machine& pc, Stream& s, std::string_view record, const char* what, const char* file) {
    if (!s || RecWriteLine(pc, *s, record) != 0) return;
    DbMsgBox(pc, what, "due to an error writing", file);
    StreamClose(pc, s);
    DbCritDrop(pc);
}

void CloseAll(Machine& pc, Stream& data, Stream& log, Stream& results) {
    for (Stream* s : {&data, &log, &results}) {
        if (*s) RecClose(pc, *s);
    }
}

}  // namespace

int RecSearch(Machine& pc, std::string_view input, int keep) {
    DbEngineState& e = Engine(pc);
    const DbSettings& db = Db(pc);
    if (keep == 0 && input.empty()) {
        DbBeep(pc);
        DbMsgBox(pc, "The <ALT-F7> key only", "works when preceded by", "a line Search Criteria");
        return 0;
    }
    e.anyHit = 0;
    DbMoreReset(pc);
    Stream data = RecOpenRead(pc, db.dataPath);
    if (!data) return 0;
    // Hits that go to the end of the data file itself are not searched again.
    data->limit = StreamSize(pc, *data);
    Stream log = db.logOn != 0 ? RecOpenAppend(pc, db.logPath) : nullptr;
    Stream results = db.resultsOn != 0 ? RecOpenAppend(pc, db.resultsPath) : nullptr;
    const std::string pattern = UpperAscii(std::string(input));
    std::string record;
    int32_t number = 0;
    while (StreamReadRecord(pc, *data, record)) {
        ++number;
        if (DbCritCheck(pc)) break;
        const bool holds = UpperAscii(record).find(pattern) != std::string::npos;
        if (!input.empty() && holds != (keep != 0)) continue;
        e.anyHit = 1;
        WriteCopy(pc, log, record, "Output Logging Canceled", "to the Log File.");
        WriteCopy(pc, results, record, "Search Redirect Canceled", "to the Redirection File.");
        const std::string hit = std::to_string(number) + ":" + kHitSeparator + record;
        if (DbOutWrapped(pc, hit, 77, 72, 15) != 0) {
            CloseAll(pc, data, log, results);
            DbMsgBox(pc, "", "Search Aborted", "");
            ConWrite(pc, "\r\n");
            return 0;
        }
    }
    DbCritCheck(pc);
    CloseAll(pc, data, log, results);
    ConWrite(pc, "\r\n");
    return 1;
}

}  // namespace recdb
