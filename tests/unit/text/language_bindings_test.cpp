/*
 * Checks the tables that tie catalogue keys to controls found by object name, and applyLanguage,
 * which writes those texts into a widget tree. The table tests check that every key exists and no
 * control gets the same kind of text twice. They also pin which lists are refilled and in what
 * item order, and which rows name controls after their caption. The widget tests build a small
 * Window whose controls carry real object names, then apply each language. They check the shown
 * texts, tooltips, accessible names and descriptions, and that lists are refilled rather than
 * appended, without firing change handlers. They also check what the returned report lists as
 * missing or of the wrong kind.
 */
#include "text/control_texts.h"
#include "widgets/apply_language.h"
#include "widgets/controls.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orvo::widgets {
using namespace text;
namespace {

// --- The tables -----------------------------------------------------------------------------

TEST(LanguageBindingTable, EveryBindingNamesAnExistingKey) {
    for (const auto& binding : textBindings()) {
        // A BlankCaption binding carries no key. Every other binding must name an entry the
        // catalogue knows.
        if (binding.target == BindingTarget::BlankCaption) {
            EXPECT_TRUE(binding.key.empty()) << binding.object;
        } else {
            EXPECT_TRUE(Catalogue::contains(binding.key)) << binding.object << " " << binding.key;
        }
    }
    for (const auto& list : listBindings()) {
        // A list binding with no items would empty its control, so each one needs at least one
        // Item key.
        EXPECT_FALSE(list.itemKeys.empty()) << list.object;
        for (const auto key : list.itemKeys) {
            EXPECT_TRUE(key.starts_with("Item")) << list.object << " " << key;
            EXPECT_TRUE(Catalogue::contains(key)) << list.object << " " << key;
        }
    }
}

// Two bindings of the same kind on one control would leave whichever comes last.
TEST(LanguageBindingTable, NoControlIsBoundTwiceForTheSameText) {
    // The pair is the unit: one control may have both a Caption and a Hint, as Label27 does, but
    // not two of either.
    std::set<std::pair<std::string_view, BindingTarget>> seen;
    for (const auto& binding : textBindings()) {
        EXPECT_TRUE(seen.insert({binding.object, binding.target}).second) << binding.object;
    }
    std::set<std::string_view> lists;
    for (const auto& list : listBindings()) {
        EXPECT_TRUE(lists.insert(list.object).second) << list.object;
    }
}

TEST(LanguageBindingTable, RefillsExactlyTheLanguageDependentLists) {
    std::set<std::string_view> lists;
    for (const auto& list : listBindings()) {
        lists.insert(list.object);
    }
    const std::set<std::string_view> expected = {
        "ComboBox4",  "ComboBox5",  "ComboBox6",  "ComboBox7",  "ComboBox8",
        "ComboBox9",  "ComboBox10", "ComboBox13", "ComboBox14", "ComboBox16",
        "ComboBox17", "ComboBox18", "ComboBox19", "ComboBox20", "ComboBox21",
        "ComboBox22", "ComboBox23", "ComboBox24", "ComboBox25", "ComboBox26",
    };
    // Only these combo boxes are refilled on a language change.
    EXPECT_EQ(lists, expected);  // never the port, baud-rate or SSI time-out lists
}

// Returns the bound item keys of a list, or an empty vector if the list is not bound, which then
// fails the comparison with a non-empty row.
std::vector<std::string_view> itemsOf(std::string_view list) {
    for (const auto& binding : listBindings()) {
        if (binding.object == list) {
            return {binding.itemKeys.begin(), binding.itemKeys.end()};
        }
    }
    return {};
}

// The position in a list is what the pages write to the encoder, so the order is part of the
// protocol.
TEST(LanguageBindingTable, ListItemsComeInTheOrderThePagesCount) {
    using Keys = std::vector<std::string_view>;
    // Each row fixes the position of every item, because a different order would send a different
    // value for the same choice.
    const std::pair<std::string_view, Keys> rows[] = {
        {"ComboBox4", {"ItemRightAligned", "ItemTree", "ItemLeftAligned"}},
        {"ComboBox21", {"ItemBinary", "ItemGray", "ItemBcd"}},
        {"ComboBox13", {"ItemCw", "ItemCcw"}},
        {"ComboBox25", {"ItemEnabled", "ItemDisabled"}},
        {"ComboBox24", {"ItemPreset", "ItemOffset"}},
        {"ComboBox10", {"ItemEven", "ItemOdd"}},
        {"ComboBox17", {"ItemVoltage", "ItemCurrent"}},
        {"ComboBox18", {"ItemRange0To5V", "ItemRange0To10V", "ItemRangePm5V", "ItemRangePm10V"}},
        {"ComboBox19", {"ItemPositiveLogic", "ItemNegativeLogic"}},
    };
    for (const auto& [list, keys] : rows) {
        EXPECT_EQ(itemsOf(list), keys) << list;
    }
}

// True only when object, target and key all match one binding.
bool hasBinding(std::string_view object, BindingTarget target, std::string_view key) {
    for (const auto& binding : textBindings()) {
        if (binding.object == object && binding.target == target && binding.key == key) {
            return true;
        }
    }
    return false;
}

TEST(LanguageBindingTable, SampleBindings) {
    using enum BindingTarget;
    struct Row {
        std::string_view object;
        BindingTarget target;
        std::string_view key;
    };
    // The same key may serve several controls: "caricaprmdef1" and "BitBtn6" both show
    // TxtLoadDefaults.
    const Row rows[] = {
        {"TForm1", WindowTitle, "TxtAppTitle"},
        {"file1", Caption, "TxtMenuFile"},
        {"caricaprmdef1", Caption, "TxtLoadDefaults"},
        {"BitBtn6", Caption, "TxtLoadDefaults"},
        {"SpeedButton7", Caption, "TxtLoadSaveButton"},
        {"SpeedButton7", Hint, "HintLoadSavePage"},
        {"SpeedButton2", Caption, "TxtIdentification"},
        {"GroupBox18", Caption, "TxtGroupEncoderConfig"},
        {"Label27", Caption, "TxtSsiClockNumber"},
        {"Label27", Hint, "HintSsiClocks"},
        {"Label89", BlankCaption, ""},
        {"Label90", BlankCaption, ""},
        {"Edit1", Hint, "HintNodeId"},
        {"ComboBox3", Hint, "HintSsiTimeout"},
        {"ComboBox4", Hint, "HintSsiProtocol"},
        {"Label99", Hint, "HintCountDirection"},
        {"Label125", Hint, "HintPhysicalValue"},
        {"SpeedButton16", Hint, "HintProgCyclic"},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(hasBinding(row.object, row.target, row.key)) << row.object << " " << row.key;
    }
}

// Entries that pages show themselves (log lines, messages, summary captions) are not put into
// any control by the language change.
TEST(LanguageBindingTable, MessagesAndLogLinesAreNotBound) {
    for (const auto& binding : textBindings()) {
        // These kinds of entries are shown by the pages themselves, so no control binding may use
        // them.
        EXPECT_FALSE(binding.key.starts_with("Msg") || binding.key.starts_with("Log") ||
                     binding.key.starts_with("RxErr") || binding.key.starts_with("Item"))
            << binding.object << " " << binding.key;
    }
    EXPECT_FALSE(hasBinding("Label1", BindingTarget::Caption, "TxtBaudRate"));
}

// A row's controls are named from the caption's own binding, so that caption and names always
// agree; a control named by a row as well as by a Name binding would be named twice.
TEST(LanguageBindingTable, CaptionedRowsNameEachControlOnceFromABoundCaption) {
    std::set<std::string_view> named;
    for (const auto& binding : textBindings()) {
        // Every control named by a Name binding appears there only once.
        if (binding.target == BindingTarget::Name) {
            EXPECT_TRUE(named.insert(binding.object).second) << binding.object;
        }
    }
    for (const auto& row : captionedRows()) {
        // A row needs a caption with a caption binding and an input control. Its apply button and
        // status picture are optional.
        EXPECT_FALSE(captionKeyOf(row.caption).empty()) << row.caption << " has no caption";
        EXPECT_FALSE(row.input.empty()) << row.caption;
        // Row controls share one set with Name bindings, so a control named both ways, or by two
        // rows, is caught.
        for (const auto object : {row.input, row.apply, row.status}) {
            if (!object.empty()) {
                EXPECT_TRUE(named.insert(object).second) << object << " is named twice";
            }
        }
    }
    // The keys from which apply and status names are built must exist, as must the three status
    // texts.
    EXPECT_TRUE(Catalogue::contains(kApplyNameKey));
    EXPECT_TRUE(Catalogue::contains(kStatusNameKey));
    const StatusTextKeys status = statusTextKeys();
    for (const auto key : {status.none, status.done, status.failed}) {
        EXPECT_TRUE(Catalogue::contains(key)) << key;
    }
}

TEST(LanguageBindingTable, CaptionKeyOfFindsOnlyCaptions) {
    // Label27 also has a Hint binding, but only the caption key is returned.
    EXPECT_EQ(captionKeyOf("Label27"), "TxtSsiClockNumber");  // bound for a hint as well
    // A control bound only for a hint has no caption key, and neither does an unknown name; both
    // give an empty result.
    EXPECT_EQ(captionKeyOf("Edit6"), "");                     // a hint only
    EXPECT_EQ(captionKeyOf("NoSuchControl"), "");
}

// --- Applying to widgets --------------------------------------------------------------------

// A small window with controls named like the real ones.
struct Window {
    // The root owns every control built below, so all of them are deleted with it when the Window
    // goes away.
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QMenuBar* menuBar = new QMenuBar(root.get());
    // The menu starts with an empty title, so any title seen afterwards came from applyLanguage.
    QMenu* fileMenu = menuBar->addMenu(QString());
    QAction* exit = fileMenu->addAction(QString());
    QLabel* label18 = new QLabel("old", root.get());
    QLabel* label89 = new QLabel("mA", root.get());
    QPushButton* bitBtn1 = new QPushButton("old", root.get());
    QToolButton* speedButton7 = new QToolButton(root.get());
    QGroupBox* groupBox1 = new QGroupBox("old", root.get());
    // Placed inside a group box, so the search must reach past the root's direct children.
    QComboBox* comboBox5 = new QComboBox(groupBox1);  // nested, as on the pages
    QComboBox* comboBox4 = new QComboBox(root.get());
    QComboBox* comboBox3 = new QComboBox(root.get());

