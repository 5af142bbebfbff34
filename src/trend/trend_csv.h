#pragma once

// The trend's CSV export: one line per reading kept, with a header line. Comma-separated, a point
// for the decimals whatever the language, so that any spreadsheet or script reads it alike.
// Columns: time_s (seconds since the first reading), position (the decoded position, or an
// analog encoder's raw word), turns and counts (the turns and the counts within the turn, as the
// position strip shows them in decimal), output (an analog encoder's output value) and unit
// ("counts", "V" or "mA"). A failed reading keeps its time and leaves every other column empty.

#include <deque>
#include <ostream>
#include <string>

#include "trend/trend_series.h"

namespace orvo::trend {

inline constexpr const char* kCsvHeader = "time_s,position,turns,counts,output,unit";

// Writes the header and the samples; false when the stream failed.
bool writeTrendCsv(std::ostream& out, const std::deque<TrendSample>& samples);

// Writes the samples to fileName. An existing file of that name is replaced only by a complete
// new one; on any failure it is left as it was. False when the file was not written.
bool exportTrendCsv(const std::string& fileName, const std::deque<TrendSample>& samples);

}  // namespace orvo::trend
