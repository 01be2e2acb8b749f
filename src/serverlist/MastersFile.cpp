// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/MastersFile.h"

#include "core/AddressListFile.h"
#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/ListFile.h"
#include "core/ListedAddresses.h"
#include "engine/MasterProtocol.h"
#include "strings/FileMessages.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

namespace {

// Decides which master servers are used and keeps their list on disk. loadMasters() takes them
// from the environment variable when it is set and otherwise from the file, which is created with
// the public masters when missing. A file that cannot be created, read or accepted leads here: the
// public masters are returned with the reason, and an existing file stays as it is. Loaded entries
// get a default port where they have none, and mastersToAsk() then drops repeats and applies the
// limit.
MasterList publicInstead(const QString& why)
{
    return {publicMasters(), why + QObject::tr("; the public masters are used for this run.")};
}

QString withPort(const QString& entry)
{
    return withDefaultPort(entry, engine::kDefaultMasterPort);
}

QStringList withPorts(const QStringList& entries)
{
    QStringList masters;
    masters.reserve(entries.size());
    for (const QString& entry : entries)
        masters << withPort(entry);
    return masters;
}

ListedAddresses listedIn(const QByteArray& bytes)
{
    return readListedAddresses(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

}  // namespace

QString withDefaultPort(const QString& entry, int port)
{
    // Any colon counts as a port already given: with port 27000, "host" becomes "host:27000" while
    // "host:27500" is left alone.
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
    return withPorts(listedIn(bytes).addresses);
}

QStringList mastersFromVariable(const QByteArray& value)
{
    // Commas and white space separate alike, in any run: "a, b:27500" gives two entries, and only
    // "a" gets the default port.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QStringList masters;
    for (const QString& entry : QString::fromLocal8Bit(value).split(separators, Qt::SkipEmptyParts))
        masters << withPort(entry);
    return masters;
}

MasterList loadMasters(const QString& fileName)
{
    // Being set is enough: an empty variable gives an empty list, and the file is neither read nor
    // created.
    if (qEnvironmentVariableIsSet(kMastersVariable))
        return {mastersFromVariable(qgetenv(kMastersVariable)), {}};
    return loadMastersFile(fileName);
}

MasterList loadMastersFile(const QString& fileName)
{
    const ListFile file = readListFile(fileName);
    if (file.state == ListFile::State::Missing) {
        if (saveMasters(fileName, publicMasters()))
            return {publicMasters(), {}};
        return publicInstead(QObject::tr("Cannot create %1").arg(fileName));
    }
    if (file.state != ListFile::State::Read)
        return publicInstead(unreadFileText(fileName, file));
    // Refused whole, as brannix-query refuses such a list.
    const ListedAddresses listed = listedIn(file.bytes);
    if (listed.zeroByteLine)
        return publicInstead(zeroByteText(fileName, *listed.zeroByteLine));
    return {withPorts(listed.addresses), {}};
}

bool saveMasters(const QString& fileName, const QStringList& masters)
{
    return writeFileAtomically(fileName, formatAddressList(masters)).has_value();
}

MasterList mastersToAsk(const QStringList& masters)
{
    MasterList asked;
    QSet<QString> seen;
    for (const QString& master : masters) {
        // Repeats are skipped before the limit is tested, so they neither use up a place nor cause
        // the message. Entries are compared as text, so "host" and "host:27000" would count as two
        // unless ports were added first.
        if (seen.contains(master))
            continue;
        if (asked.masters.size() == kMaxMasters) {
            const QString cap = QLocale(QLocale::English).toString(kMaxMasters);
            asked.problem =
                QObject::tr("More than %1 masters: only the first %1 are asked.").arg(cap);
            break;
        }
        seen.insert(master);
        asked.masters << master;
    }
    return asked;
}
