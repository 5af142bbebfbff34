// Saving and loading configuration files from the load/save page of the real window, against the
// in-process simulated encoder: the procedure log of every outcome, the files left behind (an
// earlier file survives every failed save), the dialogs' folder and proposed name, what a load
// sends and does not send, and the colours of the values it wrote.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QComboBox>
#include <QPalette>
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>

#include "config/config_file.h"
#include "config/load_save_panel.h"
#include "link/commands.h"
#include "model/family_profile.h"
#include "support/configuration_window.h"
#include "support/file_bytes.h"

namespace orvo::model {
// The test names of the family cases say the family.
inline void PrintTo(Family family, std::ostream* out) {
    *out << sim::familyName(family);
}
}  // namespace orvo::model

namespace orvo::testing {
namespace {

namespace cmd = link::cmd;
using config::LoadSavePanel;

// The keys of the log lines a procedure appends; " " is the blank line itself.
using LogKeys = std::vector<std::string>;

// A well-formed SSI file whose Config, NclockSSI, TimeoutSSI, NumTurns and other values differ
// from the SSI settings listed in the save test. Lines end in CRLF, each holds key " = " value
// ";", and the file ends with END.
const std::string kSsiFile =
    "ORVO Anglemetry\r\n"
    "Output = SSI;\r\n"
    "Baudrate = 9600;\r\n"
    "Config = 64;\r\n"
    "NclockSSI = 13;\r\n"
    "TimeoutSSI = 2;//index of ComboBox\r\n"
    "InfoTurn = 4096;\r\n"
    "NumTurns = 256;\r\n"
    "Preset = 1000;\r\n"
    "DeltaUser = 65536;\r\n"
    "DeltaPos = 7200;\r\n"
    "END\r\n";

// Returns the folder's entry names sorted, so comparisons do not depend on directory order.
std::vector<std::string> folderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class LoadSaveTest : public ConfigurationWindowTest {
protected:
    // Opens the family's configuration page and switches to the load/save page. It then sets the
    // mark, so the later *SinceMark checks count only what the test itself causes.
    LoadSavePanel& openLoadSavePage(sim::Family family = sim::Family::Ssi) {
        openConfigurationPage(family);
        window().SpeedButton7->click();
        forgetOpening();
        mark();
        return panel();
    }
    LoadSavePanel& panel() { return *window().Panel6; }
    // A path inside the temporary folder; file("") is the folder itself.
    std::filesystem::path file(const std::string& name) const {
        return std::filesystem::path(files.path().toStdString()) / name;
    }

    // The dialog answers with this file, or is cancelled.
    void save(const std::optional<std::filesystem::path>& path) {
        // An empty QString answers as a cancel. The answer is queued before the click because the
        // dialog is asked during it.
        f.dialogs.fileAnswers.push_back(path ? QString::fromStdString(path->string()) : QString());
        panel().BitBtn20->click();
    }
    void load(const std::optional<std::filesystem::path>& path) {
        f.dialogs.fileAnswers.push_back(path ? QString::fromStdString(path->string()) : QString());
        panel().BitBtn19->click();
    }

    // The log memo's lines, split on newlines.
    std::vector<std::string> log() {
        std::vector<std::string> lines;
        for (const QString& line : window().Panel6->Memo2->toPlainText().split('\n')) {
            lines.push_back(line.toStdString());
        }
        return lines;
    }
    // Turns each key into its catalogue text in the window's current language, so expectations
    // follow a language switch. " " is kept as it is.
    std::vector<std::string> expected(const LogKeys& keys) {
        std::vector<std::string> lines;
        for (const std::string& key : keys) {
            lines.push_back(key == " " ? key : window().catalogue().text(key).toStdString());
        }
        return lines;
    }
    // Write commands (and stores) sent since the mark.
    std::vector<std::uint8_t> writesSinceMark() const {
        // Keeps every code with kWriteBit set, which covers value writes and memory actions.
        std::vector<std::uint8_t> writes;
        for (std::uint8_t code : commandsSinceMark()) {
            if ((code & cmd::kWriteBit) != 0) {
                writes.push_back(code);
            }
        }
        return writes;
    }

    enum class Colour { Normal, Green, Red };
    // Green is (0,128,0) and red is (255,0,0). Any other colour must equal the window's normal
    // text colour, or the test fails here.
    Colour colourOf(const QLabel* value) {
        const QColor c = value->palette().color(QPalette::WindowText);
        if (c == QColor(0, 128, 0)) {
            return Colour::Green;
        }
        if (c == QColor(255, 0, 0)) {
            return Colour::Red;
        }
        EXPECT_EQ(c, window().palette().color(QPalette::WindowText)) << "neither green nor red";
        return Colour::Normal;
    }

    // Holds the files that are saved and loaded; the folder is removed with the fixture.
    QTemporaryDir files;
};

class LoadSaveFamilyTest : public LoadSaveTest,
                           public ::testing::WithParamInterface<sim::Family> {};

// Each instance is named after its family.
INSTANTIATE_TEST_SUITE_P(Families, LoadSaveFamilyTest,
                         ::testing::Values(sim::Family::Ssi, sim::Family::Analog,
                                           sim::Family::Parallel),
                         [](const auto& info) { return std::string(sim::familyName(info.param)); });

TEST_P(LoadSaveFamilyTest, SaveWritesTheValuesItRead) {
    // Lines each family's file must hold, from the simulated encoders' factory settings.
    const std::map<sim::Family, std::vector<std::string>> lines = {
        {sim::Family::Ssi,
         {"Output = SSI;", "Baudrate = 9600;", "Config = 0;", "NclockSSI = 25;",
          "TimeoutSSI = 1;//index of ComboBox", "InfoTurn = 8192;", "NumTurns = 4096;"}},
        // Scaling mode: the stroke line is given up to "-".
        {sim::Family::Analog,
         {"Output = Analog;", "Config = 0;", "NumTurns = 16;", "DeltaUser = -;"}},
        {sim::Family::Parallel,
         {"Output = Parallel;", "Config = 32;", "InfoTurn = 8192;", "DeltaPos = 7200;"}},
    };
    openLoadSavePage(GetParam());
    const auto path = file("P001.dat");
    save(path);

    // A good save logs start, file created, file written and end, with nothing between.
    EXPECT_EQ(log(), expected({"LogProcStart", "LogFileCreated", "LogFileWritten", "LogProcEnd"}));
    const std::string bytes = contentsOf(path);
    EXPECT_TRUE(bytes.starts_with("ORVO Anglemetry\r\n"));
    EXPECT_TRUE(bytes.ends_with(";\r\nEND\r\n"));
    for (const std::string& line : lines.at(GetParam())) {
        // Each expected line is searched with CRLF on both sides so that it matches a whole line.
        EXPECT_NE(bytes.find("\r\n" + line + "\r\n"), std::string::npos) << line;
    }
    // What the file holds is what the summary shows.
    std::istringstream in(bytes);
    // The library's own reader parses the saved bytes. Every summary row that has a parameter and
    // a value other than "-" must show the same text as the file.
    const config::FileRead read = config::readConfigurationFile(in, window().family());
    EXPECT_EQ(read.status, config::FileStatus::Ok);
    for (int row = 1; row <= config::kSummaryRows; ++row) {
        const config::Parameter p = config::rowParameter(window().family(), row);
        const std::string inFile = read.values.textOf(p).value_or("");
        if (p != config::Parameter::None && inFile != "-") {
            EXPECT_EQ(inFile, panel().summaryValue(row)->text().toStdString()) << "row " << row;
        }
    }
}

TEST_P(LoadSaveFamilyTest, LoadWritesEveryValueAndTheEncoderKeepsThem) {
    // Each family's change makes the stored values differ from the saved file, checked by
    // ASSERT_NE, so the load has something to restore.
    const std::map<sim::Family, std::function<void(sim::Parameters&)>> changes = {
        {sim::Family::Ssi,
         [](sim::Parameters& p) {
             p.configuration |= link::config_bits::kCounterClockwise;
             p.numTurns = 16;
         }},
        {sim::Family::Analog,
         [](sim::Parameters& p) {
             p.configuration |= link::config_bits::kCounterClockwise;
             p.dacControl = 0;
         }},
        {sim::Family::Parallel,
         [](sim::Parameters& p) {
             p.options = 3;
             p.infoTurn = 1024;
         }},
    };
    openLoadSavePage(GetParam());
    const auto path = file("copy.dat");
    save(path);
    const std::string bytes = contentsOf(path);
    // saved is the encoder's stored state at the time of the save.
    const sim::Parameters saved = stored();
    onDevice(changes.at(GetParam()));
    ASSERT_NE(stored(), saved);

    // The mark is set again after the save, so writesSinceMark counts only the load's commands.
    mark();
    load(path);
    EXPECT_EQ(log(), expected({"LogProcStart", "LogOpenFile", "LogFileRead", "LogParamsWritten",
                               " ", "LogProcEnd"}));
    EXPECT_EQ(stored().configuration, saved.configuration);
    EXPECT_EQ(stored().numTurns, saved.numTurns);
    EXPECT_EQ(stored().infoTurn, saved.infoTurn);
    EXPECT_EQ(stored().options, saved.options);
    EXPECT_EQ(stored().dacControl, saved.dacControl);
    // After the load the working values equal the stored ones, so nothing written was left
    // unstored.
    EXPECT_EQ(working(), stored());
    EXPECT_EQ(contentsOf(path), bytes);

    // Every value sent is green; the baud rate is shown only.
    EXPECT_EQ(colourOf(panel().Label54), Colour::Normal);
    // The rows from 2 onward are checked here; rows without a parameter are skipped.
    for (int row = 2; row <= config::kSummaryRows; ++row) {
        const config::Parameter p = config::rowParameter(window().family(), row);
        // On analog the stroke row is the one given up as "-" in scaling mode, so it is not
        // coloured.
        const bool unused = GetParam() == sim::Family::Analog && p == config::Parameter::DeltaUser;
        if (p != config::Parameter::None && !unused) {
            EXPECT_EQ(colourOf(panel().summaryValue(row)), Colour::Green) << "row " << row;
        }
    }
    // Each value is stored as soon as it was taken.
    const std::vector<std::uint8_t> writes = writesSinceMark();
    ASSERT_FALSE(writes.empty());
    // The configuration goes out first. After that, each value write is followed by a memory
    // action, so the count is even and every odd index is kMemoryAction.
    EXPECT_EQ(writes.front(), cmd::kWriteConfiguration);
    ASSERT_EQ(writes.size() % 2, 0u);
    for (std::size_t i = 1; i < writes.size(); i += 2) {
        EXPECT_EQ(writes[i], cmd::kMemoryAction) << i;
    }
}

// The hints of the configuration register's value and of the parallel options' value say what the
// family page's lists show for them, caption and item, a line per list, in either language.
TEST_P(LoadSaveFamilyTest, TheRegisterAndOptionsValuesHintWhatTheFamilyPageListsShow) {
    openConfigurationPage(GetParam());
    // Not the factory settings: Gray, counting CCW, offset, parity odd; latch off, negative logic.
    onDevice([](sim::Parameters& p) {
        p.configuration = 0x5E;
        p.options = 0x02;
    });
    const model::FamilyProfile& profile = model::profileOf(window().family());
    // Builds the expected hint: for each list row with a field, the caption's text, three spaces
    // and the combo's current item. Rows are joined by newlines, and a missing widget fails the
    // check.
    const auto listsSay = [this](std::span<const model::FieldListRow> lists) {
        QStringList lines;
        for (const model::FieldListRow& row : lists) {
            if (row.field == model::FieldList::None) {
                continue;
            }
            const auto* caption = window().findChild<QLabel*>(QString::fromUtf8(row.caption));
            const auto* list = window().findChild<QComboBox*>(QString::fromUtf8(row.list));
            EXPECT_TRUE(caption != nullptr && list != nullptr) << row.list;
            if (caption != nullptr && list != nullptr) {
                lines << caption->text() + "   " + list->currentText();
            }
        }
        return lines.join('\n');
    };
    // Checked in English first, then again after switching to Italian. The page is reopened each
    // time so the hints are rebuilt.
    for (const bool italian : {false, true}) {
        SCOPED_TRACE(italian ? "Italian" : "English");
        if (italian) {
            window().Italiano1Click();
        }
        window().SpeedButton7->click();
        const QString registerHint = panel().Label55->toolTip();
        EXPECT_FALSE(registerHint.isEmpty());
        EXPECT_EQ(registerHint, listsSay(profile.registerLists));
        if (GetParam() == sim::Family::Parallel) {
            EXPECT_EQ(panel().Label62->toolTip(), listsSay(profile.optionLists));
            // The options hint must also contain the text of ComboBox19's item 1.
            EXPECT_TRUE(panel().Label62->toolTip().contains(
                window().findChild<QComboBox*>("ComboBox19")->itemText(1)));
        }
    }
    // A summary cleared for a save shows no hint until the register is read again.
    noReplyTo(cmd::kReadConfiguration, 2);
    save(file("P001.dat"));
    EXPECT_TRUE(panel().Label55->toolTip().isEmpty());
}

TEST_F(LoadSaveTest, SaveOfAProgrammedAnalogEncoderGivesUpItsTurnsLine) {
    openConfigurationPage(sim::Family::Analog);
    // With the programmed bit set, the analog save gives up the turns line as "-" and writes the
    // stroke value instead.
    onDevice([](sim::Parameters& p) { p.configuration |= link::config_bits::kProgrammed; });
    window().SpeedButton7->click();
    const auto path = file("analog.dat");
    save(path);
    const std::string bytes = contentsOf(path);
    EXPECT_NE(bytes.find("\r\nNumTurns = -;\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\nDeltaUser = " + std::to_string(working().deltaUser) + ";\r\n"),
              std::string::npos);
}

TEST_F(LoadSaveTest, FailedSavesLeaveAnEarlierFileAsItWas) {
    openLoadSavePage();
    const auto path = file("good.dat");
    writeFile(path, kSsiFile);

    // The time-out read and its single retry unanswered: that row stays "?".
    noReplyTo(cmd::kReadSsiTimeout, 2);
    // The failed read leaves its row at "?", the create is refused, and the earlier file keeps its
    // bytes.
    save(path);
    EXPECT_EQ(panel().Label57->text(), "?");
    EXPECT_EQ(log(), expected({"LogProcStart", "LogReadParamsError", "LogFileCreateError",
                               "LogFileUnusable", "LogFileDeleted", "LogProcEnd"}));
    EXPECT_EQ(contentsOf(path), kSsiFile);
    settle();

    // The disk takes no more than a few bytes: the new file cannot be written completely.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    // A 10-byte limit lets the file be created but not written completely. The old limit is
    // restored right after the save.
    small.rlim_cur = 10;
    ::setrlimit(RLIMIT_FSIZE, &small);
    save(path);
    ::setrlimit(RLIMIT_FSIZE, &before);
    // The file was created, then found unusable and deleted, and the earlier good.dat is left
    // unchanged.
    EXPECT_EQ(log(), expected({"LogProcStart", "LogFileCreated", "LogFileUnusable",
                               "LogFileDeleted", "LogProcEnd"}));
    EXPECT_EQ(contentsOf(path), kSsiFile);

    // No incomplete file is left beside it.
    EXPECT_EQ(folderEntries(file("")), std::vector<std::string>{"good.dat"});
}

TEST_F(LoadSaveTest, TheLogFollowsTheLanguage) {
    openLoadSavePage();
    window().Italiano1Click();
    save(file("it.dat"));
    // Literal Italian strings, not catalogue lookups, so a wrong catalogue entry cannot hide
    // behind expected().
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "Inizio procedura...", "- file creato correttamente;",
                         "- file scritto correttamente;", "...procedura conclusa."}));
    // A cancelled load logs only start, the blank line and end.
    load(std::nullopt);
    EXPECT_EQ(log(),
              (std::vector<std::string>{"Inizio procedura...", " ", "...procedura conclusa."}));
}

