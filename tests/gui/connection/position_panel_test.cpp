/*
 * Tests for PositionPanel: the fixture builds a panel and lays out its page once, and each test
 * then checks it through its public widget members. The checks cover object names and parents, the
 * fixed geometry of the three group boxes and of the controls inside them, and where the
 * programming-error label goes relative to the raised diagnostics. They also cover the initial
 * values, the red error texts, and which state resetPageState clears and which it keeps. The
 * error-placement test needs a fixed order of calls: resetPageState, then set the diagnostic
 * visibility, then applyNoErrorRule, then showProgrammingError.
 */
#include "connection/position_panel.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPalette>
#include <string>

#include "support/panel_checks.h"
#include "text/catalogue.h"
#include "widgets/window_font.h"

namespace orvo::connection {
namespace {

using test::ExpectedControl;
using widgets::BitBtn;
using widgets::Glyph;

class PositionPanelTest : public ::testing::Test {
protected:
    // Laying out in the constructor means every test starts from a page that has already been laid
    // out once; gtest builds a fresh fixture for each test, so no state leaks between tests.
    PositionPanelTest() { panel.layoutPage(); }
    PositionPanel panel;
};

// Returns the point just past the widget's right and bottom edges, not QRect::bottomRight(), which
// is one pixel less on each axis. Edit3 at y 82 plus its height of 21 gives 103, and adding 10
// gives the group height of 113 checked below.
QPoint rightBelowOf(const QWidget* w) {
    return {w->x() + w->width(), w->y() + w->height()};
}

TEST_F(PositionPanelTest, EveryControlExistsUnderItsNameInItsGroup) {
    EXPECT_EQ(panel.objectName(), "Panel2");
    const auto& p = panel;
    // Each entry pairs the member pointer with its object name, its class name and its parent's
    // object name. Timer1 belongs directly to the panel, not to a group.
    test::expectControls(panel,
                         {
                             {p.GroupBox3, "GroupBox3", "QGroupBox", "Panel2"},
                             {p.Edit2, "Edit2", "QLineEdit", "GroupBox3"},
                             {p.Label25, "Label25", "QLabel", "GroupBox3"},
                             {p.Edit3, "Edit3", "QLineEdit", "GroupBox3"},
                             {p.Label26, "Label26", "QLabel", "GroupBox3"},
                             {p.Edit4, "Edit4", "QLineEdit", "GroupBox3"},
                             {p.Label89, "Label89", "QLabel", "GroupBox3"},
                             {p.RadioButton1, "RadioButton1", "QRadioButton", "GroupBox3"},
                             {p.RadioButton2, "RadioButton2", "QRadioButton", "GroupBox3"},
                             {p.Animate1, "Animate1", "orvo::widgets::AnimationView", "GroupBox3"},
                             {p.GroupBox4, "GroupBox4", "QGroupBox", "Panel2"},
                             {p.Edit5, "Edit5", "QLineEdit", "GroupBox4"},
                             {p.Label90, "Label90", "QLabel", "GroupBox4"},
                             {p.BitBtn8, "BitBtn8", "orvo::widgets::BitBtn", "GroupBox4"},
                             {p.GroupBox14, "GroupBox14", "QGroupBox", "Panel2"},
                             {p.Label105, "Label105", "QLabel", "GroupBox14"},
                             {p.Label91, "Label91", "QLabel", "GroupBox14"},
                             {p.Image7, "Image7", "QLabel", "GroupBox14"},
                             {p.Label92, "Label92", "QLabel", "GroupBox14"},
                             {p.Image9, "Image9", "QLabel", "GroupBox14"},
                             {p.Label72, "Label72", "QLabel", "GroupBox14"},
                             {p.Timer1, "Timer1", "QTimer", "Panel2"},
                         });
    EXPECT_EQ(panel.BitBtn8->kind(), BitBtn::Kind::Action);
    // Both warning-sign images must already carry a picture after construction and layout, even
    // while they are hidden.
    EXPECT_FALSE(panel.Image7->pixmap().isNull());
    EXPECT_FALSE(panel.Image9->pixmap().isNull());
}

TEST_F(PositionPanelTest, ThreeGroupsShareOneHeightAcrossThePageWidth) {
    // The first two groups are 220 wide and sit 10 apart: 10 + 220 + 10 = 240, and 240 + 220 + 10
    // = 470.
    EXPECT_EQ(panel.GroupBox3->geometry(), QRect(10, 10, 220, 113));
    EXPECT_EQ(panel.GroupBox4->geometry(), QRect(240, 10, 220, 113));
    EXPECT_EQ(panel.GroupBox14->geometry(), QRect(470, 10, 192, 113));
    // The third group takes the width that is left, 662 - 470 = 192, and ends 10 short of the
    // 672-wide page.
    EXPECT_EQ(panel.GroupBox14->x() + panel.GroupBox14->width(), 672 - 10);
    // Group height: bottom of the turns field plus 10.
    EXPECT_EQ(panel.GroupBox3->height(), rightBelowOf(panel.Edit3).y() + 10);
    // The strip is the group height plus a margin of 10 above and below: 113 + 20 = 133.
    EXPECT_EQ(panel.stripHeight(), 113 + 2 * 10);
    EXPECT_EQ(panel.size(), QSize(672, panel.stripHeight()));
}

TEST_F(PositionPanelTest, PositionGroupPlacesFieldsUnitChoiceAndAnimation) {
    EXPECT_EQ(panel.Edit2->pos(), QPoint(10, 30));
    EXPECT_EQ(panel.Edit3->pos(), QPoint(10, 82));
    EXPECT_EQ(panel.Edit4->pos(), QPoint(100, 82));
    // Each caption sits 17 above its field (65 against 82), so the turns row of fields lines up
    // with BitBtn8 in the next group.
    EXPECT_EQ(panel.Label25->pos(), QPoint(10, 65));
    EXPECT_EQ(panel.Label26->pos(), QPoint(100, 65));
    // The unit label and both radio buttons start 6 right of the position field's right edge.
    const int unitLeft = rightBelowOf(panel.Edit2).x() + 6;
    EXPECT_EQ(panel.Label89->pos(), QPoint(unitLeft, 33));
    EXPECT_EQ(panel.RadioButton1->pos(), QPoint(unitLeft, 72));
    // The two radio buttons are stacked 17 apart, and the first starts 10 below the turns field's
    // top at 82.
    EXPECT_EQ(panel.RadioButton2->pos(), QPoint(unitLeft, 89));
    // Right-aligned with the position field, standing on its top edge.
    EXPECT_EQ(rightBelowOf(panel.Animate1), QPoint(rightBelowOf(panel.Edit2).x(), 30));
}

TEST_F(PositionPanelTest, PresetAndDiagnosticsGroupsPlaceTheirControls) {
    EXPECT_EQ(panel.Edit5->pos(), QPoint(10, 30));
    // The unit label sits 6 right of the entry field and 3 below its top, as Label89 does against
    // Edit2.
    EXPECT_EQ(panel.Label90->pos(), QPoint(rightBelowOf(panel.Edit5).x() + 6, 33));
    EXPECT_EQ(panel.BitBtn8->pos(), QPoint(10, 82));
    EXPECT_EQ(panel.Label105->pos(), QPoint(36, 30));
    // In the diagnostics group the warning signs share the x-10 column and their texts the x-36
    // column; each sign has its text's row, 40 for the cable and 60 for the overtemperature.
    EXPECT_EQ(panel.Label91->pos(), QPoint(36, 40));
    EXPECT_EQ(panel.Image7->pos(), QPoint(10, 40));
    EXPECT_EQ(panel.Label92->pos(), QPoint(36, 60));
    EXPECT_EQ(panel.Image9->pos(), QPoint(10, 60));
    // The programming error, with no diagnostic raised, replaces the no-error label.
    EXPECT_EQ(panel.Label72->pos(), QPoint(10, 30));
}

// The teach errors run over up to five lines at the group's width. Shown alone, one replaces the
// no-error label and has the group down to its bottom; a raised diagnostic keeps its row, and the
// error starts below it.
TEST_F(PositionPanelTest, TheProgrammingErrorTakesTheRowsBelowTheRaisedDiagnostics) {
    // The wrapping check below depends on the font, so the page is laid out again with the window
    // font before any case runs.
    panel.setFont(widgets::windowFont());
    panel.layoutPage();
    const struct {
        const char* name;
        bool cable;
        bool overtemperature;
        // The expected top of Label72 is 20 below the lowest raised diagnostic row: the cable at
        // 40 gives 60 and the overtemperature at 60 gives 80. With no diagnostic the error takes
        // Label105's row at 30.
        int top;
    } cases[] = {
        {"no diagnostic", false, false, 30},
        {"cable", true, false, 60},
        {"overtemperature", false, true, 80},
        {"both", true, true, 80},
    };
    // Running both languages and three message keys gives the error text several lengths, so the
    // fit check sees more than one wrapping.
    for (const text::Language language : {text::Language::Italian, text::Language::English}) {
        const text::Catalogue catalogue(language);
        for (const char* key :
             {"MsgCourseDisplayAbovePhysical", "MsgCourseMaxExceeded", "MsgCourseTooShort"}) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(key) + ", " + c.name);
                // Each case starts from a reset page, so the diagnostics and the error left
                // visible by the previous case do not carry over.
                panel.resetPageState();
                panel.Label91->setVisible(c.cable);
                panel.Label92->setVisible(c.overtemperature);
                // The rule runs before the error is shown, with the diagnostics set as this case
                // wants them.
                panel.applyNoErrorRule();
                panel.showProgrammingError(catalogue.text(key));
                EXPECT_TRUE(panel.Label105->isHidden());
                EXPECT_EQ(panel.Label72->pos(), QPoint(10, c.top));
                // The label always ends 3 above the group's bottom, so its height is the group
                // height minus 3 minus its top. It shrinks by 50 rows when the top moves from 30
                // to 80.
                EXPECT_EQ(panel.Label72->y() + panel.Label72->height(),
                          panel.GroupBox14->height() - 3);
                // Only the full-height case must hold the whole wrapped text; heightForWidth gives
                // the height the text needs at the label's width.
                if (!c.cable && !c.overtemperature) {
                    const QLabel& error = *panel.Label72;
                    EXPECT_LE(error.heightForWidth(error.width()), error.height())
                        << error.text().toStdString();
                }
                // A diagnostic raised later pushes the error below it.
                panel.Label92->show();
                panel.applyNoErrorRule();
                // Whatever the case began with, raising the overtemperature moves the error to 80,
                // its row when the overtemperature is raised.
                EXPECT_EQ(panel.Label72->y(), 80);
            }
        }
    }
    panel.hideProgrammingError();
    panel.Label91->hide();
    panel.Label92->hide();
    // With the error and both diagnostics hidden, the rule brings the no-error label back.
    panel.applyNoErrorRule();
    EXPECT_FALSE(panel.Label105->isHidden());
}

