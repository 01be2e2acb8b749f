// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The browser window's controls, their order and their names.
#include "browser/ServerBrowser.h"

#include "browser/ColumnMenu.h"
#include "browser/GameJoin.h"
#include "browser/PlayerHistoryPane.h"
#include "browser/RowCopy.h"
#include "browser/StatusLine.h"
#include "browser/TraitFilterRow.h"
#include "platform/ScreenFit.h"
#include "serverlist/ServerSource.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Builds the browser window and ties its parts together. Rows from the source pass through intake_
// into model_, and filter_ stands between model_ and the server table, whose current row decides
// which players are shown. The constructor's order matters: createControls makes the widgets and
// join_, which createActions, nameParts and connectSource then use without checking. The first
// show starts a refresh, and hiding the window stores its size, its state and the list.
const QString kSizeKey = QStringLiteral("window/size");
const QSize kDefaultSize(760, 560);
constexpr int kPlayerRowsShown = 6;

QTableView* tableView(QWidget* parent, const QString& name)
{
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setAccessibleName(name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // Rows of one height: the view never measures a row.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A line of text and 6 pixels more: a font 15 pixels high gives rows of 21.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

// A window of plain widgets is a mere panel to Qt's accessibility; a
// screen reader should meet it as a window, as it meets the others.
QAccessibleInterface* browserAccessible(const QString&, QObject* object)
{
    // Qt puts the question for objects of every kind; null for all but a browser passes it on to
    // the other factories.
    auto* browser = qobject_cast<ServerBrowser*>(object);
    return browser ? new QAccessibleWidget(browser, QAccessible::Window) : nullptr;
}

}  // namespace

// The two text readers capture this and turn to model_ only when they are called, so the players
// and the settings are read the same way as the server list, also after the model's reading has
// changed.
ServerBrowser::ServerBrowser(ServerSource& source, ServerInfoTarget& mainWindow, TForm2& listEditor,
                             QWidget* parent)
    : QWidget(parent, Qt::Window),
      source_(source),
      mainWindow_(mainWindow),
      listEditor_(listEditor),
      settings_(settingsFile()),
      players_([this](const QByteArray& bytes) { return model_.readText(bytes); }),
      serverSettings_([this](const QByteArray& bytes) { return model_.readText(bytes); }),
      lastList_(lastListFile())
{
    // A static is initialised once, so the factory is installed a single time however many
    // browsers are made.
    static const bool accessible = (QAccessible::installFactory(browserAccessible), true);
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("ServerBrowser"));
    setWindowTitle(tr("Server Browser"));
    filter_.setSourceModel(&model_);
    createControls();
    createActions();
    nameParts();
    connectSource();
    connectLastList();
    setTabOrder();
    nameForScreenReaders();
    restoreState();
    const QSize kept = settings_.value(kSizeKey, kDefaultSize).toSize();
    // A stored value that is no size reads as an invalid one, which counts as empty just as a zero
    // width or height does; the default then steps in.
    resize(kept.isEmpty() ? kDefaultSize : kept);  // fitted to the screen as it shows
    setRunning(false);
    updateRowActions();
    updateStatus();
    // Asked for last, when the views, the filters and the connections a loaded list would reach
    // are in place.
    lastList_.load();
}

ServerBrowser::~ServerBrowser()
{
    // The program may end with the window still open.
    if (isVisible()) {
        // When QWidget's own destructor hides the window, this class's hideEvent can no longer be
        // reached, so a window still visible stores its things here.
        settings_.setValue(kSizeKey, size());
        keepState();
        keepLastList();
    }
    // Done for a hidden window too, as its hideEvent has already called keepLastList.
    lastListSaving_.finishNow();
}

QString ServerBrowser::settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
           + QStringLiteral("/browser.ini");
}

QString ServerBrowser::lastListFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u'/'
           + QLatin1String(kLastListFile);
}