    Window() {
        root->setObjectName("TForm1");
        fileMenu->setObjectName("file1");
        exit->setObjectName("Exit1");
        label18->setObjectName("Label18");
        label89->setObjectName("Label89");
        bitBtn1->setObjectName("BitBtn1");
        speedButton7->setObjectName("SpeedButton7");
        groupBox1->setObjectName("GroupBox1");
        comboBox5->setObjectName("ComboBox5");
        // Old items and a selection, so the test can see them replaced and cleared.
        comboBox5->addItems({"a", "b", "c"});
        comboBox5->setCurrentIndex(1);
        comboBox4->setObjectName("ComboBox4");
        comboBox3->setObjectName("ComboBox3");
        // Filled and selected so the test can show that applyLanguage leaves this list untouched.
        comboBox3->addItems({"12µs", "25µs", "64µs", "100µs"});
        comboBox3->setCurrentIndex(2);
    }
};

struct ApplyRow {
    Language language;
    const char* title;
    const char* menuFile;
    const char* exit;
    const char* port;
    const char* search;
    const char* searchHint;
    const char* loadSave;
    const char* group;
    QStringList outputCodes;
};

const ApplyRow kApplyRows[] = {
    {Language::Italian,
     "ORVO - Encoder programmabile",
     "File",
     "Esci",
     "porta:",
     "cerca dispositivo",
     "cerca l'encoder collegato e acceso \ntra le porte COM disponibili nel PC",
     "Carica/ salva \nconfigurazione",
     "   Porta COM   ",
     {"binario", "gray", "BCD"}},
    {Language::English,
     "ORVO - programmable encoder",
     "File",
     "Exit",
     "port:",
     "device search",
     "allows to check the COM ports available on your PC \nin order to detect the encoder "
     "connected and switched on",
     "Load/ save \nconfiguration",
     "   COM port   ",
     {"binary", "gray", "BCD"}},
};

TEST(ApplyLanguage, PutsTheTextsOfTheLanguageIntoTheControls) {
    for (const auto& row : kApplyRows) {
        SCOPED_TRACE(row.language == Language::Italian ? "Italian" : "English");
        Window w;
        const Catalogue catalogue(row.language);
        applyLanguage(w.root.get(), catalogue);

        EXPECT_EQ(w.root->windowTitle(), QString::fromUtf8(row.title));
        EXPECT_EQ(w.fileMenu->title(), QString::fromUtf8(row.menuFile));
        EXPECT_EQ(w.exit->text(), QString::fromUtf8(row.exit));
        EXPECT_EQ(w.label18->text(), QString::fromUtf8(row.port));
        EXPECT_EQ(w.bitBtn1->text(), QString::fromUtf8(row.search));
        EXPECT_EQ(w.bitBtn1->toolTip(), QString::fromUtf8(row.searchHint));
        EXPECT_EQ(w.speedButton7->text(), QString::fromUtf8(row.loadSave));
        EXPECT_EQ(w.groupBox1->title(), QString::fromUtf8(row.group));
        // A BlankCaption control shows a single blank in either language, replacing its "mA".
        EXPECT_EQ(w.label89->text(), " ");
        EXPECT_EQ(w.comboBox4->toolTip(), catalogue.text("HintSsiProtocol"));

        QStringList items;
        for (int i = 0; i < w.comboBox5->count(); ++i) {
            items.append(w.comboBox5->itemText(i));
        }
        EXPECT_EQ(items, row.outputCodes);
        // Refilling leaves no item selected, even though index 1 was selected before.
        EXPECT_EQ(w.comboBox5->currentIndex(), -1);
    }
}

// What a screen reader reads: group titles without their padding, a row's list, apply button
// and status picture named after the row's caption, and names and descriptions of their own.
struct AccessibleRow {
    Language language;
    const char* group;
    const char* list;
    const char* apply;
    const char* status;
    const char* statusDone;
    const char* modeName;
    const char* modeDescription;
};

const AccessibleRow kAccessibleRows[] = {
    {Language::Italian, "Porta COM", "porta", "Applica - numero clock SSI", "Esito - timeout SSI",
     "eseguito", "Start/Stop fisso",
     "uscita fissa: al di fuori della corsa il segnale ha valore fisso"},
    {Language::English, "COM port", "port", "Apply - SSI clock number", "Result - SSI timeout",
     "done", "Start/Stop fixed",
     "fixed output: beyond the course limits the signal has a fixed value"},
};

// Extra controls complete the rows the accessibility texts come from. ComboBox1 is the input that
// Label18 is made buddy to, and BitBtn9 is an apply button named after Label27's caption. The
// status picture and mode button get their own names and descriptions.
TEST(ApplyLanguage, NamesAndDescribesControlsForScreenReaders) {
    Window w;
    auto* comboBox1 = new QComboBox(w.groupBox1);
    comboBox1->setObjectName("ComboBox1");
    auto* label27 = new QLabel(w.root.get());
    label27->setObjectName("Label27");
    auto* bitBtn9 = new BitBtn("BitBtn9", BitBtn::Kind::Apply, w.root.get());
    auto* image21 = new StatusImage("Image21", w.root.get());
    auto* speedButton5 = new QToolButton(w.root.get());
    speedButton5->setObjectName("SpeedButton5");

    for (const auto& row : kAccessibleRows) {
        SCOPED_TRACE(row.language == Language::Italian ? "Italian" : "English");
        // Setting Success before each apply makes the description the "done" text of the language
        // being applied.
        image21->setStatus(RowStatus::Success);
        applyLanguage(w.root.get(), Catalogue(row.language));
        EXPECT_EQ(w.groupBox1->accessibleName(), QString::fromUtf8(row.group));
        EXPECT_EQ(comboBox1->accessibleName(), QString::fromUtf8(row.list));
        // The row makes the caption label the buddy of its input control.
        EXPECT_EQ(w.label18->buddy(), comboBox1);
        EXPECT_EQ(bitBtn9->accessibleName(), QString::fromUtf8(row.apply));
        // The apply button shows only its glyph, so its meaning lives in the accessible name.
        EXPECT_TRUE(bitBtn9->text().isEmpty());  // the glyph alone shows
        EXPECT_EQ(image21->accessibleName(), QString::fromUtf8(row.status));
        EXPECT_EQ(image21->accessibleDescription(), QString::fromUtf8(row.statusDone));
        EXPECT_EQ(speedButton5->accessibleName(), QString::fromUtf8(row.modeName));
        EXPECT_EQ(speedButton5->accessibleDescription(), QString::fromUtf8(row.modeDescription));
        EXPECT_EQ(w.fileMenu->accessibleName(), "File");
    }
    // The picture's words follow its state at once.
    image21->setStatus(RowStatus::Failure);
    // No applyLanguage runs here: the description changes with the state alone, still in English,
    // the last language applied.
    EXPECT_EQ(image21->accessibleDescription(), "failed");
    image21->setStatus(RowStatus::None);
    EXPECT_EQ(image21->accessibleDescription(), "no result");
    EXPECT_EQ(label27->text(), "SSI clock number:");
}

TEST(ApplyLanguage, NameFromCaptionDropsPaddingColonAndLineBreaks) {
    // Padding is trimmed and a trailing colon dropped, and a blank followed by a line break ends
    // as one blank. A caption of blanks alone gives an empty name, and a slash is kept.
    const std::pair<const char*, const char*> rows[] = {
        {"   Serial number   ", "Serial number"},
        {"Node ID:", "Node ID"},
        {"Load/ save \nconfiguration", "Load/ save configuration"},
        {"select preset/offset:", "select preset/offset"},
        {"   ", ""},
        {"Start/Stop", "Start/Stop"},
    };
    for (const auto& [caption, name] : rows) {
        EXPECT_EQ(nameFromCaption(QString::fromUtf8(caption)), QString::fromUtf8(name)) << caption;
    }
}

TEST(ApplyLanguage, SwitchingLanguageRefillsInsteadOfAppending) {
    Window w;
    applyLanguage(w.root.get(), Catalogue(Language::Italian));
    w.comboBox5->setCurrentIndex(2);
    applyLanguage(w.root.get(), Catalogue(Language::English));
    // Three items, not six, so the Italian items were replaced rather than added to.
    EXPECT_EQ(w.comboBox5->count(), 3);
    EXPECT_EQ(w.comboBox5->itemText(0), "binary");
    // The selection made between the two applies is cleared, not carried over.
    EXPECT_EQ(w.comboBox5->currentIndex(), -1);
    EXPECT_EQ(w.exit->text(), "Exit");
}

// The pages' change handlers write to the encoder; a refill from code must not trigger them.
TEST(ApplyLanguage, RefillingAListRunsNoChangeHandler) {
    Window w;
    int changes = 0;
    QObject::connect(w.comboBox5, &QComboBox::currentIndexChanged, [&changes] { ++changes; });
    applyLanguage(w.root.get(), Catalogue(Language::English));
    // Emptying and refilling the list moves the current index from 1 to -1, yet no
    // currentIndexChanged reaches the handler.
    EXPECT_EQ(changes, 0);
}

TEST(ApplyLanguage, LeavesTheSsiTimeoutListAlone) {
    Window w;
    applyLanguage(w.root.get(), Catalogue(Language::English));
    ASSERT_EQ(w.comboBox3->count(), 4);
    EXPECT_EQ(w.comboBox3->itemText(0), QString::fromUtf8("12µs"));
    // Items and selection stay as they were; only the tooltip comes from the catalogue.
    EXPECT_EQ(w.comboBox3->currentIndex(), 2);
    EXPECT_EQ(w.comboBox3->toolTip(), "minimum time between 2 packets of SSI clocks");
}

TEST(ApplyLanguage, ReportsControlsThatDoNotExistYetAndSkipsThem) {
    Window w;
    const auto report = applyLanguage(w.root.get(), Catalogue(Language::English));
    EXPECT_TRUE(report.missingObjects.contains("SpeedButton2"));
    EXPECT_TRUE(report.missingObjects.contains("ComboBox21"));
    EXPECT_TRUE(report.missingObjects.contains("Label90"));
    // Label27 is bound for both a caption and a hint but appears once in the report.
    EXPECT_EQ(report.missingObjects.count("Label27"), 1);  // caption and hint, reported once
    for (const char* present : {"Label18", "BitBtn1", "GroupBox1", "ComboBox5", "Exit1", "file1",
                                "TForm1", "Label89", "SpeedButton7", "ComboBox3"}) {
        EXPECT_FALSE(report.missingObjects.contains(present)) << present;
    }
    // Every control that is present has a kind that fits its binding, so none is reported as
    // unsupported.
    EXPECT_TRUE(report.unsupportedObjects.isEmpty())
        << report.unsupportedObjects.join(", ").toStdString();
}

TEST(ApplyLanguage, FindsObjectsUnderExtraRoots) {
    Window w;
    QObject otherOwner;
    auto* about = new QAction(&otherOwner);
    about->setObjectName("about1");
    QWidget otherWindow;
    auto* edit1 = new QLineEdit(&otherWindow);
    edit1->setObjectName("Edit1");

    // The extra roots are searched as well, so an action owned by a plain QObject and a field in a
    // separate window are both found.
    const auto report =
        applyLanguage(w.root.get(), Catalogue(Language::Italian), {&otherOwner, &otherWindow});
    EXPECT_EQ(about->text(), "About");
    EXPECT_EQ(edit1->toolTip(), "cambia il numero identificativo \ndell'encoder collegato");
    EXPECT_FALSE(report.missingObjects.contains("about1"));
    EXPECT_FALSE(report.missingObjects.contains("Edit1"));
}

TEST(ApplyLanguage, ReportsControlsOfTheWrongKind) {
    Window w;
    auto* notALabel = new QLineEdit(w.root.get());
    notALabel->setObjectName("Label25");  // bound for a caption, which an edit field lacks
    auto* notAList = new QLabel(w.root.get());
    notAList->setObjectName("ComboBox6");

    const auto report = applyLanguage(w.root.get(), Catalogue(Language::English));
    // Both are reported in this order: an edit field has no caption to set, and a label cannot be
    // refilled as a list.
    EXPECT_EQ(report.unsupportedObjects, (QStringList{"Label25", "ComboBox6"}));
}

}  // namespace
}  // namespace orvo::widgets
