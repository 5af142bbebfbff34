#pragma once

// orvo-cli run as a production line runs it, for the end-to-end tests: a working folder whose
// File_data/ports/ holds the links of simulator programs (each one encoder on a pseudo-terminal),
// the program run there with its exit status and output, and what its output and trace say.

#include <gtest/gtest.h>
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "link/commands.h"
#include "sim/encoder_profile.h"
#include "sim/state_file.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/sim_process.h"

namespace orvo::testing {

// Generous: the suite also runs under sanitizers on a loaded machine.
inline constexpr int kCliTimeoutMs = 180000;

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The JSON objects of standard output, one per line.
inline std::vector<QJsonObject> jsonLines(const std::string& out) {
    std::vector<QJsonObject> objects;
    for (const std::string& line : linesOf(out)) {
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
        EXPECT_TRUE(doc.isObject()) << line;
        objects.push_back(doc.object());
    }
    return objects;
}

// The command codes of the frames a trace shows sent: "hh:mm:ss.mmm Tx: 7C 01 A5 ...".
inline std::vector<int> sentCommands(const std::string& trace) {
    std::vector<int> codes;
    for (const std::string& line : linesOf(trace)) {
        const std::size_t tx = line.find("Tx: ");
        if (tx == std::string::npos) {
            continue;
        }
        std::istringstream bytes(line.substr(tx + 4));
        std::string start, node, command;
        bytes >> start >> node >> command;
        codes.push_back(std::stoi(command, nullptr, 16));
    }
    return codes;
}

inline bool anyWrite(const std::vector<int>& codes) {
    for (const int code : codes) {
        if ((code & link::cmd::kWriteBit) != 0) {
            return true;
        }
    }
    return false;
}

// The simulator's name of a family on its command line.
inline std::string simFamilyName(sim::Family family) {
    switch (family) {
        case sim::Family::Analog:
            return "analog";
        case sim::Family::Parallel:
            return "parallel";
        case sim::Family::Ssi:
        case sim::Family::None:
            break;
    }
    return "ssi";
}

class CliProgramTest : public ::testing::Test {
protected:
    // A simulator program of the family on the link, starting from `stored`, its shaft turning
    // at `speed` turns per second.
    SimProcess& startEncoder(const std::string& link, sim::Family family,
                             const sim::Parameters& stored, std::vector<std::string> extra = {},
                             const std::string& speed = "0") {
        const std::filesystem::path state = statePath(link);
        writeFile(state, sim::formatState(family, stored));
        std::vector<std::string> args{
            "--family", simFamilyName(family), "--link", link, "--speed", speed,
            "--state",  state.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        encoders_.push_back(std::make_unique<SimProcess>(ORVO_SIM_PROGRAM, dir(), args));
        EXPECT_TRUE(encoders_.back()->ready()) << encoders_.back()->output();
        return *encoders_.back();
    }
    std::filesystem::path statePath(const std::string& link) const {
        return dir() / (link + ".state");
    }
    // What the simulated encoder on the link has stored.
    std::optional<sim::Parameters> stored(const std::string& link, sim::Family family) const {
        const sim::StateLoadResult r =
            sim::parseState(contentsOf(statePath(link)), sim::factoryProfile(family));
        if (r.status != sim::StateLoadStatus::Loaded) {
            return std::nullopt;
        }
        return r.stored;
    }
    ProgramResult cli(const std::vector<std::string>& args) {
        ProgramResult r = runProgram(ORVO_CLI_PROGRAM, dir(), args, kCliTimeoutMs);
        EXPECT_TRUE(r.exited) << "orvo-cli did not end: " << r.err;
        return r;
    }
    const std::filesystem::path& dir() const { return folder_.path(); }

private:
    TempFolder folder_;
    std::vector<std::unique_ptr<SimProcess>> encoders_;
};

}  // namespace orvo::testing
