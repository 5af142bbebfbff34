// The position trend on the real main window, offscreen, against the in-process simulated
// encoder: it draws what the configuration page's polling reads and sends nothing of its own,
// a failed reading is a gap, pause, clear and the span, the axis labels, the CSV export and its
// failures, and its texts in both languages.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QChartView>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineSeries>
#include <QMenu>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "connection/position_panel.h"
#include "link/commands.h"
#include "platform/clock.h"
#include "support/configuration_window.h"
#include "support/file_bytes.h"
#include "trend/trend_csv.h"
#include "trend/trend_window.h"

namespace orvo {
namespace {

using connection::ReadingUnit;
using trend::Quantity;
using trend::TrendSample;
using trend::TrendWindow;
namespace cmd = link::cmd;

constexpr int kItalian = 1;
constexpr int kEnglish = 2;

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits for a condition while the window's timers and queued calls run; generous, because the
// machine may be loaded and the suite may run under sanitizers.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        runFor(20);
    }
    return done();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(',', start);
        fields.push_back(line.substr(start, end - start));
        if (end == std::string::npos) {
            return fields;
        }
        start = end + 1;
    }
}

class TrendWindowTest : public testing::ConfigurationWindowTest {
protected:
    TrendWindow& openTrend(sim::Family family = sim::Family::Ssi) {
        shell::TForm1& w = openConfigurationPage(family);
        QAction* item = menuItem();
        EXPECT_NE(item, nullptr);
        item->trigger();
        TrendWindow* trend = w.findChild<TrendWindow*>(QStringLiteral("TrendWindow"));
        EXPECT_NE(trend, nullptr);
        EXPECT_TRUE(trend->isVisible());
        return *trend;
    }
    QAction* menuItem() { return window().findChild<QAction*>(QStringLiteral("TrendMenuItem")); }

    // The shaft turning at this speed from now on.
    void turnShaft(double revolutionsPerSecond) {
        const std::uint64_t now = encoder->modelTimeMs(platform::monotonicUs());
        encoder->withModel(
            [&](sim::EncoderModel& m) { m.setShaftSpeed(revolutionsPerSecond, now); });
    }

    // Forgets what was drawn and sent so far, then waits for this many new readings.
    void freshReadings(TrendWindow& trend, std::size_t readings) {
        trend.clear();
        sent->clear();
        mark();
        ASSERT_TRUE(waitFor([&] { return trend.series().added() >= readings; }));
    }

    std::vector<TrendSample> samples(const TrendWindow& trend) const {
        return {trend.series().samples().begin(), trend.series().samples().end()};
    }

    // Every point of every line drawn.
    static std::vector<QPointF> drawnPoints(const TrendWindow& trend) {
        std::vector<QPointF> points;
        for (QLineSeries* line : trend.lines()) {
            for (const QPointF& p : line->points()) {
                points.push_back(p);
            }
        }
        return points;
    }
    static int drawnLines(const TrendWindow& trend) {
        int lines = 0;
        for (QLineSeries* line : trend.lines()) {
            lines += line->count() > 0 ? 1 : 0;
        }
        return lines;
    }

    // The trend is fed by the page's polling: the window sends a request per reading.
    std::size_t positionRequests() const { return sent->count(cmd::kReadPosition); }

    QTemporaryDir files;
};

// ---- The menu item ------------------------------------------------------------------------

TEST_F(TrendWindowTest, TheMenuItemSitsBesideTheTrafficItemForEveryUser) {
    shell::TForm1& w = f.open();
    QAction* item = menuItem();
    ASSERT_NE(item, nullptr);
    const QList<QAction*> items = w.Setup1->actions();
    EXPECT_EQ(items.indexOf(item), items.indexOf(w.Viewmessage1) + 1);
    // The traffic item is the maker's alone; the trend is everyone's.
    EXPECT_FALSE(w.Viewmessage1->isVisible());
    EXPECT_TRUE(item->isVisible());
    TrendWindow* trend = w.findChild<TrendWindow*>(QStringLiteral("TrendWindow"));
    ASSERT_NE(trend, nullptr);
    EXPECT_FALSE(trend->isVisible());
    item->trigger();
    EXPECT_TRUE(trend->isVisible());
    // Closing hides it; the menu shows it again with what it kept.
    trend->close();
    EXPECT_FALSE(trend->isVisible());
    item->trigger();
    EXPECT_TRUE(trend->isVisible());
}

