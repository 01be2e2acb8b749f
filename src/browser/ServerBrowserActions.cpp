// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// What the browser does: refreshing, the status line and the actions on
// the selected server.
#include "browser/ServerBrowser.h"

#include "browser/FilteredTotals.h"
#include "browser/GameJoin.h"
#include "browser/MastersEditor.h"
#include "browser/PlayerDialog.h"
#include "browser/PlayerHistoryPane.h"
#include "browser/StatusLine.h"
#include "serverlist/GameAddress.h"
#include "serverlist/ServerInfoTarget.h"
#include "serverlist/ServerSource.h"

#include "core/AddressListFile.h"
#include "listeditor/TForm2.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "query/StatusExchange.h"
#include "serverlist/JoinPlan.h"
#include "strings/FileMessages.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

// Carries the browser window's actions from a signal to the source, the models and the game's
// start. A refresh clears what the last run left, marks the window running and only then hands the
// addresses to source_. Row actions begin at the view's current index, mapped through filter_ to a
// row of model_, and joins meet in joinRow(). Methods that change what the status line tells set
// their fields and call updateStatus(); writeStatus() alone composes the text. The last list may
// be saved only once its loading has ended.
void ServerBrowser::followTextReading(QAction* quakeWorldCharacters)
{
    auto apply = [this](bool checked) {
        setTextReading(checked ? TextReading::QuakeWorld : TextReading::CodePage);
    };
    // toggled comes only with a change, so the item's present state is applied by hand first.
    apply(quakeWorldCharacters->isChecked());
    connect(quakeWorldCharacters, &QAction::toggled, this, apply);
}

void ServerBrowser::setTextReading(TextReading reading)
{
    model_.setTextReading(reading);  // the filter follows: it matches what is shown
    players_.reread();
    serverSettings_.reread();
}

namespace {

// The masters' list as it is used, with its problem reported once.
QStringList reportedOnce(const MasterList& list)
{
    // A problem does not end the call: whatever masters the list holds are still returned and
    // used.
    if (!list.problem.isEmpty())
        Dialogs::warnOnce(list.problem);
    return list.masters;
}

// The server's name as the window shows it, for the join's messages.
QString shownName(const ServerListModel& model, const ServerRow& row)
{
    // A server without a name goes by its address. A name passes through readText(), so that
    // messages follow the text reading chosen for the table.
    return row.name.isEmpty() ? row.address : model.readText(row.name);
}

}  // namespace

QStringList ServerBrowser::readMastersWarningOnce()
{
    return reportedOnce(loadMasters(QString::fromLatin1(kMastersFile)));
}

void ServerBrowser::refresh()
{
    // The list is settled, with its warnings, before any state of the previous run is cleared.
    const QStringList asked = reportedOnce(mastersToAsk(readMastersWarningOnce()));
    intake_.finishNow();    // the rows of servers asked alone first
    model_.beginRefresh();  // the rows stay, old, until answered again
    // Failures and the cap belong to one refresh; kept, they would be told of the new run in the
    // status line.
    failedMasters_.clear();
    cap_.reset();
    stopped_ = false;
    followUp_.refreshStarted();
    // Set before the source starts, so that a signal sent during source_.refresh() finds the
    // window already running.
    setRunning(true);
    updateStatus();
    // The address list's file is read again at each refresh with the box ticked, so edits to it
    // count from the next one.
    source_.refresh(asked, addressList_->isChecked() ? ownAddresses() : QStringList());
}

void ServerBrowser::stop()
{
    // Read before source_.stop(), which may end the run and with it running_. With no refresh
    // running, stopped_ becomes false.
    stopped_ = running_;
    source_.stop();
}

void ServerBrowser::connectLastList()
{
    connect(&lastList_, &LastListKeeper::loaded, this, [this](const std::vector<KeptRow>& rows) {
        model_.keep(rows);
        updateStatus();
    });
    const auto read = [this] {
        lastListRead_ = true;
        // The flag is cleared as it is read, so a postponed save starts once even if this runs
        // again.
        if (std::exchange(keepWhenRead_, false))
            keepLastList();
    };
    connect(&lastList_, &LastListKeeper::loadEnded, this, read);
    const auto report = [this](const QString& problem) {
        lastListProblem_ = problem;
        updateStatus();
    };
    // A refused file counts as read too: otherwise lastListRead_ could stay false and
    // keepLastList() would postpone for the rest of the run. The problem is noted before a
    // postponed save may start.
    connect(&lastList_, &LastListKeeper::refused, this, [report, read](const QString& problem) {
        report(problem);
        read();
    });
    connect(&lastList_, &LastListKeeper::saveFailed, this, report);
}

// The folder is made the first time, as QSettings makes it for browser.ini.
void ServerBrowser::keepLastList()
{
    // Early requests are remembered as one flag, so several of them lead to a single save.
    if (!lastListRead_) {
        keepWhenRead_ = true;  // what the file holds goes into the rows first
        return;
    }
    QDir().mkpath(QFileInfo(lastList_.fileName()).path());
    lastListSaving_.start();
}

