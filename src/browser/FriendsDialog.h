// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/FriendsFileText.h"
#include "browser/Throttle.h"
#include "core/QwCharset.h"
#include "serverlist/HistoryTypes.h"

#include <QDateTime>
#include <QDialog>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTreeWidget;

// "Friends...": friends.txt as text (its comments kept), each name's last
// sighting beside it, and how often the watch refreshes. Save writes the
// file whole when it changed; a file that cannot be read or written is
// told here, and the dialog stays open on a failed write.
class FriendsDialog : public QDialog {
    Q_OBJECT

public:
    FriendsDialog(QString fileName, int watchMinutes, TextReading reading,
                  QWidget* parent = nullptr);

    int watchMinutes() const;
    // History's answer: the latest sighting of each player, latest first.
    void showSightings(std::vector<LastSighting> sightings, const QDateTime& now);

    void accept() override;

private:
    void showProblem(const QString& problem);
    void listNames();

    QString fileName_;
    TextReading reading_;
    FriendsFileText file_;
    std::vector<LastSighting> sightings_;
    QDateTime now_;
    bool sightingsKnown_ = false;
    QLabel* problem_ = nullptr;
    QPlainTextEdit* names_ = nullptr;
    QTreeWidget* lastSeen_ = nullptr;
    QSpinBox* minutes_ = nullptr;
    // Typing a long list matches its names a few times a second at most.
    static constexpr int kRelistIntervalMs = 300;
    Throttle relist_{kRelistIntervalMs, [this] { listNames(); }};
};
