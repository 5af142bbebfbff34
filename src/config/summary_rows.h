#pragma once

// The configuration summary as data: for a family and what the reads (or a file) gave, the nine
// rows of the load/save page, each with its caption's catalogue key, its value text and whether
// the family has it, and the time-out item shown beside the SSI time-out. Row n holds parameter
// line n + 2 of the family's configuration file.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/file_parameters.h"
#include "model/family.h"
#include "model/family_profile.h"
#include "model/summary_values.h"

namespace orvo::config {

inline constexpr int kSummaryRows = model::kSummaryRows;
// The row beside which the SSI time-out's list item is shown.
inline constexpr int kTimeoutRow = 4;
// What a value that was not read shows.
inline constexpr std::string_view kNotRead = "?";

struct SummaryRow {
    Parameter parameter = Parameter::None;
    std::string_view captionKey;  // empty for a row the family does not have
    std::string value;
    bool visible = false;
};

struct SummaryRows {
    std::array<SummaryRow, kSummaryRows> rows;
    // Beside row 4: the SSI time-out as its list item in parentheses.
    std::string timeoutItem;
    bool timeoutItemVisible = false;
};

// Row 1..9 of the family; Parameter::None outside the family's rows. With no family only the
// baud rate and the configuration register have rows.
Parameter rowParameter(model::Family family, int row);

SummaryRows summaryRows(model::Family family, const model::SummaryValues& values);

// One line of a summary value's hint, as catalogue keys: a list's caption on the family's page
// and the item the value selects in it.
struct HintLine {
    std::string_view captionKey;
    std::string_view itemKey;  // empty when the value selects no item
};

// The hint of a summary value: for the configuration register and the parallel options, one line
// per list of the family's page that shows a field of it, in the page's order; nothing for other
// parameters, for a value not read, and for a family that has no such list.
std::vector<HintLine> summaryHint(model::Family family, Parameter parameter,
                                  const model::SummaryValues& values);

}  // namespace orvo::config
