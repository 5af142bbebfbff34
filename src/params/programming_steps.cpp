/*
 * Drives the steps of programming and teaching from a page, reflecting each outcome on its buttons
 * and in the page's error area. ProgrammingSteps routes mode changes to the context's procedures
 * and teach or store commands to ResolutionWrites. It clears the programming error through signals
 * on the context's requests after each step that succeeds, and raises error or warning dialogs
 * titled from the catalogue. Teaching runs in order: startTeaching, then stopTeaching, whose
 * answer feeds storeTaughtStroke.
 */
#include "params/programming_steps.h"

#include <QFont>

#include "params/resolution.h"

namespace orvo::params {

namespace {

// Empty text is not a digit string, and only ASCII 0 to 9 count, so a sign, space or decimal point
// gives false.
bool digitsOnly(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The button keeps its other font properties; only the weight changes with whether the mode is in
// force.
void showModeInForce(QToolButton* button, bool inForce) {
    QFont font = button->font();
    font.setBold(inForce);
    button->setFont(font);
}

ProgrammingSteps::ProgrammingSteps(pages::PageContext& context, ResolutionWrites& writes)
    : context_(context), procedures_(context.procedures), writes_(writes) {}

void ProgrammingSteps::applyProgrammingMode() {
    // Whether the mode was written and stored is not shown: the read-backs show what the encoder
    // holds now.
    procedures_.applyProgrammingMode();
    clearProgrammingError();
}

void ProgrammingSteps::startTeaching(widgets::BitBtn* start, widgets::BitBtn* stop) {
    // Both glyphs are cleared before the write, so a result from an earlier attempt is not left
    // showing while this one runs.
    start->setGlyph(widgets::Glyph::None);
    stop->setGlyph(widgets::Glyph::None);
    const bool started = writes_.startTeaching().ok();
    start->setGlyph(started ? widgets::Glyph::Success : widgets::Glyph::Failure);
    // Stop is usable only after a start that succeeded.
    stop->setEnabled(started);
    clearProgrammingError();
}

TeachStop ProgrammingSteps::stopTeaching() {
    const TeachStop answer = writes_.stopTeaching();
    // An answer that was not taken leaves any error already shown in place.
    if (answer.taken()) {
        clearProgrammingError();
    }
    return answer;
}

bool ProgrammingSteps::storeTaughtStroke(bool taken, widgets::BitBtn* stop) {
    // With taken false, the store is never written and the stop button shows Failure.
    const bool ok = taken && writes_.store().ok();
    stop->setGlyph(ok ? widgets::Glyph::Success : widgets::Glyph::Failure);
    return ok;
}

std::optional<std::uint64_t> ProgrammingSteps::readEntry(const QLineEdit* edit,
                                                         std::uint64_t largest,
                                                         std::string_view tooLargeKey) {
    const QString text = edit->text();
    const auto value = resolution::parseCount(text.toStdString(), largest);
    // Text such as "12a" or empty text fails with no dialog; the caller gets nullopt in either
    // case and must report it.
    if (!value && digitsOnly(text)) {
        // A number beyond what the device can take at all is as much too high as any value
        // above its own maximum, and says so the same way.
        refuse(tooLargeKey);
    }
    return value;
}

void ProgrammingSteps::clearProgrammingError() {
    emit context_.requests.programmingErrorCleared();
}

void ProgrammingSteps::showProgrammingError(std::string_view key) {
    emit context_.requests.programmingError(context_.catalogue.text(key));
}

void ProgrammingSteps::refuse(std::string_view key) {
    context_.dialogs.message(context_.window, platform::Dialogs::Kind::Error,
                             context_.catalogue.text("TxtAppTitle"), context_.catalogue.text(key));
}

void ProgrammingSteps::warn(std::string_view key) {
    context_.dialogs.message(context_.window, platform::Dialogs::Kind::Warning,
                             context_.catalogue.text("TxtAppTitle"), context_.catalogue.text(key));
}

}  // namespace orvo::params
