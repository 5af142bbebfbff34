/*
 * Builds and lays out a factory page of three group boxes: a serial-number row with a digits-only
 * entry of up to ten characters, a message-test row of nine two-character fields whose eighth is
 * read-only, and a reserved-parameters row with a node entry of up to three digits. The
 * constructor only creates the widgets, each parented to its group so Qt deletes them with the
 * page, and makes Enter in each entry click its apply button. layoutPage places every widget at
 * fixed coordinates and puts the entries, the current-serial label and both entry glyphs back to
 * their starting state. resetPageState resets only those glyphs. frameFields is the single list of
 * the nine fields, and its order is their left-to-right order on the page.
 */
#include "factory/factory_panel.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "widgets/grid.h"
#include "widgets/panel_grid.h"

namespace orvo::factory {

namespace {

using widgets::grid::kEditHeight;
using widgets::grid::kLabelHeight;

// Serial number group: its rows keep their own spacing, the value and entry column at 200.
constexpr int kSerialGroupTop = 10;
constexpr int kCurrentSerialTop = 25;
constexpr int kNewSerialTop = 50;
constexpr int kEntryLeft = 200;
constexpr int kEntryApplyLeft = 315;
constexpr int kCaptionWidth = 185;
constexpr int kValueWidth = 150;
constexpr int kSerialMaxLength = 10;  // the most digits a 32-bit number has

// Message test group.
constexpr int kMessageGroupTop = 110;
constexpr int kFrameRowTop = 30;
constexpr int kHexCaptionWidth = 30;
constexpr int kFirstFieldLeft = 45;
constexpr int kFieldWidth = 28;
constexpr int kFieldPitch = 36;  // lines the fields up under the header's words
constexpr int kHeaderBelowRow = 5;

// Reserved parameters group.
constexpr int kReservedGroupTop = 210;
constexpr int kNodeCaptionTop = 25;
constexpr int kNodeMaxLength = 3;
constexpr int kReservedGroupHeight = 60;

constexpr int kGroupGap = 10;

// The edit is owned by its Qt parent, which deletes it, and its text is empty unless given.
QLineEdit* makeEdit(const QString& name, QWidget* parent, const QString& text = {}) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// The validator is parented to the edit, so it is deleted with it. The pattern accepts any run of
// digits, including the empty one, so a cleared entry stays valid; the length limit is set
// separately with setMaxLength.
void acceptDigitsOnly(QLineEdit* edit) {
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
}

QGroupBox* makeGroup(const QString& name, QWidget* parent) {
    auto* group = new QGroupBox(parent);
    group->setObjectName(name);
    return group;
}

}  // namespace

// Widgets get no geometry here; nothing is placed or sized until layoutPage runs.
FactoryPanel::FactoryPanel(QWidget* parent) : widgets::PagePanel(QStringLiteral("Panel7"), parent) {
    GroupBox8 = makeGroup(QStringLiteral("GroupBox8"), this);
    Label6 = widgets::makeLabel(QStringLiteral("Label6"), GroupBox8);
    Label59 = widgets::makeLabel(QStringLiteral("Label59"), GroupBox8, QStringLiteral("?"));
    Label64 = widgets::makeLabel(QStringLiteral("Label64"), GroupBox8);
    Edit11 = makeEdit(QStringLiteral("Edit11"), GroupBox8);
    acceptDigitsOnly(Edit11);
    Edit11->setMaxLength(kSerialMaxLength);
    BitBtn21 =
        new widgets::BitBtn(QStringLiteral("BitBtn21"), widgets::BitBtn::Kind::Apply, GroupBox8);

    GroupBox9 = makeGroup(QStringLiteral("GroupBox9"), this);
    LabelHex = widgets::makeLabel(QStringLiteral("LabelHex"), GroupBox9, QStringLiteral("Hex"));
    // Any character is let in: the checksum reads what it cannot parse as 0, and that is part of
    // what the maker tests with this row.
    Edit12 = makeEdit(QStringLiteral("Edit12"), GroupBox9, QStringLiteral("7C"));
    Edit13 = makeEdit(QStringLiteral("Edit13"), GroupBox9, QStringLiteral("00"));
    Edit14 = makeEdit(QStringLiteral("Edit14"), GroupBox9, QStringLiteral("00"));
    Edit15 = makeEdit(QStringLiteral("Edit15"), GroupBox9, QStringLiteral("00"));
    Edit16 = makeEdit(QStringLiteral("Edit16"), GroupBox9, QStringLiteral("00"));
    Edit17 = makeEdit(QStringLiteral("Edit17"), GroupBox9, QStringLiteral("00"));
    Edit18 = makeEdit(QStringLiteral("Edit18"), GroupBox9, QStringLiteral("00"));
    Edit19 = makeEdit(QStringLiteral("Edit19"), GroupBox9, QStringLiteral("00"));
    Edit19->setReadOnly(true);  // the checksum is computed from the other fields
    Edit20 = makeEdit(QStringLiteral("Edit20"), GroupBox9, QStringLiteral("04"));
    // All nine fields, the read-only checksum included, take at most two characters, one hex byte
    // each.
    for (QLineEdit* field : frameFields()) {
        field->setMaxLength(2);
    }
    BitBtn22 =
        new widgets::BitBtn(QStringLiteral("BitBtn22"), widgets::BitBtn::Kind::Apply, GroupBox9);
    LabelFrameHeader = widgets::makeLabel(
        QStringLiteral("LabelFrameHeader"), GroupBox9,
        QStringLiteral("SOF    ID      CMD   DATA                          CRC   EOF"));

    GroupBox13 = makeGroup(QStringLiteral("GroupBox13"), this);
    // The maker's own group: the same caption in every language, so no text table sets it.
    widgets::setGroupTitle(GroupBox13, QStringLiteral("   Parametri riservati   "));
    Label11 = widgets::makeLabel(QStringLiteral("Label11"), GroupBox13);
    Edit1 = makeEdit(QStringLiteral("Edit1"), GroupBox13);
    acceptDigitsOnly(Edit1);
    Edit1->setMaxLength(kNodeMaxLength);
    BitBtn3 =
        new widgets::BitBtn(QStringLiteral("BitBtn3"), widgets::BitBtn::Kind::Apply, GroupBox13);

    // The Enter key in an entry clicks its apply button.
    widgets::panel::clickOnEnter(Edit11, BitBtn21);
    widgets::panel::clickOnEnter(Edit1, BitBtn3);
}

// Edit12 to Edit20 in order, with Edit19 the checksum; the constructor and layoutPage both walk
// this array, so a new field must be added here and counted in kFrameFields.
std::array<QLineEdit*, FactoryPanel::kFrameFields> FactoryPanel::frameFields() const {
    return {Edit12, Edit13, Edit14, Edit15, Edit16, Edit17, Edit18, Edit19, Edit20};
}

void FactoryPanel::layoutPage() {
    resize(widgets::grid::kPageWidth, widgets::grid::kPageHeight);
    // Each group spans the page less a left and a right margin; the coordinates of the widgets
    // inside a group are relative to that group.
    const int groupWidth = widgets::grid::kPageWidth - 2 * widgets::grid::kMarginM;

    // The height is the next group's top less the gap less this top: 110 - 10 - 10 = 90, which
    // leaves 10 pixels above GroupBox9.
    GroupBox8->setGeometry(widgets::grid::kMarginM, kSerialGroupTop, groupWidth,
                           kMessageGroupTop - kGroupGap - kSerialGroupTop);
    Label6->setGeometry(widgets::grid::kMarginM, kCurrentSerialTop, kCaptionWidth, kLabelHeight);
    Label59->setGeometry(kEntryLeft, kCurrentSerialTop, kValueWidth, kLabelHeight);
    Label64->setGeometry(widgets::grid::kMarginM, kNewSerialTop, kCaptionWidth, kLabelHeight);
    Edit11->setGeometry(kEntryLeft, kNewSerialTop - widgets::grid::kInputRaise,
                        widgets::grid::kEditWidth, kEditHeight);
    // This reads Edit11's y, so it must come after Edit11's setGeometry; the button's top then
    // matches the raised edit's top.
    BitBtn21->setGeometry(kEntryApplyLeft, Edit11->y(), widgets::grid::kApplySize,
                          widgets::grid::kApplySize);

    // Same rule as above: 210 - 10 - 110 = 90 high.
    GroupBox9->setGeometry(widgets::grid::kMarginM, kMessageGroupTop, groupWidth,
                           kReservedGroupTop - kGroupGap - kMessageGroupTop);
    LabelHex->setGeometry(widgets::grid::kMarginM, kFrameRowTop + widgets::grid::kInputRaise,
                          kHexCaptionWidth, kLabelHeight);
    // Fields start at 45 and step 36, each 28 wide with an 8-pixel gap: 45, 81, 117 and so on, up
    // to 333 for the ninth.
    int left = kFirstFieldLeft;
    for (QLineEdit* field : frameFields()) {
        field->setGeometry(left, kFrameRowTop, kFieldWidth, kEditHeight);
        left += kFieldPitch;
    }
    // After the loop left is 45 + 9 * 36 = 369, so the apply button sits one pitch after the last
    // field.
    BitBtn22->setGeometry(left, kFrameRowTop, widgets::grid::kApplySize, widgets::grid::kApplySize);
    // The header starts at the first field's left edge, just below the row, and stops one margin
    // short of the group's right edge.
    LabelFrameHeader->setGeometry(kFirstFieldLeft, kFrameRowTop + kEditHeight + kHeaderBelowRow,
                                  groupWidth - widgets::grid::kMarginM - kFirstFieldLeft,
                                  kLabelHeight);

    GroupBox13->setGeometry(widgets::grid::kMarginM, kReservedGroupTop, groupWidth,
                            kReservedGroupHeight);
    Label11->setGeometry(widgets::grid::kMarginM, kNodeCaptionTop, kCaptionWidth, kLabelHeight);
    Edit1->setGeometry(kEntryLeft, kNodeCaptionTop - widgets::grid::kInputRaise,
                       widgets::grid::kEditWidth, kEditHeight);
    BitBtn3->setGeometry(kEntryApplyLeft, Edit1->y(), widgets::grid::kApplySize,
                         widgets::grid::kApplySize);

    // layoutPage also resets the contents: the node entry to 0, the serial entry empty, the
    // current serial shown as unknown, and both apply buttons neutral. The message-test fields
    // keep what was typed.
    Edit1->setText(QStringLiteral("0"));
    Edit11->clear();
    Label59->setText(QStringLiteral("?"));
    BitBtn3->setGlyph(widgets::Glyph::EnterNeutral);
    BitBtn21->setGlyph(widgets::Glyph::EnterNeutral);
}

// Typed text, the current-serial label and BitBtn22 are left as they are.
void FactoryPanel::resetPageState() {
    BitBtn21->setGlyph(widgets::Glyph::EnterNeutral);
    BitBtn3->setGlyph(widgets::Glyph::EnterNeutral);
}

}  // namespace orvo::factory
