/*
 * Writes trend samples as CSV: a header line, then one line per sample. Each line has the time to
 * three decimals and then either five empty fields, for a failed reading, or the position, turns
 * and counts, output and unit. exportTrendCsv hands the writing to config::replaceFile and reports
 * whether the file was written.
 */
#include "trend/trend_csv.h"

#include <cstdio>

#include "config/file_streams.h"

namespace orvo::trend {

namespace {

using connection::ReadingUnit;

// For example fixed(1.5, 3) gives "1.500"; snprintf cuts anything longer than the 63-character
// buffer.
std::string fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Unknown gives an empty unit field.
const char* unitText(ReadingUnit unit) {
    switch (unit) {
        case ReadingUnit::Counts:
            return "counts";
        case ReadingUnit::Volts:
            return "V";
        case ReadingUnit::Milliamperes:
            return "mA";
        case ReadingUnit::Unknown:
            break;
    }
    return "";
}

// Volts with three decimals and milliamperes with two, as the position strip shows them.
int outputDecimals(ReadingUnit unit) {
    return unit == ReadingUnit::Volts ? 3 : 2;
}

void writeLine(std::ostream& out, const TrendSample& sample) {
    out << fixed(sample.seconds, 3);
    // Five commas give the six fields of the header, with all but the time left empty.
    if (!sample.values) {
        out << ",,,,,\n";
        return;
    }
    const connection::PositionValues& v = *sample.values;
    out << ',' << v.position << ',';
    // Without split values both the turns and counts fields stay empty.
    if (v.split) {
        out << v.split->turns << ',' << v.split->countsInTurn;
    } else {
        out << ',';
    }
    out << ',';
    // Counts readings leave the output field empty, and so does an analog reading whose value()
    // returns nothing.
    if (v.unit != ReadingUnit::Counts) {
        if (const std::optional<double> output = v.value()) {
            out << fixed(*output, outputDecimals(v.unit));
        }
    }
    out << ',' << unitText(v.unit) << '\n';
}

}  // namespace

bool writeTrendCsv(std::ostream& out, const std::deque<TrendSample>& samples) {
    out << kCsvHeader << '\n';
    for (const TrendSample& sample : samples) {
        writeLine(out, sample);
    }
    return out.good();
}

bool exportTrendCsv(const std::string& fileName, const std::deque<TrendSample>& samples) {
    return config::replaceFile(
               fileName, [&samples](std::ostream& out) { return writeTrendCsv(out, samples); })
        .written;
}

}  // namespace orvo::trend
