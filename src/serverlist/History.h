// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/HistoryTypes.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class HistoryDatabase;

// The browser's history, written and read on a thread of its own: every
// call returns at once, and what is asked comes back as a signal on the
// caller's thread, in the order asked. The file is opened at the first
// call. A file that cannot be opened or written (locked by another
// program, damaged, read-only, no regular file) is reported once by
// failed; history is then off for the run: records are dropped, questions
// answered with nothing.
class History : public QObject {
    Q_OBJECT

public:
    // How long a write waits for another program's lock before history
    // turns off.
    static constexpr int kBusyTimeoutMs = 2000;
    // Refreshes given but not yet written: a slow disk cannot make the
    // program keep more; more are dropped (droppedRecords).
    static constexpr int kMaxWaiting = 4;

    explicit History(const QString& fileName, QObject* parent = nullptr);
    History(const QString& fileName, int busyTimeoutMs, QObject* parent = nullptr);
    // Writes what was given before, then ends the thread.
    ~History() override;

    // A refresh's rows and the friends seen, by value: pass them with
    // std::move to spare the copy.
    void record(QDateTime time, std::vector<ServerRow> rows, std::vector<Sighting> sightings);
    void askPlayers(const QString& address, HistorySpan span, const QDateTime& now);
    void askLastSightings();

    bool isOff() const { return off_; }
    int droppedRecords() const { return dropped_; }

signals:
    void recorded(const QDateTime& time);
    void playersRead(const QString& address, HistorySpan span,
                     const std::vector<PlayerPoint>& points);
    void lastSightingsRead(const std::vector<LastSighting>& sightings);
    void failed(const QString& message);

private:
    template <typename Work>
    void onThread(Work work);
    HistoryDatabase* database();
    void turnOff();
    template <typename Result, typename Answer>
    void answer(std::optional<Result> result, Answer emitIt);

    QString fileName_;
    int busyTimeoutMs_;
    QThread thread_;
    QObject* worker_;  // lives on thread_
    // Used on thread_ only.
    std::unique_ptr<HistoryDatabase> database_;
    bool opened_ = false;
    std::atomic<bool> off_ = false;
    std::atomic<int> waiting_ = 0;
    std::atomic<int> dropped_ = 0;
};
