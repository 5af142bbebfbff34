/*
 * Runs one orvo-cli command end to end. The constructor builds the port list, the Link, the
 * parameter and file procedures and an optional frame trace, and routes the file procedures'
 * signals into per-unit members that runUnit clears before each unit. run() handles the checks
 * that need no encoder (port listing, the node gate, the log file, the command's file), then
 * starts the link and runs either one unit or a batch loop. Each unit goes search, then identify,
 * then save, load or verify or an encoder command, then report, then one line appended to the log.
 */
#include "cli/cli_runner.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <fstream>
#include <mutex>

#include "cli/cli_encoder_commands.h"
#include "config/config_file.h"
#include "connection/identification.h"
#include "link/timing.h"
#include "platform/clock.h"
#include "platform/port_probe.h"

namespace orvo::cli {

using config::LoadStatus;
using config::Verdict;
using config::VerifyStatus;

namespace {

// The search and every exchange run at the speed the window searches at.
constexpr std::uint32_t kBaudRate = 9600;
// The text form of kBaudRate, stored in state_.baudRate; the two must name the same speed.
constexpr const char* kBaudText = "9600";
// A batch looks for the next encoder this often, and for the one programmed this often, and takes
// it as gone after this many probes in a row without an answer.
constexpr std::uint32_t kBatchSearchPauseMs = 500;
// With two probes 250 ms apart, an encoder counts as gone only after at least half a second of
// silence, plus the time each probe waits.
constexpr std::uint32_t kGoneProbePauseMs = 250;
constexpr int kGoneProbes = 2;
// Also handed to the search and to identify, so every read in a unit is tried twice.
constexpr int kReadAttempts = 2;

// Qt's clock rather than localtime_r, which Windows lacks.
std::string localTime(const QString& format) {
    return QDateTime::currentDateTime().toString(format).toStdString();
}

// ISO 8601 with the offset from UTC: 2026-12-10T19:45:36+01:00.
std::string isoLocalTime() {
    const QDateTime now = QDateTime::currentDateTime();
    // offsetFromUtc() is in seconds; for example -19800 s becomes -330 minutes, so away is 330 and
    // the offset text is "-05:30".
    const int offsetMinutes = now.offsetFromUtc() / 60;
    const int away = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    const QString offset = QStringLiteral("%1%2:%3")
                               .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                               .arg(away / 60, 2, 10, QLatin1Char('0'))
                               .arg(away % 60, 2, 10, QLatin1Char('0'));
    return (now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + offset).toStdString();
}

}  // namespace

// The frame trace and the receive thread's failure lines, on standard error with a time stamp.
// The receive thread's lines come from that thread, so every line goes out under one lock.
class Runner::TraceSink final : public link::TrafficSink {
public:
    // Keeps only a reference to the catalogue, which is the Runner's own catalogue_ and is
    // constructed before this sink.
    TraceSink(std::ostream& err, std::function<std::string()> time, const text::Catalogue& c)
        : err_(err), time_(std::move(time)), catalogue_(c) {}