// Lays the window out from top to bottom: filters, friends, the tables in their splitter, buttons,
// status line. createViews has to run before the splitters are filled, since they take serverView_
// and playerView_ from it.
void ServerBrowser::createControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createFilterRow());
    traitFilters_ = new TraitFilterRow(model_, filter_, this);
    layout->addWidget(createFriendsRow());
    createViews();
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->addWidget(serverView_);
    auto* below = new QSplitter(Qt::Horizontal, splitter_);
    below->addWidget(playerView_);
    below->addWidget(createSettingsPane());
    // Extra width is shared about three to two: of 50 pixels more, the players take some 30 and
    // the settings pane 20.
    below->setStretchFactor(0, 3);
    below->setStretchFactor(1, 2);
    below->setChildrenCollapsible(false);
    splitter_->addWidget(below);
    // Half each: the players keep a third of the window or more.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 1);
    splitter_->setChildrenCollapsible(false);
    // The splitter alone has a stretch, so the height a larger window gains goes to the tables and
    // not to the rows of controls.
    layout->addWidget(splitter_, 1);
    layout->addWidget(createButtonRow());
    statusLine_ = new StatusLine(this);
    join_ = std::make_unique<GameJoin>(settings_, this);
    statusLine_->addPermanentWidget(join_->statusPart());
    layout->addWidget(statusLine_);
}

QWidget* ServerBrowser::createFilterRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    auto* label = new QLabel(tr("&Filter:"), row);
    filterEdit_ = new QLineEdit(row);
    filterEdit_->setPlaceholderText(tr("Name, map, address or player"));
    filterEdit_->setClearButtonEnabled(true);
    label->setBuddy(filterEdit_);
    hideEmpty_ = new QCheckBox(tr("Hide &empty"), row);
    hideFull_ = new QCheckBox(tr("Hide f&ull"), row);
    auto* pingLabel = new QLabel(tr("Max &ping:"), row);
    maxPing_ = new QSpinBox(row);
    maxPing_->setRange(0, 9999);
    maxPing_->setSingleStep(25);
    maxPing_->setSuffix(tr(" ms"));
    // The special text replaces the number at the range's minimum, so "any" is shown for 0, and 0
    // is what the filter is given for no limit.
    maxPing_->setSpecialValueText(tr("any"));
    maxPing_->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);  // emptied: any
    pingLabel->setBuddy(maxPing_);
    addressList_ = new QCheckBox(tr("&Address list"), row);
    addressList_->setToolTip(tr("Add the servers of your address list, marked in bold"));
    // Only the filter field stretches; the other controls keep the width they ask for.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             label, filterEdit_, hideEmpty_, hideFull_, pingLabel, maxPing_, addressList_})
        layout->addWidget(widget, widget == filterEdit_ ? 1 : 0);

    // These controls drive filter_ directly. The address list goes through showOwnServers instead,
    // because it adds servers to the list where the others only hide some.
    connect(filterEdit_, &QLineEdit::textChanged, &filter_, &ServerFilter::setText);
    connect(hideEmpty_, &QCheckBox::toggled, &filter_, &ServerFilter::setHideEmpty);
    connect(hideFull_, &QCheckBox::toggled, &filter_, &ServerFilter::setHideFull);
    connect(maxPing_, &QSpinBox::valueChanged, &filter_, &ServerFilter::setMaxPingMs);
    connect(addressList_, &QCheckBox::toggled, this, &ServerBrowser::showOwnServers);
    return row;
}