void ServerBrowser::setRunning(bool running)
{
    running_ = running;
    stopButton_->setEnabled(running);
    progressBar_->setVisible(running);
    // A range from 0 to 0 is Qt's busy bar. It is set at each start because the run before may
    // have left real numbers.
    if (running)
        progressBar_->setRange(0, 0);  // busy until the first count
}

// A list that cannot be read gives none: the user has no servers of their
// own yet. One that is there but not to be read is reported once.
QStringList ServerBrowser::ownAddresses() const
{
    const QString fileName = QString::fromLatin1(kAddressListFile);
    const AddressListRead list = readAddressList(fileName);
    // Only these two states bring a warning; in any other the entries read, perhaps none, are used
    // in silence.
    if (list.file.state == ListFile::State::NotRegular
        || list.file.state == ListFile::State::TooLarge)
        Dialogs::warnOnce(unreadFileText(fileName, list.file));
    QStringList addresses;
    for (const QString& entry : list.entries)
        if (!entry.trimmed().isEmpty())
            addresses << withDefaultPort(entry.trimmed(), kDefaultPort);
    // Comes after trimming and adding the port, so that entries differing only in blanks or in a
    // left out default port become one. The first keeps its place.
    addresses.removeDuplicates();
    return addresses;
}

void ServerBrowser::showOwnServers(bool show)
{
    const QStringList own = show ? ownAddresses() : QStringList();
    // The model learns the addresses before rowOf() looks them up below. Hiding passes an empty
    // list, which leaves nothing to ask either.
    model_.setOwnAddresses(own);
    filter_.setShowOwn(show);
    // All of them in one sweep: a list of thousands takes one socket.
    QStringList waiting;
    for (const QString& address : own) {
        const ServerRow* row = model_.row(model_.rowOf(address));
        // Servers in another state are not asked again when the box is ticked once more.
        if (row && row->state == ServerRow::State::Waiting)
            waiting << address;
    }
    source_.refreshAlone(waiting);
    updateStatus();
}

void ServerBrowser::updateStatus() { count_.request(); }

void ServerBrowser::writeStatus()
{
    const ServerListModel::Counts counts = model_.counts(addressList_->isChecked());
    const QLocale locale;
    const bool filtering = filter_.narrows();
    const FilteredTotals shown = filtering ? filteredTotals(filter_, model_) : FilteredTotals{};
    // The first wording needs a filter that really hides something: 40 rows of 200 read "Showing
    // 40 of 200 servers". If all 200 pass, the answered count is shown although a filter is set.
    QString text = filtering && shown.rows < counts.shown
                       ? tr("Showing %1 of %2 servers · %3 players")
                             .arg(locale.toString(shown.rows), locale.toString(counts.shown),
                                  locale.toString(shown.players))
                       : tr("%1 of %2 servers answered · %3 players")
                             .arg(locale.toString(counts.answered), locale.toString(counts.shown),
                                  locale.toString(counts.players));
    if (cap_)
        text += tr(" · %1 servers kept, %2 entries left out")
                    .arg(locale.toString(cap_->first), locale.toString(cap_->second));
    // The whole count picks the plural form, while only the first few names follow it.
    const int failed = int(failedMasters_.size());
    if (failed > 0)
        text += tr(" · master failed: %1", nullptr, failed)
                    .arg(firstOf(failedMasters_, kFailedMastersShown).join(tr(", ")));
    // The window and the end of a refresh may both find friends.txt unusable.
    QStringList notes = QStringList{lastListProblem_, friendsNote_} + followUp_.statusParts();
    // In Qt a null string equals an empty one, so this drops every blank note; each would
    // otherwise add a bare separator.
    notes.removeAll(QString());
    notes.removeDuplicates();
    for (const QString& note : std::as_const(notes))
        text += tr(" · ") + note;
    statusLine_->setText(text);
    // With no failed master this sets an empty text, which clears the tooltip of an earlier run.
    statusLine_->setToolTip(firstOf(failedMasters_, kFailedMastersListed).join(u'\n'));
}

QString ServerBrowser::selectedAddress() const
{
    const ServerRow* row = selectedRow();
    return row ? row->address : QString();
}

void ServerBrowser::showPlayersOfSelection()
{
    // With nothing selected the mapped index is invalid and its row is -1; the null checks below
    // then empty the panes, so no earlier server's details stay.
    const int index = filter_.mapToSource(serverView_->currentIndex()).row();
    const ServerRow* row = model_.row(index);
    players_.setPlayers(row ? row->playerList : std::vector<PlayerInfo>(), model_.friendsOn(index));
    serverSettings_.setSettings(row ? row->settings : ServerSettings());
    playerHistory_->showServer(row ? row->address : QString());
}

