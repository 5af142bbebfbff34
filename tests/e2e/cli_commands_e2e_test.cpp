// orvo-cli's commands on one encoder (get, set, preset, restore-factory, watch, node) as a
// script runs them: the real program against simulator programs over pseudo-terminals, with
// the exit status, the text or JSON it prints, the frames its trace shows sent, and what the
// simulated encoder stored afterwards.

#include <signal.h>

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_parameters.h"
#include "connection/identification.h"
#include "link/commands.h"
#include "platform/computer_name.h"
#include "sim/encoder_profile.h"
#include "sim/state_file.h"
#include "support/cli_program_fixture.h"
#include "support/family_cases.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/sim_process.h"

namespace orvo {
namespace {

namespace fs = std::filesystem;
using testing::contentsOf;
using testing::ProgramResult;
using testing::writeFile;

constexpr int kProgramTimeoutMs = testing::kCliTimeoutMs;

enum Exit { kOk = 0, kUsage = 2, kEncoderFailed = 5 };

using testing::anyWrite;
using testing::jsonLines;
using testing::linesOf;
using testing::sentCommands;

// The parameters of a get or set object by name.
std::map<std::string, QJsonObject> parametersOf(const QJsonObject& object) {
    std::map<std::string, QJsonObject> byName;
    for (const QJsonValue& entry : object["parameters"].toArray()) {
        byName[entry["name"].toString().toStdString()] = entry.toObject();
    }
    return byName;
}

std::string fault(const char* kind, std::uint8_t command, const char* scope = nullptr) {
    std::string rule = std::string(kind) + ":cmd=" + std::to_string(command);
    if (scope) {
        rule += std::string(":") + scope;
    }
    return rule;
}

class CliCommandsTest : public testing::CliProgramTest {};

struct FamilyRow {
    const char* name;
    sim::Family simFamily;
    model::Family family;
};

const FamilyRow kFamilies[] = {
    {"ssi", sim::Family::Ssi, model::Family::Ssi},
    {"analog", sim::Family::Analog, model::Family::Analog},
    {"parallel", sim::Family::Parallel, model::Family::Parallel},
};

class CliFamilyTest : public CliCommandsTest, public ::testing::WithParamInterface<FamilyRow> {};

// Every name of the family once, in text and in JSON, decoded from the register the encoder
// holds; the file's values as a save writes them.
TEST_P(CliFamilyTest, GetPrintsEveryParameterOfTheFamily) {
    const FamilyRow& f = GetParam();
    const sim::Parameters p = testing::factoryParameters(f.simFamily);
    startEncoder("ttyA", f.simFamily, p);

    const ProgramResult text = cli({"get", "--port", "ttyA"});
    ASSERT_EQ(text.exitCode, kOk) << text.out << text.err;
    const std::vector<std::string> lines = linesOf(text.out);
    std::size_t expected = 0;
    for (const cli::ParameterName& row : cli::parameterNames()) {
        const bool has = cli::familyHas(row, f.family);
        expected += has ? 1 : 0;
        std::size_t found = 0;
        for (const std::string& line : lines) {
            found += line.rfind(std::string(row.name) + " ", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(found, has ? 1U : 0U) << row.name << "\n" << text.out;
    }
    EXPECT_EQ(lines.size(), expected) << text.out;

    const ProgramResult json = cli({"get", "--port", "ttyA", "--json"});
    ASSERT_EQ(json.exitCode, kOk) << json.err;
    const std::vector<QJsonObject> objects = jsonLines(json.out);
    ASSERT_EQ(objects.size(), 1U);
    EXPECT_EQ(objects[0]["family"].toString().toStdString(), f.name);
    std::map<std::string, QJsonObject> values = parametersOf(objects[0]);
    EXPECT_EQ(values.size(), expected);
    EXPECT_EQ(values["Config"]["value"].toInteger(), p.configuration);
    EXPECT_EQ(values["direction"]["raw"].toInteger(), p.configuration);
    EXPECT_EQ(values["direction"]["value"].toString(),
              (p.configuration & link::config_bits::kCounterClockwise) ? "ccw" : "cw");
    EXPECT_EQ(values["NumTurns"]["value"].toInteger(), p.numTurns);
    if (f.family == model::Family::Analog) {
        EXPECT_EQ(values["DAC_control"]["value"].toInteger(), p.dacControl);
        EXPECT_EQ(values["analog-range"]["raw"].toInteger(), p.dacControl);
    }
    if (f.family == model::Family::Parallel) {
        EXPECT_EQ(values["Options"]["value"].toInteger(), p.options);
    }

    // Names asked for: those alone, in the order asked.
    const ProgramResult some = cli({"get", "NumTurns", "direction", "--port", "ttyA"});
    ASSERT_EQ(some.exitCode, kOk) << some.err;
    const std::vector<std::string> two = linesOf(some.out);
    ASSERT_EQ(two.size(), 2U) << some.out;
    EXPECT_EQ(two[0], "NumTurns   " + std::to_string(p.numTurns));
    EXPECT_EQ(two[1].rfind("direction  cw", 0), 0U) << two[1];
}

// Each family's own values written through the pages' procedures, stored, and read back.
TEST_P(CliFamilyTest, SetWritesStoresAndReadsBackEachValue) {
    const FamilyRow& f = GetParam();
    startEncoder("ttyA", f.simFamily, testing::factoryParameters(f.simFamily));
    struct Set {
        std::vector<std::string> assignments;
        std::map<std::string, QString> shown;  // what the read-back prints for some of them
    };
    std::map<model::Family, Set> sets = {
        {model::Family::Ssi,
         {{"output-code=binary", "direction=ccw", "NclockSSI=24", "ssi-protocol=left",
           "TimeoutSSI=3", "NumTurns=1024"},
          {{"output-code", "binary"}, {"ssi-protocol", "left"}, {"direction", "ccw"}}}},
        {model::Family::Analog,
         {{"analog-type=voltage", "analog-range=+-10V", "NumTurns=8", "direction=ccw"},
          {{"analog-type", "voltage"}, {"analog-range", "+-10V"}}}},
        {model::Family::Parallel,
         {{"output-code=bcd", "parallel-latch=on", "parallel-logic=negative", "NumTurns=1024"},
          {{"output-code", "bcd"}, {"parallel-latch", "on"}, {"parallel-logic", "negative"}}}},
    };
    const Set& set = sets[f.family];
    std::vector<std::string> args{"set"};
    args.insert(args.end(), set.assignments.begin(), set.assignments.end());
    args.insert(args.end(), {"--port", "ttyA", "--json"});

    const ProgramResult result = cli(args);
    ASSERT_EQ(result.exitCode, kOk) << result.out << result.err;
    const std::vector<QJsonObject> objects = jsonLines(result.out);
    ASSERT_EQ(objects.size(), 1U);
    std::map<std::string, QJsonObject> values = parametersOf(objects[0]);
    EXPECT_EQ(values.size(), set.assignments.size());
    for (const auto& [name, shown] : set.shown) {
        EXPECT_EQ(values[name]["value"].toString(), shown) << name;
    }
    EXPECT_EQ(values["NumTurns"]["value"].toInteger(),
              f.family == model::Family::Analog ? 8 : 1024);

    // Stored: the encoder keeps them over a restart.
    const std::optional<sim::Parameters> after = stored("ttyA", f.simFamily);
    ASSERT_TRUE(after.has_value());
    if (f.family != model::Family::Parallel) {
        EXPECT_NE(after->configuration & link::config_bits::kCounterClockwise, 0);
    }
    switch (f.family) {
        case model::Family::Ssi:
            EXPECT_EQ(after->ssiFormat, link::ssi_format::kLeftAligned | 24);
            EXPECT_EQ(after->ssiTimeoutCode, 3);
            EXPECT_EQ(after->numTurns, 1024U);
            break;
        case model::Family::Analog:
            EXPECT_EQ(after->dacControl & (link::dac_bits::kCurrent | link::dac_bits::kRangeMask),
                      3U);
            EXPECT_EQ(after->numTurns, 8U);
            break;
        case model::Family::Parallel:
            EXPECT_EQ(after->options,
                      link::options_bits::kLatchEnable | link::options_bits::kLogicType);
            EXPECT_EQ(after->configuration & link::config_bits::kBcd, link::config_bits::kBcd);
            break;
        case model::Family::None:
            break;
    }
}

// The position at the polling's pace while the shaft turns: one line per reading, and the
// readings move.
TEST_P(CliFamilyTest, WatchPrintsOneReadingPerLineWhileTheShaftTurns) {
    const FamilyRow& f = GetParam();
    startEncoder("ttyA", f.simFamily, testing::factoryParameters(f.simFamily), {}, "2");
    const bool analog = f.family == model::Family::Analog;

    const ProgramResult json = cli({"watch", "--count", "3", "--port", "ttyA", "--json"});
    ASSERT_EQ(json.exitCode, kOk) << json.err;
    const std::vector<QJsonObject> readings = jsonLines(json.out);
    ASSERT_EQ(readings.size(), 3U) << json.out;
    std::vector<double> values;
    for (const QJsonObject& reading : readings) {
        EXPECT_FALSE(reading["time"].toString().isEmpty());
        EXPECT_TRUE(reading["turns"].isDouble());
        EXPECT_TRUE(reading["counts"].isDouble());
        const QJsonValue value = analog ? reading["output"] : reading["position"];
        ASSERT_TRUE(value.isDouble()) << json.out;
        values.push_back(value.toDouble());
        if (analog) {
            EXPECT_EQ(reading["unit"].toString(), "mA");  // the factory range is 4-20 mA
        }
    }
    EXPECT_FALSE(values[0] == values[1] && values[1] == values[2]) << json.out;

    const ProgramResult csv = cli({"watch", "--count", "3", "--port", "ttyA", "--csv"});
    ASSERT_EQ(csv.exitCode, kOk) << csv.err;
    const std::vector<std::string> lines = linesOf(csv.out);
    ASSERT_EQ(lines.size(), 4U) << csv.out;
    EXPECT_EQ(lines[0], analog ? "time,output,unit,turns,counts" : "time,position,turns,counts");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), analog ? 4 : 3) << lines[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Families, CliFamilyTest, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyRow>& info) {
                             return std::string(info.param.name);
                         });

// A name the encoder's family lacks is bad usage, named with the family; nothing is written.
TEST_F(CliCommandsTest, ANameOfAnotherFamilyIsRefusedNamingTheFamily) {
    startEncoder("ttySSI", sim::Family::Ssi, testing::factoryParameters(sim::Family::Ssi));
    startEncoder("ttyANA", sim::Family::Analog, testing::factoryParameters(sim::Family::Analog));
    startEncoder("ttyPAR", sim::Family::Parallel,
                 testing::factoryParameters(sim::Family::Parallel));
    struct Row {
        std::vector<std::string> args;
        const char* family;
    };
    const Row rows[] = {
        {{"get", "DAC_control", "--port", "ttySSI"}, "SSI"},
        {{"get", "output-code", "--port", "ttyANA"}, "Analog"},
        {{"set", "ssi-protocol=tree", "--port", "ttyPAR"}, "Parallel"},
        {{"set", "direction=ccw", "parallel-latch=on", "--port", "ttySSI"}, "SSI"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args[1]);
        std::vector<std::string> args = row.args;
        args.push_back("--trace");
        const ProgramResult r = cli(args);
        EXPECT_EQ(r.exitCode, kUsage) << r.out << r.err;
        EXPECT_NE(r.err.find(std::string("of the ") + row.family + " family"), std::string::npos)
            << r.err;
        EXPECT_FALSE(anyWrite(sentCommands(r.err))) << r.err;
    }
}

// A value the pages' rules refuse sends nothing at all, not even the values before it.
TEST_F(CliCommandsTest, ARefusedValueSendsNothing) {
    startEncoder("ttySSI", sim::Family::Ssi, testing::factoryParameters(sim::Family::Ssi));
    startEncoder("ttyANA", sim::Family::Analog, testing::factoryParameters(sim::Family::Analog));
    startEncoder("ttyPAR", sim::Family::Parallel,
                 testing::factoryParameters(sim::Family::Parallel));
    struct Row {
        const char* name;
        std::string port;
        std::vector<std::string> assignments;
        const char* reason;  // part of the refusal line
    };
    const Row rows[] = {
        {"turns above the hardware's",
         "ttySSI",
         {"output-code=binary", "NumTurns=99999999"},
         "higher than the hardware resolution"},
        // The factory resolution needs all 25 clocks: no bit is left for parity.
        {"parity without a free clock", "ttySSI", {"parity-enable=on"}, "parity"},
        {"display counts above the hardware counts",
         "ttyPAR",
         {"DeltaUser=100"},
         "lower than the hardware counts"},
        {"a current range on a voltage output",
         "ttyANA",
         {"analog-type=voltage", "analog-range=4-20mA"},
         "set analog-type=current first"},
        {"a stroke above the maximum", "ttyANA", {"DeltaUser=4294967294"}, "maximum total counts"},
        {"a stroke in half counts is even", "ttyANA", {"DeltaUser=1001"}, "even"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = contentsOf(statePath(row.port));
        std::vector<std::string> args{"set"};
        args.insert(args.end(), row.assignments.begin(), row.assignments.end());
        args.insert(args.end(), {"--port", row.port, "--trace", "--json"});
        const ProgramResult r = cli(args);
        EXPECT_EQ(r.exitCode, kUsage) << r.out << r.err;
        EXPECT_NE(r.err.find(row.reason), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing was sent"), std::string::npos) << r.err;
        const std::vector<int> sent = sentCommands(r.err);
        EXPECT_FALSE(sent.empty()) << r.err;  // the search and the reads the rules need
        EXPECT_FALSE(anyWrite(sent)) << r.err;
        const std::vector<QJsonObject> objects = jsonLines(r.out);
        ASSERT_EQ(objects.size(), 1U) << r.out;
        EXPECT_EQ(objects[0]["status"].toInt(), kUsage);
        EXPECT_EQ(contentsOf(statePath(row.port)), before);
    }
}

// The rules judge a value against what the encoder will hold once the values before it in the
// same command are written, not against what it held before the command.
TEST_F(CliCommandsTest, TheRulesWeighTheValuesSetBeforeInTheSameCommand) {
    // 8192 x 2048 counts take 24 of the 25 clocks: a parity bit fits, until the turns double.
    sim::Parameters p = testing::factoryParameters(sim::Family::Ssi);
    p.infoTurn = 8192;
    p.numTurns = 2048;
    startEncoder("ttySSI", sim::Family::Ssi, p);
    const std::string before = contentsOf(statePath("ttySSI"));

    const ProgramResult raised =
        cli({"set", "NumTurns=4096", "parity-enable=on", "--port", "ttySSI", "--trace"});
    EXPECT_EQ(raised.exitCode, kUsage) << raised.out << raised.err;
    EXPECT_NE(raised.err.find("parity"), std::string::npos) << raised.err;
    EXPECT_FALSE(anyWrite(sentCommands(raised.err))) << raised.err;
    EXPECT_EQ(contentsOf(statePath("ttySSI")), before);

    // The other way round: turns lowered first make room for the parity bit of a unit that
    // has none to spare.
    const ProgramResult lowered = cli({"set", "NumTurns=4096", "--port", "ttySSI"});
    ASSERT_EQ(lowered.exitCode, kOk) << lowered.err;
    const ProgramResult fits =
        cli({"set", "NumTurns=1024", "parity-enable=on", "--port", "ttySSI"});
    EXPECT_EQ(fits.exitCode, kOk) << fits.out << fits.err;
    const std::optional<sim::Parameters> after = stored("ttySSI", sim::Family::Ssi);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->numTurns, 1024U);
}

// The encoder does not answer a write: exit 5, and the values after it are not sent.
TEST_F(CliCommandsTest, AValueTheEncoderDoesNotTakeFailsTheSet) {
    startEncoder("ttyA", sim::Family::Ssi, testing::factoryParameters(sim::Family::Ssi),
                 {"--fault", fault("noreply", link::cmd::kWriteNumTurns)});
    const ProgramResult r = cli({"set", "NumTurns=1024", "direction=ccw", "--port", "ttyA",
                                 "--json", "--trace", "--log", "units.log"});
    EXPECT_EQ(r.exitCode, kEncoderFailed) << r.out << r.err;
    const std::vector<QJsonObject> objects = jsonLines(r.out);
    ASSERT_EQ(objects.size(), 1U) << r.out;
    EXPECT_EQ(objects[0]["result"].toString(), "NumTurns not taken (write)");
    for (const int code : sentCommands(r.err)) {
        EXPECT_NE(code, link::cmd::kWriteConfiguration);
    }
    // The unit log says what became of it: no file, the command, the result.
    const std::vector<std::string> log = linesOf(contentsOf(dir() / "units.log"));
    ASSERT_EQ(log.size(), 1U);
    EXPECT_NE(log[0].find("\tttyA\t"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("\t-\tset\tNumTurns not taken (write)"), std::string::npos) << log[0];
}

// A reply lost on the way is asked for once more: the value comes the second time.
TEST_F(CliCommandsTest, ALostReplyIsAskedForOnceMore) {
    sim::Parameters p = testing::factoryParameters(sim::Family::Parallel);
    p.deltaPos = 5000;
    startEncoder("ttyA", sim::Family::Parallel, p,
                 {"--fault", fault("noreply", link::cmd::kReadDeltaPos, "next=1")});
    const ProgramResult r = cli({"get", "DeltaPos", "--port", "ttyA", "--trace"});
    EXPECT_EQ(r.exitCode, kOk) << r.out << r.err;
    EXPECT_EQ(r.out, "DeltaPos  5000\n");
    const std::vector<int> sent = sentCommands(r.err);
    EXPECT_GE(std::count(sent.begin(), sent.end(), link::cmd::kReadDeltaPos), 2) << r.err;
    // One value asks for its own group of reads only.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), link::cmd::kReadOptions), 0) << r.err;

    // Never answered: "?" and exit 5.
    startEncoder("ttyB", sim::Family::Parallel, p,
                 {"--fault", fault("noreply", link::cmd::kReadDeltaPos)});
    const ProgramResult lost = cli({"get", "DeltaPos", "--port", "ttyB"});
    EXPECT_EQ(lost.exitCode, kEncoderFailed) << lost.out << lost.err;
    EXPECT_EQ(lost.out, "DeltaPos  ?\n");

    // The search's probes go unanswered: the port is asked once more before it is given up.
    startEncoder("ttyC", sim::Family::Parallel, p,
                 {"--fault", fault("noreply", link::cmd::kReadNode, "next=2")});
    const ProgramResult probed = cli({"get", "DeltaPos", "--port", "ttyC", "--trace"});
    EXPECT_EQ(probed.exitCode, kOk) << probed.out << probed.err;
    EXPECT_EQ(probed.out, "DeltaPos  5000\n");
    const std::vector<int> probes = sentCommands(probed.err);
    EXPECT_GE(std::count(probes.begin(), probes.end(), link::cmd::kReadNode), 3) << probed.err;
}

// A preset in counts or in the analog output's unit, checked as the position page checks it.
TEST_F(CliCommandsTest, PresetIsCheckedConvertedAndActivated) {
    startEncoder("ttySSI", sim::Family::Ssi, testing::factoryParameters(sim::Family::Ssi));
    startEncoder("ttyANA", sim::Family::Analog, testing::factoryParameters(sim::Family::Analog));

    const ProgramResult counts = cli({"preset", "1000", "--port", "ttySSI", "--json"});
    ASSERT_EQ(counts.exitCode, kOk) << counts.out << counts.err;
    EXPECT_EQ(jsonLines(counts.out)[0]["counts"].toInteger(), 1000);
    const ProgramResult readBack = cli({"get", "Preset", "--port", "ttySSI"});
    EXPECT_EQ(readBack.out, "Preset  1000\n");

    // 12 mA is the middle of 4-20 mA: half the output's span of twice the total counts.
    const ProgramResult analog = cli({"preset", "12", "--port", "ttyANA", "--json"});
    ASSERT_EQ(analog.exitCode, kOk) << analog.out << analog.err;
    const sim::Parameters a = testing::factoryParameters(sim::Family::Analog);
    const std::uint64_t total = std::uint64_t{4096} * a.numTurns;
    EXPECT_NEAR(static_cast<double>(jsonLines(analog.out)[0]["counts"].toInteger()),
                static_cast<double>(total), 2.0);

    struct Refused {
        const char* value;
        const char* reason;
    };
    const Refused refused[] = {
        {"abc", "is not a number"},
        {"40000000", "refused"},  // beyond the 25 clocks' 2^25 positions
    };
    for (const Refused& row : refused) {
        SCOPED_TRACE(row.value);
        const ProgramResult r = cli({"preset", row.value, "--port", "ttySSI", "--trace"});
        EXPECT_EQ(r.exitCode, kUsage) << r.out << r.err;
        EXPECT_NE(r.err.find(row.reason), std::string::npos) << r.err;
        EXPECT_FALSE(anyWrite(sentCommands(r.err))) << r.err;
    }
}

// A reading without an answer shows as "?", not as a zero position.
TEST_F(CliCommandsTest, AReadingWithoutAnswerPrintsQuestionMarks) {
    startEncoder("ttyA", sim::Family::Ssi, testing::factoryParameters(sim::Family::Ssi),
                 {"--fault", fault("noreply", link::cmd::kReadPosition, "next=1")}, "1");
    const ProgramResult r = cli({"watch", "--count", "3", "--port", "ttyA"});
    EXPECT_EQ(r.exitCode, kOk) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 3U) << r.out;
    EXPECT_NE(lines[0].find("  position ?  turns ?  counts ?"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].find('?'), std::string::npos) << lines[1];

    startEncoder("ttyB", sim::Family::Ssi, testing::factoryParameters(sim::Family::Ssi),
                 {"--fault", fault("noreply", link::cmd::kReadPosition)});
    const ProgramResult none = cli({"watch", "--count", "2", "--port", "ttyB", "--json"});
    EXPECT_EQ(none.exitCode, kEncoderFailed) << none.err;
    for (const QJsonObject& reading : jsonLines(none.out)) {
        EXPECT_TRUE(reading["position"].isNull());
        EXPECT_TRUE(reading["turns"].isNull());
    }
}

// Without a count the readings go on until Ctrl-C, which ends the watch as asked for.
TEST_F(CliCommandsTest, WatchWithoutACountRunsUntilCtrlC) {
    startEncoder("ttyA", sim::Family::Ssi, testing::factoryParameters(sim::Family::Ssi), {}, "1");
    testing::RunningProgram watch(ORVO_CLI_PROGRAM, dir(), {"watch", "--port", "ttyA"});
    ASSERT_TRUE(watch.waitForOutput("  position ", kProgramTimeoutMs)) << watch.err();
    watch.signal(SIGINT);
    const ProgramResult r = watch.wait(kProgramTimeoutMs);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.exitCode, kOk) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_NE(line.find("  turns "), std::string::npos) << line;
    }
}

// The factory settings back in the encoder, stored, and printed as read back.
TEST_F(CliCommandsTest, RestoreFactoryRestoresStoresAndPrintsTheReadBacks) {
    const testing::FamilyCase c = testing::familyCases()[0];
    startEncoder("ttyA", c.simFamily, c.source);
    const ProgramResult r = cli({"restore-factory", "--port", "ttyA", "--json"});
    ASSERT_EQ(r.exitCode, kOk) << r.out << r.err;
    const sim::Parameters factory = testing::factoryParameters(c.simFamily);
    std::map<std::string, QJsonObject> values = parametersOf(jsonLines(r.out)[0]);
    EXPECT_EQ(values["NumTurns"]["value"].toInteger(), factory.numTurns);
    EXPECT_EQ(values["InfoTurn"]["value"].toInteger(), factory.infoTurn);
    const std::optional<sim::Parameters> after = stored("ttyA", c.simFamily);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->numTurns, factory.numTurns);
    EXPECT_EQ(after->configuration, factory.configuration);

