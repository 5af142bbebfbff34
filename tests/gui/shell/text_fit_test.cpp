// Every text of the window fits the control that shows it, in both languages, on every page, at
// the window's own size and font: a clipped caption or list item hides what the user reads or
// chooses. Widths are measured as the style draws each kind of control, in the font the controls
// really get (on a machine without the window font, its fallback).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <optional>
#include <string>
#include <vector>

#include "config/load_save_panel.h"
#include "connection/identification_panel.h"
#include "connection/position_panel.h"
#include "factory/factory_panel.h"
#include "params/analog_panel.h"
#include "params/parallel_panel.h"
#include "params/ssi_panel.h"
#include "support/window_fixture.h"
#include "text/catalogue.h"
#include "widgets/controls.h"
#include "widgets/grid.h"

namespace orvo {
namespace {

using model::Family;
using shell::TForm1;
using testing::WindowFixture;

// What a text needs of a control and what the control gives it, in pixels along one dimension.
struct Room {
    int needed = 0;
    int available = 0;
};

int textWidth(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

// The closed box draws its current item in the edit field, a pixel in from each side.
Room comboRoom(const QComboBox& box, const QString& item) {
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.frame = box.hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, &box);
    return {textWidth(item, box.font()), field.width() - 2};
}

// A push button draws its picture, a 4-pixel gap and its text in its contents rectangle. An
// action button at rest has no picture, but shows a tick or a cross beside its text after a
// click, so room for the picture is always asked.
Room pushButtonRoom(const QPushButton& button, const QString& text) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = text;
    option.features = button.isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    if (button.isDefault() || button.autoDefault()) {
        option.features |= QStyleOptionButton::AutoDefaultButton;
    }
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const int picture = button.iconSize().width() + 4;
    return {textWidth(text, button.font()) + picture, contents.width()};
}

// A tool button draws its text inside its frame. The programming-mode buttons draw the mode in
// force bold, so their bold text must fit as well; the page buttons are never bold.
Room toolButtonRoom(const QToolButton& button, const QString& text) {
    const int frame = button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
    int needed = textWidth(text, button.font());
    if (qobject_cast<const widgets::SpeedButton*>(&button) == nullptr) {
        QFont bold = button.font();
        bold.setBold(true);
        needed = std::max(needed, textWidth(text, bold));
    }
    return {needed, button.width() - 2 * frame};
}

Room radioRoom(const QRadioButton& button, const QString& text) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = text;
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
    return {textWidth(text, button.font()), contents.width()};
}

// The caption of a group box sits on its frame, starting a few pixels in from the left edge.
Room groupRoom(const QGroupBox& group, const QString& title) {
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = title;
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = group.alignment();
    if (group.isFlat()) {
        option.features |= QStyleOptionFrame::Flat;
    }
    const QRect label = group.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                      QStyle::SC_GroupBoxLabel, &group);
    return {label.x() + textWidth(title, group.font()), group.width()};
}

// An entry draws its text between its frame and a 2-pixel margin on each side.
Room lineEditRoom(const QLineEdit& edit, const QString& text) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    const QRect contents =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins margins = edit.textMargins();
    return {textWidth(text, edit.font()), contents.width() - margins.left() - margins.right() - 4};
}

// A label that wraps its lines breaks them between words only, so each word must fit; any other
// label must be as wide as its longest line.
Room labelRoom(const QLabel& label, const QString& text) {
    int needed = textWidth(text, label.font());
    if (label.wordWrap()) {
        needed = 0;
        for (const QString& word :
             text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            needed = std::max(needed, textWidth(word, label.font()));
        }
    }
    return {needed, label.contentsRect().width()};
}

std::optional<Room> roomFor(const QWidget& control, const QString& text) {
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    if (const auto* box = qobject_cast<const QComboBox*>(&control)) {
        return comboRoom(*box, text);
    }
    if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
        return pushButtonRoom(*button, text);
    }
    if (const auto* button = qobject_cast<const QToolButton*>(&control)) {
        return toolButtonRoom(*button, text);
    }
    if (const auto* button = qobject_cast<const QRadioButton*>(&control)) {
        return radioRoom(*button, text);
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        return groupRoom(*group, text);
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        return lineEditRoom(*edit, text);
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return labelRoom(*label, text);
    }
    return std::nullopt;
}

