/*
 * Builds the load/save page's widgets under fixed object names and places them on a pixel grid.
 * The page holds two file buttons, nine caption/value label pairs for the summary, a time-out item
 * label beside row kTimeoutRow, and a read-only log. Rows are reached by their 1-based number
 * through summaryCaption and summaryValue, which give null outside 1..kSummaryRows.
 * setSummaryCaptions decides which rows a family shows, and showSummaryValues fills their texts.
 * markSummaryValue colours a value green when written, red when failed, or returns it to the
 * inherited palette.
 */
#include "config/load_save_panel.h"

#include <QColor>
#include <QPalette>

#include "widgets/grid.h"

namespace orvo::config {

namespace {

using widgets::BitBtn;
using widgets::Glyph;
using widgets::makeLabel;
namespace grid = widgets::grid;

using widgets::grid::kLabelHeight;
constexpr int kButtonWidth = 260;
using widgets::grid::kButtonHeight;
// The buttons are stacked 25 px apart, and rows start kFirstSummaryRowBelowSave below the save
// button's top. For example, row 1 sits at 55 + 25 = 80.
constexpr int kLoadTop = 30;
constexpr int kSaveTop = 55;
constexpr int kFirstSummaryRowBelowSave = 25;
constexpr int kCaptionWidth = 200;  // right-aligned, so the captions end short of the values
// The value column starts 10 px past the 200 px caption column.
constexpr int kValueLeft = 210;
constexpr int kValueWidth = 180;
constexpr int kTimeoutValueWidth = 55;  // leaves room for that second label
// The time-out value ends at 210 + 55 = 265, so the item label at 270 sits 5 px to its right.
constexpr int kTimeoutItemLeft = 270;
constexpr int kTimeoutItemWidth = 120;
// The log's top is measured inside GroupBox7, below the last summary row.
constexpr int kMemoTop = 330;

const QColor kWrittenColour(0, 128, 0);
const QColor kFailedColour(255, 0, 0);

// Captions are right-aligned and vertically centred so that they end next to their values.
QLabel* makeCaption(const QString& name, QWidget* parent) {
    auto* label = makeLabel(name, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

LoadSavePanel::LoadSavePanel(QWidget* parent) : PagePanel(QStringLiteral("Panel6"), parent) {
    GroupBox7 = new QGroupBox(this);
    GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
    // The rows group covers the top of GroupBox7 without a frame of its own, so that the rows sit
    // on GroupBox7's grid; it is kept under the file buttons so they still take the clicks.
    GroupBox21 = new QGroupBox(GroupBox7);
    GroupBox21->setObjectName(QStringLiteral("GroupBox21"));
    GroupBox21->setFlat(true);
    GroupBox21->setStyleSheet(QStringLiteral("QGroupBox#GroupBox21 { border: none; }"));
    BitBtn19 = new BitBtn(QStringLiteral("BitBtn19"), BitBtn::Kind::Action, GroupBox7);
    BitBtn20 = new BitBtn(QStringLiteral("BitBtn20"), BitBtn::Kind::Action, GroupBox7);

    // File-line order: baud rate, configuration register, then the family's parameters.
    const std::array<std::pair<const char*, const char*>, kSummaryRows> rowNames = {{
        {"Label1", "Label54"},
        {"Label3", "Label55"},
        {"Label4", "Label56"},
        {"Label5", "Label57"},
        {"Label7", "Label58"},
        {"Label8", "Label60"},
        {"Label2", "Label61"},
        {"Label9", "Label62"},
        {"Label10", "Label63"},
    }};
    for (std::size_t row = 0; row < rowNames.size(); ++row) {
        captions_[row] = makeCaption(QString::fromLatin1(rowNames[row].first), GroupBox21);
        // Values start as "?", the text a value that was not read shows.
        values_[row] =
            makeLabel(QString::fromLatin1(rowNames[row].second), GroupBox21, QStringLiteral("?"));
    }
    Label1 = captions_[0];
    Label54 = values_[0];
    Label3 = captions_[1];
    Label55 = values_[1];
    Label4 = captions_[2];
    Label56 = values_[2];
    Label5 = captions_[3];
    Label57 = values_[3];
    Label7 = captions_[4];
    Label58 = values_[4];
    Label8 = captions_[5];
    Label60 = values_[5];
    Label2 = captions_[6];
    Label61 = values_[6];
    Label9 = captions_[7];
    Label62 = values_[7];
    Label10 = captions_[8];
    Label63 = values_[8];
    Label94 = makeLabel(QStringLiteral("Label94"), GroupBox21, QStringLiteral("?"));

    Memo2 = new QPlainTextEdit(GroupBox7);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    // The log is written by the procedures only.
    Memo2->setReadOnly(true);
    // The vertical scroll bar stays visible even when the log is short.
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void LoadSavePanel::layoutPage() {
    resize(grid::kPageWidth, grid::kPageHeight);
    const int groupWidth = grid::kPageWidth - 2 * grid::kMarginM;
    GroupBox7->setGeometry(grid::kMarginM, grid::kMarginT, groupWidth,
                           grid::kPageHeight - 2 * grid::kMarginT);
    BitBtn19->setGeometry(grid::kMarginM, kLoadTop, kButtonWidth, kButtonHeight);
    BitBtn20->setGeometry(grid::kMarginM, kSaveTop, kButtonWidth, kButtonHeight);

    // Rows follow the save button's actual position. rowTop(1) is 80, and each further row adds
    // kSummaryRowPitch.
    const int firstRowTop = BitBtn20->y() + kFirstSummaryRowBelowSave;
    auto rowTop = [firstRowTop](int row) {
        return firstRowTop + (row - 1) * grid::kSummaryRowPitch;
    };
    for (int row = 1; row <= kSummaryRows; ++row) {
        summaryCaption(row)->setGeometry(grid::kCaptionLeft, rowTop(row), kCaptionWidth,
                                         kLabelHeight);
        // Only the time-out row has the narrow value, which leaves room for Label94.
        summaryValue(row)->setGeometry(kValueLeft, rowTop(row),
                                       row == kTimeoutRow ? kTimeoutValueWidth : kValueWidth,
                                       kLabelHeight);
    }
    Label94->setGeometry(kTimeoutItemLeft, rowTop(kTimeoutRow), kTimeoutItemWidth, kLabelHeight);
    // GroupBox21 reaches one pitch plus a margin past the last row's top, which is just enough to
    // cover all rows.
    GroupBox21->setGeometry(0, 0, groupWidth,
                            rowTop(kSummaryRows) + grid::kSummaryRowPitch + grid::kMarginT);
    // Lowering the group puts it under the file buttons in stacking order, so they keep taking the
    // clicks.
    GroupBox21->lower();

    // The log fills the rest of GroupBox7, so it relies on GroupBox7's geometry having been set
    // above.
    Memo2->setGeometry(grid::kMarginM, kMemoTop, groupWidth - 2 * grid::kMarginM,
                       GroupBox7->height() - kMemoTop - grid::kMarginT);

    // The layout ends with every value at "?" in the normal colour.
    clearConfigSummary();
}

void LoadSavePanel::resetPageState() {
    BitBtn19->setGlyph(Glyph::None);
    BitBtn20->setGlyph(Glyph::None);
}

void LoadSavePanel::setSummaryCaptions(Family family, const TextLookup& text) {
    // With no family, nothing changes: the title, captions and visibility stay as they were.
    if (family == Family::None) {
        return;
    }
    widgets::setGroupTitle(
        GroupBox7,
        QStringLiteral("   ") + text(model::profileOf(family).captionKey) + QStringLiteral("   "));
    // Empty values are passed because only visibility and caption keys are needed here.
    const SummaryRows rows = summaryRows(family, {});
    for (int row = 1; row <= kSummaryRows; ++row) {
        const SummaryRow& r = rows.rows[static_cast<std::size_t>(row - 1)];
        // A hidden row keeps its earlier caption text; only its visibility changes.
        if (r.visible) {
            summaryCaption(row)->setText(text(r.captionKey));
        }
        summaryCaption(row)->setVisible(r.visible);
        summaryValue(row)->setVisible(r.visible);
    }
    Label94->setVisible(rows.timeoutItemVisible);
}

void LoadSavePanel::showSummaryValues(const SummaryRows& rows) {
    for (int row = 1; row <= kSummaryRows; ++row) {
        summaryValue(row)->setText(
            QString::fromStdString(rows.rows[static_cast<std::size_t>(row - 1)].value));
    }
    // The item text is set even while Label94 is hidden.
    Label94->setText(QString::fromStdString(rows.timeoutItem));
}

void LoadSavePanel::clearConfigSummary() {
    for (QLabel* value : values_) {
        value->setText(QStringLiteral("?"));
        markSummaryValue(value, ValueMark::Normal);
    }
    Label94->setText(QStringLiteral("?"));
    // Only the configuration register's value (row 2) loses its tooltip here; the options hint is
    // left as it was.
    Label55->setToolTip(QString());
}

QLabel* LoadSavePanel::summaryCaption(int row) const {
    // Outside 1..kSummaryRows this returns null, and every loop in this file stays inside that
    // range.
    if (row < 1 || row > kSummaryRows) {
        return nullptr;
    }
    return captions_[static_cast<std::size_t>(row - 1)];
}

QLabel* LoadSavePanel::summaryValue(int row) const {
    if (row < 1 || row > kSummaryRows) {
        return nullptr;
    }
    return values_[static_cast<std::size_t>(row - 1)];
}

void LoadSavePanel::markSummaryValue(QLabel* value, ValueMark mark) {
    if (mark == ValueMark::Normal) {
        // An empty palette inherits again, so the value follows the window-text colour.
        value->setPalette(QPalette());
        return;
    }
    // The label's own palette is copied, so only WindowText changes and the other roles stay.
    QPalette palette = value->palette();
    palette.setColor(QPalette::WindowText,
                     mark == ValueMark::Written ? kWrittenColour : kFailedColour);
    value->setPalette(palette);
}

}  // namespace orvo::config
