// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/RefreshFollowUp.h"

#include "browser/StatusLine.h"
#include "serverlist/DesktopNotifier.h"
#include "serverlist/FriendList.h"
#include "serverlist/History.h"

// Looks for friends in each refresh, passes its rows to the history and tells the user by notices
// and status text. refreshStarted must come first, since it loads the friends and opens the
// gathering; gather then copies each batch, and refreshEnded calls for the watch. All three post
// their work to worker_ on the watch's thread, where it runs in the order posted, so watch finds
// every batch kept. watched_ and rows_ are touched only there, and the notices are posted back to
// this object's thread.
RefreshFollowUp::RefreshFollowUp(ServerSource& source, FriendList& friends, History& history,
                                 Reading reading, QObject* parent)
    : QObject(parent),
      friends_(friends),
      history_(history),
      reading_(std::move(reading)),
      worker_(new QObject)
{
    thread_.setObjectName(QStringLiteral("friend watch"));
    // worker_ was made without a parent, because Qt does not move an object that has one to
    // another thread.
    worker_->moveToThread(&thread_);
    thread_.start();
    connect(&source, &ServerSource::serversAnswered, this, &RefreshFollowUp::gather);
    connect(&source, &ServerSource::finished, this, &RefreshFollowUp::refreshEnded);
    connect(&history_, &History::failed, this, [this](const QString& message) {
        historyProblem_ = message;
        emit statusChanged();
    });
}

// The refreshes already watched go to the history first.
RefreshFollowUp::~RefreshFollowUp()
{
    // The quit waits its turn behind the work already queued; called directly, it could end the
    // thread's loop before that work ran.
    QMetaObject::invokeMethod(
        worker_, [this] { thread_.quit(); }, Qt::QueuedConnection);
    // The queued work uses this object's members, so they must outlive it. worker_ is deleted only
    // once its thread has ended.
    thread_.wait();
    delete worker_;
}

void RefreshFollowUp::refreshStarted()
{
    gathering_ = true;
    friendsProblem_ = friends_.load();
    // Fixed for the whole refresh, so all its batches are copied the same way.
    withPlayers_ = !friends_.matcher().isEmpty();
    // The closure carries its own copy of the matcher, so the watch's thread does not read
    // friends_. Posted before any batch, it also empties rows_ before the first one is kept.
    QMetaObject::invokeMethod(
        worker_,
        [this, friends = friends_.matcher()] {
            watched_ = friends;
            rows_.clear();
        },
        Qt::QueuedConnection);
    unshown_.clear();
    noService_.clear();
    heldBack_ = 0;
    emit statusChanged();
}

// Only what the watch and the history read, the players only when there
// are friends to look for among them: whole rows, waiting for the watch's
// thread, would add a second table's worth to the program's memory at
// 65,536 servers.
void RefreshFollowUp::gather(const std::vector<ServerRow>& rows)
{
    // Rows that arrive outside a refresh begun by refreshStarted are ignored.
    if (!gathering_)
        return;
    std::vector<ServerRow> batch(rows.size());
    for (std::size_t at = 0; at < rows.size(); ++at) {
        const ServerRow& row = rows[at];
        ServerRow& kept = batch[at];
        kept.address = row.address;
        kept.state = row.state;
        kept.name = row.name;
        kept.map = row.map;
        kept.players = row.players;
        kept.maxPlayers = row.maxPlayers;
        if (withPlayers_)
            kept.playerList = row.playerList;
    }
    // The batch is moved into the closure and on into keep, so the rows are not copied a second
    // time; mutable is what allows the second move.
    QMetaObject::invokeMethod(
        worker_, [this, batch = std::move(batch)]() mutable { keep(std::move(batch)); },
        Qt::QueuedConnection);
}

// On the watch's thread: of the players, only the friends stay.
void RefreshFollowUp::keep(std::vector<ServerRow> rows)
{
    for (ServerRow& row : rows) {
        std::vector<PlayerInfo> friends;
        for (PlayerInfo& player : row.playerList)
            if (watched_.matches(player.name))
                friends.push_back(std::move(player));
        row.playerList = std::move(friends);  // the others' memory goes with it
    }
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
}

void RefreshFollowUp::refreshEnded()
{
    // The flag is read and cleared in one step, so a second finished signal does not start another
    // watch.
    if (!std::exchange(gathering_, false))
        return;  // a stop with no refresh running
    // reading_ is called here, on this object's thread, and only its result goes to the other.
    QMetaObject::invokeMethod(
        worker_, [this, reading = reading_()] { watch(reading); }, Qt::QueuedConnection);
    emit statusChanged();
}

// On the watch's thread, after every batch of the refresh was kept.
void RefreshFollowUp::watch(TextReading reading)
{
    // The watch has to read the rows before the next line gives them away. The exchange leaves
    // rows_ empty for the next refresh.
    WatchResult result = watch_.afterRefresh(rows_, watched_, reading);
    history_.record(result.time, std::exchange(rows_, {}), std::move(result.sightings));
    // Posted to this object, so notices, the notifier and the status are handled on its own
    // thread.
    QMetaObject::invokeMethod(
        this,
        [this, notices = std::move(result.notices), heldBack = result.noticesHeldBack] {
            notify(notices, heldBack);
        },
        Qt::QueuedConnection);
}

void RefreshFollowUp::notify(const std::vector<FriendNotice>& notices, int heldBack)
{
    for (const FriendNotice& notice : notices)
        notifier().notify(notice);
    heldBack_ = heldBack;
    // refreshStarted has already set the count to 0 and announced it, so only a count above 0 is
    // news.
    if (heldBack > 0)
        emit statusChanged();
}

// Made at the first notice: a browser whose user has no friends never
// connects to the bus.
DesktopNotifier& RefreshFollowUp::notifier()
{
    if (notifier_)
        return *notifier_;
    notifier_ = std::make_unique<DesktopNotifier>();
    connect(notifier_.get(), &DesktopNotifier::joinRequested, this,
            &RefreshFollowUp::joinRequested);
    connect(notifier_.get(), &DesktopNotifier::notShown, this, [this](const FriendNotice& notice) {
        unshown_.push_back(notice);
        emit statusChanged();
    });
    connect(notifier_.get(), &DesktopNotifier::unavailable, this, [this](const QString& why) {
        noService_ = tr("no desktop notifications: %1").arg(why);
        emit statusChanged();
    });
    return *notifier_;
}

QString RefreshFollowUp::unshownText() const
{
    if (unshown_.empty())
        return {};
    if (unshown_.size() == 1)
        return tr("%1 is playing on %2").arg(unshown_.front().player, unshown_.front().server);
    QStringList where;
    for (const FriendNotice& notice : unshown_)
        where << tr("%1 on %2").arg(notice.player, notice.server);
    // The number covers all the notices not shown, whatever part of them firstOf returns to be
    // named.
    return tr("%1 friends playing: %2")
        .arg(where.size())
        .arg(firstOf(where, kFriendsNamed).join(tr(", ")));
}

QStringList RefreshFollowUp::statusParts() const
{
    QStringList parts;
    const QString heldBack = heldBack_ == 0
                                 ? QString()
                                 : tr("not told of %1 more friends (at most %2 notices a refresh)")
                                       .arg(heldBack_)
                                       .arg(FriendWatch::kMaxNoticesPerRefresh);
    // The order here is the order of the parts, and empty texts are left out, so no problems give
    // an empty list.
    for (const QString& part :
         {unshownText(), heldBack, noService_, friendsProblem_, historyProblem_})
        if (!part.isEmpty())
            parts << part;
    return parts;
}
