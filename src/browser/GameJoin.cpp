// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/GameJoin.h"

#include "browser/FullServerDialog.h"
#include "browser/PasswordDialog.h"
#include "platform/Dialogs.h"
#include "serverlist/GameAddress.h"
#include "serverlist/ServerSource.h"
#include "serverlist/ServerTraits.h"
#include "serverlist/SlotWaiter.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Carries a join from the chosen server row to a started client. join() settles the mode first and
// the password second, then either launches at once or starts a SlotWaiter, whose slotFree signal
// leads to the same launch(). waiter_ is the whole waiting state: one waiter is current at most,
// and join() cancels it before going on. Messages for the user go through report().
const QString kLogFile = QStringLiteral("client.log");
// Characters of the status line's join message shown when room is short.
constexpr int kNarrowestMessage = 12;

// A row without a known maximum does not count as full, so join() goes on without asking; 16 of 16
// is full, and so is 17 of 16.
bool isFull(const ServerRow& row) { return row.maxPlayers && row.players >= *row.maxPlayers; }

bool asksPassword(const ServerRow& row, JoinMode mode)
{
    const Passwords passwords = passwordsOf(row.settings);
    return mode == JoinMode::Observe ? passwords.spectators : passwords.players;
}

}  // namespace

QString passwordKey(const QString& address, JoinMode mode)
{
    return QStringLiteral("passwords/") + address
           + (mode == JoinMode::Observe ? QStringLiteral(" spectator") : QString());
}

// The log's path is made absolute here, so a later change of the working directory does not move
// it; launch() reads the directory anew for each plan.
GameJoin::GameJoin(BrowserSettings& settings, QWidget* window)
    : settings_(settings), window_(window), launcher_(QDir::current().filePath(kLogFile))
{
    statusPart_ = new QWidget(window);
    statusPart_->setObjectName(QStringLiteral("joinStatus"));
    auto* layout = new QHBoxLayout(statusPart_);
    layout->setContentsMargins({});
    message_ = new QLabel(statusPart_);
    message_->setObjectName(QStringLiteral("joinMessage"));
    // Server names become part of this text; as plain text, markup in a name is shown as it
    // stands.
    message_->setTextFormat(Qt::PlainText);
    // A long message is cut rather than widening the window; the tooltip
    // has it whole.
    message_->setMinimumWidth(message_->fontMetrics().averageCharWidth() * kNarrowestMessage);
    cancel_ = new QPushButton(tr("&Cancel"), statusPart_);
    cancel_->setObjectName(QStringLiteral("cancelWaitButton"));
    cancel_->setAccessibleName(tr("Cancel the wait"));
    cancel_->hide();
    layout->addWidget(message_);
    layout->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &GameJoin::cancelWait);
    // This comes after launch() has reported the start, and replaces that message; an early end
    // opens the dialog as well.
    connect(&launcher_, &ClientLauncher::exited, this,
            [this](qint64, bool early, const QString& message) { report(message, early); });
}

GameJoin::~GameJoin() = default;

QString GameJoin::message() const { return message_->text(); }

void GameJoin::join(const ServerRow& row, const QString& serverName, JoinMode mode,
                    const PlayerProfile& profile)
{
    // The old wait ends even if the user then cancels one of the dialogs below.
    if (isWaiting())
        cancelWait();
    bool wait = false;
    if (mode == JoinMode::Play && isFull(row)) {
        const QString count = QStringLiteral("%1/%2").arg(row.players).arg(row.maximumText());
        const FullServerChoice choice = askFullServer(serverName, count, window_);
        if (choice == FullServerChoice::Cancel)
            return;
        // The choice can change the mode, so this must come before the password: a player who
        // chooses to watch is asked for the spectators' password, not the players'.
        mode = choice == FullServerChoice::Observe ? JoinMode::Observe : JoinMode::Play;
        wait = choice == FullServerChoice::Wait;
    }
    // Nothing means that the user cancelled; an empty string means that no password is needed, and
    // the join goes on.
    const std::optional<QString> password = passwordFor(row, serverName, mode);
    if (!password)
        return;
    const JoinRequest request{row.address, mode, *password};
    if (wait)
        waitForSlot(serverName, profile, request);
    else
        launch(profile, request, serverName);
}

