#include "shell/trend_menu.h"

#include <QAction>

#include "connection/position_monitor.h"
#include "shell/main_window.h"
#include "trend/trend_window.h"

namespace orvo::shell {

void addTrendWindow(TForm1& window) {
    auto* trend = new trend::TrendWindow(&window, window.catalogue(), *window.bundle().dialogs);
    // Beside "View RS-232 messages", for every user.
    auto* item = new QAction(&window);
    item->setObjectName(QStringLiteral("TrendMenuItem"));
    window.Setup1->insertAction(window.caricaprmdef1, item);
    QObject::connect(window.positionMonitor, &connection::PositionMonitor::positionRead, trend,
                     &trend::TrendWindow::addReading);
    QObject::connect(item, &QAction::triggered, trend, [trend, &window] {
        if (!trend->isVisible()) {
            // Beside the main window, where the traffic window also opens.
            trend->move(window.x() + window.frameGeometry().width(), window.y());
        }
        trend->show();
        trend->raise();
        trend->activateWindow();
    });
}

}  // namespace orvo::shell