TEST_F(LoadSaveTest, SaveToAFolderThatDoesNotExistMakesNoFile) {
    openLoadSavePage();
    // The parent folder does not exist, so the create fails, and the save does not make the
    // folder.
    save(file("missing") / "P001.dat");
    EXPECT_EQ(log(), expected({"LogProcStart", "LogFileCreateError", "LogFileUnusable",
                               "LogFileDeleted", "LogProcEnd"}));
    EXPECT_FALSE(std::filesystem::exists(file("missing")));
}

TEST_F(LoadSaveTest, CancelledSaveTouchesNothing) {
    openLoadSavePage();
    // The read fails and the dialog is cancelled, and no file appears.
    noReplyTo(cmd::kReadConfiguration, 2);
    save(std::nullopt);
    EXPECT_EQ(log(),
              expected({"LogProcStart", "LogReadParamsError", "LogFileCreateError", "LogProcEnd"}));
    EXPECT_TRUE(folderEntries(file("")).empty());
}

TEST_F(LoadSaveTest, DialogsProposeTheLastFileInTheFolderOfTheLastFileUsed) {
    openLoadSavePage();
    std::filesystem::create_directories(file("a"));
    std::filesystem::create_directories(file("b"));
    save(file("a") / "first.dat");
    save(file("a") / "second.dat");
    writeFile(file("b") / "other.dat", kSsiFile);
    load(file("b") / "other.dat");
    save(std::nullopt);
    load(std::nullopt);

    // The recorded dialog setups, in order: three saves and two opens.
    const auto& saves = f.dialogs.saveSetups;
    const auto& opens = f.dialogs.openSetups;
    ASSERT_EQ(saves.size(), 3u);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(saves[0].filter, "Data files: *.dat|*.dat|All files|*.*");
    EXPECT_EQ(saves[0].defaultSuffix, "dat");
    // The first save has no folder yet and proposes P001.dat.
    EXPECT_EQ(saves[0].directory, "");
    EXPECT_EQ(saves[0].proposedName, "P001.dat");
    EXPECT_EQ(saves[1].directory.toStdString(), file("a").string());
    EXPECT_EQ(saves[1].proposedName, "first.dat");
    // The folder follows the last file of either procedure, the name the dialog's own last one.
    EXPECT_EQ(opens[0].directory.toStdString(), file("a").string());
    EXPECT_EQ(opens[0].proposedName, "P001.dat");
    EXPECT_EQ(saves[2].directory.toStdString(), file("b").string());
    EXPECT_EQ(saves[2].proposedName, "second.dat");
    EXPECT_EQ(opens[1].proposedName, "other.dat");
    EXPECT_EQ(opens[1].filter, saves[0].filter);
}

