// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "serverlist/LastList.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <thread>
#include <vector>

// Reads and writes the last list off the caller's thread, so that a list
// of tens of thousands of servers never holds the window: the file is
// read and parsed, or made and written, on a thread of its own, and the
// rows read come back in batches, one a turn of the caller's event loop.
class LastListKeeper : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kRowsPerBatch = 1024;

    explicit LastListKeeper(QString fileName, QObject* parent = nullptr);
    // Waits for a write under way: the file is whole when the program ends.
    ~LastListKeeper() override;

    const QString& fileName() const { return fileName_; }
    // The rows come with `loaded`, then `loadEnded`; a file refused is
    // told with `refused` instead.
    void load();
    // Replaces the file with these bytes (writeLastList, LastListWriter),
    // after the write before it.
    void save(QByteArray bytes);
    // Until this returns, no write runs.
    void waitForSave();

signals:
    void loaded(const std::vector<KeptRow>& rows);
    void loadEnded();
    void refused(const QString& problem);
    void saveFailed(const QString& problem);

private:
    void take(LastListRead read);
    void feed();

    QString fileName_;
    std::thread reading_;
    std::thread writing_;
    std::vector<KeptRow> waiting_;  // read, not yet told
    std::size_t told_ = 0;
    QTimer feeder_;
};