    // Both the wire tap and receiveFailure come here, so stamping, writing and flushing happen
    // under the one mutex and lines from two threads never interleave.
    void line(const std::string& text) {
        std::lock_guard lock(mutex_);
        err_ << time_() << ' ' << text << '\n';
        err_.flush();
    }
    // The window's traffic lines; the wire tap already prints every frame.
    void appendLine(const std::string&) override {}
    // Turns the failure into the catalogue's text in the chosen language.
    void receiveFailure(link::RxFailure failure) override {
        line(catalogue_.text(link::rxFailureKey(failure)).toStdString());
    }

private:
    std::mutex mutex_;
    std::ostream& err_;
    std::function<std::string()> time_;
    const text::Catalogue& catalogue_;
};

Runner::Runner(Options options, Environment environment)
    : options_(std::move(options)), env_(std::move(environment)), catalogue_(options_.language) {
    if (!env_.logTime) {
        env_.logTime = isoLocalTime;
    }
    if (!env_.traceTime) {
        env_.traceTime = [] { return localTime(QStringLiteral("HH:mm:ss.zzz")); };
    }
    // ports_ must exist before link_, which is given its resolver.
    ports_ = std::make_unique<link::PortList>(*env_.portLister);
    link_ = std::make_unique<link::Link>(env_.serialDevices, ports_->resolver());
    if (options_.trace) {
        trace_ = std::make_unique<TraceSink>(*env_.err, env_.traceTime, catalogue_);
        TraceSink* sink = trace_.get();
        // The executor runs each task at once on the calling thread, so receive failures are
        // written from the receive thread itself; this is why TraceSink locks.
        link_->setTrafficSink(sink, [](std::function<void()> task) { task(); });
        link_->setWireTap([sink](link::RequestId, const std::string& line) { sink->line(line); });
    }
    state_.baudRate = kBaudText;
    procedures_ = std::make_unique<params::ParameterProcedures>(*link_, state_);
    // Every read asked twice before it counts as unanswered: one reply lost on a busy PC must
    // not fail a unit on a production line.
    procedures_->setReadAttempts(kReadAttempts);
    files_ = std::make_unique<config::FileProcedures>(*link_, state_, *procedures_, catalogue_);

    // files_ is the context object of every connection, so none of these lambdas can run once
    // files_ is destroyed.
    QObject::connect(files_.get(), &config::FileProcedures::logCleared, files_.get(),
                     [this] { logLines_.clear(); });
    QObject::connect(files_.get(), &config::FileProcedures::logLine, files_.get(),
                     [this](const QString& line) {
                         // Lines are kept for the unit's report whatever the output mode; only
                         // their echo is limited.
                         logLines_.push_back(line.toStdString());
                         // A batch shows one result line per unit; one unit shows its steps.
                         if (!options_.json && !options_.batch) {
                             *env_.out << line.toStdString() << '\n';
                             env_.out->flush();
                         }
                     });
    QObject::connect(files_.get(), &config::FileProcedures::writing, files_.get(),
                     [this](config::Parameter parameter) {
                         progress("writing " + std::string(config::parameterName(parameter)));
                     });
    QObject::connect(files_.get(), &config::FileProcedures::valueWritten, files_.get(),
                     [this](config::Parameter parameter, bool ok) {
                         // Every write with its success, in order, for the report.
                         writes_.push_back({parameter, ok});
                     });
}

Runner::~Runner() {
    // The link is shut down here, before any member is destroyed, while the trace sink and the
    // procedures that use it still exist.
    link_->shutdown();
}

bool Runner::interrupted() const {
    // With no interrupted function set, the run is never interrupted.
    return env_.interrupted && env_.interrupted();
}

void Runner::progress(const std::string& line) {
    // Output redirected to a file or pipe, or the quiet option, shows no progress; error lines
    // from errorLine are shown either way.
    if (options_.quiet || !env_.errIsTerminal) {
        return;
    }
    *env_.err << line << '\n';
    env_.err->flush();
}

void Runner::errorLine(const std::string& line) {
    *env_.err << "orvo-cli: " << line << '\n';
    env_.err->flush();
}

// The checks that need no port run first, so a refused command never opens one; the link is
// started only once they all pass.
int Runner::run() {
    if (options_.command == Command::Ports) {
        return listPorts();
    }
    if (options_.command == Command::Node && !factoryGatePasses()) {
        errorLine(
            "node is a maker's tool: it is open only on a computer whose name begins with the "
            "maker's prefix, as the window's factory page; no port was opened");
        return kExitUsage;
    }
    if (options_.logFile) {
        // A log that cannot be written would lose the record of the units programmed: refuse
        // before any encoder is touched.
        std::ofstream log(*options_.logFile, std::ios::app);
        if (!log) {
            errorLine("cannot open the log file " + *options_.logFile);
            // The log is opened in append mode only as a test, which also creates a missing file;
            // appendLog opens it again for each unit.
            return kExitFileUnusable;
        }
    }
    if (options_.command == Command::Load || options_.command == Command::Verify) {
        // A file that cannot be used fails every unit alike: say so before any port is opened.
        if (const std::optional<std::string> unusable = fileUnusable()) {
            errorLine(*unusable + ": " + options_.file);
            printFileUnusable(*env_.out, format(), *unusable);
            return kExitFileUnusable;
        }
    }
    link_->start();
    return options_.batch ? batch() : oneUnit();
}

std::optional<std::string> Runner::fileUnusable() const {
    switch (config::checkFile(options_.file).status) {
        case config::FileCheck::Status::Usable:
            return std::nullopt;
        case config::FileCheck::Status::CannotOpen:
            return "file unusable: cannot be opened";
        case config::FileCheck::Status::NoKnownFamily:
            return "file unusable: not a configuration file of a known family";
        case config::FileCheck::Status::SyntaxError:
            break;
    }
    // SyntaxError falls through to this return, which also covers any status value outside the
    // listed cases.
    return "file unusable: syntax error";
}

int Runner::listPorts() {
    std::vector<PortLine> lines;
    const std::vector<std::string>& names = ports_->listSerialPorts();
    for (const std::string& name : names) {
        const std::string path = ports_->pathFor(name);
        lines.push_back({name, path, platform::probePort(path)});
    }
    // A link left behind by a simulator or socat is listed as gone rather than left out.
    for (const platform::PortEntry& gone : env_.portLister->listGonePorts()) {
        // A gone port that is also in the current listing appears only once, with its current
        // entry.
        if (std::find(names.begin(), names.end(), gone.name) == names.end()) {
            lines.push_back({gone.name, gone.path, platform::probePort(gone.path)});
        }
    }
    printPorts(*env_.out, format(), lines);
    return kExitOk;
}

std::optional<connection::SearchHit> Runner::search(bool showProgress) {
    // --port replaces the whole listing, even with a name the listing lacks.
    std::vector<std::string> names = ports_->listSerialPorts();
    if (options_.port) {
        names = {*options_.port};
    }
    // An interruption ends the search with nothing; the callers use interrupted() to tell this
    // apart from an empty search.
    for (std::size_t i = 0; i < names.size() && !interrupted(); ++i) {
        if (showProgress) {
            // For example "searching COM4 (2/3)".
            progress("searching " + names[i] + " (" + std::to_string(i + 1) + "/" +
                     std::to_string(names.size()) + ")");
        }
        // One port at a time, so that Ctrl-C is seen between ports.
        std::optional<connection::SearchHit> hit =
            connection::searchPorts(*link_, state_, {names[i]}, kBaudRate, {}, kReadAttempts);
        if (hit) {
            // index is the port's position in the list searched, so with --port it is always 0.
            hit->index = i;
            return hit;
        }
    }
    return std::nullopt;
}

int Runner::oneUnit() {
    const std::optional<connection::SearchHit> hit = search(true);
    if (!hit) {
        // Ctrl-C is checked first, so an interrupted search is not reported as "no encoder".
        if (interrupted()) {
            errorLine("interrupted");
            return kExitInterrupted;
        }
        std::vector<PortLine> troubled;
        errorLine(noEncoderLine(troubled));
        printNoEncoder(*env_.out, format(), troubled);
        return kExitNoEncoder;
    }
    UnitResult unit = runUnit(*hit);
    // An encoder command whose unit has no known family is not run; the unit is reported with
    // runUnit's summary instead.
    if (isEncoderCommand(options_.command) && unit.identity.family) {
        unit.exitCode = runOnEncoder(unit);
    } else {
        report(unit);
    }
    appendLog(unit);
    return unit.exitCode;
}

std::string Runner::noEncoderLine(std::vector<PortLine>& troubled) {
    // The ports are named from ports_->names(), not from a new listSerialPorts call.
    const std::vector<std::string> names =
        options_.port ? std::vector<std::string>{*options_.port} : ports_->names();
    if (names.empty()) {
        return "no encoder found: no serial ports";
    }
    // A port held by another program or closed to this user is no sign that no encoder is
    // there: each searched port that could not be opened says why.
    std::string line = "no encoder found on ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string path = ports_->pathFor(names[i]);
        PortLine port{names[i], path, platform::probePort(path)};
        // For example "no encoder found on COM3, COM4 (…)" when only COM4 reports a trouble; a
        // port whose portTrouble is empty is named without a reason.
        line += (i ? ", " : "") + names[i];
        if (const std::string trouble = portTrouble(port.probe); !trouble.empty()) {
            line += " (" + trouble + ")";
            troubled.push_back(std::move(port));
        }
    }
    return line;
}