// ---- What it draws ------------------------------------------------------------------------

class TrendFamilyTest : public TrendWindowTest,
                        public ::testing::WithParamInterface<sim::Family> {};

INSTANTIATE_TEST_SUITE_P(Families, TrendFamilyTest,
                         ::testing::Values(sim::Family::Ssi, sim::Family::Analog,
                                           sim::Family::Parallel));

// One reading per polling request, showing what the strip shows, and no frame of its own.
TEST_P(TrendFamilyTest, EveryPollingReadingIsDrawnAsTheStripShowsIt) {
    TrendWindow& trend = openTrend(GetParam());
    moveShaftTo(1.5);
    freshReadings(trend, 6);

    // Each request the polling sent is a reading kept; one may still wait for its reply, and one
    // sent before the clear may have been taken after it.
    const auto requests = static_cast<long>(positionRequests());
    const auto readings = static_cast<long>(trend.series().added());
    EXPECT_LE(std::abs(requests - readings), 1) << requests << " requests";
    if (GetParam() != sim::Family::Analog) {  // an analog page also reads its diagnostics
        EXPECT_TRUE(commandsSinceMark().empty());
    }

    // The shaft stands still: the last reading is what the strip shows now.
    const TrendSample last = samples(trend).back();
    ASSERT_TRUE(last.values.has_value());
    const connection::PositionPanel& strip = *window().Panel2;
    const connection::PositionValues& v = *last.values;
    ASSERT_TRUE(v.split.has_value());
    EXPECT_EQ(strip.Edit3->text(), QString::number(v.split->turns));
    EXPECT_EQ(strip.Edit4->text(), QString::number(v.split->countsInTurn));
    ASSERT_TRUE(last.valueOf(Quantity::Turns).has_value());
    EXPECT_NEAR(*last.valueOf(Quantity::Turns), 1.5, 1e-3);
    const std::optional<double> value = last.valueOf(Quantity::Position);
    ASSERT_TRUE(value.has_value());
    if (GetParam() == sim::Family::Analog) {
        EXPECT_NE(v.unit, ReadingUnit::Counts);
        EXPECT_NEAR(strip.Edit2->text().replace(',', '.').toDouble(), *value, 0.01);
    } else {
        EXPECT_EQ(v.unit, ReadingUnit::Counts);
        EXPECT_EQ(strip.Edit2->text(), QString::number(v.position));
        EXPECT_EQ(*value, 1.5 * window().encoderState().resolution.infoTurn);
    }

    // The chart draws exactly the readings kept, at their times before the newest.
    trend.redraw();
    const std::vector<QPointF> points = drawnPoints(trend);
    const std::vector<TrendSample> kept = samples(trend);
    ASSERT_EQ(points.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_DOUBLE_EQ(points[i].x(), kept[i].seconds - kept.back().seconds);
        EXPECT_DOUBLE_EQ(points[i].y(), *kept[i].valueOf(Quantity::Position));
    }
}

// A shaft turning at a known speed draws a line rising at that speed, in turns. (An analog
// output is bounded by its stroke, so the counting families show it.)
class TurningShaftTest : public TrendFamilyTest {};

INSTANTIATE_TEST_SUITE_P(CountingFamilies, TurningShaftTest,
                         ::testing::Values(sim::Family::Ssi, sim::Family::Parallel));

