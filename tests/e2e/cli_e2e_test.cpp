// orvo-cli as a production line runs it: the program started in a working folder whose
// File_data/ports/ holds the links of simulator programs, each serving one encoder over a
// pseudo-terminal, with its exit status, its standard output (text or JSON) and error, and its
// unit log read back as a script would.

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/file_procedures.h"
#include "connection/identify.h"
#include "link/commands.h"
#include "params/parameter_procedures.h"
#include "platform/termios_serial_device.h"
#include "sim/encoder_profile.h"
#include "sim/state_file.h"
#include "support/cli_program_fixture.h"
#include "support/family_cases.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/sim_process.h"
#include "support/simulator_link.h"
#include "text/catalogue.h"

namespace orvo {
namespace {

namespace fs = std::filesystem;
using testing::contentsOf;
using testing::FamilyCase;
using testing::ProgramResult;
using testing::writeFile;

// Every CLI run and every wait for batch output below is bounded by this shared time-out, so a
// hung program fails the test instead of blocking it.
constexpr int kProgramTimeoutMs = testing::kCliTimeoutMs;

// The exit statuses the program is expected to return. Each test compares ProgramResult::exitCode
// with these, and the JSON "status" field carries the same numbers.
enum Exit {
    kOk = 0,
    kUsage = 2,
    kNoEncoder = 3,
    kFileUnusable = 4,
    kEncoderFailed = 5,
    kMismatch = 6
};

using testing::anyWrite;
using testing::jsonLines;
using testing::linesOf;
using testing::sentCommands;

// Adds nothing to the fixture and only names the suite. startEncoder, cli, dir, stored and
// statePath all come from CliProgramTest.
class CliTest : public testing::CliProgramTest {};

TEST_F(CliTest, IdentifyFindsTheEncoderAndPrintsItsIdentity) {
    // Node and serial number are set to distinctive values so that the output can be searched for
    // exactly these numbers.
    sim::Parameters p = testing::factoryParameters(sim::Family::Parallel);
    p.node = 7;
    p.serialNumber = 4455667;
    startEncoder("ttyA", sim::Family::Parallel, p);

    // The text output pads each label to a fixed column, so the searches include that padding and
    // the trailing newline. The family line is matched only up to its name.
    const ProgramResult text = cli({"identify", "--port", "ttyA"});
    EXPECT_EQ(text.exitCode, kOk) << text.err;
    EXPECT_NE(text.out.find("node           7\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("family         Parallel"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("serial number  4455667\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("version        1.30\n"), std::string::npos) << text.out;

    // Without --port the search goes through every port until one answers.
    const ProgramResult json = cli({"identify", "--json", "--quiet"});
    ASSERT_EQ(json.exitCode, kOk) << json.err;
    const std::vector<QJsonObject> objects = jsonLines(json.out);
    // With --json each result is printed as one JSON object per line, and a single identification
    // gives exactly one.
    ASSERT_EQ(objects.size(), 1U) << json.out;
    const QJsonObject& id = objects[0];
    EXPECT_EQ(id["port"].toString(), "ttyA");
    EXPECT_EQ(id["node"].toInt(), 7);
    EXPECT_EQ(id["family"].toString(), "parallel");
    EXPECT_EQ(id["deviceType"].toString(), "P28Y");
    EXPECT_EQ(id["serialNumber"].toInteger(), 4455667);
    EXPECT_EQ(id["status"].toInt(), kOk);

    // The serial number is signed in every output, as the identification page shows it.
    p.serialNumber = 4294967294U;
    startEncoder("ttyB", sim::Family::Parallel, p);
    // --log appends a tab-separated line to line.log in the working folder. Searching for
    // "\tttyB\t-2\t" checks that the port and the signed serial number sit in adjacent fields.
    const ProgramResult negative = cli({"identify", "--port", "ttyB", "--log", "line.log"});
    EXPECT_NE(negative.out.find("serial number  -2\n"), std::string::npos) << negative.out;
    EXPECT_NE(contentsOf(dir() / "line.log").find("\tttyB\t-2\t"), std::string::npos);
    const std::vector<QJsonObject> signedJson =
        jsonLines(cli({"identify", "--port", "ttyB", "--json"}).out);
    ASSERT_EQ(signedJson.size(), 1U);
    EXPECT_EQ(signedJson[0]["serialNumber"].toInteger(), -2);
}

TEST_F(CliTest, NoEncoderAndBadUsageGetTheirOwnExitStatus) {
    // ttyNONE has no link under File_data/ports, so the search fails with status 3 and stderr
    // names the port.
    const ProgramResult none = cli({"identify", "--port", "ttyNONE"});
    EXPECT_EQ(none.exitCode, kNoEncoder);
    EXPECT_NE(none.err.find("no encoder found on ttyNONE"), std::string::npos) << none.err;

    // load without a FILE is a usage error: the message and then the usage line go to stderr, and
    // nothing goes to stdout.
    const ProgramResult bad = cli({"load", "--batch"});
    EXPECT_EQ(bad.exitCode, kUsage);
    const std::vector<std::string> lines = linesOf(bad.err);
    ASSERT_GE(lines.size(), 2U) << bad.err;
    EXPECT_EQ(lines[0], "orvo-cli: load needs a FILE");
    // rfind(x, 0) == 0 is a starts-with test, used this way throughout the file.
    EXPECT_EQ(lines[1].rfind("usage: ", 0), 0U);
    EXPECT_TRUE(bad.out.empty());

    // --help exits with 0, and its text must document the exit statuses.
    const ProgramResult help = cli({"--help"});
    EXPECT_EQ(help.exitCode, kOk);
    EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
}

// Runs once for each entry of familyCases(). Each FamilyCase gives the simulator family, the
// source and target parameters, the expected number of writes and a test name.
class CliCopyTest : public CliTest, public ::testing::WithParamInterface<FamilyCase> {};

// Saved from one encoder, loaded into another of the family set up otherwise, verified: the
// load's own verify and a verify alone both find every value, and the second encoder holds them.
TEST_P(CliCopyTest, SaveLoadAndVerifyCopyEveryValue) {
    const FamilyCase& c = GetParam();
    startEncoder("ttyFROM", c.simFamily, c.source);
    startEncoder("ttyINTO", c.simFamily, c.target);
    const fs::path file = dir() / "P001.dat";

    // save reads every value from ttyFROM into P001.dat. Its bytes are kept to compare with the
    // window's save and to show that the load leaves the file unchanged.
    const ProgramResult save = cli({"save", file.string(), "--port", "ttyFROM"});
    ASSERT_EQ(save.exitCode, kOk) << save.out << save.err;
    const std::string saved = contentsOf(file);

    // The window's save procedure writes the very same bytes.
    {
        // Opens ttyFROM in this process as the window would. The block scope ends this link before
        // the later CLI runs use the ports.
        testing::SimulatorLink window(dir(), "ttyFROM");
        ASSERT_TRUE(window.opened());
        model::EncoderState state;
        state.baudRate = "9600";
        // identify runs before save, as in the window, so the state holds the encoder's identity
        // when the file is written.
        params::ParameterProcedures procedures(window.link(), state);
        text::Catalogue catalogue;
        config::FileProcedures files(window.link(), state, procedures, catalogue);
        connection::identify(window.link(), state);
        const fs::path windowFile = dir() / "window.dat";
        // The question callback takes the place of the file dialog and always answers with
        // window.dat. written reports that the file was completed.
        ASSERT_TRUE(files
                        .save([&](const config::FileQuestion&) {
                            return std::optional(windowFile.string());
                        })
                        .written);
        EXPECT_EQ(contentsOf(windowFile), saved);
        window.link().shutdown();
    }

    // load writes the file's values into ttyINTO and then verifies them. --json gives one object
    // with "writes" and "verify" arrays, and --log adds one unit log line.
    const ProgramResult load =
        cli({"load", file.string(), "--port", "ttyINTO", "--json", "--log", "units.log"});
    ASSERT_EQ(load.exitCode, kOk) << load.out << load.err;
    const std::vector<QJsonObject> objects = jsonLines(load.out);
    ASSERT_EQ(objects.size(), 1U);
    const QJsonArray writes = objects[0]["writes"].toArray();
    EXPECT_EQ(static_cast<std::size_t>(writes.size()), c.writes);
    const QJsonArray verified = objects[0]["verify"].toArray();
    ASSERT_FALSE(verified.isEmpty());
    // Every verify line must be "ok" or "not used". The "ok" count must equal c.writes, so each
    // written value was compared and none was skipped.
    std::size_t compared = 0;
    for (const QJsonValue& line : verified) {
        const QString result = line["result"].toString();
        EXPECT_TRUE(result == "ok" || result == "not used")
            << line["parameter"].toString().toStdString() << ": " << result.toStdString();
        compared += result == "ok" ? 1 : 0;
    }
    EXPECT_EQ(compared, c.writes);
    EXPECT_EQ(contentsOf(file), saved);  // a load only reads its file

    // A verify alone only compares. --trace prints the sent command codes on stderr, and anyWrite
    // checks that none of them is a write.
    const ProgramResult verify = cli({"verify", file.string(), "--port", "ttyINTO", "--trace"});
    EXPECT_EQ(verify.exitCode, kOk) << verify.out << verify.err;
    EXPECT_FALSE(anyWrite(sentCommands(verify.err))) << verify.err;
    // Each parameter named by the load's verify must also start a line of this verify's text
    // output, followed by a space.
    for (const QJsonValue& line : verified) {
        const std::string name = line["parameter"].toString().toStdString();
        EXPECT_NE(verify.out.find("\n" + name + " "), std::string::npos) << verify.out;
    }

    // stored reads the simulator's state for ttyINTO. Formatting both sides makes any difference
    // show as readable text in the failure message.
    const std::optional<sim::Parameters> target = stored("ttyINTO", c.simFamily);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(sim::formatState(c.simFamily, *target),
              sim::formatState(c.simFamily, testing::expectedAfterLoad(c)));

    // The unit log: local time, port, serial number, device type, file, command, result.
    const std::vector<std::string> log = linesOf(contentsOf(dir() / "units.log"));
    // One load gives exactly one log line.
    ASSERT_EQ(log.size(), 1U);
    std::vector<std::string> fields;
    std::istringstream line(log[0]);
    // Splits the line on tabs. Field 0 (the time) and field 3 (the device type) are not compared
    // exactly.
    for (std::string field; std::getline(line, field, '\t');) {
        fields.push_back(field);
    }
    ASSERT_EQ(fields.size(), 7U) << log[0];
    EXPECT_EQ(fields[1], "ttyINTO");
    EXPECT_EQ(fields[2], std::to_string(c.target.serialNumber));
    // The log records the file by its canonical absolute path, not by the form given on the
    // command line.
    EXPECT_EQ(fields[4], fs::canonical(file).string());
    EXPECT_EQ(fields[5], "load");
    // The result field only has to begin with "ok"; more text may follow.
    EXPECT_EQ(fields[6].rfind("ok", 0), 0U) << fields[6];
}

// Each instance is named after its case, so a failing family is named in the test output.
INSTANTIATE_TEST_SUITE_P(Families, CliCopyTest, ::testing::ValuesIn(testing::familyCases()),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) {
                             return std::string(info.param.name);
                         });

// The encoder acknowledges the turns but keeps its own: the verify after the load finds it.
TEST_F(CliTest, AWriteAcknowledgedButNotAppliedIsAMismatch) {
    // The first family case is enough to show the mismatch.
    const FamilyCase c = testing::familyCases()[0];
    startEncoder("ttyFROM", c.simFamily, c.source);
    const fs::path file = dir() / "P001.dat";
    ASSERT_EQ(cli({"save", file.string(), "--port", "ttyFROM", "--quiet"}).exitCode, kOk);

    std::ostringstream rule;
    // The rule is built from the command constant, so it follows link::cmd. With next=1 it applies
    // to the next turns write only.
    rule << "ignore:cmd=" << static_cast<int>(link::cmd::kWriteNumTurns) << ":next=1";
    startEncoder("ttyINTO", c.simFamily, c.target, {"--fault", rule.str()});
    // --lang it switches the procedure's log lines to Italian. Status 6 shows that the verify
    // after the load caught the difference.
    const ProgramResult load = cli({"load", file.string(), "--port", "ttyINTO", "--lang", "it"});
    EXPECT_EQ(load.exitCode, kMismatch) << load.out << load.err;
    // The procedure's log lines come in the language asked for.
    EXPECT_EQ(load.out.rfind("Inizio procedura...\n", 0), 0U) << load.out;
    bool named = false;
    // The NumTurns line must show both the file's value and the encoder's kept one, plus MISMATCH.
    // This relies on the source and target turns differing. InfoTurn still reads ok, so only the
    // ignored write fails.
    for (const std::string& line : linesOf(load.out)) {
        if (line.rfind("NumTurns ", 0) == 0) {
            named = true;
            EXPECT_NE(line.find(std::to_string(c.source.numTurns)), std::string::npos) << line;
            EXPECT_NE(line.find(std::to_string(c.target.numTurns)), std::string::npos) << line;
            EXPECT_NE(line.find("MISMATCH"), std::string::npos) << line;
        } else if (line.rfind("InfoTurn ", 0) == 0) {
            EXPECT_NE(line.find(" ok"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(named) << load.out;
    // After the per-value lines comes a summary line naming the mismatched parameter and the port.
    EXPECT_NE(load.out.find("MISMATCH NumTurns  ttyINTO"), std::string::npos) << load.out;
}

// A save that cannot read every value leaves the file of that name as it was.
TEST_F(CliTest, ASaveThatMissesAValueKeepsTheFileThere) {
    std::ostringstream rule;
    // Without next the rule covers every DeltaPos read, so the save can never read that value.
    rule << "noreply:cmd=" << static_cast<int>(link::cmd::kReadDeltaPos);
    startEncoder("ttyA", sim::Family::Ssi, testing::factoryParameters(sim::Family::Ssi),
                 {"--fault", rule.str()});
    const fs::path file = dir() / "P001.dat";
    // The earlier file under the same name must survive the failed save byte for byte.
    writeFile(file, "an earlier configuration");

    const ProgramResult save = cli({"save", file.string(), "--port", "ttyA", "--json"});
    // Status 5 shows the encoder failed, not the file.
    EXPECT_EQ(save.exitCode, kEncoderFailed) << save.out << save.err;
    EXPECT_EQ(contentsOf(file), "an earlier configuration");
    const std::vector<QJsonObject> objects = jsonLines(save.out);
    ASSERT_EQ(objects.size(), 1U);
    EXPECT_EQ(objects[0]["result"].toString(), "not saved: a value could not be read");
    // Apart from the simulators' .state files, the folder must hold only File_data and P001.dat,
    // so no temporary or partial file is left behind.
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir())) {
        if (entry.path().extension() != ".state") {
            entries.push_back(entry.path().filename().string());
        }
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"File_data", "P001.dat"}));
}

// One row of the table of unusable files; name is passed to SCOPED_TRACE.
struct UnusableFile {
    const char* name;
    std::string text;  // empty: no file at all
    // Only the encoder tells whether the file is of its family; a file that cannot be read or
    // is damaged is refused before any port is opened.
    bool needsEncoder;
};

// A file that cannot be used is refused before anything is sent: no write, no store.
TEST_F(CliTest, AnUnusableFileWritesNothing) {
    const sim::Parameters ssi = testing::factoryParameters(sim::Family::Ssi);
    startEncoder("ttyA", sim::Family::Ssi, ssi);
    // The simulator's state file is read before all cases and compared after them, to show that
    // nothing was stored on the encoder.
    const std::string before = contentsOf(statePath("ttyA"));
    // A well-formed analog file. On an SSI unit only the encoder's identification can reject it.
    const std::string analogFile =
        "ORVO Anglemetry\r\nOutput = Analog;\r\nBaudrate = 9600;\r\nConfig = 0;\r\n"
        "DAC_control = 4101;\r\nPreset = 0;\r\nNumTurns = 16;\r\nDeltaUser = -;\r\nEND\r\n";
    // "NclockSSI = 2x5" is not a number, so this file fails parsing before any port is opened.
    const std::string damaged =
        "ORVO Anglemetry\r\nOutput = SSI;\r\nBaudrate = 9600;\r\nConfig = 0;\r\n"
        "NclockSSI = 2x5;\r\nTimeoutSSI = 1;//index of ComboBox\r\nInfoTurn = 8192;\r\n"
        "NumTurns = 16;\r\nPreset = 0;\r\nDeltaUser = 131072;\r\nDeltaPos = 7200;\r\nEND\r\n";
    const UnusableFile cases[] = {
        {"another family's file", analogFile, true},
        {"a damaged file", damaged, false},
        {"no file", "", false},
        {"no configuration file", "hello\r\n", false},
    };
    for (const UnusableFile& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir() / "unusable.dat";
        // The file is removed before each case so that "no file" really has none and no earlier
        // case's text remains.
        fs::remove(file);
        if (!c.text.empty()) {
            writeFile(file, c.text);
        }
        const ProgramResult load =
            cli({"load", file.string(), "--port", "ttyA", "--trace", "--json"});
        EXPECT_EQ(load.exitCode, kFileUnusable) << load.out << load.err;
        const std::vector<int> sent = sentCommands(load.err);
        // The trace shows the search and the reads, or nothing at all.
        EXPECT_EQ(sent.empty(), !c.needsEncoder) << load.err;
        EXPECT_FALSE(anyWrite(sent)) << load.err;
        const std::vector<QJsonObject> objects = jsonLines(load.out);
        ASSERT_EQ(objects.size(), 1U);
        // A refused file lists no writes, and its result text starts with "file unusable:".
        EXPECT_TRUE(objects[0]["writes"].toArray().isEmpty());
        EXPECT_EQ(objects[0]["result"].toString().left(14), "file unusable:");
        EXPECT_EQ(objects[0]["status"].toInt(), kFileUnusable);
        if (!c.needsEncoder) {
            // Even with no encoder attached, and for a batch, the file is what is wrong.
            for (const std::vector<std::string>& args :
                 {std::vector<std::string>{"verify", file.string(), "--port", "ttyNONE"},
                  std::vector<std::string>{"load", file.string(), "--batch", "--port",
                                           "ttyNONE"}}) {
                // ttyNONE has no encoder, yet status 4 and "file unusable" must win over "no
                // encoder". This shows the file is checked first, in a batch as well.
                const ProgramResult r = cli(args);
                EXPECT_EQ(r.exitCode, kFileUnusable) << args[0] << ": " << r.err;
                EXPECT_NE(r.err.find("file unusable: "), std::string::npos) << r.err;
                EXPECT_EQ(r.err.find("no encoder"), std::string::npos) << r.err;
            }
        }
    }
    EXPECT_EQ(contentsOf(statePath("ttyA")), before);
}

// Two units, one after the other on the same port: the simulator stops (the encoder unplugged)
// and starts again with another serial number (the next one plugged in).
TEST_F(CliTest, ABatchProgramsOneUnitAfterTheOtherAndLogsEach) {
    const FamilyCase c = testing::familyCases()[0];
    startEncoder("ttyFROM", c.simFamily, c.source);
    const fs::path file = dir() / "P001.dat";
    ASSERT_EQ(cli({"save", file.string(), "--port", "ttyFROM", "--quiet"}).exitCode, kOk);

    // A simulator stands for one unit on the line: SSI family, link ttyLINE, with its own serial
    // number. ready() waits until it serves the port.
    auto unit = std::make_unique<testing::SimProcess>(
        ORVO_SIM_PROGRAM, dir(),
        std::vector<std::string>{"--family", "ssi", "--link", "ttyLINE", "--speed", "0", "--serial",
                                 "9000001"});
    ASSERT_TRUE(unit->ready()) << unit->output();
    // RunningProgram starts the batch without waiting for it to end, so the test can swap units
    // while it runs.
    testing::RunningProgram batch(
        ORVO_CLI_PROGRAM, dir(),
        {"load", file.string(), "--batch", "--port", "ttyLINE", "--log", "line.log"});
    // The batch prints a unit's serial number once that unit is done. Waiting for it before the
    // reset makes sure the first unit was programmed before it is unplugged.
    ASSERT_TRUE(batch.waitForOutput("serial 9000001", kProgramTimeoutMs)) << batch.err();
    unit.reset();  // unplugged

    // A new simulator on the same link name with the next serial number; the batch must find it
    // and program it too.
    unit = std::make_unique<testing::SimProcess>(
        ORVO_SIM_PROGRAM, dir(),
        std::vector<std::string>{"--family", "ssi", "--link", "ttyLINE", "--speed", "0", "--serial",
                                 "9000002"});
    ASSERT_TRUE(unit->ready()) << unit->output();
    ASSERT_TRUE(batch.waitForOutput("serial 9000002", kProgramTimeoutMs)) << batch.err();

    // SIGINT ends the batch loop. The program must still exit normally with 0 and print its
    // summary.
    batch.signal(SIGINT);
    const ProgramResult result = batch.wait(kProgramTimeoutMs);
    ASSERT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, kOk) << result.out << result.err;
    const std::vector<std::string> out = linesOf(result.out);
    // Two result lines, one per unit, then the summary line.
    ASSERT_EQ(out.size(), 3U) << result.out;
    EXPECT_EQ(out[0].rfind("ok: loaded and verified  ttyLINE  serial 9000001", 0), 0U) << out[0];
    EXPECT_EQ(out[1].rfind("ok: loaded and verified  ttyLINE  serial 9000002", 0), 0U) << out[1];
    EXPECT_EQ(out[2], "batch: 2 units, 2 passed, 0 failed");

