// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/BrowserSettings.h"
#include "browser/PlayerListModel.h"
#include "browser/ServerFilter.h"
#include "browser/ServerListModel.h"
#include "browser/Throttle.h"
#include "serverlist/MastersFile.h"

#include <QWidget>

#include <optional>
#include <utility>

class QAction;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;
class ServerInfoTarget;
class ServerSource;
class StatusLine;
class TForm2;

// The Server Browser window: the masters' servers and the user's own in
// one sortable, filtered table, the selected server's players below it,
// and the actions on a row (Info in the main window, add to the address
// list, join the game).
class ServerBrowser : public QWidget {
    Q_OBJECT

public:
    ServerBrowser(ServerSource& source, ServerInfoTarget& mainWindow, TForm2& listEditor,
                  QWidget* parent = nullptr);
    ~ServerBrowser() override;

    // The window's own settings file: size and join command.
    static QString settingsFile();

    // Server text follows this checkable item's reading from now on.
    void followTextReading(QAction* quakeWorldCharacters);
    void setTextReading(TextReading reading);

    void refresh();
    void stop();
    void refreshSelected();
    void showSelectedInfo();
    void addSelectedToList();
    void joinSelected();
    void editMasters();

    // The masters of this run: BRANNIX_MASTERS, else masters.txt (created
    // when missing); a file that cannot be used is reported once.
    QStringList masters();
    QString selectedAddress() const;

    ServerListModel* model() { return &model_; }
    ServerFilter* filter() { return &filter_; }
    PlayerListModel* players() { return &players_; }

    QLineEdit* filterEdit;
    QCheckBox* hideEmpty;
    QCheckBox* hideFull;
    QSpinBox* maxPing;
    QCheckBox* addressList;
    QTableView* serverView;
    QTableView* playerView;
    QPushButton* refreshButton;
    QPushButton* stopButton;
    QProgressBar* progressBar;
    QPushButton* mastersButton;
    QLineEdit* joinCommandEdit;
    QPushButton* joinButton;
    StatusLine* statusLine;
    QAction* refreshAction;
    QAction* refreshServerAction;
    QAction* addToListAction;
    QAction* joinAction;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void createControls();
    QWidget* createFilterRow();
    QWidget* createButtonRow();
    void createViews();
    void createActions();
    void connectSource();
    void setTabOrder();
    void nameForScreenReaders();

    void setRunning(bool running);
    void showOwnServers(bool show);
    QStringList ownAddresses() const;
    void showPlayersOfSelection();
    void updateStatus();
    void countServers();
    void updateRowActions();
    QStringList joinCommand() const;

    ServerSource& source_;
    ServerInfoTarget& mainWindow_;
    TForm2& listEditor_;
    BrowserSettings settings_;
    ServerListModel model_;
    ServerFilter filter_;
    PlayerListModel players_;
    QStringList failedMasters_;  // "master (why)", in the order they failed
    std::optional<std::pair<qsizetype, qsizetype>> cap_;  // servers kept, entries left out
    // Of the failed masters, the status line names a few, its tooltip more.
    static constexpr qsizetype kFailedMastersShown = 3;
    static constexpr qsizetype kFailedMastersListed = 50;
    bool running_ = false;
    bool refreshedOnce_ = false;
    // A flood of answers rewrites the status line a few times a second.
    static constexpr int kCountIntervalMs = 100;
    Throttle count_{kCountIntervalMs, [this] { countServers(); }};
};
