// What a screen reader reads: every control a user can reach has a name of its own, in the
// language the window shows, so that two apply buttons, two status pictures or two mode buttons
// are never read alike; and a status picture says its state in words.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <string>

#include "factory/factory_panel.h"
#include "link/commands.h"
#include "support/configuration_window.h"
#include "widgets/controls.h"
#include "widgets/page_panel.h"

namespace orvo {
namespace {

using testing::ConfigurationWindowTest;
using widgets::RowStatus;
namespace cmd = link::cmd;

constexpr int kItalian = 1;
constexpr int kEnglish = 2;

const char* languageName(int language) {
    return language == kItalian ? "Italian" : "English";
}

// A picture: a status picture, the reading animation, or a label that shows a pixmap.
bool isPicture(const QWidget& w) {
    if (qobject_cast<const widgets::StatusImage*>(&w) != nullptr ||
        qobject_cast<const widgets::AnimationView*>(&w) != nullptr) {
        return true;
    }
    const auto* label = qobject_cast<const QLabel*>(&w);
    return label != nullptr && !label->pixmap().isNull();
}

// What a user reaches with the keyboard, the mouse or a screen reader's review cursor; plain
// text labels are read by their own text.
bool isReachable(const QWidget& w) {
    return qobject_cast<const QAbstractButton*>(&w) != nullptr ||
           qobject_cast<const QLineEdit*>(&w) != nullptr ||
           qobject_cast<const QComboBox*>(&w) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&w) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(&w) != nullptr ||
           qobject_cast<const QTextEdit*>(&w) != nullptr ||
           qobject_cast<const QGroupBox*>(&w) != nullptr ||
           qobject_cast<const QMenuBar*>(&w) != nullptr || isPicture(w);
}

QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The name the accessibility layer hands a screen reader. A list is the exception: on this
// platform Qt reads a list by its current item and gives its caption through the label relation
// (checked apart), so the name it carries for the other platforms is its accessible name.
QString nameOf(QWidget* w) {
    if (qobject_cast<QComboBox*>(w) != nullptr) {
        return w->accessibleName();
    }
    QAccessibleInterface* iface = accessible(w);
    return iface != nullptr ? iface->text(QAccessible::Name) : QString();
}

QString descriptionOf(QWidget* w) {
    QAccessibleInterface* iface = accessible(w);
    return iface != nullptr ? iface->text(QAccessible::Description) : QString();
}

// The caption label the list is labelled by, if any.
QString labelledBy(QWidget* w) {
    QAccessibleInterface* iface = accessible(w);
    if (iface == nullptr) {
        return {};
    }
    for (const auto& [other, relation] : iface->relations(QAccessible::Label)) {
        if (auto* label = qobject_cast<QLabel*>(other->object())) {
            return widgets::nameFromCaption(label->text());
        }
    }
    return {};
}

const QGroupBox* enclosingGroup(const QWidget& w) {
    for (const QWidget* p = w.parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (const auto* group = qobject_cast<const QGroupBox*>(p)) {
            return group;
        }
    }
    return nullptr;
}

// A control of a page panel that is not shown belongs to another page.
bool onShownPage(const QWidget& w) {
    for (const QWidget* p = w.parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (qobject_cast<const widgets::PagePanel*>(p) != nullptr && p->isHidden()) {
            return false;
        }
    }
    return true;
}

// The control's objectName, or for a part without one, its kind and its owner's objectName.
std::string nameTrace(const QWidget& w) {
    if (!w.objectName().isEmpty()) {
        return w.objectName().toStdString();
    }
    const QWidget* owner = w.parentWidget();
    while (owner != nullptr && owner->objectName().isEmpty()) {
        owner = owner->parentWidget();
    }
    return std::string(w.metaObject()->className()) + " in " +
           (owner != nullptr ? owner->objectName().toStdString() : std::string("?"));
}

// Every reachable control of the shown page, of the page column and of the footer has a name of
// its own: not empty, not padded, not just its group's title, and, among the controls showing,
// not another's. Controls hidden now (the teach buttons, the programmed rows, the baud row) show
// in another mode and are named all the same.
void expectPageNamed(shell::TForm1& w, const std::string& page) {
    SCOPED_TRACE(page);
    QMap<QString, QStringList> showingByName;
    for (QWidget* control : w.centralWidget()->findChildren<QWidget*>()) {
        if (!isReachable(*control) || !onShownPage(*control)) {
            continue;
        }
        const QString name = nameOf(control);
        // The entry field of an editable list takes the keyboard for it and is read as the list.
        if (auto* list = qobject_cast<QComboBox*>(control->parentWidget())) {
            EXPECT_EQ(name, list->accessibleName()) << nameTrace(*control);
            continue;
        }
        EXPECT_FALSE(name.trimmed().isEmpty()) << nameTrace(*control) << " has no name";
        EXPECT_EQ(name, name.trimmed()) << nameTrace(*control) << " is padded";
        if (const QGroupBox* group = enclosingGroup(*control);
            group != nullptr && !name.isEmpty()) {
            EXPECT_NE(name.trimmed(), group->title().trimmed())
                << nameTrace(*control) << " is named after its group "
                << group->objectName().toStdString();
        }
        if (qobject_cast<QComboBox*>(control) != nullptr) {
            EXPECT_EQ(labelledBy(control), name) << nameTrace(*control) << " lacks its caption";
        }
        if (control->isVisible() && !name.isEmpty()) {
            showingByName[name].append(control->objectName());
        }
    }
    for (auto it = showingByName.cbegin(); it != showingByName.cend(); ++it) {
        EXPECT_EQ(it.value().size(), 1)
            << "\"" << it.key().toStdString() << "\" names " << it.value().join(", ").toStdString();
    }
}

// The menu bar, each menu reached from it and each item are read by their own names.
void expectMenuNamed(QMenu* menu) {
    EXPECT_EQ(nameOf(menu), widgets::nameFromCaption(menu->title())) << nameTrace(*menu);
    EXPECT_FALSE(nameOf(menu).isEmpty()) << nameTrace(*menu);
    for (QAction* item : menu->actions()) {
        if (item->isSeparator()) {
            continue;
        }
        EXPECT_FALSE(item->text().trimmed().isEmpty()) << item->objectName().toStdString();
        if (item->menu() != nullptr) {
            expectMenuNamed(item->menu());
        }
    }
}

void expectMenusNamed(shell::TForm1& w) {
    EXPECT_FALSE(nameOf(w.menuBar()).isEmpty());
    for (QAction* item : w.menuBar()->actions()) {
        EXPECT_FALSE(item->text().trimmed().isEmpty()) << item->objectName().toStdString();
        if (item->menu() != nullptr) {
            expectMenuNamed(item->menu());
        }
    }
}

class AccessibilityTest : public ConfigurationWindowTest {
protected:
    void SetUp() override {
        // The maker's own computer: the factory page and its tools are reachable too.
        f.computerName = "QUBA-BENCH";
    }
    void switchLanguage(int language) {
        if (language == kItalian) {
            window().Italiano1Click();
        } else {
            window().English1Click();
        }
    }
};

class AccessibilityWalk : public AccessibilityTest,
                          public ::testing::WithParamInterface<sim::Family> {};

TEST_P(AccessibilityWalk, EveryControlOfEveryPageHasANameOfItsOwnInBothLanguages) {
    shell::TForm1& w = openConfigurationPage(GetParam());
    w.show();
    ASSERT_FALSE(w.SpeedButton8->isHidden());
    for (const int language : {kItalian, kEnglish}) {
        SCOPED_TRACE(languageName(language));
        switchLanguage(language);
        w.SpeedButton2->click();
        expectPageNamed(w, "identification");
        w.SpeedButton4->click();
        expectPageNamed(w, "configuration");
        w.SpeedButton7->click();
        expectPageNamed(w, "load/save");
        w.SpeedButton8->click();
        expectPageNamed(w, "factory");
        expectMenusNamed(w);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, AccessibilityWalk,
                         ::testing::Values(sim::Family::Ssi, sim::Family::Analog,
                                           sim::Family::Parallel));

// Names built from captions and names of their own, as a screen reader reads them, in each
// language after a switch.
struct NameRow {
    const char* control;
    const char* italian;
    const char* english;
};

const NameRow kSsiNames[] = {
    {"BitBtn9", "Applica - numero clock SSI", "Apply - SSI clock number"},
    {"BitBtn11", "Applica - informazioni/ giro", "Apply - counts per revolution"},
    {"Edit7", "informazioni/ giro", "counts per revolution"},
    {"ComboBox4", "protocollo", "protocol"},
    {"Image21", "Esito - timeout SSI", "Result - SSI timeout"},
    {"GroupBox16", "Programmazione risoluzione", "Resolution setting"},
    {"Button1", "leggi numero di bit traslati", "read number of shifted bits"},
    {"Edit2", "valore di posizione", "position value"},
    {"Edit5", "valore offset/ preset", "offset/ preset value"},
    {"Memo2", "registro della procedura", "procedure log"},
    {"GroupBox13", "Parametri riservati", "Parametri riservati"},
    {"BitBtn3", "Applica - ID Nodo", "Apply - Node ID"},
    {"BitBtn21", "Applica - Nuovo numero di serie", "Apply - New serial number"},
    {"Edit12", "byte di inizio (SOF)", "start byte (SOF)"},
    {"Image37", "lingua italiana", "Italian language"},
    {"SpeedButton7", "Carica/ salva configurazione", "Load/ save configuration"},
    {"MainMenu", "menu principale", "main menu"},
};

TEST_F(AccessibilityTest, NamesFollowTheLanguage) {
    shell::TForm1& w = openConfigurationPage(sim::Family::Ssi);
    for (const int language : {kItalian, kEnglish, kItalian}) {
        SCOPED_TRACE(languageName(language));
        switchLanguage(language);
        for (const NameRow& row : kSsiNames) {
            const QString name = QString::fromLatin1(row.control);
            auto* control = w.centralWidget()->findChild<QWidget*>(name);
            if (control == nullptr) {
                control = w.findChild<QWidget*>(name);  // the menu bar
            }
            ASSERT_NE(control, nullptr) << row.control;
            EXPECT_EQ(nameOf(control),
                      QString::fromUtf8(language == kItalian ? row.italian : row.english))
                << row.control;
        }
    }
}

// The preset group is named after the function in force, which the configuration register
// chooses, not after the language's caption alone.
TEST_F(AccessibilityTest, ThePresetGroupIsNamedAfterTheFunctionInForce) {
    shell::TForm1& w = openConfigurationPage(sim::Family::Ssi);
    EXPECT_EQ(nameOf(w.Panel2->GroupBox4), w.Panel2->GroupBox4->title().trimmed());
    choose(w.Panel3->ComboBox8, 1);  // offset
    EXPECT_EQ(w.Panel2->GroupBox4->title(), "   Offset   ");
    EXPECT_EQ(nameOf(w.Panel2->GroupBox4), "Offset");
}

// The analog page has two Start/Stop and two Prog buttons: the output beyond the course is
// either held or repeated, and a screen reader tells which.
struct ModeRow {
    const char* control;
    int language;
    const char* caption;  // what the window shows, unchanged
    const char* name;
    const char* description;
};

const ModeRow kAnalogModes[] = {
    {"SpeedButton5", kEnglish, "Start/Stop", "Start/Stop fixed",
     "fixed output: beyond the course limits the signal has a fixed value"},
    {"SpeedButton6", kEnglish, "Start/Stop", "Start/Stop cyclic",
     "cyclic output: the signal repeats cyclically after each course"},
    {"SpeedButton9", kEnglish, "Prog", "Prog fixed",
     "fixed output: beyond the course limits the signal has a fixed value"},
    {"SpeedButton10", kEnglish, "Prog", "Prog cyclic",
     "cyclic output: the signal repeats cyclically after each course"},
    {"SpeedButton5", kItalian, "Start/Stop", "Start/Stop fisso",
     "uscita fissa: al di fuori della corsa il segnale ha valore fisso"},
    {"SpeedButton10", kItalian, "Prog", "Prog ciclico",
     "uscita ciclica: il segnale si ripete ciclicamente a ogni corsa"},
};

TEST_F(AccessibilityTest, TheAnalogModeButtonsTellFixedFromCyclic) {
    shell::TForm1& w = openConfigurationPage(sim::Family::Analog);
    for (const ModeRow& row : kAnalogModes) {
        switchLanguage(row.language);
        auto* button = w.Panel4->findChild<QAbstractButton*>(QString::fromLatin1(row.control));
        ASSERT_NE(button, nullptr) << row.control;
        EXPECT_EQ(nameOf(button), QString::fromUtf8(row.name)) << row.control;
        EXPECT_EQ(descriptionOf(button), QString::fromUtf8(row.description)) << row.control;
        EXPECT_EQ(button->text(), row.caption) << row.control;
    }
}

// A status picture says what it shows: no outcome yet, done or failed, in the language shown,
// from the moment the picture changes.
TEST_F(AccessibilityTest, AStatusPictureDescribesItsStateInTheLanguageShown) {
    shell::TForm1& w = openConfigurationPage(sim::Family::Ssi);
    widgets::StatusImage* picture = w.Panel3->Image23;  // output code
    EXPECT_EQ(descriptionOf(picture), "no result");

    choose(w.Panel3->ComboBox5, 1);
    ASSERT_EQ(picture->status(), RowStatus::Success);
    EXPECT_EQ(descriptionOf(picture), "done");
    w.Italiano1Click();
    ASSERT_EQ(picture->status(), RowStatus::Success);
    EXPECT_EQ(descriptionOf(picture), "eseguito");

    noReplyTo(cmd::kMemoryAction);
    choose(w.Panel3->ComboBox5, 2);
    ASSERT_EQ(picture->status(), RowStatus::Failure);
    EXPECT_EQ(descriptionOf(picture), "non riuscito");
    settle();
    w.English1Click();
    EXPECT_EQ(descriptionOf(picture), "failed");

    // A page switch clears the picture, and its words with it.
    w.SpeedButton2->click();
    w.SpeedButton4->click();
    ASSERT_EQ(picture->status(), RowStatus::None);
    EXPECT_EQ(descriptionOf(picture), "no result");
}

}  // namespace
}  // namespace orvo
