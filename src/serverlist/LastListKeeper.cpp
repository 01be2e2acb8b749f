// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/LastListKeeper.h"

#include "core/AtomicFile.h"

#include <memory>
#include <utility>

// Moves the last list between disk and memory on worker threads and hands the loaded rows on in
// batches. load() reads on one thread, whose result returns as a queued call to take(); feed()
// then emits a batch and lets the timer call it for the next. save() writes on a second thread and
// reports back only on failure. Both threads use this object, so the destructor joins them before
// its members go.
LastListKeeper::LastListKeeper(QString fileName, QObject* parent)
    : QObject(parent), fileName_(std::move(fileName)), feeder_(this)
{
    feeder_.setInterval(0);
    connect(&feeder_, &QTimer::timeout, this, &LastListKeeper::feed);
}

LastListKeeper::~LastListKeeper()
{
    if (reading_.joinable())
        reading_.join();
    waitForSave();
}

// The result crosses back as a queued call to this object: one still on
// its way when the keeper goes is dropped with it.
void LastListKeeper::load()
{
    if (reading_.joinable())
        reading_.join();
    reading_ = std::thread([this, fileName = fileName_] {
        auto read = std::make_shared<LastListRead>(readLastList(fileName));
        QMetaObject::invokeMethod(
            this, [this, read] { take(std::move(*read)); }, Qt::QueuedConnection);
    });
}

void LastListKeeper::take(LastListRead read)
{
    if (!read.problem.isEmpty()) {
        emit refused(read.problem);
        return;
    }
    waiting_ = std::move(read.rows);
    told_ = 0;
    feed();
}

void LastListKeeper::feed()
{
    // With 2500 rows the batches are 1024, 1024 and 452; the last call also emits loadEnded. An
    // empty list emits loadEnded alone.
    const std::size_t end = std::min(waiting_.size(), told_ + std::size_t(kRowsPerBatch));
    if (told_ < end) {
        const std::vector<KeptRow> batch(
            std::make_move_iterator(waiting_.begin() + qsizetype(told_)),
            std::make_move_iterator(waiting_.begin() + qsizetype(end)));
        told_ = end;
        emit loaded(batch);
    }
    if (told_ < waiting_.size()) {
        feeder_.start();
        return;
    }
    feeder_.stop();
    waiting_ = {};
    emit loadEnded();
}

void LastListKeeper::save(QByteArray bytes)
{
    // Assigning to a std::thread that is still joinable ends the program, so the earlier write is
    // joined first; this also keeps two writes from overlapping.
    waitForSave();
    writing_ = std::thread([this, fileName = fileName_, bytes = std::move(bytes)] {
        if (writeFileAtomically(fileName, bytes))
            return;
        const QString problem = tr("Cannot write %1").arg(fileName);
        QMetaObject::invokeMethod(
            this, [this, problem] { emit saveFailed(problem); }, Qt::QueuedConnection);
    });
}

void LastListKeeper::waitForSave()
{
    if (writing_.joinable())
        writing_.join();
}
