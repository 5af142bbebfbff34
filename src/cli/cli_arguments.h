#pragma once

// The command line of orvo-cli: one command, its file, and the options, in any order. Parsing
// is pure (words in, options or one error line out), so every case is tested without a port.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "text/catalogue.h"

namespace orvo::cli {

enum class Command {
    Ports,
    Identify,
    Save,
    Load,
    Verify,
    Get,
    Set,
    Preset,
    RestoreFactory,
    Watch,
    Node,
};

// How `watch` prints its readings.
enum class WatchFormat { Text, Json, Csv };

// What a script reads from the exit status.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,        // something the tool did not expect (a bug, or the system refused)
    kExitUsage = 2,          // bad arguments
    kExitNoEncoder = 3,      // no encoder answered on the ports searched
    kExitFileUnusable = 4,   // cannot open or write the file, a file of another family, a syntax
                             // error in it
    kExitEncoderFailed = 5,  // the encoder did not take a value, did not answer a read, or could
                             // not be identified
    kExitMismatch = 6,       // a value read back differs from the file's
    kExitInterrupted = 130,  // Ctrl-C before the work was done
};

struct Options {
    Command command = Command::Ports;
    std::string file;  // save, load, verify
    std::optional<std::string> port;
    bool batch = false;  // load only
    std::optional<std::string> logFile;
    bool trace = false;
    bool json = false;
    text::Language language = text::Language::English;
    bool quiet = false;
    std::vector<std::string> names;        // get: the names asked for, none for all
    std::vector<std::string> assignments;  // set: NAME=VALUE, each already checked by the parser
    std::string presetValue;               // preset
    std::uint8_t node = 0;                 // node
    std::optional<std::uint64_t> count;    // watch: readings to take; none until Ctrl-C
    bool csv = false;                      // watch
};

struct HelpRequest {};
struct VersionRequest {};
// The shell completion asks for the parameter names, or for the values of one.
struct CompletionRequest {
    std::optional<std::string> name;
};
struct UsageError {
    std::string message;  // one line, without the program's name
};

using ParseResult =
    std::variant<Options, HelpRequest, VersionRequest, CompletionRequest, UsageError>;

// The words after the program's name.
ParseResult parseArguments(const std::vector<std::string>& words);

// The full help text: commands, parameter names, options, exit statuses.
const std::string& helpText();
// The short usage lines printed after an error.
std::string_view usageText();

std::string_view commandName(Command command);

// The text of the refusal of a node outside 1..254, as the window shows it.
inline constexpr std::string_view kBadNodeKey = "MsgBadNodeId";

}  // namespace orvo::cli
