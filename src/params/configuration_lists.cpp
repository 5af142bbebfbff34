/*
 * Shows a panel's decoded configuration register in its six lists and handles a change to any of
 * them. showConfigurationLists sets each list from the shared configuration state; each change
 * handler sets one field of that state from the list position and then calls finish. finish
 * commits the register through the parameter procedures only if a field was set, and shows the
 * outcome in the row's status picture. Enabling parity is first checked against the panel's output
 * bit count.
 */
#include "params/configuration_lists.h"

#include "params/configuration_register.h"

namespace orvo::params {

void showConfigurationLists(const ConfigurationLists& l, const model::ConfigurationState& c) {
    using model::FieldList;
    const auto show = [&c](const ConfigurationLists::Row& row, FieldList field) {
        // None of these six fields reads the parallel options, so 0 is passed for them.
        row.list->setCurrentIndex(fieldListPosition(field, c, 0));
    };
    show(l.outputCode, FieldList::OutputCode);
    show(l.presetOrOffset, FieldList::PresetOrOffset);
    show(l.presetEnable, FieldList::PresetEnable);
    l.presetOrOffset.caption->setEnabled(c.presetEnabled);
    l.presetOrOffset.list->setEnabled(c.presetEnabled);
    show(l.parityKind, FieldList::ParityKind);
    show(l.parityEnable, FieldList::ParityEnable);
    l.parityKind.caption->setEnabled(c.parityEnabled);
    l.parityKind.list->setEnabled(c.parityEnabled);
    show(l.direction, FieldList::Direction);
}

ConfigurationListChanges::ConfigurationListChanges(pages::PageContext& context,
                                                   ConfigurationLists lists, OutputBits output)
    : context_(context), state_(context.state), lists_(lists), output_(std::move(output)) {}

void ConfigurationListChanges::show() {
    showConfigurationLists(lists_, state_.configuration);
}

void ConfigurationListChanges::finish(bool fieldSet, widgets::StatusImage* status) {
    // Nothing is rolled back on a failure: the list keeps the choice and the decoded copy the
    // new value, whatever the encoder holds.
    const bool ok = fieldSet && context_.procedures.commitConfiguration();
    status->setStatus(ok ? widgets::RowStatus::Success : widgets::RowStatus::Failure);
}

void ConfigurationListChanges::outputCodeChanged() {
    // A position outside the three codes, such as -1, sets nothing, so finish shows failure
    // without committing.
    const std::optional<model::OutputCode> code =
        outputCodeAtPosition(lists_.outputCode.list->currentIndex());
    if (code) {
        state_.configuration.outputCode = *code;
    }
    finish(code.has_value(), lists_.outputCode.status);
}

void ConfigurationListChanges::directionChanged() {
    const std::optional<bool> ccw = secondItemChosen(lists_.direction.list->currentIndex());
    if (ccw) {
        state_.configuration.counterClockwise = *ccw;
    }
    finish(ccw.has_value(), lists_.direction.status);
}

void ConfigurationListChanges::presetEnableChanged() {
    const std::optional<bool> disabled = secondItemChosen(lists_.presetEnable.list->currentIndex());
    if (disabled) {
        state_.configuration.presetEnabled = !*disabled;
    }
    finish(disabled.has_value(), lists_.presetEnable.status);
}

void ConfigurationListChanges::presetOrOffsetChanged() {
    const std::optional<bool> offset = secondItemChosen(lists_.presetOrOffset.list->currentIndex());
    if (offset) {
        state_.configuration.offset = *offset;
    }
    finish(offset.has_value(), lists_.presetOrOffset.status);
}

void ConfigurationListChanges::parityEnableChanged() {
    const ConfigurationLists::Row& row = lists_.parityEnable;
    const std::optional<bool> disabled = secondItemChosen(row.list->currentIndex());
    // Only choosing the first item, which enables parity, is checked; disabling always goes
    // through.
    if (disabled && !*disabled) {
        // A parity bit takes one of the output bits, so the resolution must fit in the others.
        if (!context_.procedures.parityFitsResolution(output_.bits())) {
            // Example: when the resolution in force needs every output bit, the list goes back to
            // disabled, a warning is shown and failure is reported, with parityEnabled unchanged
            // and nothing committed.
            row.list->setCurrentIndex(1);
            context_.dialogs.message(context_.window, platform::Dialogs::Kind::Warning,
                                     context_.catalogue.text("TxtAppTitle"),
                                     context_.catalogue.text(output_.parityWarningKey));
            finish(false, row.status);
            return;
        }
    }
    if (disabled) {
        state_.configuration.parityEnabled = !*disabled;
    }
    finish(disabled.has_value(), row.status);
}

void ConfigurationListChanges::parityKindChanged() {
    const std::optional<bool> odd = secondItemChosen(lists_.parityKind.list->currentIndex());
    if (odd) {
        state_.configuration.parityOdd = *odd;
    }
    finish(odd.has_value(), lists_.parityKind.status);
}

}  // namespace orvo::params
