// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/DesktopNotifier.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

// Shows friends' notices through D-Bus, driven by state_. The first notice starts a chain of
// questions (NameHasOwner, ListActivatableNames if nobody owns the name, GetCapabilities) that
// ends in Ready or Missing. Notices arriving meanwhile wait in waiting_; becomeReady sends them,
// becomeMissing hands them back through notShown. Where the service offers actions, open_ maps
// each notification's id to its server address, so that a press of Join finds it. A change of the
// service's owner drops those ids, as they belong to the old owner.
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
const QString kJoinAction = QStringLiteral("join");
// Long enough for any server name a notice shows; a server cannot make
// one that fills the screen.
constexpr qsizetype kMaxTextLength = 200;

QDBusMessage notificationCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}

QDBusMessage busCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, method);
}

// What a server wrote, as the service shows plain text: control
// characters replaced, no markup where the service would read it.
QString plainText(const QString& text, bool serviceReadsMarkup)
{
    // Cut before escaping: escaping lengthens the text, and a cut afterwards could split an entity
    // in two.
    QString plain = text.left(kMaxTextLength);
    for (QChar& ch : plain) {
        if (ch.category() == QChar::Other_Control)
            ch = QChar::ReplacementCharacter;
    }
    return serviceReadsMarkup ? plain.toHtmlEscaped() : plain;
}

// The bus names no service of that name, or could not start it.
bool serviceGone(const QDBusError& error)
{
    return error.type() == QDBusError::ServiceUnknown
           || error.name().startsWith(QStringLiteral("org.freedesktop.DBus.Error.Spawn"));
}

}  // namespace

DesktopNotifier::DesktopNotifier(QObject* parent)
    : DesktopNotifier(QDBusConnection::sessionBus(), parent)
{
}

// The watcher is handed the member bus_, which is declared before watcher_ and so is already built
// here; keep that order.
DesktopNotifier::DesktopNotifier(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus), watcher_(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange)
{
    connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                forgetService();
                // Asking is left as it is: GetCapabilities may itself start the service and so
                // change the owner, and a reset would let the next notice begin a second round of
                // questions. Missing is left only for a new owner, not when one goes.
                if (state_ == State::Ready || (state_ == State::Missing && !owner.isEmpty()))
                    state_ = State::Unknown;
            });
    // These connections match the slots by their signature at run time: a slot with other
    // parameters would still compile but no longer get the signal.
    bus_.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(uint, QString)));
    bus_.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                 SLOT(onClosed(uint, uint)));
}

void DesktopNotifier::notify(const FriendNotice& notice)
{
    switch (state_) {
    case State::Ready: send(notice); return;
    case State::Missing: emit notShown(notice); return;
    case State::Unknown:
    case State::Asking: break;
    }
    // With 32 notices waiting, the 33rd is handed back at once and the older ones keep their
    // places.
    if (waiting_.size() == std::size_t(kMaxWaiting)) {
        emit notShown(notice);
        return;
    }
    // Queued before asking, since ask can end in becomeMissing at once when there is no bus, and
    // that empties the queue through notShown.
    waiting_.push_back(notice);
    if (state_ == State::Unknown)
        ask();
}

template <typename Reply>
void DesktopNotifier::whenAnswered(const QDBusPendingCall& call, Reply reply)
{
    // The watcher is a child of this object, so an answer that comes after the notifier is gone
    // calls nothing. It is deleted later, not at once, because reply runs inside its own signal.
    auto* answer = new QDBusPendingCallWatcher(call, this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [answer, reply] {
        answer->deleteLater();
        reply(answer);
    });
}

void DesktopNotifier::ask()
{
    state_ = State::Asking;
    if (!bus_.isConnected()) {
        becomeMissing(tr("there is no session bus (%1)").arg(bus_.lastError().message()));
        return;
    }
    whenAnswered(bus_.asyncCall(busCall(QStringLiteral("NameHasOwner")) << kService),
                 [this](QDBusPendingCallWatcher* answer) {
                     // No owner does not yet mean no service: the bus may be able to start one,
                     // which askActivatable finds out.
                     const QDBusPendingReply<bool> owned = *answer;
                     if (owned.isError())
                         becomeMissing(owned.error().message());
                     else if (owned.value())
                         askCapabilities();
                     else
                         askActivatable();
                 });
}