    const std::vector<std::string> log = linesOf(contentsOf(dir() / "line.log"));
    ASSERT_EQ(log.size(), 2U);
    // The fields between the tabs are port, serial number and device type; S25P is reported by the
    // SSI simulator.
    EXPECT_NE(log[0].find("\tttyLINE\t9000001\tS25P\t"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("\tttyLINE\t9000002\tS25P\t"), std::string::npos) << log[1];
}

// Held: this test process has the port open, as the window of the tool would.
TEST_F(CliTest, PortsTellsAFreePortFromOneHeldByAnotherProgram) {
    // Two SSI simulators, of which only ttyHELD is opened by this process.
    startEncoder("ttyFREE", sim::Family::Ssi, testing::factoryParameters(sim::Family::Ssi));
    startEncoder("ttyHELD", sim::Family::Ssi, testing::factoryParameters(sim::Family::Ssi));
    platform::TermiosSerialDevice holder;
    // The holder opens the link path directly, so this process holds the port while the CLI lists
    // the ports.
    ASSERT_TRUE(holder.open((dir() / "File_data/ports/ttyHELD").string()));

    const ProgramResult text = cli({"ports"});
    EXPECT_EQ(text.exitCode, kOk) << text.err;
    bool free = false;
    bool held = false;
    // Each text line begins with the port name. A free port carries " free ", and a held one
    // carries " held: by " with this process's pid.
    for (const std::string& line : linesOf(text.out)) {
        if (line.rfind("ttyFREE ", 0) == 0) {
            free = line.find(" free ") != std::string::npos;
        }
        if (line.rfind("ttyHELD ", 0) == 0) {
            held = line.find(" held: by ") != std::string::npos &&
                   line.find("(pid " + std::to_string(getpid()) + ")") != std::string::npos;
        }
    }
    EXPECT_TRUE(free) << text.out;
    EXPECT_TRUE(held) << text.out;

    // In JSON the held port has state "held" and its holderPid equals getpid().
    const ProgramResult json = cli({"ports", "--json"});
    const std::vector<QJsonObject> objects = jsonLines(json.out);
    ASSERT_EQ(objects.size(), 1U);
    bool found = false;
    for (const QJsonValue& port : objects[0]["ports"].toArray()) {
        if (port["name"].toString() == "ttyHELD") {
            found = true;
            EXPECT_EQ(port["state"].toString(), "held");
            EXPECT_EQ(port["holderPid"].toInteger(), getpid());
        }
    }
    EXPECT_TRUE(found) << json.out;

    // A command on the held port says why it found no encoder there.
    const ProgramResult identify = cli({"identify", "--port", "ttyHELD"});
    EXPECT_EQ(identify.exitCode, kNoEncoder);
    EXPECT_NE(identify.err.find("no encoder found on ttyHELD (held by "), std::string::npos)
        << identify.err;
    EXPECT_NE(identify.err.find("(pid " + std::to_string(getpid()) + ")"), std::string::npos)
        << identify.err;
    // With --json a failed identify still prints one object, whose ports array lists only the port
    // tried and its state.
    const std::vector<QJsonObject> none =
        jsonLines(cli({"identify", "--port", "ttyHELD", "--json"}).out);
    ASSERT_EQ(none.size(), 1U);
    ASSERT_EQ(none[0]["ports"].toArray().size(), 1);
    EXPECT_EQ(none[0]["ports"].toArray().at(0)["state"].toString(), "held");
    holder.close();
}

// A link left behind by a simulator that is no longer running: listed as gone, and a command
// aimed at it says so.
TEST_F(CliTest, APortWhoseDeviceIsGoneIsListedAsGone) {
    fs::create_directories(dir() / "File_data/ports");
    // A dangling symlink to a path that was never created stands for a simulator that is gone.
    fs::create_symlink(dir() / "no-such-pty", dir() / "File_data/ports/ttyGONE");

    const ProgramResult text = cli({"ports"});
    EXPECT_EQ(text.exitCode, kOk) << text.err;
    bool listed = false;
    for (const std::string& line : linesOf(text.out)) {
        // listed stays true once any line matches.
        listed =
            listed || (line.rfind("ttyGONE ", 0) == 0 && line.find(" gone") != std::string::npos);
    }
    EXPECT_TRUE(listed) << text.out;
    const std::vector<QJsonObject> json = jsonLines(cli({"ports", "--json"}).out);
    ASSERT_EQ(json.size(), 1U);
    bool gone = false;
    for (const QJsonValue& port : json[0]["ports"].toArray()) {
        gone = gone || (port["name"].toString() == "ttyGONE" && port["state"].toString() == "gone");
    }
    // On failure, the number of ports listed is printed.
    EXPECT_TRUE(gone) << json.front()["ports"].toArray().size();

    const ProgramResult identify = cli({"identify", "--port", "ttyGONE"});
    EXPECT_EQ(identify.exitCode, kNoEncoder);
    EXPECT_NE(identify.err.find("no encoder found on ttyGONE (gone)"), std::string::npos)
        << identify.err;
}

// One reply lost on the way: the read is asked again and the unit passes.
TEST_F(CliTest, ALostReplyDuringIdentificationIsAskedAgain) {
    // With next=1 only one reply is dropped, so a single retry gets its answer.
    startEncoder("ttyA", sim::Family::Ssi, testing::factoryParameters(sim::Family::Ssi),
                 {"--fault", "noreply:cmd=0x13:next=1"});
    const ProgramResult r = cli({"identify", "--port", "ttyA", "--trace"});
    EXPECT_EQ(r.exitCode, kOk) << r.out << r.err;
    const std::vector<int> sent = sentCommands(r.err);
    // Exactly two serial-number reads are expected: the lost one and its retry. Three would mean
    // more than one retry.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), link::cmd::kReadSerialNumber), 2) << r.err;
}

}  // namespace
}  // namespace orvo
