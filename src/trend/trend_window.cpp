#include "trend/trend_window.h"

#include <QChart>
#include <QChartView>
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
// Room above and below the line, as a share of the span of the values drawn.
constexpr double kValueMargin = 0.05;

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
    timeAxis_ = new QValueAxis(chart_);
    valueAxis_ = new QValueAxis(chart_);
    timeAxis_->setLabelFormat(QStringLiteral("%.0f"));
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
    titlesLanguage_ = catalogue_.language();
    setWindowTitle(catalogue_.text("TxtTrendTitle"));
    timeAxis_->setTitleText(catalogue_.text("TxtTrendTimeAxis"));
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
        series->attachAxis(timeAxis_);
        series->attachAxis(valueAxis_);
        lines_.push_back(series);
    }
    return lines_[index];
}

void TrendWindow::drawLines() {
    // A failed reading ends a line; the next good one starts another, so a gap stays a gap.
    const Quantity shown = quantity();
    std::size_t used = 0;
    QList<QPointF> points;
    const auto flush = [&] {
        if (!points.isEmpty()) {
            line(used++)->replace(points);
            points.clear();
        }
    };
    for (const TrendSample& sample : series_.samples()) {
        if (const std::optional<double> value = sample.valueOf(shown)) {
            points.append(QPointF(sample.seconds, *value));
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
    const auto span = static_cast<double>(series_.spanSeconds());
    const std::deque<TrendSample>& samples = series_.samples();
    const double newest = samples.empty() ? 0.0 : samples.back().seconds;
    const double right = std::max(newest, span);
    timeAxis_->setRange(right - span, right);

    const Quantity shown = quantity();
    double low = 0;
    double high = 0;
    bool any = false;
    for (const TrendSample& sample : samples) {
        if (const std::optional<double> value = sample.valueOf(shown)) {
            low = any ? std::min(low, *value) : *value;
            high = any ? std::max(high, *value) : *value;
            any = true;
        }
    }
    if (!any) {
        low = 0;
        high = 1;
    }
    const double margin =
        high > low ? (high - low) * kValueMargin : std::max(1.0, std::abs(high) * kValueMargin);
    valueAxis_->setRange(low - margin, high + margin);
    valueAxis_->setLabelFormat(labelFormat(shown, unit_, hex_));
}

}  // namespace orvo::trend
