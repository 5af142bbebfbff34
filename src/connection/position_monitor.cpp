/*
 * Drives the position page from a single timer. Each tick advances a three-step cycle: send the
 * position request, take the reply and show it, then wait one longer period. This way the window
 * never blocks on the line. The monitor also follows signals from the parameter reads and page
 * requests to retitle the preset group, fill the preset entry, show analog units and show
 * programming errors. A preset entry is parsed by family kind (none, analog, counted) into a
 * Preset or refused. Analog outputs also read diagnostics once the state's diagnostic counter has
 * reached its limit.
 */
#include "connection/position_monitor.h"

#include <QLocale>

#include "connection/position_panel.h"
#include "params/configuration_register.h"
#include "platform/clock.h"
#include "widgets/controls.h"

namespace orvo::connection {

namespace {

// The analog preset entry is cut to this many characters before it is parsed.
constexpr int kPresetChars = 15;

QString unknown() {
    return QStringLiteral("?");
}

// Shown in the turns and counts fields when there are no counts per turn to split by.
QString noSplit() {
    return QStringLiteral("-");
}

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

PositionMonitor::PositionMonitor(pages::PageContext& context, PositionPanel& panel,
                                 PositionProcedures& procedures, QObject* parent)
    : QObject(parent),
      context_(context),
      procedures_(procedures),
      state_(context.state),
      catalogue_(context.catalogue),
      panel_(panel) {
    // All reads come from the shared procedures, so a read started by another page also updates
    // this page.
    params::ParameterProcedures* reads = &context.procedures;
    connect(reads, &params::ParameterProcedures::configurationRead, this,
            [this] { showConfiguration(); });
    connect(reads, &params::ParameterProcedures::interfaceRead, this,
            [this](const params::InterfaceRead& read) { showPreset(read); });
    // A programmed-resolution read starts by clearing the reason of a refused programming step.
    connect(reads, &params::ParameterProcedures::programmedResolutionRead, this,
            [this] { panel_.hideProgrammingError(); });
    pages::PageRequests* requests = &context.requests;
    connect(requests, &pages::PageRequests::activatePreset, this, [this] { ActivatePreset(); });
    connect(requests, &pages::PageRequests::programmingError, this,
            [this](const QString& text) { showProgrammingError(text); });
    connect(requests, &pages::PageRequests::programmingErrorCleared, this,
            [this] { panel_.hideProgrammingError(); });
    connect(requests, &pages::PageRequests::analogOutputTypeChanged, this,
            [this] { showAnalogUnits(); });
    // Hints wait for a known family because analogOutput is taken from the family's profile.
    connect(requests, &pages::PageRequests::outputTypeRead, this, [this](bool familyKnown) {
        if (familyKnown) {
            showPresetHints();
        }
    });
}

void PositionMonitor::showPresetHints() {
    // An analog output has a preset only; the others a preset or an offset.
    const bool analog = analogOutput();
    panel_.Edit5->setToolTip(catalogue_.text(analog ? "HintPresetValue" : "HintPresetOffsetValue"));
    panel_.BitBtn8->setToolTip(catalogue_.text(analog ? "HintSendPreset" : "HintSendPresetOffset"));
}

void PositionMonitor::showConfiguration() {
    // The preset group names the function in force, for every family.
    const bool offset = state_.configuration.offset;
    widgets::setGroupTitle(
        panel_.GroupBox4, offset ? QStringLiteral("   Offset   ") : QStringLiteral("   Preset   "));
    panel_.BitBtn8->setText(catalogue_.text(offset ? "TxtActivateOffset" : "TxtActivatePreset"));
    panel_.GroupBox4->setEnabled(state_.configuration.presetEnabled);
}

void PositionMonitor::showPreset(const params::InterfaceRead& read) {
    // An interface read that did not ask for the preset leaves the entry alone. An asked preset
    // with no value shows 0.
    if (!read.preset.asked) {
        return;
    }
    if (!read.preset.value) {
        panel_.Edit5->setText(QStringLiteral("0"));
        return;
    }
    // For counted outputs the entry shows the state's preset value rather than the read word.
    if (!analogOutput()) {
        panel_.Edit5->setText(QString::number(state_.resolution.presetValue));
        return;
    }
    // The read-back leaves the span the output is set against in TotalCounts.
    if (const std::optional<double> units = params::analogPresetUnits(
            *read.preset.value, state_.analog, state_.resolution.totalCounts)) {
        analogPresetUnits_ = *units;
    }
    const QLocale locale = QLocale::system();
    switch (state_.analog.kind) {
        case model::AnalogKind::Voltage:
            // Units are scaled for display. For example, 2500 becomes 2.500 for voltage and 1200
            // becomes 12.00 for current, each with the system locale's decimal separator.
            panel_.Edit5->setText(locale.toString(analogPresetUnits_ * 0.001, 'f', 3));
            break;
        case model::AnalogKind::Current:
            panel_.Edit5->setText(locale.toString(analogPresetUnits_ * 0.01, 'f', 2));
            break;
        case model::AnalogKind::Unknown:
            panel_.Edit5->setText(catalogue_.text("TxtError"));
            break;
    }
}

void PositionMonitor::showProgrammingError(const QString& text) {
    panel_.showProgrammingError(text);
}

void PositionMonitor::startPolling() {
    // Units are shown first, then the cycle is reset so that the first tick sends a request, and
    // only then does the timer start.
    showAnalogUnits();
    resetCycle();
    panel_.Timer1->start();
    panel_.Animate1->play();
}

void PositionMonitor::showAnalogUnits() {
    const bool analog = analogOutput();
    const model::AnalogKind kind = state_.analog.kind;
    const bool unitKnown = analog && kind != model::AnalogKind::Unknown;
    // Every kind except Current shows "V". The labels are hidden unless the output is analog and
    // its kind is known.
    const QString unit =
        kind == model::AnalogKind::Current ? QStringLiteral("mA") : QStringLiteral("V");
    for (QLabel* label : {panel_.Label89, panel_.Label90}) {
        label->setText(unit);
        label->setVisible(unitKnown);
    }
}

void PositionMonitor::resetCycle() {
    cycle_ = kSendRequest;
    // The interval is restored because a pause may have left kPauseMs set.
    panel_.Timer1->setInterval(PositionPanel::kPollIntervalMs);
}

void PositionMonitor::PollTick() {
    switch (cycle_) {
        case kSendRequest:
            sendRequest();
            break;
        case kTakeReply:
            takeReply();
            break;
        // Any other cycle value, which is kPause, runs the pause step.
        default:
            pause();
            break;
    }
}

void PositionMonitor::sendRequest() {
    QTimer* timer = panel_.Timer1;
    // After a pause the timer still runs at kPauseMs, so the polling interval is set back before
    // the request goes out.
    if (timer->interval() != PositionPanel::kPollIntervalMs) {
        timer->setInterval(PositionPanel::kPollIntervalMs);
    }
    // No wait here: the reply is taken on the next tick, so the window breathes in between. A
    // user's request sent meanwhile first takes this reply off the line, and keeps it for that
    // tick.
    procedures_.requestPosition();
    cycle_ = kTakeReply;
}

void PositionMonitor::takeReply() {
    // The cycle advances first, so the next tick pauses even when no reply came.
    cycle_ = kPause;
    PositionReading reading;
    reading.hex = panel_.RadioButton2->isChecked();
    const std::optional<std::uint32_t> raw = procedures_.takePosition();
    // The time is taken after the read, whether or not a reply came.
    reading.timeMs = platform::monotonicMs();
    if (raw) {
        reading.values = positionValues(*raw, state_);
        showPosition(*reading.values, reading.hex);
    } else {
        // With no reply, all three fields show "?". positionRead is still emitted, with the time
        // but without values.
        PositionPanel& panel = panel_;
        for (QLineEdit* field : {panel.Edit2, panel.Edit3, panel.Edit4}) {
            field->setText(unknown());
        }
    }
    emit positionRead(reading);
    // Only analog outputs read diagnostics, and they do so after the position has been shown.
    if (analogOutput()) {
        readDiagnostics();
    }
}

void PositionMonitor::pause() {
    // The pause is the timer's next period rather than a sleep: the cadence is the same, but
    // the window keeps repainting and taking clicks meanwhile, and a page switch still ends the
    // polling by stopping the timer.
    panel_.Timer1->setInterval(kPauseMs);
    cycle_ = kSendRequest;
}

void PositionMonitor::showPosition(const PositionValues& values, bool hex) {
    if (analogOutput()) {
        showAnalog(values, hex);
    } else {
        showCounts(values, hex);
    }
}

void PositionMonitor::showCounts(const PositionValues& values, bool hex) {
    panel_.Edit2->setText(hex ? fromStd(positionHexText(values.position))
                              : QString::number(values.position));
    showSplit(values.split, hex);
}

void PositionMonitor::showAnalog(const PositionValues& values, bool hex) {
    PositionPanel& panel = panel_;
    if (hex) {
        panel.Edit2->setText(fromStd(positionHexText(values.position)));
    } else {
        // The separator comes from the default locale. A missing signal or a signal that yields no
        // text shows the error text.
        const std::string separator = QLocale().decimalPoint().toStdString();
        const std::optional<std::string> text =
            values.analogSignal
                ? analogDecimalText(*values.analogSignal, state_.analog.kind, separator)
                : std::nullopt;
        panel.Edit2->setText(text ? fromStd(*text) : catalogue_.text("TxtError"));
    }
    showSplit(values.split, hex);
}

void PositionMonitor::showSplit(const std::optional<TurnSplit>& split, bool hex) {
    PositionPanel& panel = panel_;
    // With no counts per turn to split by, both fields show "-".
    if (!split) {
        panel.Edit3->setText(noSplit());
        panel.Edit4->setText(noSplit());
        return;
    }
    if (hex) {
        panel.Edit3->setText(fromStd(splitHexText(split->turns)));
        panel.Edit4->setText(fromStd(splitHexText(split->countsInTurn)));
    } else {
        panel.Edit3->setText(QString::number(split->turns));
        panel.Edit4->setText(QString::number(split->countsInTurn));
    }
}

void PositionMonitor::readDiagnostics() {
    // Below kCyclesWithoutDiagnostics each call only counts up. This method itself never lowers
    // the counter, so once it reaches the limit, each call reads.
    if (state_.diagnosticCounter < kCyclesWithoutDiagnostics) {
        ++state_.diagnosticCounter;
        return;
    }
    const std::optional<Diagnostics> diagnostics = procedures_.readDiagnostics();
    if (!diagnostics) {
        return;  // the labels keep what the last answer said
    }
    PositionPanel& panel = panel_;
    const auto show = [&panel](QLabel* label, QLabel* sign, bool raised) {
        label->setVisible(raised);
        sign->setVisible(raised);
        // A raised label hides the no-error label; the programming error moves below it.
        panel.applyNoErrorRule();
    };
    show(panel.Label91, panel.Image7, diagnostics->cableDisconnected);
    show(panel.Label92, panel.Image9, diagnostics->overTemperature);
}

void PositionMonitor::ActivatePreset() {
    const std::optional<Preset> preset = presetEntry();
    // Success needs both a parsed entry and an ok reply. A refused entry shows the failure glyph
    // without anything being sent.
    const bool ok = preset && procedures_.activatePreset(*preset).ok();
    panel_.BitBtn8->setGlyph(ok ? widgets::Glyph::Success : widgets::Glyph::Failure);
}

std::optional<Preset> PositionMonitor::presetEntry() {
    // With no family, an unreadable word is refused with an empty key. That resets the entry
    // without a dialog.
    if (state_.family == Family::None) {
        // With no family known the entry goes out as the word typed.
        const std::optional<std::uint32_t> counts =
            readDecimalWord(panel_.Edit5->text().toStdString());
        if (!counts) {
            refuse({});
            return std::nullopt;
        }
        return Preset{*counts, *counts};
    }
    return analogOutput() ? analogPresetEntry() : countedPresetEntry();
}

std::optional<Preset> PositionMonitor::analogPresetEntry() {
    PositionPanel& panel = panel_;
    // The entry is cut, its commas are turned into points, and it is written back, so the field
    // shows the text that is used. Only the leading number is read.
    const std::string text = commasToPoints(panel.Edit5->text().left(kPresetChars).toStdString());
    panel.Edit5->setText(fromStd(text));
    // With no range known there is no formula: nothing is sent.
    const std::optional<std::uint32_t> counts = analogPresetCounts(
        readLeadingNumber(text), state_.resolution.totalCounts, analogRange(state_.analog));
    // A failed conversion returns without calling refuse, so no message appears and the entry
    // keeps the cleaned text.
    if (!counts) {
        return std::nullopt;
    }
    return Preset{*counts, *counts};
}

std::optional<Preset> PositionMonitor::countedPresetEntry() {
    const std::optional<double> v = readNumber(panel_.Edit5->text().toStdString());
    if (!v) {
        refuse({});
        return std::nullopt;
    }
    // The limits come straight from the state. checkPreset decides acceptance and gives the
    // message key when it refuses.
    PresetLimits limits;
    limits.offset = state_.configuration.offset;
    limits.programmed = state_.configuration.programmedResolution;
    limits.totalCounts = state_.resolution.totalCounts;
    limits.programmedCounts = state_.resolution.programmedCounts;
    limits.largestPosition = largestTransmittedPosition(state_.family, state_.ssi.clockCount);
    const PresetOutcome outcome = checkPreset(*v, limits);
    if (!outcome.accepted()) {
        refuse(outcome.messageKey);
        return std::nullopt;
    }
    // The counts sent and the preset value kept may differ, which is why Preset holds both.
    return Preset{*outcome.counts, outcome.presetValue};
}

// Whether the output is analog comes from the family's profile.
bool PositionMonitor::analogOutput() const {
    return model::profileOf(state_.family).analogOutput;
}

void PositionMonitor::refuse(std::string_view messageKey) {
    // An empty key shows no dialog. In every case the entry returns to the state's preset value.
    if (!messageKey.empty()) {
        context_.dialogs.message(context_.window, platform::Dialogs::Kind::Error,
                                 catalogue_.text("TxtAppTitle"), catalogue_.text(messageKey));
    }
    panel_.Edit5->setText(QString::number(state_.resolution.presetValue));
}

}  // namespace orvo::connection