void ServerBrowser::createViews()
{
    serverView_ = tableView(this, tr("Servers"));
    serverView_->setModel(&filter_);
    serverView_->setSortingEnabled(true);
    serverView_->sortByColumn(ServerListModel::Players, Qt::DescendingOrder);
    QHeaderView* header = serverView_->horizontalHeader();
    // Name takes whatever width the other columns leave, which is why it has no size of its own
    // below.
    header->setSectionResizeMode(ServerListModel::Name, QHeaderView::Stretch);
    header->resizeSection(ServerListModel::Address, 160);
    header->resizeSection(ServerListModel::Map, 90);
    header->resizeSection(ServerListModel::Players, 70);
    header->resizeSection(ServerListModel::Ping, 70);
    header->resizeSection(ServerListModel::Spectators, 70);
    header->resizeSection(ServerListModel::Mod, 70);
    header->resizeSection(ServerListModel::Mode, 50);
    header->resizeSection(ServerListModel::Lock, 36);
    header->resizeSection(ServerListModel::Friends, 120);
    fitSectionsToTheirTitles(*header);
    offerColumnChoice(header);
    // The menu is made of the actions added to the view, which createActions does later.
    serverView_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(serverView_, &QTableView::activated, this, &ServerBrowser::showSelectedInfo);
    // setModel gives the view a new selection model, so this connection has to come after it;
    // setting another model later would leave the connection behind on the old one.
    connect(serverView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        showPlayersOfSelection();
        updateRowActions();
    });
    // The list shown is laid out again at once when it changes: a server
    // filtered out is no longer selected.
    connect(&filter_, &QAbstractItemModel::layoutChanged, this, [this] {
        // While a current row is left, the change has only moved it, and the players shown still
        // belong to it.
        if (!serverView_->currentIndex().isValid()) {
            showPlayersOfSelection();
            updateRowActions();
        }
    });
    connect(&model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                // The changed rows are numbered in the model's order and the current row in the
                // filter's, so it is mapped before they are compared. With rows 3 to 7 changed, a
                // selected row 5 fills the players again; no selection gives row -1, which lies
                // outside any range.
                const int selected = filter_.mapToSource(serverView_->currentIndex()).row();
                if (selected >= first.row() && selected <= last.row())
                    showPlayersOfSelection();
            });

    playerView_ = tableView(this, tr("Players"));
    playerView_->setModel(&players_);
    playerView_->horizontalHeader()->setSectionResizeMode(PlayerListModel::Name,
                                                          QHeaderView::Stretch);
    // A common width for the columns from Frags on comes first, as Team and Frags are widened
    // after it; the other way round their sizes would be lost.
    for (int column = PlayerListModel::Frags; column < PlayerListModel::ColumnCount; ++column)
        playerView_->horizontalHeader()->resizeSection(column, 48);
    playerView_->horizontalHeader()->resizeSection(PlayerListModel::Team, 56);
    playerView_->horizontalHeader()->resizeSection(PlayerListModel::Frags, 84);  // "(spectator)"
    fitSectionsToTheirTitles(*playerView_->horizontalHeader());
    // A few players show however small the window: a third of its height.
    playerView_->setMinimumHeight(kPlayerRowsShown
                                  * playerView_->verticalHeader()->defaultSectionSize());

    settingsView_ = tableView(this, tr("Settings"));
    settingsView_->setModel(&serverSettings_);
    settingsView_->horizontalHeader()->setSectionResizeMode(SettingsListModel::Value,
                                                            QHeaderView::Stretch);
    settingsView_->horizontalHeader()->resizeSection(SettingsListModel::Key, 100);
    // This replaces the single selection set by tableView, so several settings can be selected and
    // copied together.
    offerRowCopy(settingsView_);
}

QWidget* ServerBrowser::createButtonRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    refreshButton_ = new QPushButton(tr("&Refresh"), row);
    refreshButton_->setToolTip(tr("Ask the masters and every server again (F5)"));
    stopButton_ = new QPushButton(tr("S&top"), row);
    progressBar_ = new QProgressBar(row);
    progressBar_->setTextVisible(true);
    mastersButton_ = new QPushButton(tr("&Masters..."), row);
    mastersButton_->setToolTip(tr("Edit the masters in %1").arg(QLatin1String(kMastersFile)));
    joinButton_ = new QPushButton(tr("Jo&in"), row);
    observeButton_ = new QPushButton(tr("O&bserve"), row);
    playerButton_ = new QPushButton(tr("P&layer..."), row);
    playerButton_->setToolTip(tr("Your name, team and colours in the game, and the client"));
    // The progress bar takes the spare width, which keeps Refresh and Stop at the left end and the
    // other buttons at the right.
    for (QWidget* widget :
         std::initializer_list<QWidget*>{refreshButton_, stopButton_, progressBar_, mastersButton_,
                                         playerButton_, joinButton_, observeButton_})
        layout->addWidget(widget, widget == progressBar_ ? 1 : 0);

    connect(refreshButton_, &QPushButton::clicked, this, &ServerBrowser::refresh);
    connect(stopButton_, &QPushButton::clicked, this, &ServerBrowser::stop);
    connect(mastersButton_, &QPushButton::clicked, this, &ServerBrowser::editMasters);
    connect(joinButton_, &QPushButton::clicked, this, &ServerBrowser::joinSelected);
    connect(observeButton_, &QPushButton::clicked, this, &ServerBrowser::observeSelected);
    connect(playerButton_, &QPushButton::clicked, this, &ServerBrowser::editPlayer);
    return row;
}

