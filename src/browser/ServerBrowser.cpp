// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The browser window's controls, their order and their names.
#include "browser/ServerBrowser.h"

#include "browser/StatusLine.h"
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
#include <QShowEvent>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kSizeKey = QStringLiteral("window/size");
const QSize kDefaultSize(760, 560);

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
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

// A window of plain widgets is a mere panel to Qt's accessibility; a
// screen reader should meet it as a window, as it meets the others.
QAccessibleInterface* browserAccessible(const QString&, QObject* object)
{
    auto* browser = qobject_cast<ServerBrowser*>(object);
    return browser ? new QAccessibleWidget(browser, QAccessible::Window) : nullptr;
}

}  // namespace

ServerBrowser::ServerBrowser(ServerSource& source, ServerInfoTarget& mainWindow, TForm2& listEditor,
                             QWidget* parent)
    : QWidget(parent, Qt::Window),
      source_(source),
      mainWindow_(mainWindow),
      listEditor_(listEditor),
      settings_(settingsFile()),
      players_([this](const QByteArray& bytes) { return model_.readText(bytes); })
{
    static const bool accessible = (QAccessible::installFactory(browserAccessible), true);
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("ServerBrowser"));
    setWindowTitle(tr("Server Browser"));
    filter_.setSourceModel(&model_);
    createControls();
    createActions();
    connectSource();
    setTabOrder();
    nameForScreenReaders();
    resize(settings_.value(kSizeKey, kDefaultSize).toSize());
    setRunning(false);
    updateRowActions();
    updateStatus();
}

ServerBrowser::~ServerBrowser()
{
    // The program may end with the window still open.
    if (isVisible())
        settings_.setValue(kSizeKey, size());
}

QString ServerBrowser::settingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
           + QStringLiteral("/browser.ini");
}

void ServerBrowser::createControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createFilterRow());
    createViews();
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(serverView);
    splitter->addWidget(playerView);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);
    layout->addWidget(createButtonRow());
    statusLine = new StatusLine(this);
    layout->addWidget(statusLine);
}

QWidget* ServerBrowser::createFilterRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    auto* label = new QLabel(tr("&Filter:"), row);
    filterEdit = new QLineEdit(row);
    filterEdit->setPlaceholderText(tr("Name, map, address or player"));
    filterEdit->setClearButtonEnabled(true);
    label->setBuddy(filterEdit);
    hideEmpty = new QCheckBox(tr("Hide &empty"), row);
    hideFull = new QCheckBox(tr("Hide f&ull"), row);
    auto* pingLabel = new QLabel(tr("Max &ping:"), row);
    maxPing = new QSpinBox(row);
    maxPing->setRange(0, 9999);
    maxPing->setSingleStep(25);
    maxPing->setSuffix(tr(" ms"));
    maxPing->setSpecialValueText(tr("any"));
    pingLabel->setBuddy(maxPing);
    addressList = new QCheckBox(tr("&Address list"), row);
    addressList->setToolTip(tr("Add the servers of your address list, marked in bold"));
    for (QWidget* widget : std::initializer_list<QWidget*>{label, filterEdit, hideEmpty, hideFull,
                                                           pingLabel, maxPing, addressList})
        layout->addWidget(widget, widget == filterEdit ? 1 : 0);

    connect(filterEdit, &QLineEdit::textChanged, &filter_, &ServerFilter::setText);
    connect(hideEmpty, &QCheckBox::toggled, &filter_, &ServerFilter::setHideEmpty);
    connect(hideFull, &QCheckBox::toggled, &filter_, &ServerFilter::setHideFull);
    connect(maxPing, &QSpinBox::valueChanged, &filter_, &ServerFilter::setMaxPingMs);
    connect(addressList, &QCheckBox::toggled, this, &ServerBrowser::showOwnServers);
    return row;
}

void ServerBrowser::createViews()
{
    serverView = tableView(this, tr("Servers"));
    serverView->setModel(&filter_);
    serverView->setSortingEnabled(true);
    serverView->sortByColumn(ServerListModel::Players, Qt::DescendingOrder);
    QHeaderView* header = serverView->horizontalHeader();
    header->setSectionResizeMode(ServerListModel::Name, QHeaderView::Stretch);
    header->resizeSection(ServerListModel::Address, 160);
    header->resizeSection(ServerListModel::Map, 90);
    header->resizeSection(ServerListModel::Players, 70);
    header->resizeSection(ServerListModel::Ping, 70);
    serverView->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(serverView, &QTableView::activated, this, &ServerBrowser::showSelectedInfo);
    connect(serverView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        showPlayersOfSelection();
        updateRowActions();
    });
    // The list shown is laid out again at once when it changes: a server
    // filtered out is no longer selected.
    connect(&filter_, &QAbstractItemModel::layoutChanged, this, [this] {
        if (!serverView->currentIndex().isValid()) {
            showPlayersOfSelection();
            updateRowActions();
        }
    });
    connect(&model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) {
                const int selected = filter_.mapToSource(serverView->currentIndex()).row();
                if (selected >= first.row() && selected <= last.row())
                    showPlayersOfSelection();
            });

    playerView = tableView(this, tr("Players"));
    playerView->setModel(&players_);
    playerView->horizontalHeader()->setSectionResizeMode(PlayerListModel::Name,
                                                         QHeaderView::Stretch);
    for (int column = PlayerListModel::Frags; column < PlayerListModel::ColumnCount; ++column)
        playerView->horizontalHeader()->resizeSection(column, 60);
}

