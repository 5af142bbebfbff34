#pragma once

// The position trend: a window that draws the readings the configuration page's polling makes,
// over the last span of time, and exports them as CSV. It sends nothing to the encoder: the
// window hands it each reading the polling took. The chart is redrawn on a timer of its own,
// about three times a second and only when something changed, so that drawing costs the window
// little and the polling keeps its pace.

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "connection/position_reading.h"
#include "platform/dialogs.h"
#include "text/catalogue.h"
#include "trend/trend_series.h"

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
QT_END_NAMESPACE

namespace orvo::trend {

class TrendWindow : public QWidget {
    Q_OBJECT
public:
    // The chart is redrawn at most this often: a redraw with its painting costs about a
    // millisecond, and the polling reads about six positions a second, so each redraw adds one
    // or two readings.
    static constexpr int kRefreshMs = 300;
    static constexpr const char* kCsvFilter = "CSV files: *.csv|*.csv|All files|*.*";
    static constexpr const char* kCsvSuffix = "csv";
    static constexpr const char* kCsvProposedName = "trend.csv";

    TrendWindow(QWidget* owner, const text::Catalogue& catalogue, platform::Dialogs& dialogs);

    // A reading of the polling: kept unless the trend is paused.
    void addReading(const connection::PositionReading& reading);
    // Pause/run, clear and export, as their buttons do.
    void setPaused(bool paused);
    bool paused() const;
    void clear();
    void exportCsv();

    Quantity quantity() const;
    const TrendSeries& series() const { return series_; }
    // The lines drawn, one per run of readings between two failed ones (some may be empty).
    const std::vector<QLineSeries*>& lines() const { return lines_; }
    QValueAxis* timeAxis() const { return timeAxis_; }
    QValueAxis* valueAxis() const { return valueAxis_; }
    QChart* chart() const { return chart_; }
    // Draws what is kept now, without waiting for the timer.
    void redraw();

    QChartView* TrendChart;
    QRadioButton* TrendPositionButton;
    QRadioButton* TrendTurnsButton;
    QLabel* TrendSpanLabel;
    QSpinBox* TrendSpanBox;
    QPushButton* TrendPauseButton;
    QPushButton* TrendClearButton;
    QPushButton* TrendExportButton;
    QTimer* TrendRefreshTimer;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    // The window and axis titles in the catalogue's language, when it changed.
    void followLanguage();
    void showTitles();
    void drawLines();
    void placeAxes();
    QLineSeries* line(std::size_t index);

    const text::Catalogue& catalogue_;
    platform::Dialogs& dialogs_;
    TrendSeries series_;
    QChart* chart_;
    QValueAxis* timeAxis_;
    QValueAxis* valueAxis_;
    std::vector<QLineSeries*> lines_;
    // What the last reading said about how to show it.
    bool hex_ = false;
    connection::ReadingUnit unit_ = connection::ReadingUnit::Counts;
    bool dirty_ = true;
    std::optional<text::Language> titlesLanguage_;
};

}  // namespace orvo::trend