// The texts a control shows: its caption, title or entry text, or every item of a list.
QStringList shownTexts(const QWidget& control) {
    if (const auto* box = qobject_cast<const QComboBox*>(&control)) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i) {
            items.append(box->itemText(i));
        }
        return items;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        return {button->text()};
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        return {group->title()};
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
        return {edit->text()};
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return {label->text()};
    }
    return {};
}

const char* languageName(int language) {
    return language == 1 ? "Italian" : "English";
}

void expectFits(const QWidget& control, const QString& text, int language) {
    const std::optional<Room> room = roomFor(control, text);
    if (room && room->needed > room->available) {
        ADD_FAILURE() << control.objectName().toStdString() << " (" << languageName(language)
                      << "): \"" << text.toStdString() << "\" needs " << room->needed << " px, has "
                      << room->available;
    }
}

// Every control of every page, of the page column and of the footer, shown or not: a control
// hidden now shows in another mode (the programmed resolution's rows, the teach buttons, the
// diagnostics' error lines, the family's rows of the summary).
void expectWindowFits(TForm1& w, int language) {
    for (const QWidget* control : w.centralWidget()->findChildren<QWidget*>()) {
        for (const QString& text : shownTexts(*control)) {
            expectFits(*control, text, language);
        }
    }
}

// Texts the pages put into controls as the encoder answers, beyond those the language sets.
struct LaterText {
    const char* control;
    const char* key;  // a catalogue entry, or nullptr for the literal
    const char* literal;
};

constexpr LaterText kLaterTexts[] = {
    {"BitBtn8", "TxtActivateOffset", nullptr},
    {"BitBtn8", "TxtActivatePreset", nullptr},
    {"GroupBox4", nullptr, "   Offset   "},
    {"Edit5", "TxtError", nullptr},
    {"Label72", "MsgCourseDisplayAbovePhysical", nullptr},
    {"Label72", "MsgCourseMaxExceeded", nullptr},
    {"Label72", "MsgCourseTooShort", nullptr},
    {"Label89", nullptr, "mA"},
    {"Label90", nullptr, "mA"},
    {"ComboBox18", "ItemRange4To20mA", nullptr},
    {"ComboBox18", "ItemRange0To20mA", nullptr},
    {"ComboBox18", "ItemRange0To24mA", nullptr},
};

TEST(TextFit, EveryTextOfEveryPageFitsItsControlInBothLanguages) {
    WindowFixture f;
    TForm1& w = f.open();
    w.show();
    ASSERT_EQ(w.size(), QSize(widgets::grid::kWindowWidth, widgets::grid::kWindowHeight));
    // The window font: 13 pixels high, whichever family stands in for Tahoma here.
    EXPECT_EQ(w.font().pixelSize(), 13);
    EXPECT_EQ(w.font().families().value(0), "Tahoma");

    for (const int language : {1, 2}) {
        const text::Catalogue catalogue(language == 1 ? text::Language::Italian
                                                      : text::Language::English);
        // The load/save page names the rows of the family found.
        for (const Family family : {Family::Ssi, Family::Analog, Family::Parallel}) {
            SCOPED_TRACE(std::string(languageName(language)) + ", family " +
                         std::to_string(static_cast<int>(family)));
            w.setFamily(family);
            w.ApplyLanguage(language);
            w.ResetPageState();
            expectWindowFits(w, language);
        }
        for (const LaterText& later : kLaterTexts) {
            const QWidget* control = w.findChild<QWidget*>(QString::fromLatin1(later.control));
            ASSERT_NE(control, nullptr) << later.control;
            const QString text =
                later.key != nullptr ? catalogue.text(later.key) : QString::fromUtf8(later.literal);
            expectFits(*control, text, language);
        }
    }
}

}  // namespace
}  // namespace orvo