    startEncoder("ttyB", c.simFamily, c.source,
                 {"--fault", fault("noreply", link::cmd::kMemoryAction)});
    const ProgramResult unanswered = cli({"restore-factory", "--port", "ttyB"});
    EXPECT_EQ(unanswered.exitCode, kEncoderFailed) << unanswered.out << unanswered.err;
    EXPECT_TRUE(unanswered.out.empty()) << unanswered.out;
}

// The node is a maker's tool: away from the maker's computers it opens no port at all. (Its
// write is tested in process, where the computer's name is the test's to choose.)
TEST_F(CliCommandsTest, NodeIsRefusedAwayFromTheMakersComputers) {
    if (connection::factoryGatePasses(platform::computerName())) {
        GTEST_SKIP() << "this computer is one of the maker's";
    }
    startEncoder("ttyA", sim::Family::Ssi, testing::factoryParameters(sim::Family::Ssi));
    const ProgramResult r = cli({"node", "7", "--port", "ttyA", "--trace"});
    EXPECT_EQ(r.exitCode, kUsage);
    EXPECT_NE(r.err.find("maker's tool"), std::string::npos) << r.err;
    EXPECT_TRUE(sentCommands(r.err).empty()) << r.err;

    const ProgramResult bad = cli({"node", "255"});
    EXPECT_EQ(bad.exitCode, kUsage);
    EXPECT_EQ(linesOf(bad.err)[0], "orvo-cli: Value not valid: 0 < ID < 255");
}

}  // namespace
}  // namespace orvo