TEST_P(TurningShaftTest, ATurningShaftRisesAtItsSpeed) {
    TrendWindow& trend = openTrend(GetParam());
    moveShaftTo(0.0);
    turnShaft(0.5);
    trend.TrendTurnsButton->click();
    freshReadings(trend, 2);
    ASSERT_TRUE(waitFor([&] { return samples(trend).back().seconds >= 3.0; }));

    std::vector<TrendSample> kept = samples(trend);
    // Leave out the first reading: it may have been asked for before the clear.
    kept.erase(kept.begin());
    double previous = -1;
    for (const TrendSample& s : kept) {
        ASSERT_TRUE(s.valueOf(Quantity::Turns).has_value());
        EXPECT_GE(*s.valueOf(Quantity::Turns), previous);
        previous = *s.valueOf(Quantity::Turns);
    }
    const double turns =
        *kept.back().valueOf(Quantity::Turns) - *kept.front().valueOf(Quantity::Turns);
    const double seconds = kept.back().seconds - kept.front().seconds;
    // The time of a reading is when its reply was taken, a few milliseconds after the encoder
    // sampled the shaft; over seconds that is a small share.
    EXPECT_NEAR(turns / seconds, 0.5, 0.1);
}

TEST_F(TrendWindowTest, AFailedReadingIsAGapInTheLine) {
    TrendWindow& trend = openTrend();
    moveShaftTo(2.25);
    freshReadings(trend, 3);
    noReplyTo(cmd::kReadPosition);
    ASSERT_TRUE(waitFor([&] {
        const std::vector<TrendSample> kept = samples(trend);
        const auto gap =
            std::find_if(kept.begin(), kept.end(), [](const TrendSample& s) { return !s.values; });
        return gap != kept.end() && std::count_if(gap, kept.end(), [](const TrendSample& s) {
                                        return s.values.has_value();
                                    }) >= 2;
    }));

    trend.redraw();
    const std::vector<TrendSample> kept = samples(trend);
    const auto good = static_cast<std::size_t>(std::count_if(
        kept.begin(), kept.end(), [](const TrendSample& s) { return s.values.has_value(); }));
    const std::vector<QPointF> points = drawnPoints(trend);
    // Only good readings are drawn, none of them at zero, and the line breaks where one failed.
    EXPECT_EQ(points.size(), good);
    for (const QPointF& p : points) {
        EXPECT_NE(p.y(), 0.0);
    }
    for (const TrendSample& s : kept) {
        if (!s.values) {
            for (const QPointF& p : points) {
                EXPECT_NE(p.x(), s.seconds - kept.back().seconds);
            }
        }
    }
    EXPECT_GE(drawnLines(trend), 2);
}

// Runs of readings between failed ones are separate lines; a reading alone between two failed
// ones shows as a dot, since it has no line. Fed directly, with no polling running.
TEST_F(TrendWindowTest, EachRunOfReadingsIsALineAndALoneReadingADot) {
    shell::TForm1& w = f.open();
    TrendWindow* trend = w.findChild<TrendWindow*>(QStringLiteral("TrendWindow"));
    ASSERT_NE(trend, nullptr);
    const auto reading = [](std::uint64_t ms, std::optional<std::uint32_t> position) {
        connection::PositionReading r;
        r.timeMs = ms;
        if (position) {
            connection::PositionValues v;
            v.position = *position;
            r.values = v;
        }
        return r;
    };
    for (const connection::PositionReading& r :
         {reading(1000, 10), reading(1100, std::nullopt), reading(1200, 12),
          reading(1300, std::nullopt), reading(1400, 14), reading(1500, 15), reading(1600, 16)}) {
        trend->addReading(r);
    }
    trend->redraw();
    std::vector<std::vector<double>> lines;
    std::vector<bool> dots;
    for (QLineSeries* line : trend->lines()) {
        if (line->count() > 0) {
            std::vector<double> values;
            for (const QPointF& p : line->points()) {
                values.push_back(p.y());
            }
            lines.push_back(values);
            dots.push_back(line->pointsVisible());
        }
    }
    EXPECT_EQ(lines, (std::vector<std::vector<double>>{{10}, {12}, {14, 15, 16}}));
    EXPECT_EQ(dots, (std::vector<bool>{true, true, false}));

    // After a clear the earlier lines are gone, not left behind.
    trend->clear();
    trend->addReading(reading(5000, 20));
    trend->addReading(reading(5100, 21));
    trend->redraw();
    EXPECT_EQ(drawnLines(*trend), 1);
    EXPECT_EQ(drawnPoints(*trend).size(), 2u);
}

