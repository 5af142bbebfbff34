#pragma once

// What the reads last returned for the configuration summary of the load/save page: one value per
// parameter of a configuration file, nothing where nothing was read since the summary was last
// cleared ("?" on screen). The reads fill it, a file read fills it, the file writer writes it and
// the load sends from it; which row shows which parameter depends on the family.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/file_parameter.h"

namespace orvo::model {

struct SummaryValue {
    // As the summary shows it: up to 2^33 for a zero stroke of half counts.
    std::uint64_t number = 0;
    // The value exactly as a configuration file holds it, blanks included, or the file's "-" for a
    // line it does not use; empty for a value read from the encoder. A file's value is shown and
    // compared as the file wrote it.
    std::string fileText;

    // What the summary shows and a file writes.
    std::string text() const { return fileText.empty() ? std::to_string(number) : fileText; }
    // The word a load sends: the number modulo 2^32, so a zero stroke sends 0.
    std::uint32_t word() const { return static_cast<std::uint32_t>(number); }

    bool operator==(const SummaryValue&) const = default;
};

class SummaryValues {
public:
    using Slot = std::optional<SummaryValue>;

    const Slot& operator[](FileParameter parameter) const {
        return slots_[static_cast<std::size_t>(parameter)];
    }
    Slot& operator[](FileParameter parameter) {
        return slots_[static_cast<std::size_t>(parameter)];
    }
    // What the summary shows for a parameter; nothing when it was not read.
    std::optional<std::string> textOf(FileParameter parameter) const {
        const Slot& value = (*this)[parameter];
        return value ? std::optional<std::string>(value->text()) : std::nullopt;
    }

    bool operator==(const SummaryValues&) const = default;

private:
    // FileParameter::None has a slot too, which nothing fills.
    std::array<Slot, kFileParameterSlots> slots_{};
};

}  // namespace orvo::model
