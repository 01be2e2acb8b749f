// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "program/LinkChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The answer of the running program once it has the link.
constexpr char kTaken[] = "taken\n";
// Connections the running program serves at once; more wait in the queue.
constexpr int kPendingConnections = 8;

QString socketFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime))
        return runtime + QStringLiteral("/brannix");
    return QStringLiteral("/tmp/brannix-%1").arg(getuid());
}

// The folder exists, is no link, is this user's and only this user's.
bool isPrivateFolder(const QString& folder)
{
    mkdir(QFile::encodeName(folder).constData(), 0700);
    struct stat status {};
    if (lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == getuid() && (status.st_mode & 0077) == 0;
}

int remaining(const QDeadlineTimer& deadline) { return int(deadline.remainingTime()); }

}  // namespace

std::optional<QString> LinkChannel::socketPath()
{
    const QString folder = socketFolder();
    if (!isPrivateFolder(folder))
        return std::nullopt;
    return folder + QStringLiteral("/links");
}

bool LinkChannel::handOver(const QString& path, const QString& link,
                           std::chrono::milliseconds bound)
{
    // In base64, so that a line break inside the link cannot end it early.
    const QByteArray message = link.toUtf8().toBase64() + '\n';
    const QDeadlineTimer deadline(bound);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(remaining(deadline)))
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(remaining(deadline)))
            return false;
    QByteArray answer;
    while (answer.size() < qsizetype(sizeof kTaken) - 1 && !deadline.hasExpired()) {
        if (!socket.bytesAvailable() && !socket.waitForReadyRead(remaining(deadline)))
            break;
        answer += socket.read(qint64(sizeof kTaken) - 1 - answer.size());
    }
    return answer == kTaken;
}

LinkServer::LinkServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this))
{
    // No access options: with them Qt renames its socket over the path,
    // replacing a running program's; the folder is private all the same.
    server_->setMaxPendingConnections(kPendingConnections);
    connect(server_, &QLocalServer::newConnection, this, &LinkServer::accept);
}

LinkServer::~LinkServer() = default;

bool LinkServer::listen(const QString& path)
{
    if (server_->listen(path))
        return true;
    if (server_->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(int(LinkChannel::kHandOverBound.count())))
        return false;
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

void LinkServer::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        socket->setReadBufferSize(LinkChannel::kMaxLinkBytes + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(LinkChannel::kHandOverBound, socket,
                           [socket] { socket->disconnectFromServer(); });
    }
}

void LinkServer::read(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > LinkChannel::kMaxLinkBytes)
            socket->disconnectFromServer();
        return;
    }
    const auto decoded = QByteArray::fromBase64Encoding(socket->readLine().trimmed(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        socket->disconnectFromServer();
        return;
    }
    socket->write(kTaken);
    socket->disconnectFromServer();
    emit linkReceived(QString::fromUtf8(*decoded));
}
