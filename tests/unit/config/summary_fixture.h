#pragma once

// Summary values with every parameter read, as an encoder of any family could have them, and the
// values a test puts into a summary: a number as a read gives it, a text as a file holds it.

#include <cstdint>
#include <string>

#include "model/summary_values.h"

namespace orvo::config::testing {

inline model::SummaryValue readValue(std::uint64_t number) {
    model::SummaryValue value;
    value.number = number;
    return value;
}

// A value as the file reader keeps it: the text, and the number its digits make.
inline model::SummaryValue fileValue(const std::string& text) {
    model::SummaryValue value;
    value.fileText = text;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value.number = value.number * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    return value;
}

inline model::SummaryValues everyValue() {
    using enum model::FileParameter;
    model::SummaryValues v;
    v[BaudRate] = readValue(9600);
    v[Configuration] = readValue(32);
    v[ClockCount] = readValue(25);
    v[TimeoutCode] = readValue(2);
    v[DacControl] = readValue(4101);
    v[InfoTurn] = readValue(8192);
    v[NumTurns] = readValue(4096);
    v[Preset] = readValue(77);
    v[DeltaUser] = readValue(131072);
    v[DeltaPos] = readValue(7200);
    v[Options] = readValue(3);
    return v;
}

}  // namespace orvo::config::testing
