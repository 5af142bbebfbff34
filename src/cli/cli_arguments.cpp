/*
 * Turns the words after the program's name into one ParseResult: the options for a command, a
 * request for help, the version or completion names, or a single usage error. parseArguments works
 * in two stages. A loop sorts each word into an option, taking its value after "=" or from the
 * next word, the command name (the first word that is not an option) or a positional argument.
 * After the loop, the positional arguments are checked for the command found, and options that do
 * not fit that command are refused. Options may come before or after the command, since these
 * checks wait until the whole line is read. The kCommands table serves both the parser and
 * commandName.
 */
#include "cli/cli_arguments.h"

#include <array>
#include <cctype>
#include <utility>

#include "cli/cli_parameters.h"
#include "factory/factory_tools.h"
#include "params/resolution.h"

namespace orvo::cli {

namespace {

// Each command word with its enum value. The parser scans this table for the first non-option
// word, and commandName scans it the other way round, so a command missing here can neither be
// typed nor named.
constexpr std::array<std::pair<std::string_view, Command>, 11> kCommands = {{
    {"ports", Command::Ports},
    {"identify", Command::Identify},
    {"save", Command::Save},
    {"load", Command::Load},
    {"verify", Command::Verify},
    {"get", Command::Get},
    {"set", Command::Set},
    {"preset", Command::Preset},
    {"restore-factory", Command::RestoreFactory},
    {"watch", Command::Watch},
    {"node", Command::Node},
}};

// Of all the commands, only ports works without searching the ports for an encoder, so it is the
// only one that refuses --port.
bool searches(Command command) {
    return command != Command::Ports;
}

// A preset may be negative: "-5" is its value, not an option.
bool looksNumeric(const std::string& word) {
    // For example, "-5", "-.5" and "-,5" pass. A lone "-" and "-x" do not, so "-x" is still
    // refused as an unknown option.
    return word.size() > 1 && word[0] == '-' &&
           (std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.' || word[1] == ',');
}

}  // namespace

// The reverse of the table lookup: a value the table lacks gives "?".
std::string_view commandName(Command command) {
    for (const auto& [name, c] : kCommands) {
        if (c == command) {
            return name;
        }
    }
    return "?";
}

std::string_view usageText() {
    return "usage: orvo-cli ports [--json]\n"
           "       orvo-cli identify [--port NAME] [OPTIONS]\n"
           "       orvo-cli save FILE [--port NAME] [OPTIONS]\n"
           "       orvo-cli load FILE [--port NAME] [--batch] [OPTIONS]\n"
           "       orvo-cli verify FILE [--port NAME] [OPTIONS]\n"
           "       orvo-cli get [NAME...] [--port NAME] [OPTIONS]\n"
           "       orvo-cli set NAME=VALUE... [--port NAME] [OPTIONS]\n"
           "       orvo-cli preset VALUE [--port NAME] [OPTIONS]\n"
           "       orvo-cli restore-factory [--port NAME] [OPTIONS]\n"
           "       orvo-cli watch [--count N] [--csv] [--port NAME] [OPTIONS]\n"
           "       orvo-cli node N [--port NAME] [OPTIONS]\n"
           "       orvo-cli --help\n";
}

// The static local is built once, on the first call, and every later call returns a reference to
// the same string. parameterHelp() supplies the list of names, placed between the commands and the
// options.
const std::string& helpText() {
    static const std::string text =
        std::string(
            R"(orvo-cli: identify, read, set, save, load and verify programmable encoders over RS-232.

usage: orvo-cli COMMAND [ARGUMENTS] [OPTIONS]

Commands:
  ports          every serial port the tool knows and whether it can be opened now: free,
                 held by another program, permission denied (with the fix), gone
  identify       search the ports for an encoder and identify it: port, node, family,
                 device type, serial number, version
  save FILE      read every parameter of the encoder and write them to FILE; an existing
                 FILE is replaced only when every value was read and the whole file written
  load FILE      write FILE's values into the encoder, storing each, then verify: read every
                 value back and compare it with FILE's, one line per parameter
  verify FILE    the comparison alone; writes nothing into the encoder
  get [NAME...]  read the parameters of the encoder's family (or those named) and print each
                 decoded, with the raw value it comes from
  set NAME=VALUE...
                 write each value with the rules of the configuration page, store it and read
                 it back; every value is checked before the first is sent, and a value the
                 rules refuse sends nothing at all (exit 2)
  preset VALUE   write and activate a preset (or offset, as the encoder is set up): counts, or
                 V or mA for an analog encoder, checked as the position page checks it
  restore-factory
                 load the factory settings into the encoder and store them, then read every
                 parameter back and print it
  watch          print the position at the configuration page's polling pace, one line per
                 reading: time, position, turns, counts (analog: the output in V or mA); a
                 reading without an answer prints "?" fields; Ctrl-C ends it (exit 0)
  node N         give the encoder the node address N (1..254) and store it. A maker's tool:
                 as in the window, it is open only on a computer whose name begins with the
                 maker's prefix; on any other computer it exits with status 2 and opens no port

Parameter names (get, set): the keys of a configuration file and a name for each field of a
register; a name the encoder's family does not have is refused (exit 2):
)") + parameterHelp() +
        R"(
Options:
  --port NAME    search only this port (a name `ports` lists, or a device path);
                 default: every port, in the order `ports` lists them
  --batch        with load: program one encoder after another on the same ports: after each
                 unit, wait for it to go and for the next one to answer; Ctrl-C ends the batch
                 with a summary
  --count N      with watch: stop after N readings
  --csv          with watch: comma-separated values with a header line
  --log FILE     append one line per unit to FILE: local time, port, serial number, device
                 type, file, command, result (tab-separated)
  --trace        print every Tx and Rx frame with a millisecond time stamp on standard error
  --json         print the results as JSON on standard output, one object per unit (watch:
                 one per reading, null for a value not read)
  --lang it|en   language of the procedure's log lines (default en)
  --quiet        no progress on standard error (none is printed when it is not a terminal)
  --help         this text
  --version      the program's version

The ports are those of this machine plus the links in File_data/ports/ of the working folder
(where orvo-encoder-sim puts its own). The tool talks at 9600 baud, 8N1.

Exit status:
  0    all good: identified, read, set, saved, loaded and verified, every unit of a batch
       passed; watch: ended by its count or by Ctrl-C
  1    an unexpected failure
  2    bad usage: also a parameter the family lacks, a value the rules refuse, a node outside
       1..254, node on a computer that is not the maker's
  3    no encoder found (a batch ended before any unit)
  4    the file is unusable: cannot be opened or written, belongs to another family, or has a
       syntax error; nothing was written into the encoder
  5    the encoder failed: a value was not taken or not read, or it could not be identified;
       watch: no reading was answered
  6    verify: a value read back differs from the file's
  130  interrupted by Ctrl-C before the work was done
A batch exits with the status of its first unit that failed, 0 when every unit passed.
)";
    return text;
}

ParseResult parseArguments(const std::vector<std::string>& words) {
    Options options;
    std::optional<Command> command;
    std::vector<std::string> positional;

    for (std::size_t i = 0; i < words.size(); ++i) {
        // This is a copy because an inline value is cut off from it below, while words[i] keeps
        // the word as typed for the error messages.
        std::string word = words[i];
        std::optional<std::string> inlineValue;
        // Only words that begin with "--" are split at the first "=", so "--port=COM3" becomes
        // "--port" with the value "COM3". "-q=x" is not split, and it ends up as an unknown
        // option.
        if (word.rfind("--", 0) == 0) {
            if (const std::size_t eq = word.find('='); eq != std::string::npos) {
                inlineValue = word.substr(eq + 1);
                word.resize(eq);
            }
        }
        // The value of an option that takes one: after "=", or the next word.
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) {
                return inlineValue;
            }
            if (i + 1 < words.size()) {
                return words[++i];
            }
            return std::nullopt;
        };
        // A flag with an inline value is refused, so "--csv=1" gives "--csv takes no value".
        auto flag = [&](bool& target) -> std::optional<UsageError> {
            if (inlineValue) {
                return UsageError{word + " takes no value"};
            }
            target = true;
            return std::nullopt;
        };

