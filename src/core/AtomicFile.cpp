// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "core/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

constexpr int kNameAttempts = 16;

QString temporaryNameBeside(const QString& target)
{
    const quint32 tag = QRandomGenerator::global()->generate();
    return target + QStringLiteral(".%1.tmp").arg(tag, 8, 16, QLatin1Char('0'));
}

// A random name keeps two programs that save at once out of each other's
// temporary file; NewOnly never opens one that is already there.
bool createBeside(QFile& file, const QString& target)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        file.setFileName(temporaryNameBeside(target));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (!QFileInfo::exists(file.fileName()))
            return false;  // not a name clash: the folder refuses new files
    }
    return false;
}

// Unbuffered, so that a short write (a full disk, a size limit) shows in
// the count instead of vanishing in a later flush.
bool writeAll(QFile& file, const QByteArray& bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

bool syncToDisk(QFile& file)
{
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return file.flush();
#endif
}

bool renameOver(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), error);
    return !error;
}

// A link is followed, so that the file it points to gets the new contents
// and the link stays a link.
QString resolvedTarget(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.isSymLink() ? info.symLinkTarget() : fileName;
}

bool replaceable(const QFileInfo& target)
{
    if (!target.exists())
        return true;
    return target.isFile() && target.isWritable();
}

// The stamp is taken before the rename, which keeps it: the file's own,
// whatever another program does to the name afterwards.
std::optional<FileStamp> fillAndReplace(QFile& temporary, const QByteArray& bytes,
                                        const QFileInfo& target)
{
    if (target.exists())
        temporary.setPermissions(target.permissions());
    if (!writeAll(temporary, bytes) || !syncToDisk(temporary))
        return std::nullopt;
    const FileStamp stamp = stampOf(temporary.handle());
    temporary.close();
    if (temporary.error() != QFileDevice::NoError
        || !renameOver(temporary.fileName(), target.filePath()))
        return std::nullopt;
    return stamp;
}

}  // namespace

std::optional<FileStamp> writeFileAtomically(const QString& fileName, const QByteArray& bytes)
{
    const QFileInfo target(resolvedTarget(fileName));
    if (!replaceable(target))
        return std::nullopt;
    QFile temporary;
    if (!createBeside(temporary, target.filePath()))
        return std::nullopt;
    if (const std::optional<FileStamp> stamp = fillAndReplace(temporary, bytes, target))
        return stamp;
    temporary.close();
    QFile::remove(temporary.fileName());
    return std::nullopt;
}