TEST_F(PositionPanelTest, ShownControlsFitTheirGroups) {
    test::expectTidyGroups(panel);
}

// With every diagnostic shown at once (the no-error rule applied, as the polling does), the
// warning signs and their texts still stay apart and inside the group.
TEST_F(PositionPanelTest, AllDiagnosticsShownTogetherStayTidy) {
    // Label105 is hidden by hand here because the next loop shows every diagnostic and the error
    // together.
    panel.Label105->hide();
    for (QWidget* shown :
         {static_cast<QWidget*>(panel.Label91), static_cast<QWidget*>(panel.Image7),
          static_cast<QWidget*>(panel.Label92), static_cast<QWidget*>(panel.Image9),
          static_cast<QWidget*>(panel.Label72)}) {
        shown->show();
    }
    // The rule places Label72 below the raised diagnostics before the tidiness check, as it does
    // during polling.
    panel.applyNoErrorRule();
    test::expectTidyGroups(panel);
}

TEST_F(PositionPanelTest, StartsAtZeroInDecimalWithoutPolling) {
    for (const QLineEdit* edit : {panel.Edit2, panel.Edit3, panel.Edit4, panel.Edit5}) {
        EXPECT_EQ(edit->text(), "0") << edit->objectName().toStdString();
    }
    // The three position outputs are read-only, and only the preset entry Edit5 takes typing, up
    // to 15 characters.
    for (const QLineEdit* readOnly : {panel.Edit2, panel.Edit3, panel.Edit4}) {
        EXPECT_TRUE(readOnly->isReadOnly()) << readOnly->objectName().toStdString();
    }
    EXPECT_FALSE(panel.Edit5->isReadOnly());
    EXPECT_EQ(panel.Edit5->maxLength(), 15);
    EXPECT_EQ(panel.RadioButton1->text(), "dec");
    EXPECT_EQ(panel.RadioButton2->text(), "hex");
    EXPECT_TRUE(panel.RadioButton1->isChecked());
    EXPECT_FALSE(panel.RadioButton2->isChecked());
    // QTimer intervals are in milliseconds, so once started the timer repeats every 5 ms; it is
    // not started by construction or layout.
    EXPECT_EQ(panel.Timer1->interval(), 5);
    EXPECT_FALSE(panel.Timer1->isSingleShot());
    EXPECT_FALSE(panel.Timer1->isActive());
    EXPECT_FALSE(panel.Animate1->isPlaying());
    EXPECT_EQ(panel.BitBtn8->glyph(), Glyph::None);
    EXPECT_TRUE(panel.Label89->isHidden());
    EXPECT_TRUE(panel.Label90->isHidden());
}