void DesktopNotifier::askActivatable()
{
    whenAnswered(bus_.asyncCall(busCall(QStringLiteral("ListActivatableNames"))),
                 [this](QDBusPendingCallWatcher* answer) {
                     const QDBusPendingReply<QStringList> names = *answer;
                     if (!names.isError() && names.value().contains(kService))
                         askCapabilities();
                     else
                         becomeMissing(tr("no notification service is running or can be started"));
                 });
}

// Asking the name starts the service where the bus can start it.
void DesktopNotifier::askCapabilities()
{
    whenAnswered(bus_.asyncCall(notificationCall(QStringLiteral("GetCapabilities"))),
                 [this](QDBusPendingCallWatcher* answer) {
                     const QDBusPendingReply<QStringList> capabilities = *answer;
                     if (capabilities.isError())
                         becomeMissing(tr("the notification service did not answer (%1)")
                                           .arg(capabilities.error().message()));
                     else
                         becomeReady(capabilities.value());
                 });
}

void DesktopNotifier::becomeReady(const QStringList& capabilities)
{
    state_ = State::Ready;
    // Both flags are set before the queue is sent, since send reads them for the button and the
    // body.
    actions_ = capabilities.contains(QStringLiteral("actions"));
    markup_ = capabilities.contains(QStringLiteral("body-markup"));
    while (!waiting_.empty()) {
        send(waiting_.front());
        waiting_.pop_front();
    }
}

void DesktopNotifier::becomeMissing(const QString& why)
{
    // Several Notify calls can be under way when the service goes, and each failure may lead here;
    // unavailable is emitted for the first one alone.
    const bool wasMissing = state_ == State::Missing;
    state_ = State::Missing;
    if (!wasMissing)
        emit unavailable(why);
    while (!waiting_.empty()) {
        // Copied and removed before the signal, so that a slot runs with the queue already up to
        // date.
        const FriendNotice notice = waiting_.front();
        waiting_.pop_front();
        emit notShown(notice);
    }
}

void DesktopNotifier::send(const FriendNotice& notice)
{
    QDBusMessage call = notificationCall(QStringLiteral("Notify"));
    QStringList actions;
    if (actions_)
        actions << kJoinAction << tr("Join");
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("brannix")},
                            {QStringLiteral("category"), QStringLiteral("presence.online")}};
    // The argument types make up the call's D-Bus signature, hence the explicit uint and int. An
    // id of 0 asks for a new notification, -1 leaves its duration to the service. The summary is
    // plain text in any case; the body is escaped only when the service reads markup.
    call << QStringLiteral("Brannix") << uint(0) << QStringLiteral("brannix")
         << plainText(notice.summary, false) << plainText(notice.body, markup_) << actions << hints
         << int(-1);
    whenAnswered(bus_.asyncCall(call),
                 [this, notice](QDBusPendingCallWatcher* answer) { sent(answer, notice); });
}

void DesktopNotifier::sent(QDBusPendingCallWatcher* answer, const FriendNotice& notice)
{
    const QDBusPendingReply<uint> id = *answer;
    if (id.isError()) {
        // Any other error costs just this notice and leaves the service in use. The notice has
        // already left waiting_, so becomeMissing does not hand it back; that happens below.
        if (serviceGone(id.error()))
            becomeMissing(id.error().message());
        emit notShown(notice);
        return;
    }
    if (actions_)
        track(id.value(), notice.address);
    emit shown(notice, id.value());
}

void DesktopNotifier::track(uint id, const QString& address)
{
    open_.insert(id, address);
    openOrder_.push_back(id);
    // The 257th id pushes out the oldest. Ids closed or joined earlier stay in openOrder_ until
    // they reach its front, where removing them from open_ again does nothing.
    if (openOrder_.size() > std::size_t(kMaxOpen)) {
        open_.remove(openOrder_.front());
        openOrder_.pop_front();
    }
}

void DesktopNotifier::forgetService()
{
    open_.clear();
    openOrder_.clear();
}

void DesktopNotifier::onActionInvoked(uint id, const QString& action)
{
    // The signal carries just an id and an action, so an id not in open_, such as one already
    // closed or pushed out, is ignored.
    if (action != kJoinAction || !open_.contains(id))
        return;
    // take also removes the id, so a second press on the same notice joins nothing.
    emit joinRequested(open_.take(id));
}

void DesktopNotifier::onClosed(uint id, uint) { open_.remove(id); }
