#include "trend/trend_window.h"

#include <QChart>
#include <QChartView>
#include <QColor>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "trend/trend_csv.h"

namespace orvo::trend {

namespace {

using connection::ReadingUnit;

constexpr int kWindowWidth = 680;
constexpr int kWindowHeight = 400;
// Room above and below the line when the value axis is fitted, as a share of the span of the
// values drawn: a line that keeps rising or falling stays inside for a while before the axis
// is fitted again.
constexpr double kValueMargin = 0.5;
// The value axis is fitted again when the line fills less than a quarter of it.
constexpr double kLooseFactor = 4.0;

// Whole seconds between the time axis's ticks: the first of these that leaves at most six
// intervals in the span.
double timeTickInterval(double span) {
    for (const double interval : {1.0, 2.0, 5.0, 10.0, 20.0, 30.0, 60.0, 120.0}) {
        if (span / interval <= 6.0) {
            return interval;
        }
    }
    return 120.0;
}

// The theme's first colour.
const QColor kLineColour(0x20, 0x9f, 0xdf);

// Room above and below a flat line.
double flatMargin(double value) {
    return std::max(1.0, std::abs(value) * 0.01);
}

QString latin(const char* text) {
    return QString::fromLatin1(text);
}

// The axis labels: counts as whole numbers (hexadecimal when the strip shows hexadecimal),
// turns with two decimals, volts with three and milliamperes with two, as the strip shows them.
QString labelFormat(Quantity quantity, ReadingUnit unit, bool hex) {
    if (quantity == Quantity::Turns) {
        return QStringLiteral("%.2f");
    }
    switch (unit) {
        case ReadingUnit::Volts:
            return QStringLiteral("%.3f");
        case ReadingUnit::Milliamperes:
            return QStringLiteral("%.2f");
        case ReadingUnit::Counts:
        case ReadingUnit::Unknown:
            break;
    }
    return hex ? QStringLiteral("0x%llX") : QStringLiteral("%lld");
}

}  // namespace

TrendWindow::TrendWindow(QWidget* owner, const text::Catalogue& catalogue,
                         platform::Dialogs& dialogs)
    : QWidget(owner, Qt::Window), catalogue_(catalogue), dialogs_(dialogs) {
    setObjectName(QStringLiteral("TrendWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);  // closing hides; the owner keeps it
    // The window's type is the main window's.
    setAttribute(Qt::WA_WindowPropagation, true);
    resize(kWindowWidth, kWindowHeight);

    chart_ = new QChart();
    chart_->legend()->hide();
    chart_->setMargins(QMargins(4, 4, 4, 4));
    // Square corners: the rounded ones cost every repaint a path of their own.
    chart_->setBackgroundRoundness(0);
    timeAxis_ = new QValueAxis(chart_);
    valueAxis_ = new QValueAxis(chart_);
    timeAxis_->setLabelFormat(QStringLiteral("%.0f"));
    // Ticks at whole multiples of the interval, counted back from the newest reading at 0.
    timeAxis_->setTickType(QValueAxis::TicksDynamic);
    timeAxis_->setTickAnchor(0.0);
    chart_->addAxis(timeAxis_, Qt::AlignBottom);
    chart_->addAxis(valueAxis_, Qt::AlignLeft);
    TrendChart = new QChartView(chart_, this);
    TrendChart->setObjectName(QStringLiteral("TrendChart"));
    TrendChart->setRenderHint(QPainter::Antialiasing, false);

    TrendPositionButton = new QRadioButton(this);
    TrendPositionButton->setObjectName(QStringLiteral("TrendPositionButton"));
    TrendPositionButton->setChecked(true);
    TrendTurnsButton = new QRadioButton(this);
    TrendTurnsButton->setObjectName(QStringLiteral("TrendTurnsButton"));
    TrendSpanLabel = new QLabel(this);
    TrendSpanLabel->setObjectName(QStringLiteral("TrendSpanLabel"));
    TrendSpanBox = new QSpinBox(this);
    TrendSpanBox->setObjectName(QStringLiteral("TrendSpanBox"));
    TrendSpanBox->setRange(TrendSeries::kMinSpanSeconds, TrendSeries::kMaxSpanSeconds);
    TrendSpanBox->setValue(TrendSeries::kDefaultSpanSeconds);
    TrendSpanBox->setSuffix(QStringLiteral(" s"));
    TrendSpanLabel->setBuddy(TrendSpanBox);
    TrendPauseButton = new QPushButton(this);
    TrendPauseButton->setObjectName(QStringLiteral("TrendPauseButton"));
    TrendPauseButton->setCheckable(true);
    TrendClearButton = new QPushButton(this);
    TrendClearButton->setObjectName(QStringLiteral("TrendClearButton"));
    TrendExportButton = new QPushButton(this);
    TrendExportButton->setObjectName(QStringLiteral("TrendExportButton"));
    TrendRefreshTimer = new QTimer(this);
    TrendRefreshTimer->setObjectName(QStringLiteral("TrendRefreshTimer"));
    TrendRefreshTimer->setInterval(kRefreshMs);

    auto* controls = new QHBoxLayout();
    controls->addWidget(TrendPositionButton);
    controls->addWidget(TrendTurnsButton);
    controls->addSpacing(12);
    controls->addWidget(TrendSpanLabel);
    controls->addWidget(TrendSpanBox);
    controls->addStretch(1);
    controls->addWidget(TrendPauseButton);
    controls->addWidget(TrendClearButton);
    controls->addWidget(TrendExportButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(TrendChart, 1);
    layout->addLayout(controls);

    connect(TrendRefreshTimer, &QTimer::timeout, this, [this] { refresh(); });
    connect(TrendPauseButton, &QPushButton::toggled, this, [this](bool on) { setPaused(on); });
    connect(TrendClearButton, &QPushButton::clicked, this, [this] { clear(); });
    connect(TrendExportButton, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(TrendPositionButton, &QRadioButton::toggled, this, [this] { dirty_ = true; });
    connect(TrendSpanBox, &QSpinBox::valueChanged, this, [this](int seconds) {
        series_.setSpanSeconds(seconds);
        dirty_ = true;
    });
}

void TrendWindow::addReading(const connection::PositionReading& reading) {
    if (paused()) {
        return;
    }
    series_.add(reading);
    if (reading.values) {
        hex_ = reading.hex;
        unit_ = reading.values->unit;
    }
    dirty_ = true;
}

void TrendWindow::setPaused(bool paused) {
    if (TrendPauseButton->isChecked() != paused) {
        TrendPauseButton->setChecked(paused);  // comes back here through toggled
    }
}

bool TrendWindow::paused() const {
    return TrendPauseButton->isChecked();
}

void TrendWindow::clear() {
    series_.clear();
    dirty_ = true;
    redraw();
}

Quantity TrendWindow::quantity() const {
    return TrendTurnsButton->isChecked() ? Quantity::Turns : Quantity::Position;
}

void TrendWindow::exportCsv() {
    // The readings as they are now; those that come while the dialog is open are not part of it.
    const std::deque<TrendSample> samples = series_.samples();
    const platform::FileDialogSetup setup{
        .filter = latin(kCsvFilter),
        .defaultSuffix = latin(kCsvSuffix),
        .directory = {},
        .proposedName = latin(kCsvProposedName),
    };
    const QString chosen = dialogs_.saveFileName(this, setup);
    if (chosen.isEmpty()) {
        return;
    }
    if (!exportTrendCsv(chosen.toStdString(), samples)) {
        dialogs_.message(this, platform::Dialogs::Kind::Error, catalogue_.text("TxtAppTitle"),
                         catalogue_.text("TxtTrendExportFailed"));
    }
}

void TrendWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    redraw();
    TrendRefreshTimer->start();
}

void TrendWindow::hideEvent(QHideEvent* event) {
    TrendRefreshTimer->stop();
    QWidget::hideEvent(event);
}

void TrendWindow::refresh() {
    followLanguage();
    if (dirty_) {
        redraw();
    }
}

void TrendWindow::followLanguage() {
    if (titlesLanguage_ != catalogue_.language()) {
        showTitles();
    }
}

void TrendWindow::showTitles() {
    // A new title lays the chart out again: only what changed is set.
    titlesLanguage_ = catalogue_.language();
    const QString title = catalogue_.text("TxtTrendTitle");
    if (windowTitle() != title) {
        setWindowTitle(title);
    }
    const QString timeTitle = catalogue_.text("TxtTrendTimeAxis");
    if (timeAxis_->titleText() != timeTitle) {
        timeAxis_->setTitleText(timeTitle);
    }
    QString valueTitle;
    if (quantity() == Quantity::Turns) {
        valueTitle = catalogue_.text("TxtTrendTurnsAxis");
    } else if (unit_ == ReadingUnit::Volts) {
        valueTitle = QStringLiteral("V");
    } else if (unit_ == ReadingUnit::Milliamperes) {
        valueTitle = QStringLiteral("mA");
    } else {
        valueTitle = catalogue_.text("TxtTrendCountsAxis");
    }
    if (valueAxis_->titleText() != valueTitle) {
        valueAxis_->setTitleText(valueTitle);
    }
}

void TrendWindow::redraw() {
    dirty_ = false;
    showTitles();
    drawLines();
    placeAxes();
}

QLineSeries* TrendWindow::line(std::size_t index) {
    while (lines_.size() <= index) {
        auto* series = new QLineSeries(chart_);
        chart_->addSeries(series);
        // The theme gives each series a colour of its own; the runs of one line share one.
        series->setColor(kLineColour);
        series->attachAxis(timeAxis_);
        series->attachAxis(valueAxis_);
        lines_.push_back(series);
    }
    return lines_[index];
}

void TrendWindow::drawLines() {
    // A failed reading ends a line; the next good one starts another, so a gap stays a gap. The
    // newest reading is drawn at 0 and the older ones at the seconds before it, so the time axis
    // keeps its labels and only the line moves.
    const Quantity shown = quantity();
    const std::deque<TrendSample>& samples = series_.samples();
    const double newest = samples.empty() ? 0.0 : samples.back().seconds;
    std::size_t used = 0;
    QList<QPointF> points;
    const auto flush = [&] {
        if (points.isEmpty()) {
            return;
        }
        QLineSeries* drawn = line(used++);
        // A reading alone between two failed ones has no line to draw: it shows as a dot.
        const bool alone = points.size() == 1;
        if (drawn->pointsVisible() != alone) {
            drawn->setPointsVisible(alone);
        }
        drawn->replace(points);
        points.clear();
    };
    for (const TrendSample& sample : samples) {
        if (const std::optional<double> value = sample.valueOf(shown)) {
            points.append(QPointF(sample.seconds - newest, *value));
        } else {
            flush();
        }
    }
    flush();
    for (std::size_t i = used; i < lines_.size(); ++i) {
        if (lines_[i]->count() > 0) {
            lines_[i]->clear();
        }
    }
}

void TrendWindow::placeAxes() {
    // Each change of an axis lays out its labels again, the costliest part of a redraw: the time
    // axis changes with the span only, the value axis when the line leaves it or fills less than
    // a quarter of it, and the label format with the quantity, the unit or the number base.
    const auto span = static_cast<double>(series_.spanSeconds());
    if (timeAxis_->min() != -span || timeAxis_->max() != 0.0) {
        timeAxis_->setRange(-span, 0.0);
        timeAxis_->setTickInterval(timeTickInterval(span));
    }

    const Quantity shown = quantity();
    double low = 0;
    double high = 0;
    bool any = false;
    for (const TrendSample& sample : series_.samples()) {
        if (const std::optional<double> value = sample.valueOf(shown)) {
            low = any ? std::min(low, *value) : *value;
            high = any ? std::max(high, *value) : *value;
            any = true;
        }
    }
    if (any) {
        const double needed = high - low;
        const double shownSpan = valueAxis_->max() - valueAxis_->min();
        const bool outside = low < valueAxis_->min() || high > valueAxis_->max();
        const bool tooWide = needed > 0 && shownSpan > kLooseFactor * needed;
        const bool flatTooWide = needed == 0 && shownSpan > kLooseFactor * flatMargin(high) * 2;
        if (outside || tooWide || flatTooWide) {
            const double margin = needed > 0 ? needed * kValueMargin : flatMargin(high);
            valueAxis_->setRange(low - margin, high + margin);
            // Round labels: the range widens to the next round values.
            valueAxis_->applyNiceNumbers();
        }
    }
    const QString format = labelFormat(shown, unit_, hex_);
    if (valueAxis_->labelFormat() != format) {
        valueAxis_->setLabelFormat(format);
    }
}

}  // namespace orvo::trend
