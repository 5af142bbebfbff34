/*
 * Creates the labels, lists, fields and buttons of a family panel, each with its object name and
 * parent, and sets their geometry on the row grid from one caption top per row. The row structs
 * group a row's controls so that a single `place` overload puts the whole row. Some placements
 * rely on geometry set earlier. `placeWideList` rewrites what `place` set. The family groups need
 * the panel's size. The limits box needs its parent group's size.
 */
#include "widgets/panel_grid.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace orvo::widgets::panel {

namespace g = widgets::grid;

QGroupBox* makeGroup(const QString& name, QWidget* parent) {
    auto* group = new QGroupBox(parent);
    group->setObjectName(name);
    return group;
}

QLabel* makeCaption(const QString& name, QWidget* parent) {
    QLabel* label = widgets::makeLabel(name, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel* makeValue(const QString& name, QWidget* parent) {
    return widgets::makeLabel(name, parent);
}

QComboBox* makeList(const QString& name, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    return list;
}

QLineEdit* makeNumberEntry(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Built once and shared by every field. The pattern also matches empty text, so an emptied
    // field still counts as acceptable.
    static const QRegularExpression kDigits(QStringLiteral("[0-9]*"));
    // Parented to the field, so the validator is destroyed with it.
    edit->setValidator(new QRegularExpressionValidator(kDigits, edit));
    return edit;
}

widgets::StatusImage* makeStatus(const QString& name, QWidget* parent) {
    return new widgets::StatusImage(name, parent);
}

widgets::BitBtn* makeApply(const QString& name, QWidget* parent) {
    return new widgets::BitBtn(name, widgets::BitBtn::Kind::Apply, parent);
}

widgets::BitBtn* makeAction(const QString& name, QWidget* parent) {
    return new widgets::BitBtn(name, widgets::BitBtn::Kind::Action, parent);
}

QToolButton* makeModeButton(const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    return button;
}

void clickOnEnter(QLineEdit* edit, widgets::BitBtn* apply) {
    QObject::connect(edit, &QLineEdit::returnPressed, apply, &QAbstractButton::click);
}

void place(const ListRow& row, int captionTop) {
    row.caption->setGeometry(g::kCaptionLeft, captionTop, kCaptionWidth, kCaptionHeight);
    row.list->setGeometry(g::kInputLeft, captionTop - g::kInputRaise, kListWidth, kInputHeight);
    row.status->move(g::kStatusLeft, captionTop);
}

void placeWideList(const ListRow& row, int captionTop, int listWidth) {
    place(row, captionTop);
    // The right edge stays at kInputLeft + kListWidth. For example, a list 40 pixels wider than
    // kListWidth starts 40 pixels left of kInputLeft.
    const int listLeft = g::kInputLeft + kListWidth - listWidth;
    // Keeps the top and height that `place` just set, which is why that call must come first.
    row.list->setGeometry(listLeft, row.list->y(), listWidth, row.list->height());
    // Shrinks the caption so it ends kCaptionGap before the moved list.
    row.caption->resize(listLeft - kCaptionGap - g::kCaptionLeft, row.caption->height());
}

void place(const EditRow& row, int captionTop) {
    const int inputTop = captionTop - g::kInputRaise;
    row.caption->setGeometry(g::kCaptionLeft, captionTop, kCaptionWidth, kCaptionHeight);
    row.edit->setGeometry(g::kInputLeft, inputTop, g::kEditWidth, kInputHeight);
    row.apply->setGeometry(g::kApplyLeft, inputTop, g::kApplySize, g::kApplySize);
}

void place(const ValueRow& row, int captionTop) {
    row.caption->setGeometry(g::kCaptionLeft, captionTop, kCaptionWidth, kCaptionHeight);
    row.value->setGeometry(g::kInputLeft, captionTop - g::kInputRaise, kValueWidth, kInputHeight);
}

void placeModeButtons(std::initializer_list<QToolButton*> buttons, int captionTop, int groupWidth) {
    const int count = static_cast<int>(buttons.size());
    // Returning here avoids dividing by zero below.
    if (count == 0) {
        return;
    }
    const int span = groupWidth - 2 * g::kMarginM;
    // Integer division leaves the remainder unused at the right. For example, a span of 300 with 3
    // buttons gives (300 - 10) / 3 = 96, so the last button ends 2 pixels short of the span.
    const int width = (span - (count - 1) * kModeButtonGap) / count;
    int left = g::kMarginM;
    for (QToolButton* button : buttons) {
        button->setGeometry(left, captionTop - g::kInputRaise, width, kModeButtonHeight);
        left += width + kModeButtonGap;
    }
}

void placeTeachButtons(widgets::BitBtn* start, widgets::BitBtn* stop, int captionTop) {
    const int top = captionTop - g::kInputRaise;
    start->setGeometry(g::kMarginM, top, kTeachButtonWidth, kTeachButtonHeight);
    stop->setGeometry(g::kMarginM, top + g::kRowPitch, kTeachButtonWidth, kTeachButtonHeight);
}

void placeFamilyGroups(const QWidget& panel, QGroupBox* parameters, QGroupBox* resolution) {
    // Leaves kMarginT free above and below the groups.
    const int height = panel.height() - 2 * g::kMarginT;
    parameters->setGeometry(g::kMarginM, g::kMarginT, g::kParameterGroupWidth, height);
    // Starts one margin after the first group's right edge.
    resolution->setGeometry(g::kParameterGroupWidth + 2 * g::kMarginM, g::kMarginT,
                            g::kParameterGroupWidth, height);
}

void placeLimitsBox(QGroupBox* box, const std::array<ValueRow, 3>& rows) {
    const QWidget* group = box->parentWidget();
    // Anchored to the parent's current height, so the parent group must already have its final
    // size.
    box->setGeometry(0, group->height() - g::kLimitsBoxHeight, group->width(), g::kLimitsBoxHeight);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        place(rows[static_cast<std::size_t>(i)], limitsRowTop(i));
    }
}

void selectFirstItems(const QWidget& panel) {
    // Searches nested children too, and leaves empty lists as they are.
    for (QComboBox* list : panel.findChildren<QComboBox*>()) {
        if (list->count() > 0) {
            list->setCurrentIndex(0);
        }
    }
}

void restTeachButtons(widgets::BitBtn* start, widgets::BitBtn* stop) {
    start->setGlyph(widgets::Glyph::None);
    stop->setGlyph(widgets::Glyph::None);
    // Start stays enabled, so the operator can begin again.
    stop->setEnabled(false);
}

}  // namespace orvo::widgets::panel