bool Runner::factoryGatePasses() const {
    // Without a computerName function the gate stays shut.
    return env_.computerName && connection::factoryGatePasses(env_.computerName());
}

int Runner::runOnEncoder(UnitResult& unit) {
    EncoderSession session{*link_,           state_,         *procedures_, *files_,
                           catalogue_,       options_,       *env_.out,    *env_.err,
                           env_.interrupted, env_.traceTime, unit.port,    unit.identity};
    if (!session.interrupted) {
        // Encoder commands may then call session.interrupted without checking that it is set.
        session.interrupted = [] { return false; };
    }
    const CommandOutcome outcome = runEncoderCommand(session);
    unit.summary = outcome.summary;
    return outcome.exitCode;
}

UnitResult Runner::runUnit(const connection::SearchHit& hit) {
    UnitResult unit;
    unit.port = hit.port;
    // Each unit starts with empty logs, writes and comparison, so in a batch a report never
    // carries the previous unit's results.
    logLines_.clear();
    writes_.clear();
    verified_.reset();
    loadStatus_.reset();

    progress("identifying the encoder on " + hit.port);
    // The search has just read the node: the identification asks only for the rest.
    unit.identity = connection::identify(*link_, state_, hit.node, kReadAttempts);
    const connection::Identity& id = unit.identity;
    // Identified means all five fields were read.
    const bool identified = id.node && id.family && id.deviceType && id.serialNumber && id.version;

    // These commands return here. A known family with an encoder command still gets this summary,
    // which runOnEncoder then replaces in oneUnit; an unknown family keeps the "family is unknown"
    // summary.
    if (options_.command == Command::Identify || isEncoderCommand(options_.command) || !id.family) {
        unit.exitCode = identified ? kExitOk : kExitEncoderFailed;
        unit.summary = identified ? "ok" : "not identified";
        if (options_.command != Command::Identify) {
            unit.summary = "not identified: the encoder's family is unknown";
        }
        return unit;
    }
    switch (options_.command) {
        case Command::Save:
            unit.exitCode = saveTo(unit);
            break;
        case Command::Load:
            unit.exitCode = loadInto(unit);
            break;
        case Command::Verify:
            unit.exitCode = verifyAgainst(unit);
            break;
        default:
            break;
    }
    return unit;
}

