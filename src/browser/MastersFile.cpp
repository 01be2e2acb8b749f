// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/MastersFile.h"

#include "core/AddressListFile.h"
#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/ListedAddresses.h"
#include "engine/MasterProtocol.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Settles which master servers a run uses. loadMasters() takes the environment variable when it is
// set and the file otherwise; a missing file is created from the public list, and a file that
// cannot be read gives that list with a message. Both parsers add the default port to an entry
// without a colon.
QString unreadable(const QFile& file)
{
    return QObject::tr("Cannot read %1 (%2); the public masters are used for this run.")
        .arg(file.fileName(), file.errorString());
}

QString withPort(const QString& entry)
{
    return withDefaultPort(entry, engine::kDefaultMasterPort);
}

}  // namespace

QString withDefaultPort(const QString& entry, int port)
{
    // A colon anywhere counts as a port given: with 27000, "HOST" becomes "HOST:27000" and
    // "HOST:27500" stays.
    if (entry.contains(u':'))
        return entry;
    return entry + u':' + QString::number(port);
}

QStringList publicMasters()
{
    return {QStringLiteral("master.quakeworld.nu:27000"),
            QStringLiteral("master.quakeservers.net:27000"),
            QStringLiteral("qwmaster.fodquake.net:27000")};
}

QStringList parseMasterList(const QByteArray& bytes)
{
    QStringList masters;
    const ListedAddresses listed =
        readListedAddresses(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    for (const QString& entry : listed.addresses)
        masters << withPort(entry);
    return masters;
}

QStringList mastersFromVariable(const QByteArray& value)
{
    // A run of commas and blanks is one separator, so "a, b" gives two entries.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QStringList masters;
    for (const QString& entry : QString::fromLocal8Bit(value).split(separators, Qt::SkipEmptyParts))
        masters << withPort(entry);
    return masters;
}

MasterList loadMasters(const QString& fileName)
{
    // A variable that is set but empty still wins: the list is empty, and the file is neither read
    // nor created.
    if (qEnvironmentVariableIsSet(kMastersVariable))
        return {mastersFromVariable(qgetenv(kMastersVariable)), {}};
    QFile file(fileName);
    if (!file.exists()) {
        // A failed write costs only the file: this run has the same masters either way, with a
        // message.
        if (saveMasters(fileName, publicMasters()))
            return {publicMasters(), {}};
        return {publicMasters(), QObject::tr("Cannot create %1; the public masters are used "
                                             "for this run.")
                                     .arg(fileName)};
    }
    if (!file.open(QIODevice::ReadOnly))
        return {publicMasters(), unreadable(file)};
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got before a failure, so without this check a part of the list
    // would pass for the whole.
    if (file.error() != QFileDevice::NoError)
        return {publicMasters(), unreadable(file)};
    return {parseMasterList(bytes), {}};
}

bool saveMasters(const QString& fileName, const QStringList& masters)
{
    return writeFileAtomically(fileName, formatAddressList(masters));
}