QStringList ServerBrowser::clientCommand() const
{
    // The leading :: reaches the free function; without it the name would find this member, which
    // takes no argument.
    return ::clientCommand(readProfile(settings_).command).words;
}

void ServerBrowser::updateRowActions()
{
    const bool selected = !selectedAddress().isEmpty();
    refreshServerAction_->setEnabled(selected);
    addToListAction_->setEnabled(selected);
    // Worked out from the settings on each call, so editPlayer() need only call this method after
    // saving a new command.
    const bool client = !clientCommand().isEmpty();
    joinButton_->setEnabled(selected && client);
    joinAction_->setEnabled(selected && client);
    observeButton_->setEnabled(selected && client);
    observeAction_->setEnabled(selected && client);
    // The tooltip explains a missing client but not a missing selection: with a client and no row
    // it keeps the usual text.
    const QString why = client ? tr("Start the game on the selected server") : noClientText();
    joinButton_->setToolTip(why);
    joinButton_->setAccessibleDescription(why);
    joinAction_->setToolTip(why);
    const QString watch = client ? tr("Watch the game on the selected server") : noClientText();
    observeButton_->setToolTip(watch);
    observeButton_->setAccessibleDescription(watch);
    observeAction_->setToolTip(watch);
    // Needs no client, only a row with a remembered password.
    forgetPasswordAction_->setEnabled(selected && join_->remembersPassword(selectedAddress()));
}

void ServerBrowser::refreshSelected()
{
    const QString address = selectedAddress();
    if (!address.isEmpty())
        source_.refreshAlone({address});
}

void ServerBrowser::showSelectedInfo()
{
    const QString address = selectedAddress();
    // Split at the last colon, so "host:27500" gives "host" and "27500". Without a selection there
    // is no colon, the result is -1 and nothing is shown; a colon at 0 would mean an empty host.
    const qsizetype colon = address.lastIndexOf(u':');
    if (colon > 0)
        mainWindow_.showServerInfo(address.left(colon), address.mid(colon + 1));
}

void ServerBrowser::addSelectedToList()
{
    const QString address = selectedAddress();
    if (address.isEmpty())
        return;
    ErrorReport::guard([&] { listEditor_.addAddress(address); });
    // Reads the address list again, so that the new entry can appear and be asked at once.
    if (addressList_->isChecked())
        showOwnServers(true);
}

void ServerBrowser::joinSelected() { joinSelectedAs(JoinMode::Play); }

void ServerBrowser::observeSelected() { joinSelectedAs(JoinMode::Observe); }

const ServerRow* ServerBrowser::selectedRow() const
{
    // Points at the model's own row, so it must not be held while the model may change.
    return model_.row(filter_.mapToSource(serverView_->currentIndex()).row());
}

void ServerBrowser::joinSelectedAs(JoinMode mode)
{
    if (const ServerRow* shown = selectedRow())
        joinRow(*shown, mode);
}

void ServerBrowser::forgetSelectedPassword()
{
    if (const ServerRow* shown = selectedRow())
        join_->forgetPasswords(shown->address, shownName(model_, *shown));
}

// The main window's address: the row of that server when the browser has
// one (its password and its players are known), else the address alone.
void ServerBrowser::joinServer(const QString& address)
{
    const CheckedAddress checked = checkGameAddress(address);
    if (!checked.address) {
        Dialogs::messageDlg(checked.problem->text, DialogType::Error);
        return;
    }
    ServerRow row;
    // Looked up by the checked address, not by the text passed in, so that the spelling is the one
    // checkGameAddress() settled on.
    if (const ServerRow* known = model_.row(model_.rowOf(checked.address->text())))
        row = *known;
    else
        row.address = checked.address->text();
    joinRow(row, JoinMode::Play);
}

void ServerBrowser::joinRow(const ServerRow& server, JoinMode mode)
{
    // A copy: the model may change while a dialog of the join is open.
    const ServerRow row = server;
    // The profile is read at each join, so changes made in the player dialog apply to the next
    // one.
    join_->join(row, shownName(model_, row), mode, readProfile(settings_));
}

void ServerBrowser::editPlayer()
{
    PlayerDialog dialog(readProfile(settings_), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Saved first: updateRowActions() reads the command back from the settings.
    writeProfile(settings_, dialog.profile());
    updateRowActions();
}

void ServerBrowser::editMasters()
{
    // The file's masters, never the variable's: Save writes what was edited.
    MastersEditor editor(reportedOnce(loadMastersFile(QString::fromLatin1(kMastersFile))), this);
    if (editor.exec() != QDialog::Accepted)
        return;
    // Saving starts no refresh. The next one loads the masters again and finds the change, unless
    // BRANNIX_MASTERS takes the file's place.
    if (!saveMasters(QString::fromLatin1(kMastersFile), editor.masters()))
        Dialogs::messageDlg(tr("Cannot write %1").arg(QLatin1String(kMastersFile)),
                            DialogType::Error);
}