// At the end of the second row, which has room for it at any width the
// window may take.
void ServerBrowser::createActions()
{
    // Makes an action that calls a method of this window. It is added to the window as well,
    // because a shortcut works only for an action that belongs to a widget.
    auto action = [this](const QString& text, const QKeySequence& key,
                         void (ServerBrowser::*run)()) {
        auto* item = new QAction(text, this);
        item->setShortcut(key);
        item->setShortcutContext(Qt::WindowShortcut);
        connect(item, &QAction::triggered, this, run);
        addAction(item);
        return item;
    };
    refreshAction_ = action(tr("Refresh"), QKeySequence(Qt::Key_F5), &ServerBrowser::refresh);
    refreshServerAction_ = action(tr("Refresh Server"), QKeySequence(Qt::CTRL | Qt::Key_R),
                                  &ServerBrowser::refreshSelected);
    // An action given {} has no key and is reached from a context menu.
    addToListAction_ = action(tr("Add to Address List"), {}, &ServerBrowser::addSelectedToList);
    joinAction_ = action(tr("Join"), {}, &ServerBrowser::joinSelected);
    observeAction_ = action(tr("Observe"), {}, &ServerBrowser::observeSelected);
    forgetPasswordAction_ =
        action(tr("Forget Password"), {}, &ServerBrowser::forgetSelectedPassword);
    // The order here is the order in the table's context menu. The actions now belong to the
    // window and the table both, so enabling or disabling one holds for its key and its menu entry
    // alike.
    serverView_->addActions({refreshServerAction_, addToListAction_, joinAction_, observeAction_,
                             forgetPasswordAction_});
    // Passwords can change while the same server stays selected, when no signal from the selection
    // would bring the actions up to date.
    connect(join_.get(), &GameJoin::passwordsChanged, this, &ServerBrowser::updateRowActions);
    addFriendAction_ = action(tr("Add to Friends"), {}, &ServerBrowser::addSelectedPlayerToFriends);
    createFriendControls();
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        filterEdit_->setFocus(Qt::ShortcutFocusReason);
        // With the old filter selected whole, typing replaces it instead of adding to it.
        filterEdit_->selectAll();
    });
    addAction(find);
    // Esc in the filter field or the table clears the filter.
    for (QWidget* where : std::initializer_list<QWidget*>{filterEdit_, serverView_})
        new QShortcut(QKeySequence(Qt::Key_Escape), where, filterEdit_, &QLineEdit::clear,
                      Qt::WidgetShortcut);
}

// The views are named by their titles (tableView); the rest by role.
void ServerBrowser::nameParts()
{
    // Each pointer is used unchecked, so every part listed must have been made by now; a part
    // created later than createActions cannot simply be added here.
    const std::initializer_list<std::pair<QObject*, const char*>> parts = {
        {filterEdit_, "filterEdit"},
        {hideEmpty_, "hideEmpty"},
        {hideFull_, "hideFull"},
        {maxPing_, "maxPing"},
        {addressList_, "addressList"},
        {friendsOnly_, "friendsOnly"},
        {watchFriends_, "watchFriends"},
        {refreshButton_, "refreshButton"},
        {stopButton_, "stopButton"},
        {progressBar_, "progressBar"},
        {mastersButton_, "mastersButton"},
        {joinButton_, "joinButton"},
        {observeButton_, "observeButton"},
        {playerButton_, "playerButton"},
        {friendsButton_, "friendsButton"},
        {statusLine_, "statusLine"},
        {refreshAction_, "refreshAction"},
        {refreshServerAction_, "refreshServerAction"},
        {addToListAction_, "addToListAction"},
        {joinAction_, "joinAction"},
        {observeAction_, "observeAction"},
        {forgetPasswordAction_, "forgetPasswordAction"},
        {addFriendAction_, "addFriendAction"},
    };
    for (const auto& [part, name] : parts)
        part->setObjectName(QLatin1String(name));
}

