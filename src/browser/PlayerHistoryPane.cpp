// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/PlayerHistoryPane.h"

#include "browser/PlayerChart.h"
#include "serverlist/History.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shows one server's player history in a chart beside two span buttons. showServer and setSpan
// change the question, ask sends it to History with the current moment, and draw passes the answer
// to the chart if it still fits the server and span wanted. A recorded refresh asks the same
// question again. Each button's accessible name is its text without the shortcut mark.
QPushButton* spanButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(QString(text).remove(u'&'));
    button->setCheckable(true);
    button->setFlat(true);
    return button;
}

}  // namespace

PlayerHistoryPane::PlayerHistoryPane(History& history, QWidget* parent)
    : QWidget(parent), history_(history)
{
    chart_ = new PlayerChart(this);
    chart_->setObjectName(QStringLiteral("playerChart"));
    day_ = spanButton(tr("&24 hours"), "daySpan", this);
    week_ = spanButton(tr("&7 days"), "weekSpan", this);
    day_->setToolTip(PlayerChart::title(HistorySpan::Day));
    week_->setToolTip(PlayerChart::title(HistorySpan::Week));
    auto* spans = new QButtonGroup(this);
    spans->addButton(day_);
    spans->addButton(week_);
    // Checked before the connection below is made, so this does not run setSpan.
    day_->setChecked(true);
    // The group lets only one button be checked, so this one signal tells of both switches.
    connect(day_, &QPushButton::toggled, this,
            [this](bool checked) { setSpan(checked ? HistorySpan::Day : HistorySpan::Week); });
    connect(&history_, &History::playersRead, this, &PlayerHistoryPane::draw);
    connect(&history_, &History::recorded, this, &PlayerHistoryPane::ask);

    // The switches beside the chart: the pane is short.
    auto* switches = new QVBoxLayout;
    switches->addWidget(day_);
    switches->addWidget(week_);
    switches->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(chart_, 1);
    layout->addLayout(switches);
    chart_->setSeries(span_, {}, QDateTime::currentDateTimeUtc());
}

void PlayerHistoryPane::showServer(const QString& address)
{
    if (address == address_)
        return;
    address_ = address;
    chart_->setSeries(span_, {}, QDateTime::currentDateTimeUtc());  // not the last server's
    ask();
}

void PlayerHistoryPane::setSpan(HistorySpan span)
{
    (span == HistorySpan::Day ? day_ : week_)->setChecked(true);
    // Checking the other button toggles day_, which calls setSpan again from inside. That inner
    // call stores the span and asks, and the outer one stops here, so History is asked once.
    if (span == span_)
        return;
    span_ = span;
    ask();
}

QList<QWidget*> PlayerHistoryPane::controls() const { return {day_, week_}; }

// No server: an empty chart, which says there is no history.
void PlayerHistoryPane::ask()
{
    // Kept for draw, so that the chart ends at the moment of the question and not when the answer
    // came.
    askedAt_ = QDateTime::currentDateTimeUtc();
    if (address_.isEmpty()) {
        chart_->setSeries(span_, {}, askedAt_);
        return;
    }
    history_.askPlayers(address_, span_, askedAt_);
}

void PlayerHistoryPane::draw(const QString& address, HistorySpan span,
                             const std::vector<PlayerPoint>& points)
{
    // An answer to an earlier server or span can come late, and is dropped.
    if (address == address_ && span == span_)
        chart_->setSeries(span, points, askedAt_);
}