TEST_F(TrendWindowTest, PauseStopsTheLineAndRunGoesOn) {
    TrendWindow& trend = openTrend();
    freshReadings(trend, 2);
    trend.TrendPauseButton->click();
    EXPECT_TRUE(trend.paused());
    const std::size_t kept = trend.series().added();
    const std::size_t requests = positionRequests();
    // The polling goes on while the trend is paused.
    ASSERT_TRUE(waitFor([&] { return positionRequests() >= requests + 3; }));
    EXPECT_EQ(trend.series().added(), kept);

    trend.TrendPauseButton->click();
    EXPECT_FALSE(trend.paused());
    EXPECT_TRUE(waitFor([&] { return trend.series().added() >= kept + 2; }));
}

TEST_F(TrendWindowTest, ClearEmptiesTheChartAndStartsTheTimeAgain) {
    TrendWindow& trend = openTrend();
    freshReadings(trend, 4);
    ASSERT_TRUE(waitFor([&] { return !drawnPoints(trend).empty(); }));
    trend.TrendClearButton->click();
    EXPECT_TRUE(trend.series().samples().empty());
    EXPECT_TRUE(drawnPoints(trend).empty());
    ASSERT_TRUE(waitFor([&] { return !trend.series().samples().empty(); }));
    EXPECT_LT(trend.series().samples().front().seconds, 1e-9);
}

TEST_F(TrendWindowTest, TheSpanIsSettableWithinItsLimits) {
    TrendWindow& trend = openTrend();
    freshReadings(trend, 2);
    struct Row {
        int asked;
        int span;
    };
    for (const Row row : {Row{60, 60}, Row{10, 10}, Row{5, 10}, Row{600, 600}, Row{900, 600}}) {
        trend.TrendSpanBox->setValue(row.asked);
        EXPECT_EQ(trend.series().spanSeconds(), row.span) << row.asked;
        trend.redraw();
        EXPECT_DOUBLE_EQ(trend.timeAxis()->max() - trend.timeAxis()->min(), row.span) << row.asked;
    }
}

// Counts follow the strip's decimal/hexadecimal choice; turns, which have fractions, stay
// decimal.
TEST_F(TrendWindowTest, TheValueAxisFollowsTheDecimalHexChoiceForCounts) {
    struct Row {
        bool hex;
        Quantity quantity;
        const char* format;
    };
    const Row rows[] = {
        {false, Quantity::Position, "%lld"}, {true, Quantity::Position, "0x%llX"},
        {true, Quantity::Turns, "%.2f"},     {false, Quantity::Turns, "%.2f"},
        {false, Quantity::Position, "%lld"},
    };
    TrendWindow& trend = openTrend();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        (row.hex ? window().Panel2->RadioButton2 : window().Panel2->RadioButton1)->click();
        (row.quantity == Quantity::Turns ? trend.TrendTurnsButton : trend.TrendPositionButton)
            ->click();
        freshReadings(trend, 2);
        trend.redraw();
        EXPECT_EQ(trend.valueAxis()->labelFormat(), QString::fromLatin1(row.format));
    }
}

