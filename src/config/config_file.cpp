#include "config/config_file.h"

#include <cctype>
#include <limits>

#include "link/commands.h"

namespace orvo::config {

using model::Family;

namespace {

using enum model::FileParameter;

constexpr std::string_view kLineEnd = "\r\n";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Up to n characters; fewer only at the end of the stream, or after a line feed when asked to
// stop there.
std::string readChars(std::istream& in, std::size_t n, bool stopAfterLineFeed = false) {
    std::string text;
    while (text.size() < n) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            break;
        }
        text.push_back(static_cast<char>(c));
        if (stopAfterLineFeed && c == '\n') {
            break;
        }
    }
    return text;
}

// Past the next line feed; false at the end of the stream before one.
bool skipLine(std::istream& in) {
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            return false;
        }
        if (c == '\n') {
            return true;
        }
    }
}

// The text up to the next ";", which is consumed; nothing when the text would be longer than a
// value may be, or the stream ends first. A line feed is not special here.
std::optional<std::string> readValue(std::istream& in) {
    std::string text;
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof()) {
            return std::nullopt;
        }
        if (c == ';') {
            return text;
        }
        if (text.size() == kMaxValueLength) {
            return std::nullopt;
        }
        text.push_back(static_cast<char>(c));
    }
}

// The number between optional blanks; nothing for any other text, or one too large to matter.
std::optional<std::uint64_t> blankedNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    const std::size_t firstDigit = i;
    std::uint64_t value = 0;
    // Twenty digits could pass 2^64; anything past 2^33 is refused anyway.
    constexpr std::uint64_t kCap = std::uint64_t{1} << 40;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (value > kCap) {
            value = kCap;
        }
        ++i;
    }
    if (i == firstDigit) {
        return std::nullopt;
    }
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string familyLine(Family family) {
    const std::string_view name = model::profileOf(family).fileName;
    if (name.empty()) {
        return {};
    }
    std::string line(kFamilyLineKey);
    line += name;
    return line;
}

std::string keyOf(Parameter parameter) {
    const std::string_view name = fileParameter(parameter).name;
    if (name.empty()) {
        return {};
    }
    std::string key(name);
    key += kKeySeparator;
    return key;
}

bool writeConfigurationFile(std::ostream& out, Family family, const model::SummaryValues& values,
                            bool programmedResolution) {
    const std::string line = familyLine(family);
    if (line.empty()) {
        return false;
    }
    auto endLine = [&out] {
        out << kLineEnd;
        out.flush();
        return out.good();
    };

    out << kFileHeader;
    if (!endLine()) {
        return false;
    }
    out << line << ';';
    if (!endLine()) {
        return false;
    }
    for (int row = 1; row <= kSummaryRows; ++row) {
        const Parameter parameter = rowParameter(family, row);
        if (parameter == None) {
            continue;
        }
        const FileParameterRow& p = fileParameter(parameter);
        out << p.name << kKeySeparator;
        // An encoder that uses either its turns or its stroke, as its mode says, has "-" on the
        // other line whatever the summary shows.
        const Parameter unused = programmedResolution ? NumTurns : DeltaUser;
        if (mayBeUnused(parameter, family) && parameter == unused) {
            out << kNotUsed;
        } else if (const model::SummaryValues::Slot& value = values[parameter]; value) {
            out << value->text();
        } else {
            out << kNotRead;
        }
        out << ';' << p.comment;
        if (!endLine()) {
            return false;
        }
    }
    out << kFileEnd;
    return endLine();
}

FileRead readConfigurationFile(std::istream& in, Family family) {
    FileRead read;
    const std::string expectedFamily = familyLine(family);
    if (expectedFamily.empty()) {
        read.status = FileStatus::WrongInterface;
        return read;
    }

    // The header's first characters only; whatever follows them on its line is not looked at.
    if (readChars(in, kFileHeader.size(), true) != kFileHeader || !skipLine(in)) {
        read.status = FileStatus::WrongInterface;
        return read;
    }
    if (readChars(in, expectedFamily.size()) != expectedFamily || !skipLine(in)) {
        read.status = FileStatus::WrongInterface;
        return read;
    }

    read.status = FileStatus::SyntaxError;
    for (int row = 1; row <= kSummaryRows; ++row) {
        const Parameter parameter = rowParameter(family, row);
        if (parameter == None) {
            continue;
        }
        const std::string key = keyOf(parameter);
        if (readChars(in, key.size()) != key) {
            return read;
        }
        std::optional<std::string> value = readValue(in);
        // The rest of the line, the time-out comment and the CR of a CR LF included.
        if (!value || !skipLine(in) || !valueFits(parameter, family, *value)) {
            return read;
        }
        model::SummaryValue& held = read.values[parameter].emplace();
        held.number = blankedNumber(*value).value_or(0);
        held.fileText = std::move(*value);
    }
    if (readChars(in, kFileEnd.size()) != kFileEnd) {
        return read;
    }
    read.status = FileStatus::Ok;
    return read;
}

bool valueFits(Parameter parameter, Family family, std::string_view text) {
    if (mayBeUnused(parameter, family) && text == kNotUsed) {
        return true;
    }
    const FileParameterRow& row = fileParameter(parameter);
    const std::optional<std::uint64_t> number = blankedNumber(text);
    if (!number || row.parameter == None) {
        return false;
    }
    // An encoder of half counts holds its zero stroke as twice the largest stroke.
    return *number <= row.limit ||
           (row.doubledForHalfCounts && model::profileOf(family).halfCounts &&
            *number == 2 * row.limit);
}

std::uint32_t convertValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
        ++i;
    }
    return negative ? 0u - value : value;
}

std::optional<std::size_t> timeoutIndexOf(std::string_view text) {
    const std::optional<std::uint64_t> number = blankedNumber(text);
    if (!number || *number >= link::kSsiTimeoutMicros.size()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(*number);
}

}  // namespace orvo::config
