// The runner of orvo-cli in process, against the in-process simulated encoders: what it says on
// standard error while it works (only on a terminal, never with --quiet), and how Ctrl-C ends a
// search and a batch. The program itself is tested end to end over pseudo-terminals.

#include "cli/cli_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>

#include "link/commands.h"
#include "platform/port_lister.h"
#include "sim/sim_serial_device.h"
#include "support/sim_process.h"

namespace orvo::cli {
namespace {

class CliRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ports.addPort("/sim/ttyA");  // opens, never answers
        ports.addEncoder("/sim/ttyB", sim::Family::Ssi);
        lister.setPorts({{"ttyA", "/sim/ttyA"}, {"ttyB", "/sim/ttyB"}});
    }

    int run(const Options& options, bool terminal) {
        Environment env;
        env.serialDevices = ports.deviceFactory();
        env.portLister = &lister;
        env.out = &out;
        env.err = &err;
        env.errIsTerminal = terminal;
        env.interrupted = [this] { return stop.load(); };
        env.computerName = [this] { return computerName; };
        Runner runner(options, std::move(env));
        return runner.run();
    }
    Options load(bool quiet = false) {
        Options o;
        o.command = Command::Load;
        o.file = (folder.path() / "P001.dat").string();
        o.quiet = quiet;
        return o;
    }
    void saveFile() {
        Options save = load(true);
        save.command = Command::Save;
        ASSERT_EQ(run(save, false), kExitOk) << err.str();
        out.str({});
        err.str({});
    }

    testing::TempFolder folder;
    sim::SimulatedPorts ports;
    platform::FixedPortLister lister;
    std::ostringstream out;
    std::ostringstream err;
    std::atomic<bool> stop{false};
    std::string computerName;
};

TEST_F(CliRunnerTest, ProgressShowsOnATerminalOnlyAndNotWhenQuiet) {
    saveFile();
    ASSERT_EQ(run(load(), true), kExitOk) << out.str();
    const std::string progress = err.str();
    EXPECT_NE(progress.find("searching ttyA (1/2)\n"), std::string::npos) << progress;
    EXPECT_NE(progress.find("searching ttyB (2/2)\n"), std::string::npos) << progress;
    EXPECT_NE(progress.find("writing Config\n"), std::string::npos) << progress;
    EXPECT_NE(progress.find("writing DeltaPos\n"), std::string::npos) << progress;

    err.str({});
    EXPECT_EQ(run(load(true), true), kExitOk);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(run(load(), false), kExitOk);
    EXPECT_EQ(err.str(), "");
}

TEST_F(CliRunnerTest, CtrlCEndsASearchAndABatchThatFoundNothing) {
    saveFile();
    stop = true;
    Options identify;
    identify.command = Command::Identify;
    EXPECT_EQ(run(identify, false), kExitInterrupted);

    Options batch = load(true);
    batch.batch = true;
    out.str({});
    EXPECT_EQ(run(batch, false), kExitNoEncoder);
    EXPECT_EQ(out.str(), "batch: 0 units, 0 passed, 0 failed\n");
}

TEST_F(CliRunnerTest, ALogThatCannotBeWrittenStopsBeforeAnyEncoder) {
    Options o = load(true);
    o.logFile = (folder.path() / "no-such-folder" / "line.log").string();
    EXPECT_EQ(run(o, false), kExitFileUnusable);
    EXPECT_NE(err.str().find("cannot open the log file"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}

// A busy PC may lose one reply: each read is asked once more before the unit fails, during the
// identification as during the read-backs. A read that never answers still fails the unit.
TEST_F(CliRunnerTest, EachReadIsAskedOnceMoreWhenItsReplyIsLost) {
    saveFile();
    const std::shared_ptr<sim::SimulatedEncoder> encoder = ports.encoderAt("/sim/ttyB");
    // A reply that comes after its wait: the second ask is answered, and the late reply to the
    // first answers nothing after it (the verify would then find a value of another read).
    sim::Fault late{sim::FaultKind::LateReply};
    late.delayMs = 300;
    struct Case {
        const char* name;
        Command command;
        sim::Fault fault;
        std::uint8_t lost;  // the command whose reply is lost
        std::uint32_t times;
        int exitCode;
    };
    const Case cases[] = {
        {"serial number, once", Command::Identify, sim::Fault::noReply(),
         link::cmd::kReadSerialNumber, 1, kExitOk},
        {"turns, once", Command::Verify, sim::Fault::noReply(), link::cmd::kReadNumTurns, 1,
         kExitOk},
        {"serial number, late", Command::Verify, late, link::cmd::kReadSerialNumber, 1, kExitOk},
        {"turns, late", Command::Verify, late, link::cmd::kReadNumTurns, 1, kExitOk},
        {"serial number, for good", Command::Identify, sim::Fault::noReply(),
         link::cmd::kReadSerialNumber, 100, kExitEncoderFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        encoder->addFault({c.fault, sim::FaultScope::nextFrames(c.times), c.lost});
        Options o = load(true);
        o.command = c.command;
        o.port = "ttyB";
        EXPECT_EQ(run(o, false), c.exitCode) << out.str() << err.str();
        encoder->clearFaults();
        out.str({});
    }
}

// The node is given only where the window's factory gate passes; elsewhere no port is opened.
TEST_F(CliRunnerTest, NodeIsGivenOnlyOnTheMakersComputers) {
    Options node;
    node.command = Command::Node;
    node.node = 12;
    node.port = "ttyB";
    Options identify;
    identify.command = Command::Identify;
    identify.port = "ttyB";

    computerName = "OFFICE-PC";
    EXPECT_EQ(run(node, false), kExitUsage);
    EXPECT_NE(err.str().find("maker's tool"), std::string::npos) << err.str();
    EXPECT_FALSE(ports.isOpen("/sim/ttyB"));

    computerName = "QUBA-LINE3";
    err.str({});
    ASSERT_EQ(run(node, false), kExitOk) << err.str();
    EXPECT_EQ(out.str(), "node 12: ok\n");
    out.str({});
    ASSERT_EQ(run(identify, false), kExitOk) << err.str();
    EXPECT_NE(out.str().find("node           12\n"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace orvo::cli
