/*
 * Runs the save, load and verify procedures on top of the file reader and writer. A save reads the
 * encoder into the summary, asks for a file and replaces it through replaceFile. A load asks for a
 * file, puts what takeFile read into the summary, sends those values with writeValues, and always
 * ends with readBack. Verify reads the file and compares it with a fresh read of the encoder. The
 * summary in the shared encoder state carries values from step to step, so each procedure first
 * clears it, and checkFile works without any encoder.
 */
#include "config/file_procedures.h"

#include "config/file_streams.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <istream>
#include <ostream>
#include <streambuf>

namespace orvo::config {

using model::Family;

namespace {

QString qtName(const std::string& name) {
    return QString::fromStdString(name);
}

// The file's parameters that the family writes into the encoder, in the order they are sent:
// the file's order, without the baud rate.
std::vector<Parameter> writeOrder(Family family) {
    std::vector<Parameter> order;
    for (int row = 1; row <= kSummaryRows; ++row) {
        const Parameter parameter = rowParameter(family, row);
        // A row without a parameter maps to the empty row, which has no write command, so it drops
        // out along with the baud rate.
        if (fileParameter(parameter).writeCommand) {
            order.push_back(parameter);
        }
    }
    return order;
}

}  // namespace

bool VerifyResult::matches() const {
    if (status != VerifyStatus::Compared) {
        return false;
    }
    // A compared result with no lines matches.
    for (const VerifyLine& line : lines) {
        if (line.verdict != Verdict::Same && line.verdict != Verdict::NotUsed) {
            return false;
        }
    }
    return true;
}

std::string_view parameterName(Parameter parameter) {
    return fileParameter(parameter).name;
}

VerifyResult compareWithFile(const FileRead& file, const ReadBack& readBack, Family family) {
    VerifyResult result;
    result.status = VerifyStatus::Compared;
    // Only analog families compare the preset through its summary value; the others use the preset
    // word from the read-back, because their summary shows the preset as the position page does.
    const bool presetAsHeld = !model::profileOf(family).analogOutput;
    for (const Parameter parameter : writeOrder(family)) {
        VerifyLine line;
        line.parameter = parameter;
        const model::SummaryValues::Slot& inFile = file.values[parameter];
        // Blanks the file keeps around a value are trimmed so that "-" below is recognised and the
        // shown value is bare.
        line.fileValue =
            inFile ? QString::fromStdString(inFile->text()).trimmed().toStdString() : std::string();
        // The word the encoder holds, compared with the word a load of the file sends.
        std::optional<std::uint32_t> held;
        if (parameter == Parameter::Preset && presetAsHeld) {
            held = readBack.presetWord;
            if (held) {
                line.encoderValue = std::to_string(*held);
            }
        } else if (const model::SummaryValues::Slot& read = readBack.values[parameter]; read) {
            held = read->word();
            line.encoderValue = read->text();
        }
        // The "-" check comes first, so a line marked not used is reported as such even when the
        // encoder did not answer for it.
        if (line.fileValue == kNotUsed) {
            line.verdict = Verdict::NotUsed;
        } else if (!held) {
            line.verdict = Verdict::NotRead;
        } else {
            // Both sides are compared by word(), the same word writeValues sends, not by text; a
            // value missing from the file counts as Different.
            line.verdict = inFile && inFile->word() == *held ? Verdict::Same : Verdict::Different;
        }
        result.lines.push_back(std::move(line));
    }
    return result;
}

FileProcedures::FileProcedures(link::Link& link, model::EncoderState& state,
                               params::ParameterProcedures& procedures,
                               const text::Catalogue& catalogue, QObject* parent)
    : QObject(parent), link_(link), state_(state), procedures_(procedures), catalogue_(catalogue) {}

void FileProcedures::log(std::string_view key) {
    emit logLine(catalogue_.text(key));
}

void FileProcedures::clearSummary() {
    procedures_.clearSummary();
    emit summaryCleared();
}

FileQuestion FileProcedures::question(FileQuestion::Kind kind,
                                      const std::string& lastChosen) const {
    FileQuestion q;
    q.kind = kind;
    // The folder comes from the shared state, so saving and loading start in the same folder,
    // while the proposed name follows this dialog kind's last choice.
    if (!state_.lastConfigurationFile.empty()) {
        q.directory = QFileInfo(qtName(state_.lastConfigurationFile)).path().toStdString();
    }
    q.proposedName = lastChosen.empty() ? std::string(kFirstFileName)
                                        : QFileInfo(qtName(lastChosen)).fileName().toStdString();
    return q;
}

bool FileProcedures::checkValuesRead() const {
    const Family family = state_.family;
    // No family means no rows to check, and that counts as not read.
    bool allRead = family != Family::None;
    for (int row = 1; row <= kSummaryRows; ++row) {
        const Parameter parameter = rowParameter(family, row);
        if (parameter != Parameter::None && !state_.summary[parameter]) {
            allRead = false;
        }
    }
    return allRead;
}

void FileProcedures::begin() {
    emit logCleared();
    log("LogProcStart");
    clearSummary();
}

SaveResult FileProcedures::save(const ChooseFile& choose) {
    SaveResult result;
    begin();
    bool ok = true;

    // The baud rate is a file line the encoder is not asked for, so the summary takes the link's
    // current rate.
    procedures_.setSummaryBaudRate(state_.baudRate);
    procedures_.readSummaryParameters();
    result.valuesRead = checkValuesRead();
    if (!result.valuesRead) {
        ok = false;
        log("LogReadParamsError");
    }

    // The file is asked for even when the values were not all read, so the choice is remembered;
    // no file is written then.
    const std::optional<std::string> chosen =
        choose(question(FileQuestion::Kind::Save, lastSaveChoice_));
    // A cancel or an empty name ends the procedure with chosen false and no choice remembered.
    if (!chosen || chosen->empty()) {
        log("LogFileCreateError");
        log("LogProcEnd");
        return result;
    }
    result.chosen = true;
    result.fileName = *chosen;
    // Remembered before writing, so a failed write still leaves the folder and name for the next
    // dialog.
    state_.lastConfigurationFile = *chosen;
    lastSaveChoice_ = *chosen;

    // Values that were not all read make no file: the file of that name stays as it was.
    if (ok) {
        // The opened callback logs the created line as soon as the new file is open, before
        // anything is written to it.
        const ReplaceResult replaced = replaceFile(
            *chosen,
            [this](std::ostream& out) {
                return writeConfigurationFile(out, state_.family, state_.summary,
                                              state_.configuration.programmedResolution);
            },
            [this] { log("LogFileCreated"); });
        if (!replaced.opened) {
            log("LogFileCreateError");
        }
        // A file that opened but failed to write or commit logs no create error, only the unusable
        // lines below.
        ok = replaced.written;
    } else {
        log("LogFileCreateError");
    }
    if (ok) {
        result.written = true;
        log("LogFileWritten");
    } else {
        log("LogFileUnusable");
        log("LogFileDeleted");
    }
    log("LogProcEnd");
    return result;
}

LoadResult FileProcedures::load(const ChooseFile& choose, AfterLoad after) {
    LoadResult result;
    begin();

    // With no family connected there is no layout to check a file against: no dialog, the status
    // stays Cancelled, and the encoder is still read back.
    if (state_.family != Family::None) {
        const std::optional<std::string> chosen =
            choose(question(FileQuestion::Kind::Open, lastOpenChoice_));
        if (chosen && !chosen->empty()) {
            log("LogOpenFile");
            result.fileName = *chosen;
            state_.lastConfigurationFile = *chosen;
            lastOpenChoice_ = *chosen;
            result.status = takeFile(*chosen, result.file);
            if (result.status == LoadStatus::WrongInterface) {
                log("LogWrongInterface");
            }
            // Every status but Written, CannotOpen included, logs the syntax-error line; a wrong
            // interface logs it after its own line.
            log(result.status == LoadStatus::Written ? "LogFileRead" : "LogFileSyntaxError");
            // Values are sent only from a file that read through without any mismatch.
            if (result.status == LoadStatus::Written && !writeValues(result)) {
                result.status = LoadStatus::WriteFailed;
            }
            log(result.status == LoadStatus::Written ? "LogParamsWritten" : "LogParamsWriteError");
        }
    }

    // Runs on every path, cancel included, so the summary and the result always show the encoder
    // after the procedure.
    result.readBack = readBack(after);
    emit logLine(QStringLiteral(" "));
    log("LogProcEnd");
    return result;
}

namespace {

// The file as the reader checks it for a family; nothing when it cannot be read.
std::optional<FileRead> readFileFor(const std::string& fileName, model::Family family) {
    // Read only: a file on read-only media loads, and the file is never put at risk.
    QFile file(qtName(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    DeviceStreamBuf buffer(file);
    std::istream in(&buffer);
    FileRead read = readConfigurationFile(in, family);
    file.close();
    return read;
}

}  // namespace

FileCheck checkFile(const std::string& fileName) {
    FileCheck check;
    check.status = FileCheck::Status::NoKnownFamily;
    // The family line decides which family's rows the rest must be: at most one family gets past
    // it, and that one's reading says whether the file is whole.
    for (const model::FamilyProfile& profile : model::kFamilyProfiles) {
        // Each family reads the file afresh from its start; a file that cannot be opened ends the
        // check at once.
        const std::optional<FileRead> read = readFileFor(fileName, profile.family);
        if (!read) {
            return FileCheck{FileCheck::Status::CannotOpen, model::Family::None};
        }
        if (read->status == FileStatus::Ok) {
            return FileCheck{FileCheck::Status::Usable, profile.family};
        }
        // A syntax error is kept but the loop goes on; when every family stops at its family line,
        // the status stays NoKnownFamily.
        if (read->status == FileStatus::SyntaxError) {
            check.status = FileCheck::Status::SyntaxError;
        }
    }
    return check;
}

std::optional<FileRead> FileProcedures::readFile(const std::string& fileName) const {
    return readFileFor(fileName, state_.family);
}

LoadStatus FileProcedures::takeFile(const std::string& fileName, FileRead& file) {
    const std::optional<FileRead> read = readFile(fileName);
    if (!read) {
        return LoadStatus::CannotOpen;
    }
    // The caller gets the read whatever its status.
    file = *read;
    // Values read before a mismatch still reach the summary, over the values begin cleared; rows
    // the file did not reach stay as they were.
    model::SummaryValues summary = state_.summary;
    for (int row = 1; row <= kSummaryRows; ++row) {
        const Parameter parameter = rowParameter(state_.family, row);
        if (const model::SummaryValues::Slot& value = read->values[parameter]; value) {
            summary[parameter] = value;
        }
    }
    procedures_.setSummary(summary);

    // The return after the switch covers SyntaxError and any value outside the enumerators.
    switch (read->status) {
        case FileStatus::Ok:
            return LoadStatus::Written;
        case FileStatus::WrongInterface:
            return LoadStatus::WrongInterface;
        case FileStatus::SyntaxError:
            break;
    }
    return LoadStatus::SyntaxError;
}

VerifyResult FileProcedures::verify(const std::string& fileName) {
    VerifyResult result;
    const std::optional<FileRead> read = readFile(fileName);
    if (!read) {
        result.status = VerifyStatus::CannotOpen;
        return result;
    }
    if (read->status != FileStatus::Ok) {
        result.status = read->status == FileStatus::WrongInterface ? VerifyStatus::WrongInterface
                                                                   : VerifyStatus::SyntaxError;
        return result;
    }
    // Compared only for a file that read without mismatch; readEncoder leaves the summary holding
    // what the encoder answers.
    return compareWithFile(*read, readEncoder(AfterLoad::ReadEveryValue), state_.family);
}

bool FileProcedures::WriteFileValue(std::uint8_t command, std::uint32_t value) {
    const link::Reply reply =
        link_.exchange(state_.nodeId, command, value, link::TrafficLog::Always);
    if (!reply.ok()) {
        return false;
    }
    // Only a value the encoder took is followed by SaveParameters, and a false from it fails the
    // write like a rejected reply.
    return procedures_.SaveParameters();
}

bool FileProcedures::writeValues(LoadResult& result) {
    for (const Parameter parameter : writeOrder(state_.family)) {
        const model::SummaryValues::Slot& value = state_.summary[parameter];
        // The analog encoder takes either its turns or its stroke; the file marks the other.
        if (value && value->fileText == kNotUsed) {
            continue;
        }
        emit writing(parameter);
        // An empty slot sends 0; dereferencing writeCommand holds because writeOrder keeps only
        // parameters that have one.
        const std::uint32_t word = value ? value->word() : 0;
        const bool ok = WriteFileValue(*fileParameter(parameter).writeCommand, word);
        result.writes.push_back({parameter, ok});
        emit valueWritten(parameter, ok);
        // Stops at the first failure, so writes lists the values up to and including the one that
        // failed.
        if (!ok) {
            return false;
        }
    }
    return true;
}

ReadBack FileProcedures::readEncoder(AfterLoad what) {
    // Cleared first so a parameter the encoder does not answer for stays empty rather than keeping
    // an old value; this clear emits no summaryCleared.
    procedures_.clearSummary();
    params::ParametersRead read;
    if (what == AfterLoad::IdentifyAndRead) {
        const connection::Identity identity = connection::identify(link_, state_);
        emit identified(identity);
        read = procedures_.readParameters();
    } else {
        read = procedures_.readSummaryParameters();
    }
    ReadBack back;
    back.values = state_.summary;
    // Taken from the interface read, whichever of the two reads ran.
    back.presetWord = read.interface.preset.value;
    return back;
}

ReadBack FileProcedures::readBack(AfterLoad after) {
    // Copied before readEncoder clears the summary.
    const model::SummaryValues shown = state_.summary;
    ReadBack back = readEncoder(after);
    // The summary goes on showing what the file or an earlier read put there where the encoder
    // did not answer now; the read-back itself holds only what it answered.
    model::SummaryValues summary = state_.summary;
    // Only the summary is filled back in; back keeps only what the encoder answered.
    for (int row = 1; row <= kSummaryRows; ++row) {
        const Parameter parameter = rowParameter(state_.family, row);
        if (!summary[parameter]) {
            summary[parameter] = shown[parameter];
        }
    }
    procedures_.setSummary(summary);
    return back;
}

}  // namespace orvo::config
