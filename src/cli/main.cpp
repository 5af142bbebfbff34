// orvo-cli: the command-line tool for production lines. Builds the real serial ports and the
// system's port list for the working folder, turns Ctrl-C into a flag the runner reads between
// steps, and runs the command line.

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/cli_parameters.h"
#include "cli/cli_runner.h"
#include "platform/computer_name.h"
#include "platform/console.h"
#include "platform/system_port_lister.h"
#include "platform/system_serial_device.h"
#include "platform/working_folder.h"

int main(int argc, char* argv[]) {
    using namespace orvo::cli;
    // The arguments are parsed before anything else, so help, version, completion and usage errors
    // open no port and install no handler.
    const std::vector<std::string> words(argv + 1, argv + argc);
    const ParseResult parsed = parseArguments(words);
    if (std::holds_alternative<HelpRequest>(parsed)) {
        std::cout << helpText();
        return kExitOk;
    }
    if (std::holds_alternative<VersionRequest>(parsed)) {
        std::cout << "orvo-cli " << ORVO_VERSION << '\n';
        return kExitOk;
    }
    if (const auto* request = std::get_if<CompletionRequest>(&parsed)) {
        std::cout << completionWords(request->name);
        return kExitOk;
    }
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        std::cerr << "orvo-cli: " << error->message << '\n' << usageText();
        return kExitUsage;
    }
    try {
        // The stop handler is installed before the runner exists, so a Ctrl-C at any later point
        // sets the flag the runner polls.
        orvo::platform::installStopHandler();
        // The lister is declared before the runner, so it outlives the runner that keeps a pointer
        // to it.
        orvo::platform::SystemPortLister ports(orvo::platform::defaultWorkingFolder());
        Environment environment;
        environment.serialDevices = orvo::platform::makeSystemSerialDevice;
        environment.portLister = &ports;
        environment.out = &std::cout;
        environment.err = &std::cerr;
        environment.errIsTerminal = orvo::platform::standardErrorIsTerminal();
        environment.interrupted = orvo::platform::stopRequested;
        environment.computerName = orvo::platform::computerName;
        Runner runner(std::get<Options>(parsed), std::move(environment));
        return runner.run();
    } catch (const std::exception& e) {
        std::cerr << "orvo-cli: " << e.what() << '\n';
        return kExitFailure;
    }
}