QWidget* ServerBrowser::createButtonRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    refreshButton = new QPushButton(tr("&Refresh"), row);
    refreshButton->setToolTip(tr("Ask the masters and every server again (F5)"));
    stopButton = new QPushButton(tr("S&top"), row);
    progressBar = new QProgressBar(row);
    progressBar->setTextVisible(true);
    mastersButton = new QPushButton(tr("&Masters..."), row);
    mastersButton->setToolTip(tr("Edit the masters in %1").arg(QLatin1String(kMastersFile)));
    auto* joinLabel = new QLabel(tr("&Join command:"), row);
    joinCommandEdit =
        new QLineEdit(settings_.value(QStringLiteral("join/command")).toString(), row);
    joinCommandEdit->setPlaceholderText(tr("ezquake"));
    joinLabel->setBuddy(joinCommandEdit);
    joinButton = new QPushButton(tr("Join"), row);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{refreshButton, stopButton, progressBar, mastersButton,
                                         joinLabel, joinCommandEdit, joinButton})
        layout->addWidget(widget, widget == progressBar ? 1 : 0);

    connect(refreshButton, &QPushButton::clicked, this, &ServerBrowser::refresh);
    connect(stopButton, &QPushButton::clicked, this, &ServerBrowser::stop);
    connect(mastersButton, &QPushButton::clicked, this, &ServerBrowser::editMasters);
    connect(joinButton, &QPushButton::clicked, this, &ServerBrowser::joinSelected);
    connect(joinCommandEdit, &QLineEdit::editingFinished, this, [this] {
        settings_.setValue(QStringLiteral("join/command"), joinCommandEdit->text().trimmed());
        updateRowActions();
    });
    return row;
}

void ServerBrowser::createActions()
{
    auto action = [this](const QString& text, const QKeySequence& key,
                         void (ServerBrowser::*run)()) {
        auto* item = new QAction(text, this);
        item->setShortcut(key);
        item->setShortcutContext(Qt::WindowShortcut);
        connect(item, &QAction::triggered, this, run);
        addAction(item);
        return item;
    };
    refreshAction = action(tr("Refresh"), QKeySequence(Qt::Key_F5), &ServerBrowser::refresh);
    refreshServerAction = action(tr("Refresh Server"), QKeySequence(Qt::CTRL | Qt::Key_R),
                                 &ServerBrowser::refreshSelected);
    addToListAction = action(tr("Add to Address List"), {}, &ServerBrowser::addSelectedToList);
    joinAction = action(tr("Join"), {}, &ServerBrowser::joinSelected);
    serverView->addActions({refreshServerAction, addToListAction, joinAction});
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        filterEdit->setFocus(Qt::ShortcutFocusReason);
        filterEdit->selectAll();
    });
    addAction(find);
}

void ServerBrowser::connectSource()
{
    connect(&source_, &ServerSource::serversListed, this, [this](const QStringList& addresses) {
        model_.list(addresses);
        updateStatus();
    });
    connect(&source_, &ServerSource::serversAnswered, this,
            [this](const std::vector<ServerRow>& rows) {
                model_.update(rows);
                updateStatus();
            });
    connect(&source_, &ServerSource::masterOutcome, this, [this](const MasterReport& outcome) {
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
        progressBar->setRange(0, std::max(total, 1));
        progressBar->setValue(done);
        updateStatus();
    });
    connect(&source_, &ServerSource::finished, this, [this] {
        setRunning(false);
        updateStatus();
    });
}

void ServerBrowser::setTabOrder()
{
    const QList<QWidget*> order = {filterEdit,  hideEmpty,     hideFull,        maxPing,
                                   addressList, serverView,    playerView,      refreshButton,
                                   stopButton,  mastersButton, joinCommandEdit, joinButton};
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void ServerBrowser::nameForScreenReaders()
{
    filterEdit->setAccessibleName(tr("Filter"));
    filterEdit->setAccessibleDescription(filterEdit->placeholderText());
    maxPing->setAccessibleName(tr("Maximum ping"));
    joinCommandEdit->setAccessibleName(tr("Join command"));
    progressBar->setAccessibleName(tr("Refresh progress"));
    for (QAbstractButton* button :
         std::initializer_list<QAbstractButton*>{hideEmpty, hideFull, addressList, refreshButton,
                                                 stopButton, mastersButton, joinButton})
        button->setAccessibleName(button->text().remove(u'&'));
}

void ServerBrowser::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (refreshedOnce_)
        return;
    refreshedOnce_ = true;
    refresh();
}

void ServerBrowser::hideEvent(QHideEvent* event)
{
    settings_.setValue(kSizeKey, size());
    QWidget::hideEvent(event);
}
