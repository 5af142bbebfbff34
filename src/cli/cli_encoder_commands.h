#pragma once

// The commands that work on one identified encoder beyond the file commands: get, set, preset,
// restore-factory, watch and node. Each runs the window's own widget-free procedures (the
// read-backs, the register and resolution writes, the position procedures, the factory restore,
// the node write) with the pages' own rules, and prints its result as text or JSON.

#include <functional>
#include <ostream>
#include <string>

#include "cli/cli_arguments.h"
#include "config/file_procedures.h"
#include "connection/identify.h"
#include "link/link.h"
#include "model/encoder_state.h"
#include "params/parameter_procedures.h"
#include "text/catalogue.h"

namespace orvo::cli {

struct EncoderSession {
    link::Link& link;
    model::EncoderState& state;
    params::ParameterProcedures& procedures;
    config::FileProcedures& files;
    const text::Catalogue& catalogue;
    const Options& options;
    std::ostream& out;
    std::ostream& err;
    std::function<bool()> interrupted;
    // The time stamp of a watch reading.
    std::function<std::string()> clock;
    std::string port;
    connection::Identity identity;
};

// The exit status, and a one-line summary for the unit log.
struct CommandOutcome {
    int exitCode = kExitOk;
    std::string summary;
};

// Runs the options' command on the identified encoder of a known family.
CommandOutcome runEncoderCommand(EncoderSession& session);

// Whether the command is one of those above.
bool isEncoderCommand(Command command);

}  // namespace orvo::cli