// An analog output is drawn in volts or milliamperes with the strip's decimals, even while the
// strip shows the raw word in hexadecimal.
TEST_F(TrendWindowTest, AnAnalogOutputAxisStaysDecimalInItsUnit) {
    TrendWindow& trend = openTrend(sim::Family::Analog);
    window().Panel2->RadioButton2->click();
    freshReadings(trend, 2);
    trend.redraw();
    const TrendSample last = samples(trend).back();
    ASSERT_TRUE(last.values.has_value());
    const bool volts = last.values->unit == ReadingUnit::Volts;
    ASSERT_TRUE(volts || last.values->unit == ReadingUnit::Milliamperes);
    EXPECT_EQ(trend.valueAxis()->labelFormat(), volts ? "%.3f" : "%.2f");
    EXPECT_EQ(trend.valueAxis()->titleText(), volts ? "V" : "mA");
}

// ---- The CSV export -----------------------------------------------------------------------

TEST_P(TrendFamilyTest, TheCsvHoldsOneRowPerReadingKept) {
    TrendWindow& trend = openTrend(GetParam());
    moveShaftTo(1.5);
    freshReadings(trend, 3);
    noReplyTo(cmd::kReadPosition);
    ASSERT_TRUE(waitFor([&] {
        const std::vector<TrendSample> kept = samples(trend);
        return std::any_of(kept.begin(), kept.end(),
                           [](const TrendSample& s) { return !s.values; }) &&
               kept.back().values.has_value();
    }));
    trend.setPaused(true);
    const std::vector<TrendSample> kept = samples(trend);

    const std::filesystem::path path = files.filePath(QStringLiteral("trend.csv")).toStdString();
    f.dialogs.fileAnswers.push_back(QString::fromStdString(path.string()));
    trend.TrendExportButton->click();
    ASSERT_EQ(f.dialogs.saveSetups.size(), 1u);
    EXPECT_EQ(f.dialogs.saveSetups[0].defaultSuffix, "csv");
    EXPECT_TRUE(f.dialogs.messages.empty());

    const std::vector<std::string> lines = linesOf(testing::contentsOf(path));
    ASSERT_EQ(lines.size(), kept.size() + 1);
    EXPECT_EQ(lines[0], "time_s,position,turns,counts,output,unit");
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(lines[i + 1]);
        const std::vector<std::string> fields = fieldsOf(lines[i + 1]);
        ASSERT_EQ(fields.size(), 6u);
        EXPECT_NEAR(std::stod(fields[0]), kept[i].seconds, 0.0005);
        if (!kept[i].values) {
            EXPECT_EQ(fields[1] + fields[2] + fields[3] + fields[4] + fields[5], "");
            continue;
        }
        const connection::PositionValues& v = *kept[i].values;
        EXPECT_EQ(fields[1], std::to_string(v.position));
        EXPECT_EQ(fields[2], std::to_string(v.split->turns));
        EXPECT_EQ(fields[3], std::to_string(v.split->countsInTurn));
        if (GetParam() == sim::Family::Analog) {
            EXPECT_NEAR(std::stod(fields[4]), *v.value(), 0.005);
            EXPECT_TRUE(fields[5] == "V" || fields[5] == "mA") << fields[5];
        } else {
            EXPECT_EQ(fields[4], "");
            EXPECT_EQ(fields[5], "counts");
        }
    }
}

