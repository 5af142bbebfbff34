/*
 * Drives the parallel family's page. The six configuration lists are handed to a shared list
 * helper built from the page context, while the logic-type and latch lists are handled here as
 * single bits of the options register. The constructor connects the procedures' configurationRead
 * and interfaceRead signals to the two show methods, so every read-back, from any caller,
 * refreshes this page. A change in either option list writes its one bit and sets that row's
 * status image from the reply.
 */
#include "params/parallel_page.h"

#include "link/commands.h"
#include "params/configuration_register.h"
#include "params/parallel_panel.h"
#include "params/resolution.h"

namespace orvo::params {

namespace options = link::options_bits;

// Each row bundles caption, list and status image. The last argument gives the parity check the
// parallel output width and a message name.
ParallelPage::ParallelPage(pages::PageContext& context, ParallelPanel& panel,
                           RegisterWrites& registers, QObject* parent)
    : QObject(parent),
      state_(context.state),
      panel_(panel),
      registers_(registers),
      lists_(context,
             {
                 .outputCode = {panel.Label98, panel.ComboBox21, panel.Image30},
                 .direction = {panel.Label99, panel.ComboBox22, panel.Image31},
                 .presetEnable = {panel.Label100, panel.ComboBox23, panel.Image32},
                 .presetOrOffset = {panel.Label101, panel.ComboBox24, panel.Image33},
                 .parityEnable = {panel.Label102, panel.ComboBox25, panel.Image34},
                 .parityKind = {panel.Label103, panel.ComboBox26, panel.Image35},
             },
             {[] { return resolution::kParallelOutputBits; }, "MsgParityBitsTooFew"}) {
    connect(&context.procedures, &ParameterProcedures::configurationRead, this,
            [this] { showConfiguration(); });
    connect(&context.procedures, &ParameterProcedures::interfaceRead, this,
            [this](const InterfaceRead& read) { showInterface(read); });
}

void ParallelPage::showConfiguration() {
    // Configuration reads are signalled for every family; the lists are refreshed only while this
    // page belongs to the connected family.
    if (!pages::isConnectedFamilyPage(state_, panel_)) {
        return;
    }
    lists_.show();
}

void ParallelPage::showInterface(const InterfaceRead& read) {
    // An interface read without an options reply (another family, or a failed read) leaves both
    // option lists as they are.
    if (!read.options.value) {
        return;
    }
    const std::uint8_t b = *read.options.value;
    // An empty configuration state is enough: for latch and logic, fieldListPosition takes its
    // value from the options byte.
    panel_.ComboBox20->setCurrentIndex(fieldListPosition(model::FieldList::LatchEnable, {}, b));
    panel_.ComboBox19->setCurrentIndex(fieldListPosition(model::FieldList::LogicType, {}, b));
}

void ParallelPage::changeOption(std::uint8_t bit, bool set, widgets::StatusImage* status) {
    const bool ok = registers_.writeOption(bit, set).ok();
    status->setStatus(ok ? widgets::RowStatus::Success : widgets::RowStatus::Failure);
}

void ParallelPage::ComboBox19Change() {
    // Item 0 is positive logic, written as the bit cleared; any other item sets the bit.
    const bool positive = panel_.ComboBox19->currentIndex() == 0;
    changeOption(options::kLogicType, !positive, panel_.Image12);
}

void ParallelPage::ComboBox20Change() {
    // The order is the other way round here: item 0 sets the latch bit and any other item clears
    // it.
    const bool enabled = panel_.ComboBox20->currentIndex() == 0;
    changeOption(options::kLatchEnable, enabled, panel_.Image13);
}

}  // namespace orvo::params
