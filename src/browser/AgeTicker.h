// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

class QWidget;
class ServerListModel;

// While the window shows, the old rows' ages ("3 min ago") move on once a
// minute, and at once as it shows again; nothing runs while it is hidden.
// The timer is named ageTimer.
class AgeTicker : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::minutes kInterval{1};

    AgeTicker(ServerListModel& servers, QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ServerListModel& servers_;
    QTimer timer_;
};
