// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/FriendsDialog.h"

#include "browser/WatchTimer.h"
#include "serverlist/AgoText.h"
#include "serverlist/FriendList.h"
#include "serverlist/FriendMatcher.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The latest sighting a friend line matches, as sightings come latest first.
const LastSighting* lastSightingOf(const QString& line, const std::vector<LastSighting>& sightings)
{
    // A matcher of this one line, so that a match is known to be this friend's. The pointer
    // returned points into the sightings passed in and holds only while they are unchanged.
    const FriendMatcher matcher(QStringList{line});
    for (const LastSighting& sighting : sightings)
        if (matcher.matches(sighting.playerName))
            return &sighting;
    return nullptr;
}

QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The buddy gives the label's & shortcut its effect: it moves the focus to that field.
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// The file is read while the members are initialised, through fileName_, since the parameter has
// been moved from by then. Members are initialised in the order they are declared, so fileName_
// has to be declared before file_.
FriendsDialog::FriendsDialog(QString fileName, int watchMinutes, TextReading reading,
                             QWidget* parent)
    : QDialog(parent),
      fileName_(std::move(fileName)),
      reading_(reading),
      file_(readFriendsText(fileName_))
{
    setWindowTitle(tr("Friends"));
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("friendsProblem"));
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    names_ = new QPlainTextEdit(file_.text, this);
    names_->setObjectName(QStringLiteral("friendsEdit"));
    names_->setAccessibleName(tr("Friends"));
    // Tab moves on to the next field instead of typing a tab into the list, so the dialog can be
    // walked through by keyboard.
    names_->setTabChangesFocus(true);
    names_->setReadOnly(!file_.editable);
    lastSeen_ = new QTreeWidget(this);
    lastSeen_->setObjectName(QStringLiteral("lastSeen"));
    lastSeen_->setAccessibleName(tr("Last seen"));
    lastSeen_->setRootIsDecorated(false);
    lastSeen_->setHeaderLabels({tr("Friend"), tr("Last seen")});
    lastSeen_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    minutes_ = new QSpinBox(this);
    minutes_->setObjectName(QStringLiteral("watchMinutes"));
    minutes_->setAccessibleName(tr("Watch interval"));
    // The range comes before the value: a spin box forces a value into the range it has at that
    // time, so an interval beyond the limits ends up at the nearer one.
    minutes_->setRange(WatchTimer::kMinMinutes, WatchTimer::kMaxMinutes);
    minutes_->setSuffix(tr(" min"));
    minutes_->setValue(watchMinutes);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Save)->setText(tr("&Save"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // An edit only makes a request of the throttle. Listing on the spot would build a matcher for
    // each name and search the sightings at every keystroke.
    connect(names_, &QPlainTextEdit::textChanged, &relist_, &Throttle::request);

    auto* lists = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(labelFor(tr("&Names, one a line (# starts a comment, *part* matches a part):"),
                             names_, this));
    left->addWidget(names_);
    auto* right = new QVBoxLayout;
    right->addWidget(labelFor(tr("&Last seen:"), lastSeen_, this));
    right->addWidget(lastSeen_);
    lists->addLayout(left, 1);
    lists->addLayout(right, 1);
    auto* watch = new QHBoxLayout;
    watch->addWidget(labelFor(tr("&Watch for friends every:"), minutes_, this));
    watch->addWidget(minutes_);
    watch->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(problem_);
    layout->addLayout(lists, 1);
    layout->addLayout(watch);
    layout->addWidget(buttons);
    showProblem(file_.problem);
    // Lists the names before any sightings are there, so the rows say that the history is being
    // asked until showSightings is called.
    listNames();
    resize(620, 340);
}

int FriendsDialog::watchMinutes() const { return minutes_->value(); }

void FriendsDialog::showSightings(std::vector<LastSighting> sightings, const QDateTime& now)
{
    sightings_ = std::move(sightings);
    // Kept with the sightings, so that lists made again while the user types count the times from
    // the same moment.
    now_ = now;
    // Tells an empty history from one that has not answered yet; listNames words the two
    // differently.
    sightingsKnown_ = true;
    listNames();
}

void FriendsDialog::showProblem(const QString& problem)
{
    problem_->setText(problem);
    problem_->setAccessibleName(problem);
    // Without a problem the label is hidden and takes up no room in the layout.
    problem_->setVisible(!problem.isEmpty());
}

void FriendsDialog::listNames()
{
    lastSeen_->clear();
    // Read from the field and not from the file, so the list follows edits that are not saved yet.
    QStringList names = friendNamesIn(names_->toPlainText());
    // Limits the work, as each name may be tried against all the sightings. Names beyond the limit
    // are left off this list, but the text in the field keeps them.
    if (names.size() > kMaxFriends)
        names.resize(kMaxFriends);
    for (const QString& name : names) {
        const LastSighting* last = lastSightingOf(name, sightings_);
        const QString seen = last              ? lastSeenText(*last, now_, reading_)
                             : sightingsKnown_ ? tr("not seen yet")
                                               : tr("asking the history...");
        // The item adds itself to the tree it is given as parent; the tree owns it and deletes it
        // at the next clear.
        new QTreeWidgetItem(lastSeen_, {name, seen});
    }
}

void FriendsDialog::accept()
{
    // With the text unchanged nothing is written, and Save simply closes the dialog. This is how
    // the interval can be changed without touching the friends file.
    if (names_->toPlainText() != file_.text) {
        const QString problem = writeFriendsText(fileName_, file_, names_->toPlainText());
        // A failed write leaves the dialog open with the reason shown and the edits still in the
        // field, so the user can try again or cancel.
        if (!problem.isEmpty()) {
            showProblem(problem);
            return;
        }
    }
    QDialog::accept();
}