std::optional<QString> GameJoin::passwordFor(const ServerRow& row, const QString& serverName,
                                             JoinMode mode)
{
    if (!asksPassword(row, mode))
        return QString();
    const QString key = passwordKey(row.address, mode);
    const QString remembered = settings_.value(key).toString();
    // An empty kept value counts as none, here as in remembersPassword(), so the dialog is shown
    // again.
    if (!remembered.isEmpty())
        return remembered;
    PasswordDialog dialog(serverName, mode == JoinMode::Observe, window_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    if (dialog.remember()) {
        settings_.setValue(key, dialog.password());
        emit passwordsChanged();
    }
    return dialog.password();
}

bool GameJoin::remembersPassword(const QString& address) const
{
    for (const JoinMode mode : {JoinMode::Play, JoinMode::Observe})
        if (!settings_.value(passwordKey(address, mode)).toString().isEmpty())
            return true;
    return false;
}

void GameJoin::forgetPasswords(const QString& address, const QString& serverName)
{
    // With nothing kept, neither the message nor passwordsChanged is due.
    if (!remembersPassword(address))
        return;
    for (const JoinMode mode : {JoinMode::Play, JoinMode::Observe})
        settings_.remove(passwordKey(address, mode));
    report(tr("Forgot the password for %1").arg(serverName));
    emit passwordsChanged();
}

void GameJoin::waitForSlot(const QString& serverName, const PlayerProfile& profile,
                           const JoinRequest& request)
{
    const CheckedAddress address = checkGameAddress(request.address);
    // A bad address ends here, before there is a waiter or a visible Cancel button to undo.
    if (!address.address) {
        report(address.problem->text, true);
        return;
    }
    auto* waiter = new SlotWaiter(*address.address, SlotTiming::fromEnvironment(), this);
    waiter_ = waiter;
    connect(waiter, &SlotWaiter::statusChanged, this, [this, serverName](const SlotStatus& status) {
        report(waitingText(serverName, status));
    });
    // The signal comes long after this call has returned, so the name, profile and request are
    // captured as copies.
    connect(waiter, &SlotWaiter::slotFree, this,
            [this, serverName, profile, request](const SlotStatus&) {
                // Stopped first: launch() may open a dialog or emit started, and by then
                // isWaiting() is false and Cancel is hidden.
                stopWaiter();
                launch(profile, request, serverName, tr("A slot is free on %1 · ").arg(serverName));
            });
    connect(waiter, &SlotWaiter::ended, this, [this, serverName](SlotWaiter::End why) {
        stopWaiter();
        report(waitEndedText(serverName, why, SlotTiming::fromEnvironment()), true);
    });
    report(tr("Waiting for a free slot on %1\u2026").arg(serverName));
    cancel_->show();
    // Started last, with the signals connected and the first message set, so that a status sent at
    // once is neither missed nor overwritten.
    waiter->start();
}

void GameJoin::cancelWait()
{
    if (!isWaiting())
        return;
    stopWaiter();
    report(tr("No longer waiting for a free slot"));
}

// The waiter may be inside one of its own signals: it goes later.
void GameJoin::stopWaiter()
{
    cancel_->hide();
    if (waiter_.isNull())
        return;
    waiter_->cancel();
    waiter_->deleteLater();
    // Cleared now rather than when the deletion comes, so isWaiting() is false as soon as this
    // returns and a new wait can take the pointer.
    waiter_.clear();
}

void GameJoin::launch(const PlayerProfile& profile, const JoinRequest& request,
                      const QString& serverName, const QString& before)
{
    const JoinPlan plan = planJoin(profile, request, QDir::currentPath());
    if (plan.problem) {
        report(plan.problem->text, true);
        return;
    }
    const LaunchResult result = launcher_.launch(plan.command, plan.folder);
    if (!result.started()) {
        report(result.error, true);
        return;
    }
    emit started(result.pid);
    // Only the file name is shown: /usr/games/ezquake gives "Started ezquake on NAME", with "A
    // slot is free on NAME · " ahead of it after a wait.
    const QString program = QFileInfo(plan.command.first()).fileName();
    QString text = before + tr("Started %1 on %2").arg(program, serverName);
    if (!result.warning.isEmpty())
        text += tr(" (%1)").arg(result.warning);
    report(text);
}

void GameJoin::report(const QString& text, bool alsoInADialog)
{
    message_->setText(text);
    message_->setToolTip(text);
    message_->setAccessibleName(text);
    if (alsoInADialog)
        Dialogs::messageDlg(text, DialogType::Error);
}