TEST_F(TrendWindowTest, AFailedExportLeavesAnExistingFileAsItWas) {
    TrendWindow& trend = openTrend();
    freshReadings(trend, 3);
    trend.setPaused(true);
    const std::filesystem::path folder = files.path().toStdString();
    const std::filesystem::path path = folder / "trend.csv";
    testing::writeFile(path, "earlier export\n");
    const QString failed = window().catalogue().text("TxtTrendExportFailed");

    // The disk takes no more than a few bytes: the new file cannot be written whole.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    small.rlim_cur = 10;
    ::setrlimit(RLIMIT_FSIZE, &small);
    f.dialogs.fileAnswers.push_back(QString::fromStdString(path.string()));
    trend.exportCsv();
    ::setrlimit(RLIMIT_FSIZE, &before);
    ASSERT_EQ(f.dialogs.messages.size(), 1u);
    EXPECT_EQ(f.dialogs.messages[0].text, failed);
    EXPECT_EQ(testing::contentsOf(path), "earlier export\n");
    // No part of the new file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);

    // A folder that does not exist: nothing is made.
    f.dialogs.fileAnswers.push_back(
        QString::fromStdString((folder / "missing" / "t.csv").string()));
    trend.exportCsv();
    ASSERT_EQ(f.dialogs.messages.size(), 2u);
    EXPECT_EQ(f.dialogs.messages[1].text, failed);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));

    // A cancelled dialog writes nothing and says nothing.
    f.dialogs.fileAnswers.push_back(QString());
    trend.exportCsv();
    EXPECT_EQ(f.dialogs.messages.size(), 2u);
    EXPECT_EQ(testing::contentsOf(path), "earlier export\n");

    // And a successful export does replace it.
    f.dialogs.fileAnswers.push_back(QString::fromStdString(path.string()));
    trend.exportCsv();
    EXPECT_EQ(f.dialogs.messages.size(), 2u);
    EXPECT_EQ(linesOf(testing::contentsOf(path)).size(), trend.series().samples().size() + 1);
}

// ---- Texts --------------------------------------------------------------------------------

struct TextRow {
    const char* control;
    const char* italian;
    const char* english;
};

const TextRow kCaptions[] = {
    {"TrendPositionButton", "posizione", "position"},
    {"TrendTurnsButton", "giri", "turns"},
    {"TrendSpanLabel", "intervallo:", "time span:"},
    {"TrendPauseButton", "pausa", "pause"},
    {"TrendClearButton", "cancella", "clear"},
    {"TrendExportButton", "esporta CSV", "Export CSV"},
};

QString accessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface != nullptr ? iface->text(QAccessible::Name) : QString();
}

TEST_F(TrendWindowTest, EveryControlHasItsTextAndANameInBothLanguages) {
    TrendWindow& trend = openTrend();
    for (const int language : {kItalian, kEnglish}) {
        window().ApplyLanguage(language);
        const bool italian = language == kItalian;
        SCOPED_TRACE(italian ? "Italian" : "English");
        EXPECT_EQ(menuItem()->text(),
                  italian ? "Visualizza andamento posizione" : "View position trend");
        for (const TextRow& row : kCaptions) {
            auto* control = trend.findChild<QWidget*>(QString::fromLatin1(row.control));
            ASSERT_NE(control, nullptr) << row.control;
            const QString caption = qobject_cast<QAbstractButton*>(control) != nullptr
                                        ? qobject_cast<QAbstractButton*>(control)->text()
                                        : qobject_cast<QLabel*>(control)->text();
            EXPECT_EQ(caption, QString::fromUtf8(italian ? row.italian : row.english))
                << row.control;
        }
        // The titles follow at the next refresh.
        ASSERT_TRUE(waitFor([&] {
            return trend.windowTitle() ==
                   (italian ? "Andamento della posizione" : "Position trend");
        }));
        EXPECT_EQ(trend.timeAxis()->titleText(), italian ? "tempo [s]" : "time [s]");
        // Every control a user reaches has a name a screen reader reads.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 trend.TrendChart, trend.TrendPositionButton, trend.TrendTurnsButton,
                 trend.TrendSpanBox, trend.TrendPauseButton, trend.TrendClearButton,
                 trend.TrendExportButton}) {
            EXPECT_FALSE(accessibleName(control).trimmed().isEmpty())
                << control->objectName().toStdString();
        }
        EXPECT_EQ(accessibleName(trend.TrendSpanBox),
                  italian ? "intervallo in secondi" : "time span in seconds");
    }
}

}  // namespace
}  // namespace orvo