// The log for a file that is not of this family: a wrong-interface line, then the syntax and write
// errors.
const LogKeys kWrongInterface = {"LogProcStart",       "LogOpenFile",         "LogWrongInterface",
                                 "LogFileSyntaxError", "LogParamsWriteError", " ",
                                 "LogProcEnd"};
// The log for a file that breaks one rule: the syntax error, then the write error.
const LogKeys kSyntaxError = {"LogProcStart",        "LogOpenFile", "LogFileSyntaxError",
                              "LogParamsWriteError", " ",           "LogProcEnd"};

TEST_F(LoadSaveTest, AnotherFamilysFileWritesNothing) {
    openLoadSavePage(sim::Family::Parallel);
    const auto path = file("ssi.dat");
    writeFile(path, kSsiFile);
    load(path);
    EXPECT_EQ(log(), expected(kWrongInterface));
    EXPECT_TRUE(writesSinceMark().empty());
    // Only the read-back went out.
    EXPECT_TRUE(sentSinceMark(cmd::kReadNode));
    EXPECT_TRUE(sentSinceMark(cmd::kReadOptions));
}

TEST_F(LoadSaveTest, FilesThatDoNotFitWriteNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        const LogKeys& log;
    };
    // Replaces the first occurrence of from in kSsiFile, so each case breaks exactly one rule.
    auto edited = [](std::string_view from, std::string_view to) {
        std::string bytes = kSsiFile;
        bytes.replace(bytes.find(from), from.size(), to);
        return bytes;
    };
    // 4294967297 is 2^32 + 1, one past what 32 bits hold plus one.
    const Case cases[] = {
        {"no configuration file", "ORVO\r\n", kWrongInterface},
        {"a key without its blanks", edited("Config = ", "Config="), kSyntaxError},
        {"a value past the register", edited("Config = 64", "Config = 4294967297"), kSyntaxError},
        {"a signed stroke", edited("DeltaPos = 7200", "DeltaPos = -1"), kSyntaxError},
        {"a time-out the list lacks", edited("TimeoutSSI = 2", "TimeoutSSI = 4"), kSyntaxError},
        {"a line missing", edited("Preset = 1000;\r\n", ""), kSyntaxError},
    };
    openLoadSavePage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = file("in.dat");
        writeFile(path, c.bytes);
        mark();
        load(path);
        EXPECT_EQ(log(), expected(c.log));
        EXPECT_TRUE(writesSinceMark().empty());
        // The encoder is still read back after a refused file; only the writes are missing.
        EXPECT_TRUE(sentSinceMark(cmd::kReadNode));
        EXPECT_TRUE(sentSinceMark(cmd::kReadConfiguration));
    }
}

