/*
 * Formats what the command-line runner hands in: the serial port list, one encoder's result, the
 * no-encoder and unusable-file outcomes, and the batch tally. With the json option, each call
 * writes one compact JSON object on its own line through printJson. Otherwise it writes text
 * aligned in setw columns. accessText and accessDetail describe a port's state once, and
 * portTrouble, printPorts and portObject build on them, so the error line, the text list and the
 * JSON agree. The no-encoder and unusable-file calls write nothing in text mode.
 */
#include "cli/cli_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <iomanip>

#include "connection/identification.h"
#include "model/family_profile.h"

namespace orvo::cli {

using config::Verdict;
using config::VerifyStatus;

namespace {

// The family's name in JSON; "unknown" for none.
std::string_view familyKey(model::Family family) {
    // An empty profile key becomes 'unknown', so the JSON family is never an empty string.
    const std::string_view key = model::profileOf(family).key;
    return key.empty() ? std::string_view("unknown") : key;
}

// Fills the verify table's result column and the JSON result. A value outside the enum gives '?'.
std::string_view verdictText(Verdict verdict) {
    switch (verdict) {
        case Verdict::Same:
            return "ok";
        case Verdict::Different:
            return "MISMATCH";
        case Verdict::NotRead:
            return "NOT READ";
        case Verdict::NotUsed:
            return "not used";
    }
    return "?";
}

// Unusable shares the final return with any value not listed, so both print 'unusable'.
std::string_view accessText(platform::PortAccess access) {
    switch (access) {
        case platform::PortAccess::Free:
            return "free";
        case platform::PortAccess::Held:
            return "held";
        case platform::PortAccess::PermissionDenied:
            return "permission denied";
        case platform::PortAccess::Gone:
            return "gone";
        case platform::PortAccess::Unusable:
            break;
    }
    return "unusable";
}

// What a user does about a port's state, or nothing.
std::string accessDetail(const platform::PortProbe& probe) {
    switch (probe.access) {
        case platform::PortAccess::Held:
            // With a pid the text is 'by NAME (pid N)', using 'a program' when the name is empty.
            // Without a pid only 'by another program' is shown.
            if (probe.holderPid) {
                return "by " +
                       (probe.holderName.empty() ? std::string("a program") : probe.holderName) +
                       " (pid " + std::to_string(*probe.holderPid) + ")";
            }
            return "by another program";
        case platform::PortAccess::PermissionDenied:
            // Joining the device's group helps only when the group may read and write it.
            if (probe.groupMayOpen && !probe.group.empty()) {
                return "add your user to the group '" + probe.group + "' (sudo usermod -aG " +
                       probe.group + " $USER), then log out and in again";
            }
            // Without a usable group, the device mode is printed as four octal digits, for example
            // 0600, by snprintf into the eight-byte buffer.
            if (probe.mode) {
                char mode[8];
                std::snprintf(mode, sizeof mode, "%04o", *probe.mode);
                return std::string("the device allows no group access (mode ") + mode +
                       "); its owner or the administrator must give you access";
            }
            return "this user may not open the device";
        case platform::PortAccess::Unusable:
            // An unusable port's detail is whatever reason the probe gave, possibly empty.
            return probe.reason;
        // A free or gone port has no advice, so the result is an empty string.
        case platform::PortAccess::Free:
        case platform::PortAccess::Gone:
            break;
    }
    return {};
}

// The length is passed explicitly, so a string_view without a terminating null converts correctly.
QString qt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void printJson(std::ostream& out, const QJsonObject& object) {
    // Compact keeps the object on one line. The flush lets a script that reads line by line see it
    // at once.
    out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << '\n';
    out.flush();
}

// An absent value prints as '?' in the text.
std::string unknownOr(const std::optional<std::string>& value) {
    return value.value_or("?");
}

// Name, path and state are always present. Group, the holder pid and name pair, and detail appear
// only when the probe has them.
QJsonObject portObject(const PortLine& port) {
    const platform::PortProbe& probe = port.probe;
    QJsonObject entry{{"name", QString::fromStdString(port.name)},
                      {"path", QString::fromStdString(port.path)},
                      {"state", QString::fromUtf8(accessText(probe.access).data())}};
    if (!probe.group.empty()) {
        entry["group"] = QString::fromStdString(probe.group);
    }
    if (probe.holderPid) {
        entry["holderPid"] = static_cast<qint64>(*probe.holderPid);
        entry["holderName"] = QString::fromStdString(probe.holderName);
    }
    if (const std::string detail = accessDetail(probe); !detail.empty()) {
        entry["detail"] = QString::fromStdString(detail);
    }
    return entry;
}

}  // namespace

std::string portTrouble(const platform::PortProbe& probe) {
    // A free port gives an empty result, so the caller can test for trouble with empty().
    if (probe.access == platform::PortAccess::Free) {
        return {};
    }
    const std::string detail = accessDetail(probe);
    const std::string_view state = accessText(probe.access);
    // A gone port, or an unusable one without a reason, gives the state alone, such as 'gone'.
    if (detail.empty()) {
        return std::string(state);
    }
    // "held by minicom (pid 42)"; the other states put their advice after a colon.
    return std::string(state) + (probe.access == platform::PortAccess::Held ? " " : ": ") + detail;
}

void printPorts(std::ostream& out, const ReportFormat& format, const std::vector<PortLine>& ports) {
    const bool json = format.options.json;
    QJsonArray list;
    // Starts at 4, so the name column is at least four characters wide.
    std::size_t width = 4;
    for (const PortLine& port : ports) {
        width = std::max(width, port.name.size());
    }
    for (const PortLine& port : ports) {
        const platform::PortProbe& probe = port.probe;
        const std::string detail = accessDetail(probe);
        // JSON entries are collected and printed once after the loop as a single object. Text
        // prints one line per port as it goes.
        if (json) {
            list.append(portObject(port));
        } else {
            out << std::left << std::setw(static_cast<int>(width)) << port.name << "  "
                << accessText(probe.access);
            if (!detail.empty()) {
                out << ": " << detail;
            }
            out << "  (" << port.path << ")\n";
        }
    }
    if (json) {
        printJson(out, QJsonObject{{"command", "ports"}, {"ports", list}});
    } else if (ports.empty()) {
        out << "no serial ports\n";
    }
    out.flush();
}

void printUnit(std::ostream& out, const ReportFormat& format, const UnitReport& report) {
    const UnitResult& unit = report.unit;
    const connection::Identity& id = unit.identity;
    const model::Family family = id.family.value_or(model::Family::None);
    // The label and serial text are built only when their raw values exist. The JSON branch
    // dereferences deviceLabel only under id.deviceType, where it is always set.
    const std::optional<std::string> deviceLabel =
        id.deviceType ? std::optional(connection::deviceTypeLabel(family, *id.deviceType))
                      : std::nullopt;
    const std::optional<std::string> serial =
        id.serialNumber ? std::optional(connection::serialNumberText(*id.serialNumber))
                        : std::nullopt;

    // In JSON the whole unit is one object, and the function returns before any text. status
    // carries the unit's exit code.
    if (format.options.json) {
        QJsonObject object{{"command", qt(commandName(format.options.command))},
                           {"port", qt(unit.port)},
                           {"result", qt(unit.summary)},
                           {"status", unit.exitCode}};
        if (id.node) {
            object["node"] = *id.node;
        }
        object["family"] = qt(id.family ? familyKey(*id.family) : "unknown");
        if (id.deviceType) {
            object["deviceType"] = qt(*id.deviceType);
            object["deviceTypeLabel"] = qt(*deviceLabel);
        }
        if (id.serialNumber) {
            // Signed, as the text, the unit log and the identification page show it.
            object["serialNumber"] =
                static_cast<qint64>(static_cast<std::int32_t>(*id.serialNumber));
        }
        if (id.version) {
            object["version"] = qt(*id.version);
        }
        // Identify and ports use no file, so only the other commands carry the file key.
        if (format.options.command != Command::Identify &&
            format.options.command != Command::Ports) {
            object["file"] = qt(format.options.file);
        }
        if (!report.log.empty()) {
            QJsonArray log;
            for (const std::string& line : report.log) {
                log.append(qt(line));
            }
            object["log"] = log;
        }
        if (!report.writes.empty()) {
            QJsonArray writes;
            for (const config::ValueWrite& w : report.writes) {
                writes.append(QJsonObject{{"parameter", qt(config::parameterName(w.parameter))},
                                          {"ok", w.ok}});
            }
            object["writes"] = writes;
        }
        // Verify lines appear only when a comparison ran. The encoder field is JSON null for a
        // value that was not read.
        if (report.verified && report.verified->status == VerifyStatus::Compared) {
            QJsonArray lines;
            for (const config::VerifyLine& line : report.verified->lines) {
                QJsonObject entry{{"parameter", qt(config::parameterName(line.parameter))},
                                  {"file", qt(line.fileValue)},
                                  {"result", qt(verdictText(line.verdict))}};
                entry["encoder"] =
                    line.encoderValue ? QJsonValue(qt(*line.encoderValue)) : QJsonValue();
                lines.append(entry);
            }
            object["verify"] = lines;
        }
        printJson(out, object);
        return;
    }

    if (format.options.command == Command::Identify) {
        // The family caption comes from the catalogue. Without a family it falls back to the raw
        // output type number, then to '?'.
        const std::string familyText =
            id.family ? format.catalogue.text(model::profileOf(*id.family).captionKey).toStdString()
            : id.outputType ? std::to_string(*id.outputType)
                            : std::string("?");
        out << "port           " << unit.port << '\n'
            << "node           " << (id.node ? std::to_string(*id.node) : "?") << '\n'
            << "family         " << familyText << '\n'
            << "device type    " << unknownOr(deviceLabel);
        // The raw device type follows in parentheses only when the label differs from it.
        if (id.deviceType && *deviceLabel != *id.deviceType) {
            out << " (" << *id.deviceType << ")";
        }
        out << '\n'
            << "serial number  " << unknownOr(serial) << '\n'
            << "version        " << unknownOr(id.version) << '\n';
    }
    // In a batch, a passing unit prints only its result line. A failing unit, or any unit outside
    // a batch, also prints the verify table.
    const bool showLines = !format.options.batch || unit.exitCode != kExitOk;
    if (showLines && report.verified && report.verified->status == VerifyStatus::Compared) {
        // Nine is the length of the 'parameter' header, and two spaces follow the column. The file
        // and encoder columns are fixed at 14.
        std::size_t width = 9;
        for (const config::VerifyLine& line : report.verified->lines) {
            width = std::max(width, config::parameterName(line.parameter).size());
        }
        const int w = static_cast<int>(width) + 2;
        out << std::left << std::setw(w) << "parameter" << std::setw(14) << "file" << std::setw(14)
            << "encoder"
            << "result\n";
        for (const config::VerifyLine& line : report.verified->lines) {
            out << std::left << std::setw(w) << config::parameterName(line.parameter)
                << std::setw(14) << line.fileValue << std::setw(14) << unknownOr(line.encoderValue)
                << verdictText(line.verdict) << '\n';
        }
    }
    // The unit's result line: what a line operator reads.
    out << unit.summary << "  " << unit.port << "  serial " << unknownOr(serial) << "  "
        << unknownOr(id.deviceType);
    // Identify has no file, so only other commands add the command name and file to the result
    // line.
    if (format.options.command != Command::Identify) {
        out << "  " << commandName(format.options.command) << ' ' << format.options.file;
    }
    out << '\n';
    out.flush();
}

void printNoEncoder(std::ostream& out, const ReportFormat& format,
                    const std::vector<PortLine>& troubled) {
    // In text mode nothing is written here.
    if (!format.options.json) {
        return;
    }
    QJsonObject object{{"command", qt(commandName(format.options.command))},
                       {"result", "no encoder"},
                       {"status", kExitNoEncoder}};
    // The ports key appears only when some port could not be searched.
    if (!troubled.empty()) {
        QJsonArray ports;
        for (const PortLine& port : troubled) {
            ports.append(portObject(port));
        }
        object["ports"] = ports;
    }
    printJson(out, object);
}

void printFileUnusable(std::ostream& out, const ReportFormat& format, const std::string& result) {
    if (format.options.json) {
        printJson(out, QJsonObject{{"command", qt(commandName(format.options.command))},
                                   {"file", qt(format.options.file)},
                                   {"result", qt(result)},
                                   {"status", kExitFileUnusable}});
    }
}

void printBatchEnd(std::ostream& out, const ReportFormat& format, int passed, int failed) {
    const int units = passed + failed;
    // This branch needs no flush of its own, because printJson flushes.
    if (format.options.json) {
        printJson(
            out,
            QJsonObject{
                {"command", "batch"}, {"units", units}, {"passed", passed}, {"failed", failed}});
    } else {
        // The noun is singular for one unit: 'batch: 1 unit, 1 passed, 0 failed'.
        out << "batch: " << units << (units == 1 ? " unit, " : " units, ") << passed << " passed, "
            << failed << " failed\n";
        out.flush();
    }
}

}  // namespace orvo::cli