int Runner::saveTo(UnitResult& unit) {
    progress("reading every parameter");
    const std::string file = options_.file;
    const config::SaveResult saved =
        files_->save([&file](const config::FileQuestion&) { return std::optional(file); });
    if (saved.written) {
        unit.summary = "ok";
        return kExitOk;
    }
    // A failed read counts as an encoder failure; only a failed write of the file counts as the
    // file being unusable.
    if (!saved.valuesRead) {
        unit.summary = "not saved: a value could not be read";
        return kExitEncoderFailed;
    }
    unit.summary = "not saved: the file cannot be written";
    return kExitFileUnusable;
}

int Runner::loadInto(UnitResult& unit) {
    progress("loading " + options_.file);
    const std::string file = options_.file;
    // The read-back after the writes is what the file is verified against: the file is read
    // once, and every value once.
    const config::LoadResult loaded =
        files_->load([&file](const config::FileQuestion&) { return std::optional(file); },
                     config::AfterLoad::ReadEveryValue);
    // Kept so that batch() can stop when the file itself is at fault.
    loadStatus_ = loaded.status;
    switch (loaded.status) {
        case LoadStatus::Cancelled:
        case LoadStatus::CannotOpen:
            unit.summary = "file unusable: cannot be opened";
            return kExitFileUnusable;
        case LoadStatus::WrongInterface:
            unit.summary = "file unusable: not a file of this family";
            return kExitFileUnusable;
        case LoadStatus::SyntaxError:
            unit.summary = "file unusable: syntax error";
            return kExitFileUnusable;
        case LoadStatus::WriteFailed: {
            // Names the last recorded write, or "?" when none was recorded.
            const std::string_view failed =
                loaded.writes.empty() ? std::string_view("?")
                                      : config::parameterName(loaded.writes.back().parameter);
            unit.summary = "write failed: " + std::string(failed);
            return kExitEncoderFailed;
        }
        case LoadStatus::Written:
            break;
    }
    // The values read back by the load serve as the encoder's side, so nothing is read a second
    // time.
    verified_ = config::compareWithFile(loaded.file, loaded.readBack, state_.family);
    return judge(unit, true);
}

int Runner::verifyAgainst(UnitResult& unit) {
    progress("reading every parameter back");
    verified_ = files_->verify(options_.file);
    return judge(unit, false);
}

int Runner::judge(UnitResult& unit, bool afterLoad) {
    switch (verified_->status) {
        case VerifyStatus::CannotOpen:
            unit.summary = "file unusable: cannot be opened";
            return kExitFileUnusable;
        case VerifyStatus::WrongInterface:
            unit.summary = "file unusable: not a file of this family";
            return kExitFileUnusable;
        case VerifyStatus::SyntaxError:
            unit.summary = "file unusable: syntax error";
            return kExitFileUnusable;
        case VerifyStatus::Compared:
            break;
    }
    std::string differing;
    for (const config::VerifyLine& line : verified_->lines) {
        // A value that could not be read counts as differing, just like a different one.
        if (line.verdict == Verdict::Different || line.verdict == Verdict::NotRead) {
            if (!differing.empty()) {
                differing += ',';
            }
            differing += config::parameterName(line.parameter);
        }
    }
    // matches() alone decides the outcome; the list built above only fills the summary, for
    // example "MISMATCH a,b".
    if (verified_->matches()) {
        unit.summary = afterLoad ? "ok: loaded and verified" : "ok: verified";
        return kExitOk;
    }
    unit.summary = "MISMATCH " + differing;
    return kExitMismatch;
}