TEST_F(LoadSaveTest, AFileThatCannotBeOpenedWritesNothing) {
    openLoadSavePage();
    load(file("absent.dat"));
    // A file that cannot be opened logs the same as a syntax error, and sends no write.
    EXPECT_EQ(log(), expected({"LogProcStart", "LogOpenFile", "LogFileSyntaxError",
                               "LogParamsWriteError", " ", "LogProcEnd"}));
    EXPECT_TRUE(writesSinceMark().empty());
}

TEST_F(LoadSaveTest, AFailedWriteStopsTheLoadAndIsMarkedRed) {
    openLoadSavePage();
    const auto path = file("in.dat");
    writeFile(path, kSsiFile);
    // The fourth value goes out with 0xA4 and gets no answer.
    noReplyTo(cmd::kWriteInfoTurn);
    load(path);

    EXPECT_EQ(log(), expected({"LogProcStart", "LogOpenFile", "LogFileRead", "LogParamsWriteError",
                               " ", "LogProcEnd"}));
    // The three values written before the failure are green, and the failed one is red.
    EXPECT_EQ(colourOf(panel().Label55), Colour::Green);
    EXPECT_EQ(colourOf(panel().Label56), Colour::Green);
    EXPECT_EQ(colourOf(panel().Label57), Colour::Green);
    EXPECT_EQ(colourOf(panel().Label58), Colour::Red);
    // The values after the failed one keep the normal colour, because the load stopped there.
    for (const QLabel* later :
         {panel().Label54, panel().Label60, panel().Label61, panel().Label62, panel().Label63}) {
        EXPECT_EQ(colourOf(later), Colour::Normal) << later->objectName().toStdString();
    }
    const std::vector<std::uint8_t> expectedWrites = {
        cmd::kWriteConfiguration, cmd::kMemoryAction, cmd::kWriteSsiFormat, cmd::kMemoryAction,
        cmd::kWriteSsiTimeout,    cmd::kMemoryAction, cmd::kWriteInfoTurn};
    // The load stops at the unanswered write; no memory action and no later value follow it.
    EXPECT_EQ(writesSinceMark(), expectedWrites);
    // The values before it were taken and stored; the clock count without the alignment bits.
    EXPECT_EQ(stored().configuration, 64);
    // These stored values match kSsiFile's Config, NclockSSI and TimeoutSSI.
    EXPECT_EQ(stored().ssiFormat, 13);
    EXPECT_EQ(stored().ssiTimeoutCode, 2);
    EXPECT_EQ(panel().Label94->text(), QString::fromUtf8("(64\u00B5s)"));
}

