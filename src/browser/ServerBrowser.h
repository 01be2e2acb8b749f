// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "browser/AgeTicker.h"
#include "browser/BrowserSettings.h"
#include "browser/LastListSaving.h"
#include "browser/PlayerListModel.h"
#include "browser/RefreshFollowUp.h"
#include "browser/RowIntake.h"
#include "browser/ServerFilter.h"
#include "browser/ServerListModel.h"
#include "browser/SettingsListModel.h"
#include "browser/Throttle.h"
#include "browser/WatchTimer.h"
#include "serverlist/FriendList.h"
#include "serverlist/History.h"
#include "serverlist/JoinPlan.h"
#include "serverlist/LastListKeeper.h"
#include "serverlist/MastersFile.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTableView;
class GameJoin;
class PlayerHistoryPane;
class ServerInfoTarget;
class ServerSource;
class StatusLine;
class TForm2;
class TraitFilterRow;

// The Server Browser window: the masters' servers and the user's own in
// one sortable, filtered table, the selected server's players and settings
// below it,
// and the actions on a row (Info in the main window, add to the address
// list, join the game).
class ServerBrowser : public QWidget {
    Q_OBJECT

public:
    ServerBrowser(ServerSource& source, ServerInfoTarget& mainWindow, TForm2& listEditor,
                  QWidget* parent = nullptr);
    ~ServerBrowser() override;

    // The window's own settings file: size, the player, the client and
    // remembered passwords.
    static QString settingsFile();
    // The last list's rows, kept beside the settings (lastlist.txt).
    static QString lastListFile();
    // The data folder's friends.txt (or the file BRANNIX_FRIENDS names) and
    // history.sqlite (the data folder is the program's working folder, as
    // for adrlist.txt).
    static QString friendsFile();
    static QString historyFile();

    // Server text follows this checkable item's reading from now on.
    void followTextReading(QAction* quakeWorldCharacters);
    void setTextReading(TextReading reading);

    void refresh();
    void stop();
    void refreshSelected();
    void showSelectedInfo();
    void addSelectedToList();
    void joinSelected();
    void observeSelected();
    void forgetSelectedPassword();
    void editPlayer();
    // Starts the game on "host:port" as Join does for a row.
    void joinServer(const QString& address);
    void joinRow(const ServerRow& row, JoinMode mode);
    void editMasters();
    void editFriends();
    void addSelectedPlayerToFriends();

    // The masters of this run: BRANNIX_MASTERS, else masters.txt (created
    // when missing). A file that cannot be used is warned about in a
    // dialog, once a run.
    QStringList readMastersWarningOnce();
    QString selectedAddress() const;

    ServerListModel* model() { return &model_; }
    ServerFilter* filter() { return &filter_; }
    PlayerListModel* players() { return &players_; }
    SettingsListModel* serverSettings() { return &serverSettings_; }
    GameJoin* gameJoin() { return join_.get(); }
    const FriendList& friends() const { return friends_; }
    History& history() { return history_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void createControls();
    QWidget* createFilterRow();
    QWidget* createButtonRow();
    void createViews();
    void createActions();
    void nameParts();
    void connectSource();
    void connectFriends();
    void setTabOrder();
    void nameForScreenReaders();
    // The friends as the window shows them (ServerBrowserFriends.cpp).
    QWidget* createFriendsRow();
    void createFriendControls();
    QWidget* createSettingsPane();
    void useFriends(const QString& note);
    void updatePlayerActions();

    void connectLastList();
    // The filters, the sort, the columns and the panes, as the user left
    // them (ServerBrowserState.cpp).
    struct KeptControl;
    std::vector<KeptControl> keptControls() const;
    void restoreState();
    void keepState();
    void keepLastList();
    void setRunning(bool running);
    void showOwnServers(bool show);
    QStringList ownAddresses() const;
    void showPlayersOfSelection();
    void updateStatus();
    void writeStatus();
    void updateRowActions();
    // The client Join starts: the join command's, or the one found.
    QStringList clientCommand() const;
    void joinSelectedAs(JoinMode mode);
    const ServerRow* selectedRow() const;

    // The controls and actions, each with an object name for the tests
    // and for tools that find them as a screen reader does.
    QLineEdit* filterEdit_ = nullptr;
    QCheckBox* hideEmpty_ = nullptr;
    QCheckBox* hideFull_ = nullptr;
    QSpinBox* maxPing_ = nullptr;
    QCheckBox* addressList_ = nullptr;
    QCheckBox* friendsOnly_ = nullptr;
    QCheckBox* watchFriends_ = nullptr;
    TraitFilterRow* traitFilters_ = nullptr;  // mod, mode, no password
    QTableView* serverView_ = nullptr;
    QTableView* playerView_ = nullptr;
    QTableView* settingsView_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QPushButton* refreshButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* mastersButton_ = nullptr;
    QPushButton* joinButton_ = nullptr;
    QPushButton* observeButton_ = nullptr;
    QPushButton* playerButton_ = nullptr;
    QPushButton* friendsButton_ = nullptr;
    PlayerHistoryPane* playerHistory_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    QAction* refreshAction_ = nullptr;
    QAction* refreshServerAction_ = nullptr;
    QAction* addToListAction_ = nullptr;
    QAction* joinAction_ = nullptr;
    QAction* observeAction_ = nullptr;
    QAction* forgetPasswordAction_ = nullptr;
    QAction* addFriendAction_ = nullptr;

    ServerSource& source_;
    ServerInfoTarget& mainWindow_;
    TForm2& listEditor_;
    BrowserSettings settings_;
    ServerListModel model_;
    RowIntake intake_{model_};  // the source's rows into model_
    ServerFilter filter_;
    PlayerListModel players_;
    SettingsListModel serverSettings_;
    LastListKeeper lastList_;
    FriendList friends_{friendsFile()};
    History history_{historyFile()};
    RefreshFollowUp followUp_{source_, friends_, history_, [this] { return model_.textReading(); }};
    WatchTimer watchTimer_{settings_};
    LastListSaving lastListSaving_{model_, lastList_};
    QString friendsNote_;  // the friends file's problem, or what Add to Friends did
    AgeTicker ages_{model_, *this};
    QString lastListProblem_;    // why the last list was not read or written
    bool lastListRead_ = false;  // until then, nothing is written over it
    bool keepWhenRead_ = false;  // a refresh ended, or the window closed, before
    // Goes before the window's widgets, its status part among them.
    std::unique_ptr<GameJoin> join_;
    QStringList failedMasters_;  // "master (why)", in the order they failed
    std::optional<std::pair<qsizetype, qsizetype>> cap_;  // servers kept, entries left out
    // Of the failed masters, the status line names a few, its tooltip more.
    static constexpr qsizetype kFailedMastersShown = 3;
    static constexpr qsizetype kFailedMastersListed = 50;
    bool running_ = false;
    bool stopped_ = false;  // the user stopped the refresh running
    bool refreshedOnce_ = false;
    // A flood of answers rewrites the status line a few times a second.
    static constexpr int kCountIntervalMs = 100;
    Throttle count_{kCountIntervalMs, [this] { writeStatus(); }};
};