void ServerBrowser::connectSource()
{
    connect(&source_, &ServerSource::serversListed, &intake_, &RowIntake::list);
    connect(&source_, &ServerSource::serversAnswered, &intake_, &RowIntake::update);
    // The status line waits for taken and not for the source's own signals, since only then have
    // the rows reached the model.
    connect(&intake_, &RowIntake::taken, this, &ServerBrowser::updateStatus);
    connect(&source_, &ServerSource::masterOutcome, this, [this](const MasterReport& outcome) {
        // The failed masters serve twice: as text, and at the end of the refresh, where a single
        // one keeps the servers that were not found again from being dropped.
        if (outcome.failed())
            failedMasters_ << tr("%1 (%2)").arg(outcome.master, outcome.error);
        updateStatus();
    });
    connect(&source_, &ServerSource::serversCapped, this,
            [this](qsizetype kept, qsizetype leftOut) {
                cap_ = {kept, leftOut};
                updateStatus();
            });
    connect(&source_, &ServerSource::progress, this, [this](int done, int total) {
        // A range from 0 to 0 would turn the bar into a busy indicator, so a total of 0 is raised
        // to 1 and the bar just stands empty.
        progressBar_->setRange(0, std::max(total, 1));
        progressBar_->setValue(done);
        updateStatus();
    });
    // The status line counts the rows the filters leave.
    for (const auto& changed :
         {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&filter_, changed, this, &ServerBrowser::updateStatus);
    // The filter's rows can also change by a new layout or a reset, without a row being reported
    // as inserted or removed.
    connect(&filter_, &QAbstractItemModel::layoutChanged, this, &ServerBrowser::updateStatus);
    connect(&filter_, &QAbstractItemModel::modelReset, this, &ServerBrowser::updateStatus);
    connect(&source_, &ServerSource::finished, this, [this] {
        // Rows may still be queued when the source is done. They have to be in the model before
        // endRefresh, or servers that did answer could be taken for gone.
        intake_.finishNow();
        // What a failed master listed is not gone: only a whole refresh drops.
        model_.endRefresh(!stopped_ && failedMasters_.isEmpty());
        // Comes after endRefresh, so the list kept is the one this refresh leaves behind.
        keepLastList();
        setRunning(false);
        updateStatus();
    });
    connectFriends();
}

void ServerBrowser::setTabOrder()
{
    // The order follows the window from top to bottom, whatever order the widgets were made in.
    // The progress bar is left out, as it takes no keyboard focus.
    const QList<QWidget*> order =
        QList<QWidget*>{filterEdit_, hideEmpty_, hideFull_, maxPing_, addressList_}
        + traitFilters_->controls() + QList<QWidget*>{friendsOnly_, watchFriends_, friendsButton_}
        + QList<QWidget*>{serverView_, playerView_, settingsView_} + playerHistory_->controls()
        + QList<QWidget*>{refreshButton_, stopButton_, mastersButton_,
                          playerButton_,  joinButton_, observeButton_};
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        // Qt links two widgets at a time, so each is tied to the one before it: A, B and C need
        // the calls A-B and B-C, and the first has none before it.
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void ServerBrowser::nameForScreenReaders()
{
    filterEdit_->setAccessibleName(tr("Filter"));
    filterEdit_->setAccessibleDescription(filterEdit_->placeholderText());
    maxPing_->setAccessibleName(tr("Maximum ping"));
    progressBar_->setAccessibleName(tr("Refresh progress"));
    // The & only marks the access key and has no place in a spoken name: "Hide f&ull" becomes
    // "Hide full". text() returns a copy, so the button itself keeps its key.
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             hideEmpty_, hideFull_, addressList_, friendsOnly_, watchFriends_, refreshButton_,
             stopButton_, mastersButton_, playerButton_, friendsButton_, joinButton_,
             observeButton_})
        button->setAccessibleName(button->text().remove(u'&'));
}

void ServerBrowser::showEvent(QShowEvent* event)
{
    fitOnScreen(*this);  // a size kept from a larger screen, or a larger scale, is brought in
    QWidget::showEvent(event);
    // A show event comes each time the window is opened again; after the first, the list is left
    // as it stands until the user refreshes it.
    if (refreshedOnce_)
        return;
    // Set before the refresh begins, so a show event that arrives during it cannot start a second
    // one.
    refreshedOnce_ = true;
    refresh();
}

void ServerBrowser::hideEvent(QHideEvent* event)
{
    // Closing the window hides it, so an ordinary close stores everything here, while the widgets
    // still have the size and state the user left them in.
    settings_.setValue(kSizeKey, size());
    keepState();
    keepLastList();
    QWidget::hideEvent(event);
}
