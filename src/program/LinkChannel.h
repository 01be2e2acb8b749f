// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QLocalServer;
class QLocalSocket;

// One running program per user session takes the links opened there: the
// first one listens on a local socket of the session, and a later start
// with a link hands the link over to it and ends.
namespace LinkChannel {

// A handed-over link is sent as a line of base64; a longer line is
// dropped unread (the later start then opens the link itself).
inline constexpr qsizetype kMaxLinkBytes = 1024;
// How long a later start waits for the running program to take its link.
inline constexpr std::chrono::milliseconds kHandOverBound{2000};

// The session's socket: $XDG_RUNTIME_DIR/brannix/links, or, when
// XDG_RUNTIME_DIR is unset or not absolute, /tmp/brannix-UID/links. The
// folder is created with mode 0700; none when it cannot be, or when it is
// not a folder of this user's that only this user may enter.
std::optional<QString> socketPath();

// Gives the link to the program listening at path. True once that program
// has said it took it; false when none listens or it does not answer
// within the bound.
bool handOver(const QString& path, const QString& link,
              std::chrono::milliseconds bound = kHandOverBound);

}  // namespace LinkChannel

// The running program's end: listens at the session's socket and reports
// each link handed over. A connection that sends more than kMaxLinkBytes
// or stays silent for the bound is closed without a link.
class LinkServer : public QObject {
    Q_OBJECT

public:
    explicit LinkServer(QObject* parent = nullptr);
    ~LinkServer() override;

    // Listens at path. A socket left there by a program that ended is
    // replaced; one that a running program answers at is left to it
    // (false).
    bool listen(const QString& path);

signals:
    void linkReceived(const QString& link);

private:
    void accept();
    void read(QLocalSocket* socket);

    QLocalServer* server_;
};