void Runner::report(const UnitResult& unit) {
    printUnit(*env_.out, format(), UnitReport{unit, logLines_, writes_, verified_});
}

ReportFormat Runner::format() const {
    return ReportFormat{options_, catalogue_};
}

void Runner::appendLog(const UnitResult& unit) {
    if (!options_.logFile) {
        return;
    }
    const connection::Identity& id = unit.identity;
    // Opened for each unit so that the line of every unit already programmed is on disk even if a
    // later unit aborts the batch.
    std::ofstream log(*options_.logFile, std::ios::app);
    log << env_.logTime() << '\t' << unit.port << '\t'
        << (id.serialNumber ? connection::serialNumberText(*id.serialNumber) : "?") << '\t'
        << id.deviceType.value_or("?") << '\t'
        << (options_.file.empty()
                ? std::string("-")
                : QFileInfo(QString::fromStdString(options_.file)).absoluteFilePath().toStdString())
        << '\t' << commandName(options_.command) << '\t' << unit.summary << '\n';
    log.flush();
    // A failed append is reported but does not change the unit's exit code.
    if (!log) {
        errorLine("could not append to the log file " + *options_.logFile);
    }
}

bool Runner::waitUntilGone() {
    int silent = 0;
    while (silent < kGoneProbes) {
        if (interrupted()) {
            return false;
        }
        platform::sleepMs(kGoneProbePauseMs);
        // Any answer resets the count. For example, with probes answering, silent, silent, the
        // wait ends after the third probe.
        silent = connection::probeNode(*link_) ? 0 : silent + 1;
    }
    // The port is closed so the next search opens it again for the next encoder.
    link_->closeActivePort();
    return true;
}

int Runner::batch() {
    int passed = 0;
    int failed = 0;
    int firstFailure = kExitOk;
    bool fileUnusable = false;

    while (!interrupted() && !fileUnusable) {
        progress(passed + failed == 0 ? "waiting for an encoder (Ctrl-C ends the batch)"
                                      : "waiting for the next encoder (Ctrl-C ends the batch)");
        std::optional<connection::SearchHit> hit;
        std::string lastTrouble;
        while (!hit && !interrupted()) {
            hit = search(false);
            if (!hit) {
                // A held or closed port would keep a line waiting without a word: say why
                // whenever the reason changes.
                std::vector<PortLine> troubled;
                const std::string line = noEncoderLine(troubled);
                // The line is reported only when some port has a trouble; "no encoder" on ports
                // that could all be opened stays silent.
                const std::string trouble = troubled.empty() ? std::string() : line;
                // A trouble is printed once, and again only when it changes or comes back after
                // clearing.
                if (trouble != lastTrouble && !trouble.empty()) {
                    errorLine(trouble);
                }
                lastTrouble = trouble;
                // The pause is taken in steps of kReplyTimeoutMs so that Ctrl-C is seen within one
                // step.
                for (std::uint32_t waited = 0; waited < kBatchSearchPauseMs && !interrupted();
                     waited += link::kReplyTimeoutMs) {
                    platform::sleepMs(link::kReplyTimeoutMs);
                }
            }
        }
        if (!hit) {
            break;
        }
        // A unit once started is finished, even when Ctrl-C comes meanwhile: a load cut short
        // would leave the encoder half programmed.
        const UnitResult unit = runUnit(*hit);
        report(unit);
        appendLog(unit);
        if (unit.exitCode == kExitOk) {
            ++passed;
        } else {
            ++failed;
            if (firstFailure == kExitOk) {
                firstFailure = unit.exitCode;
            }
        }
        // A file that cannot be read or is damaged fails every unit alike.
        fileUnusable =
            loadStatus_ == LoadStatus::CannotOpen || loadStatus_ == LoadStatus::SyntaxError;
        // Only a load that could not open or parse the file stops the batch; verify never sets
        // loadStatus_, so verify batches keep going. The return of waitUntilGone is not used,
        // because the outer loop checks interrupted() itself.
        if (!fileUnusable && !interrupted()) {
            progress("done; disconnect the encoder");
            waitUntilGone();
        }
    }

    printBatchEnd(*env_.out, format(), passed, failed);
    const int units = passed + failed;
    // The batch exits with the first unit's failure code; a batch that ran no unit at all reports
    // no encoder.
    if (failed > 0) {
        return firstFailure;
    }
    return units == 0 ? kExitNoEncoder : kExitOk;
}

}  // namespace orvo::cli