TEST_F(LoadSaveTest, AnalogTurnsLineOfMinusSendsNoTurns) {
    openLoadSavePage(sim::Family::Analog);
    const auto path = file("analog.dat");
    writeFile(path,
              "ORVO Anglemetry\r\n"
              "Output = Analog;\r\n"
              "Baudrate = 9600;\r\n"
              "Config = 128;\r\n"
              "DAC_control = 5;\r\n"
              "Preset = 0;\r\n"
              "NumTurns = -;\r\n"
              "DeltaUser = 20000;\r\n"
              "END\r\n");
    load(path);
    EXPECT_EQ(log(), expected({"LogProcStart", "LogOpenFile", "LogFileRead", "LogParamsWritten",
                               " ", "LogProcEnd"}));
    // NumTurns "-" sends no turns write, so its row stays normal while the stroke row turns green.
    EXPECT_FALSE(sentSinceMark(cmd::kWriteNumTurns));
    EXPECT_EQ(lastDataOf(cmd::kWriteDeltaUser), 20000u);
    EXPECT_EQ(colourOf(panel().Label58), Colour::Normal);
    EXPECT_EQ(colourOf(panel().Label60), Colour::Green);
    EXPECT_EQ(stored().deltaUser, 20000u);
}

TEST_F(LoadSaveTest, CancelledLoadStillReadsTheEncoderBack) {
    openLoadSavePage();
    load(std::nullopt);
    // Nothing is loaded, but the procedure still logs start, the blank line and end.
    EXPECT_EQ(log(), expected({"LogProcStart", " ", "LogProcEnd"}));
    EXPECT_TRUE(writesSinceMark().empty());
    // The read-back still reaches the node and the SSI time-out.
    EXPECT_TRUE(sentSinceMark(cmd::kReadNode));
    EXPECT_TRUE(sentSinceMark(cmd::kReadSsiTimeout));
    EXPECT_EQ(panel().Label55->text(), "0");
}