TEST_F(PositionPanelTest, ErrorLabelsAreRed) {
    for (const QLabel* error : {panel.Label91, panel.Label92, panel.Label72}) {
        // WindowText is the palette role QLabel draws its text with, so this checks the colour the
        // text is actually shown in.
        EXPECT_EQ(error->palette().color(QPalette::WindowText), QColor(255, 0, 0))
            << error->objectName().toStdString();
    }
}

TEST_F(PositionPanelTest, ResetStopsPollingAndShowsNoErrorButKeepsEntries) {
    panel.Timer1->start();
    panel.Animate1->play();
    panel.BitBtn8->setGlyph(Glyph::Failure);
    panel.Label105->hide();
    for (QWidget* shown :
         {static_cast<QWidget*>(panel.Label91), static_cast<QWidget*>(panel.Image7),
          static_cast<QWidget*>(panel.Label92), static_cast<QWidget*>(panel.Image9),
          static_cast<QWidget*>(panel.Label72)}) {
        shown->show();
    }
    // These entries are set so the test can show that reset leaves them alone; Edit2 is read-only
    // only for typing, so setText still changes it.
    panel.Edit5->setText(QStringLiteral("12.5"));
    panel.Edit2->setText(QStringLiteral("0x00004E20"));
    panel.RadioButton2->setChecked(true);

    // Reset stops the timer and the animation, clears the button glyph, hides every diagnostic and
    // the error, and shows the no-error label again.
    panel.resetPageState();

    EXPECT_FALSE(panel.Timer1->isActive());
    EXPECT_FALSE(panel.Animate1->isPlaying());
    EXPECT_EQ(panel.BitBtn8->glyph(), Glyph::None);
    EXPECT_FALSE(panel.Label105->isHidden());
    for (const QWidget* hidden :
         {static_cast<const QWidget*>(panel.Label91), static_cast<const QWidget*>(panel.Image7),
          static_cast<const QWidget*>(panel.Label92), static_cast<const QWidget*>(panel.Image9),
          static_cast<const QWidget*>(panel.Label72)}) {
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    }
    // The entered preset, the position text and the hex choice survive the reset unchanged.
    EXPECT_EQ(panel.Edit5->text(), "12.5");
    EXPECT_EQ(panel.Edit2->text(), "0x00004E20");
    EXPECT_TRUE(panel.RadioButton2->isChecked());
}

}  // namespace
}  // namespace orvo::connection