        // Flags report their error here, and it is returned after the whole chain of cases.
        std::optional<UsageError> error;
        // Help, version and completion are returned as soon as they are reached, even after a
        // command. A usage error from an earlier word still wins over them.
        if (word == "--help" || word == "-h") {
            return HelpRequest{};
        } else if (word == "--version") {
            return VersionRequest{};
        } else if (word == "--port") {
            const auto v = value();
            if (!v || v->empty()) {
                return UsageError{"--port needs a port name"};
            }
            options.port = *v;
        } else if (word == "--log") {
            const auto v = value();
            if (!v || v->empty()) {
                return UsageError{"--log needs a file name"};
            }
            options.logFile = *v;
        } else if (word == "--lang") {
            const auto v = value();
            // v is an optional: a missing value compares unequal to both "it" and "en" and falls
            // through to the refusal.
            if (v == "it") {
                options.language = text::Language::Italian;
            } else if (v == "en") {
                options.language = text::Language::English;
            } else {
                return UsageError{"--lang takes it or en"};
            }
        } else if (word == "--count") {
            const auto v = value();
            const std::optional<std::uint64_t> n =
                v ? params::resolution::parseCount(*v, params::resolution::kLargestWord)
                  : std::nullopt;
            // An empty value, a word that is not a count, a count above kLargestWord and zero are
            // all refused.
            if (!n || *n == 0) {
                return UsageError{"--count needs a number of readings from 1"};
            }
            options.count = *n;
        } else if (word == "--csv") {
            error = flag(options.csv);
        } else if (word == "--list-parameters") {
            // For the shell completion: the names, or the values of the name that follows.
            CompletionRequest request;
            // The word after the option is only looked at, not used up. With no word at all, the
            // request has no name and so asks for the list of names.
            if (inlineValue) {
                request.name = inlineValue;
            } else if (i + 1 < words.size()) {
                request.name = words[i + 1];
            }
            return request;
        } else if (word == "--batch") {
            error = flag(options.batch);
        } else if (word == "--trace") {
            error = flag(options.trace);
        } else if (word == "--json") {
            error = flag(options.json);
        } else if (word == "--quiet" || word == "-q") {
            error = flag(options.quiet);
        } else if (word == "--") {
            // Everything after it is a command or a file, even when it starts with "-".
            for (++i; i < words.size(); ++i) {
                if (!command) {
                    return UsageError{"no command given"};
                }
                positional.push_back(words[i]);
            }
        } else if (!word.empty() && word[0] == '-' && word != "-" &&
                   !(command == Command::Preset && positional.empty() && looksNumeric(word))) {
            return UsageError{"unknown option '" + words[i] + "'"};
        } else if (!command) {
            // The first word that is not an option must name a command. Every later word of this
            // kind becomes a positional argument.
            for (const auto& [name, c] : kCommands) {
                if (word == name) {
                    command = c;
                }
            }
            if (!command) {
                return UsageError{"'" + word + "' is not a command"};
            }
        } else {
            positional.push_back(word);
        }
        if (error) {
            return *error;
        }
    }

    // An empty list of words, or a list of options only, ends here.
    if (!command) {
        return UsageError{"no command given"};
    }
    // The language is already settled at this point wherever --lang stood, so the node refusal
    // below uses it even when --lang comes after the number.
    options.command = *command;
    const std::string name(commandName(*command));
    // The commands that take one argument, and what it is called.
    const auto one = [&](std::string_view what) -> std::optional<UsageError> {
        if (positional.empty() || positional[0].empty()) {
            return UsageError{name + " needs " + std::string(what)};
        }
        if (positional.size() > 1) {
            return UsageError{"unexpected argument '" + positional[1] + "'"};
        }
        return std::nullopt;
    };
    switch (*command) {
        case Command::Save:
        case Command::Load:
        case Command::Verify:
            if (auto e = one("a FILE")) {
                return *e;
            }
            options.file = positional[0];
            break;
        case Command::Get:
            // Names are checked here only against the whole table. Whether the encoder's family
            // has the name can only be checked once the encoder is identified.
            for (const std::string& parameter : positional) {
                if (!findParameter(parameter)) {
                    return UsageError{"'" + parameter + "' is not a parameter"};
                }
            }
            options.names = positional;
            break;
        case Command::Set:
            if (positional.empty()) {
                return UsageError{"set needs NAME=VALUE"};
            }
            for (const std::string& assignment : positional) {
                // Each assignment is parsed here only to refuse a bad one early. Options keeps the
                // original strings.
                const auto parsed = parseAssignment(assignment);
                if (const auto* e = std::get_if<AssignmentError>(&parsed)) {
                    return UsageError{e->message};
                }
            }
            options.assignments = positional;
            break;
        case Command::Preset:
            if (auto e = one("a VALUE")) {
                return *e;
            }
            options.presetValue = positional[0];
            break;
        case Command::Node: {
            if (auto e = one("a node number")) {
                return *e;
            }
            // Outside 1..254, or not a number, the entry is refused with the same catalogue
            // message as the window.
            const std::optional<std::uint8_t> node = factory::nodeFromEntry(positional[0]);
            if (!node) {
                // The window's own refusal, in the language asked for.
                const text::Catalogue catalogue(options.language);
                return UsageError{catalogue.text(kBadNodeKey).toStdString()};
            }
            options.node = *node;
            break;
        }
        case Command::Ports:
        case Command::Identify:
        case Command::RestoreFactory:
        case Command::Watch:
            if (!positional.empty()) {
                return UsageError{"unexpected argument '" + positional[0] + "'"};
            }
            break;
    }
    // These checks run only after the loop because options may come before the command. With both
    // --csv and --count on another command, the message names --csv.
    if ((options.count || options.csv) && *command != Command::Watch) {
        return UsageError{std::string(options.csv ? "--csv" : "--count") + " goes with watch only"};
    }
    if (options.csv && options.json) {
        return UsageError{"--csv and --json exclude each other"};
    }
    if (options.batch && *command != Command::Load) {
        return UsageError{"--batch goes with load only"};
    }
    // Only ports makes searches() false, so this refuses "ports --port X".
    if (options.port && !searches(*command)) {
        return UsageError{"ports takes no --port"};
    }
    return options;
}

}  // namespace orvo::cli