// Root may write any file, so the test watches how the file is opened instead of relying on
// its permissions alone.
TEST_F(LoadSaveTest, ALoadOpensTheFileForReadingOnly) {
    openLoadSavePage();
    const auto path = file("readonly.dat");
    writeFile(path, kSsiFile);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    // Watches the file for close events. IN_NONBLOCK lets the read loop end once the queue is
    // empty.
    const int watch = ::inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, path.c_str(), IN_CLOSE_WRITE | IN_CLOSE_NOWRITE), 0);

    load(path);
    EXPECT_EQ(log(), expected({"LogProcStart", "LogOpenFile", "LogFileRead", "LogParamsWritten",
                               " ", "LogProcEnd"}));
    std::uint32_t seen = 0;
    alignas(inotify_event) char buffer[4096];
    // inotify events have variable length: each header is followed by len bytes of name, so p
    // advances by both.
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            seen |= event->mask;
            p += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    // A close after reading was seen and no close after writing, so the file was never opened for
    // writing.
    EXPECT_NE(seen & IN_CLOSE_NOWRITE, 0u);
    EXPECT_EQ(seen & IN_CLOSE_WRITE, 0u);
    EXPECT_EQ(contentsOf(path), kSsiFile);
}

}  // namespace
}  // namespace orvo::testing
