// The names get and set take, and the command lines of the commands that work on one encoder:
// NAME=VALUE checked without the encoder, the families each name belongs to, the values a field
// takes as the encoder state holds them, and every bad line refused with one line saying why.

#include "cli/cli_parameters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

#include "cli/cli_arguments.h"
#include "link/commands.h"

namespace orvo::cli {
namespace {

using Words = std::vector<std::string>;
using model::Family;

// Puts a single space between words and none at either end, so {"get", "NumTurns"} gives "get
// NumTurns" and an empty list gives "". The result only labels each case in the trace output.
std::string joined(const Words& words) {
    std::string text;
    for (const std::string& w : words) {
        text += (text.empty() ? "" : " ") + w;
    }
    return text;
}

// A word that parses must give an Assignment whose row carries the exact name. A list-valued name
// sets choice and leaves number at 0; a numeric name sets number and leaves choice at -1. Names
// and list words are case-sensitive, and leading zeros in a number are accepted ("007" gives 7).
TEST(CliParameters, AnAssignmentIsANameOfTheTableAndAValueItTakes) {
    // choice is the position of the word within the name's list. For example, "gray" gives 1
    // because the refusal message below lists binary, gray, bcd in that order.
    struct Good {
        const char* word;
        const char* name;
        int choice;
        std::uint64_t number;
    };
    const Good good[] = {
        {"output-code=gray", "output-code", 1, 0},
        {"analog-range=+-10V", "analog-range", 3, 0},
        {"analog-range=0-24mA", "analog-range", 6, 0},
        {"parallel-logic=negative", "parallel-logic", 1, 0},
        {"NumTurns=4096", "NumTurns", -1, 4096},
        {"NumTurns=007", "NumTurns", -1, 7},
        {"Config=255", "Config", -1, 255},
        {"NclockSSI=63", "NclockSSI", -1, 63},
        // 2^32 stands for a zero stroke; an encoder of half counts holds twice that.
        {"DeltaPos=4294967296", "DeltaPos", -1, 4294967296ULL},
        {"DeltaUser=8589934592", "DeltaUser", -1, 8589934592ULL},
    };
    for (const Good& c : good) {
        SCOPED_TRACE(c.word);
        const auto parsed = parseAssignment(c.word);
        const Assignment* a = std::get_if<Assignment>(&parsed);
        // The assertion prints the parser's own message when a good word is refused. It also ends
        // the case before a null pointer is dereferenced.
        ASSERT_NE(a, nullptr) << std::get<AssignmentError>(parsed).message;
        EXPECT_EQ(a->parameter->name, c.name);
        EXPECT_EQ(a->choice, c.choice);
        EXPECT_EQ(a->number, c.number);
    }

    // Each refusal names the range of that particular name: Config 0..255, NclockSSI 0..63,
    // TimeoutSSI 0..3, plain words 0..4294967295, and DeltaPos one higher (4294967296). A sign, an
    // exponent, an empty value or an out-of-range number all get the same range message, with the
    // offending text quoted.
    const std::pair<const char*, const char*> bad[] = {
        {"NumTurns", "'NumTurns' is not NAME=VALUE"},
        {"numturns=5", "'numturns' is not a parameter"},
        {"=5", "'' is not a parameter"},
        {"Baudrate=9600", "'Baudrate' is not a parameter"},  // a file shows it, never sends it
        {"output-code=Gray", "output-code takes binary, gray, bcd, not 'Gray'"},
        {"direction=", "direction takes cw, ccw, not ''"},
        {"NumTurns=", "NumTurns takes a number from 0 to 4294967295, not ''"},
        {"NumTurns=-1", "NumTurns takes a number from 0 to 4294967295, not '-1'"},
        {"NumTurns=4294967296", "NumTurns takes a number from 0 to 4294967295, not '4294967296'"},
        {"NumTurns=1e3", "NumTurns takes a number from 0 to 4294967295, not '1e3'"},
        {"Config=256", "Config takes a number from 0 to 255, not '256'"},
        {"NclockSSI=64", "NclockSSI takes a number from 0 to 63, not '64'"},
        {"TimeoutSSI=4", "TimeoutSSI takes a number from 0 to 3, not '4'"},
        {"DeltaPos=4294967297", "DeltaPos takes a number from 0 to 4294967296, not '4294967297'"},
    };
    for (const auto& [word, message] : bad) {
        SCOPED_TRACE(word);
        const auto parsed = parseAssignment(word);
        const AssignmentError* error = std::get_if<AssignmentError>(&parsed);
        // The assertion stops the case before error is dereferenced if the bad word parsed.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->message, message);
    }
}

// For each family, the set of table names that familyHas accepts must equal the expected set
// exactly. Comparing sets ignores table order. Family::None owns no names.
TEST(CliParameters, EachFamilyHasTheNamesOfItsFileAndOfItsPageLists) {
    const std::pair<Family, std::set<std::string>> families[] = {
        {Family::Ssi,
         {"Config", "NclockSSI", "TimeoutSSI", "InfoTurn", "NumTurns", "Preset", "DeltaUser",
          "DeltaPos", "output-code", "direction", "preset-enable", "preset-select", "parity-enable",
          "parity-kind", "ssi-protocol", "resolution-mode"}},
        {Family::Analog,
         {"Config", "DAC_control", "NumTurns", "Preset", "DeltaUser", "direction", "preset-enable",
          "analog-output", "analog-type", "analog-range"}},
        {Family::Parallel,
         {"Config", "InfoTurn", "NumTurns", "Preset", "DeltaUser", "DeltaPos", "Options",
          "output-code", "direction", "preset-enable", "preset-select", "parity-enable",
          "parity-kind", "parallel-latch", "parallel-logic", "resolution-mode"}},
        {Family::None, {}},
    };
    for (const auto& [family, expected] : families) {
        // The trace label comes from the family's profile key, so Family::None must have a profile
        // too.
        SCOPED_TRACE(model::profileOf(family).key);
        std::set<std::string> names;
        // The whole table is scanned for each family, so a name shared by several families lands
        // in each of their sets.
        for (const ParameterName& row : parameterNames()) {
            if (familyHas(row, family)) {
                names.insert(std::string(row.name));
            }
        }
        EXPECT_EQ(names, expected);
    }
    // parity-enable is absent from the analog set above, so familiesWith gives just the two
    // families that have it, lowercase and joined by ", ".
    EXPECT_EQ(familiesWith(*findParameter("parity-enable")), "ssi, parallel");
}

// choiceText turns the state field behind a list name into that list's word. A default-constructed
// state reads as "?". The analog-range word depends on both the kind and the range index.
TEST(CliParameters, AFieldReadsItsChoiceFromTheEncoderState) {
    struct Case {
        const char* name;
        // A plain function pointer; the captureless lambdas below convert to it.
        void (*set)(model::EncoderState&);
        std::string_view expected;
    };
    const Case cases[] = {
        {"output-code", [](model::EncoderState&) {}, "?"},  // not read yet
        {"output-code",
         [](model::EncoderState& s) { s.configuration.outputCode = model::OutputCode::Bcd; },
         "bcd"},
        {"direction", [](model::EncoderState& s) { s.configuration.counterClockwise = true; },
         "ccw"},
        {"preset-enable", [](model::EncoderState& s) { s.configuration.presetEnabled = false; },
         "off"},
        {"parity-enable", [](model::EncoderState& s) { s.configuration.parityEnabled = true; },
         "on"},
        {"ssi-protocol", [](model::EncoderState& s) { s.ssi.protocol = model::SsiProtocol::Tree; },
         "tree"},
        {"analog-range",
         [](model::EncoderState& s) {
             s.analog = {0, model::AnalogKind::Current, 2};  // the third current range
         },
         "0-24mA"},
        {"analog-range",
         [](model::EncoderState& s) {
             // The same index counts within the voltage list, so Voltage with 1 gives "0-10V".
             s.analog = {0, model::AnalogKind::Voltage, 1};
         },
         "0-10V"},
        {"analog-range",
         [](model::EncoderState& s) {
             // A negative range index gives "?", the same word as a field never read.
             s.analog = {0, model::AnalogKind::Current, -1};
         },
         "?"},
        {"analog-output",
         [](model::EncoderState& s) { s.analog.dacControl = link::dac_bits::kOutputEnabled; },
         "on"},
        {"parallel-latch",
         [](model::EncoderState& s) { s.parallelOptions = link::options_bits::kLatchEnable; },
         "on"},
        {"parallel-logic",
         [](model::EncoderState& s) { s.parallelOptions = link::options_bits::kLogicType; },
         "negative"},
        {"resolution-mode",
         [](model::EncoderState& s) { s.configuration.programmedResolution = true; }, "programmed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh default state, so no setting carries over into the next
        // case.
        model::EncoderState state;
        c.set(state);
        // findParameter's result is dereferenced directly, so every name in the cases must exist
        // in the table.
        EXPECT_EQ(choiceText(*findParameter(c.name), state), c.expected);
    }
}

// With no name, completionWords lists every name with a "\n" after it. The help text indents each
// name by two spaces and follows it with a space. Given a list name, completionWords gives that
// name's words one per line; a numeric or unknown name gives "".
TEST(CliParameters, CompletionAndHelpListEveryName) {
    const std::string names = completionWords(std::nullopt);
    const std::string help = parameterHelp();
    for (const ParameterName& row : parameterNames()) {
        EXPECT_NE(names.find(std::string(row.name) + "\n"), std::string::npos) << row.name;
        // The two blanks before and the one after make a match on the name alone, not on a longer
        // name that contains it.
        EXPECT_NE(help.find("  " + std::string(row.name) + " "), std::string::npos) << row.name;
    }
    EXPECT_EQ(completionWords("direction"), "cw\nccw\n");
    EXPECT_EQ(completionWords("NumTurns"), "");
    EXPECT_EQ(completionWords("nothing"), "");
}

// parseArguments must yield Options with the command and the per-command fields shown, or a
// UsageError with exact text. "--list-parameters" is the only case that yields a
// CompletionRequest.
TEST(CliArguments, TheCommandsOnOneEncoder) {
    // Fields left unused by a command keep their defaults: no names or assignments, an empty
    // preset, node 0, no count and csv false.
    struct Good {
        Words words;
        Command command;
        Words names;
        Words assignments;
        std::string preset;
        int node;
        std::optional<std::uint64_t> count;
        bool csv;
    };
    // "--json" with get and "--port" with set are accepted without showing in these fields.
    // "--count 3" and "--count=10" are both accepted. Assignments are kept as the text given, and
    // a preset value is kept as text even when it starts with '-'.
    const Good good[] = {
        {{"get"}, Command::Get, {}, {}, "", 0, std::nullopt, false},
        {{"get", "NumTurns", "output-code", "--json"},
         Command::Get,
         {"NumTurns", "output-code"},
         {},
         "",
         0,
         std::nullopt,
         false},
        {{"set", "NumTurns=16", "direction=ccw", "--port", "ttyS0"},
         Command::Set,
         {},
         {"NumTurns=16", "direction=ccw"},
         "",
         0,
         std::nullopt,
         false},
        {{"preset", "1000"}, Command::Preset, {}, {}, "1000", 0, std::nullopt, false},
        // A negative preset or offset is a value, not an option.
        {{"preset", "-250"}, Command::Preset, {}, {}, "-250", 0, std::nullopt, false},
        {{"preset", "--", "-1,5"}, Command::Preset, {}, {}, "-1,5", 0, std::nullopt, false},
        {{"restore-factory"}, Command::RestoreFactory, {}, {}, "", 0, std::nullopt, false},
        {{"watch"}, Command::Watch, {}, {}, "", 0, std::nullopt, false},
        {{"watch", "--count", "3", "--csv"}, Command::Watch, {}, {}, "", 0, 3, true},
        {{"watch", "--count=10"}, Command::Watch, {}, {}, "", 0, 10, false},
        {{"node", "1"}, Command::Node, {}, {}, "", 1, std::nullopt, false},
        {{"node", "254"}, Command::Node, {}, {}, "", 254, std::nullopt, false},
    };
    for (const Good& c : good) {
        SCOPED_TRACE(joined(c.words));
        const ParseResult parsed = parseArguments(c.words);
        const Options* o = std::get_if<Options>(&parsed);
        // The assertion prints the usage message when a good line is refused, and ends the case
        // before o is dereferenced.
        ASSERT_NE(o, nullptr) << std::get<UsageError>(parsed).message;
        EXPECT_EQ(o->command, c.command);
        EXPECT_EQ(o->names, c.names);
        EXPECT_EQ(o->assignments, c.assignments);
        EXPECT_EQ(o->presetValue, c.preset);
        EXPECT_EQ(o->node, c.node);
        EXPECT_EQ(o->count, c.count);
        EXPECT_EQ(o->csv, c.csv);
    }

    // Assignments are checked while parsing, so set fails at its second, bad assignment even
    // though the first is good. A node must be 1..254; "0", "255" and non-digits get the same
    // message. The language of that message follows "--lang", even when the option comes after the
    // bad value.
    const std::pair<Words, std::string> bad[] = {
        {{"get", "turns"}, "'turns' is not a parameter"},
        {{"set"}, "set needs NAME=VALUE"},
        {{"set", "direction=ccw", "direction=left"}, "direction takes cw, ccw, not 'left'"},
        {{"set", "NumTurns"}, "'NumTurns' is not NAME=VALUE"},
        {{"preset"}, "preset needs a VALUE"},
        {{"preset", "1", "2"}, "unexpected argument '2'"},
        {{"preset", "-x"}, "unknown option '-x'"},
        {{"node"}, "node needs a node number"},
        {{"node", "0"}, "Value not valid: 0 < ID < 255"},
        {{"node", "255"}, "Value not valid: 0 < ID < 255"},
        {{"node", "abc"}, "Value not valid: 0 < ID < 255"},
        {{"node", "0", "--lang", "it"}, "Valore non valido: 0 < ID < 255"},
        {{"watch", "now"}, "unexpected argument 'now'"},
        {{"watch", "--count", "0"}, "--count needs a number of readings from 1"},
        {{"watch", "--count"}, "--count needs a number of readings from 1"},
        {{"get", "--count", "3"}, "--count goes with watch only"},
        {{"get", "--csv"}, "--csv goes with watch only"},
        {{"watch", "--csv", "--json"}, "--csv and --json exclude each other"},
        {{"restore-factory", "now"}, "unexpected argument 'now'"},
    };
    for (const auto& [words, message] : bad) {
        SCOPED_TRACE(joined(words));
        const ParseResult parsed = parseArguments(words);
        const UsageError* error = std::get_if<UsageError>(&parsed);
        // The assertion ends the case before error is dereferenced if the line was accepted.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->message, message);
    }

    // A parameter name after "--list-parameters" is carried in the CompletionRequest rather than
    // checked as an assignment.
    const ParseResult completion = parseArguments({"--list-parameters", "direction"});
    ASSERT_TRUE(std::holds_alternative<CompletionRequest>(completion));
    EXPECT_EQ(std::get<CompletionRequest>(completion).name, "direction");
}

}  // namespace
}  // namespace orvo::cli
