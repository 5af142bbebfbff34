#include "config/summary_rows.h"

#include <span>

#include "config/config_file.h"
#include "link/commands.h"
#include "params/configuration_register.h"
#include "text/control_texts.h"

namespace orvo::config {

using model::Family;

namespace {

using enum model::FileParameter;

// The time-out list item of a code, in parentheses; nothing for a code the list lacks.
std::optional<std::string> timeoutItemOf(const model::SummaryValue& code) {
    const std::optional<std::size_t> index = timeoutIndexOf(code.text());
    if (!index) {
        return std::nullopt;
    }
    // Appended piece by piece: GCC 12 takes "(" + text for an overlapping copy at -O2.
    std::string item = "(";
    item += std::to_string(link::kSsiTimeoutMicros[*index]);
    item += "\u00B5s)";
    return item;
}

// The catalogue key of a label's caption; empty for a label without one.
std::string_view captionKeyOf(std::string_view label) {
    for (const text::TextBinding& binding : text::textBindings()) {
        if (binding.object == label && binding.target == text::BindingTarget::Caption) {
            return binding.key;
        }
    }
    return {};
}

// The catalogue key of a list's item at a position; empty for a position the list lacks.
std::string_view itemKeyOf(std::string_view list, int position) {
    for (const text::ListBinding& binding : text::listBindings()) {
        if (binding.object == list) {
            if (position < 0 || static_cast<std::size_t>(position) >= binding.itemKeys.size()) {
                return {};
            }
            return binding.itemKeys[static_cast<std::size_t>(position)];
        }
    }
    return {};
}

}  // namespace

Parameter rowParameter(Family family, int row) {
    if (row < 1 || row > kSummaryRows) {
        return None;
    }
    return model::profileOf(family).summaryRows[static_cast<std::size_t>(row - 1)];
}

SummaryRows summaryRows(Family family, const model::SummaryValues& values) {
    SummaryRows summary;
    const model::FamilyProfile& profile = model::profileOf(family);
    const model::SummaryLayout& layout = profile.summaryRows;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        SummaryRow& row = summary.rows[i];
        row.parameter = layout[i];
        // Before a family is known the summary shows no row.
        row.visible = family != Family::None && row.parameter != None;
        if (row.visible) {
            row.captionKey = fileParameter(row.parameter).captionKey;
        }
        const model::SummaryValues::Slot& value = values[row.parameter];
        row.value = value ? value->text() : std::string(kNotRead);
    }
    // The item stands beside the time-out row of a family that has one.
    summary.timeoutItemVisible = hasParameter(profile, TimeoutCode);
    summary.timeoutItem = std::string(kNotRead);
    if (const model::SummaryValues::Slot& code = values[TimeoutCode];
        summary.timeoutItemVisible && code) {
        summary.timeoutItem = timeoutItemOf(*code).value_or(std::string(kNotRead));
    }
    return summary;
}

std::vector<HintLine> summaryHint(Family family, Parameter parameter,
                                  const model::SummaryValues& values) {
    std::vector<HintLine> lines;
    const model::SummaryValues::Slot& value = values[parameter];
    if (!value) {
        return lines;
    }
    const model::FamilyProfile& profile = model::profileOf(family);
    std::span<const model::FieldListRow> lists;
    model::ConfigurationState configuration;
    std::uint8_t options = 0;
    if (parameter == Configuration) {
        lists = profile.registerLists;
        configuration = params::decodeConfiguration(static_cast<std::uint8_t>(value->word()));
    } else if (parameter == Options) {
        lists = profile.optionLists;
        options = static_cast<std::uint8_t>(value->word());
    }
    for (const model::FieldListRow& list : lists) {
        if (list.field == model::FieldList::None) {
            continue;
        }
        const int position = params::fieldListPosition(list.field, configuration, options);
        lines.push_back({captionKeyOf(list.caption), itemKeyOf(list.list, position)});
    }
    return lines;
}

}  // namespace orvo::config
