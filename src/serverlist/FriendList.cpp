// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/FriendList.h"

#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/ListFile.h"
#include "core/ListedAddresses.h"
#include "core/QwCharset.h"
#include "serverlist/ServerSource.h"
#include "strings/FileMessages.h"

#include <QLocale>
#include <QObject>

#include <algorithm>
#include <string_view>

namespace {

// Keeps the friends' names read from one list file together with the matcher built from them. load
// and add pass the file's bytes through use, which replaces names_ and matcher_ in one go. add
// reads the file anew, refuses where writing could lose something in it, and puts the longer list
// into use once it is written. lineFor turns a player's raw name bytes into the line that stands
// for them in the file.
std::string_view viewOf(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

// A byte the code page shows as a character of its own: no control
// character, none of the five bytes 1252 leaves undefined.
bool printableInCodePage(unsigned char byte)
{
    if (byte < 0x20 || byte == 0x7F)
        return false;
    return byte != 0x81 && byte != 0x8D && byte != 0x8F && byte != 0x90 && byte != 0x9D;
}

bool allPrintable(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char byte) {
        return printableInCodePage(static_cast<unsigned char>(byte));
    });
}

// A name read back from its line is the same name: not empty, no comment,
// no rule that would match everyone.
bool standsAsLine(const QString& line)
{
    return !line.isEmpty() && !line.startsWith(u'#') && !FriendMatcher::matchesEveryone(line);
}

QByteArray withLineAdded(QByteArray bytes, const QString& line)
{
    // A file edited by hand may lack its last line end; without this, adding "bob" after "ann"
    // would give the single name "annbob".
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += "\r\n";
    return bytes + CodePage::fromUnicode(line) + "\r\n";
}

QString friendCap() { return QLocale(QLocale::English).toString(kMaxFriends); }

FriendList::AddResult refused(const QString& problem)
{
    return {FriendList::Added::Refused, problem};
}

}  // namespace

FriendList::FriendList(QString fileName) : fileName_(std::move(fileName)) {}

bool FriendList::isFriend(const PlayerInfo& player) const { return isFriend(player.name); }

QString FriendList::use(const QByteArray& bytes)
{
    const ListedAddresses listed = readListedAddresses(viewOf(bytes));
    names_ = listed.addresses;
    QString problem;
    if (listed.zeroByteLine)
        problem = zeroByteText(fileName_, *listed.zeroByteLine)
                  + QObject::tr("; only the names before it are used");
    if (names_.size() > kMaxFriends) {
        names_.resize(kMaxFriends);
        problem = QObject::tr("%1 has more than %2 names; only the first %2 are used")
                      .arg(fileName_, friendCap());
    }
    // Built after the cut, so names past the limit match nobody.
    matcher_ = FriendMatcher(names_);
    return problem;
}

QString FriendList::load()
{
    const ListFile file = readListFile(fileName_);
    if (file.state == ListFile::State::Read)
        return use(file.bytes);
    // A file that cannot be read empties the list, so names from an earlier load do not stay in
    // use. A missing file does the same but is no problem to report.
    use({});
    return file.state == ListFile::State::Missing ? QString() : unreadFileText(fileName_, file);
}

// Spaces and tabs at the ends do not count (matching and reading the file
// trim them), so a tab there does not make the name one of game characters.
QString FriendList::lineFor(const QByteArray& playerName)
{
    const QByteArray name = CodePage::fromUnicode(
        trimBlanks(readServerText(viewOf(playerName), TextReading::CodePage)));
    // A single byte that is not printable in the code page switches the whole name to the
    // QuakeWorld reading.
    const TextReading reading =
        allPrintable(name) ? TextReading::CodePage : TextReading::QuakeWorld;
    const QString line = readServerText(viewOf(name), reading);
    return standsAsLine(line) ? line : QString();
}

FriendList::AddResult FriendList::add(const QByteArray& playerName)
{
    const QString line = lineFor(playerName);
    if (line.isEmpty())
        return {Added::Unwritable, {}};
    // The file is read again instead of writing out names_, so lines changed since the last load
    // are kept.
    const ListFile file = readListFile(fileName_);
    if (file.state != ListFile::State::Read && file.state != ListFile::State::Missing)
        return refused(leftAsItIsText(unreadFileText(fileName_, file)));
    const ListedAddresses listed = readListedAddresses(viewOf(file.bytes));
    // The names stop at the zero byte, so neither the duplicate check nor the count below would
    // cover the rest of the file.
    if (listed.zeroByteLine)
        return refused(leftAsItIsText(zeroByteText(fileName_, *listed.zeroByteLine)));
    // Done before isFriend, so that the check is made against the file as it is now. This list
    // stays in use even if the addition is refused further down.
    use(file.bytes);
    if (isFriend(playerName))
        return {Added::AlreadyFriend, {}};
    // Counts the names in the file, not names_, which use has cut to the limit. One more name at
    // the limit would be written but not used.
    if (listed.addresses.size() >= kMaxFriends)
        return refused(leftAsItIsText(QObject::tr("%1 already has %2 names, the most that are used")
                                          .arg(fileName_, friendCap())));
    const QByteArray bytes = withLineAdded(file.bytes, line);
    // Measured with the new line and its line ends; exactly kMaxListBytes is still accepted.
    if (bytes.size() > kMaxListBytes)
        return refused(leftAsItIsText(largerThanLimitText(fileName_)));
    if (!writeFileAtomically(fileName_, bytes))
        return refused(QObject::tr("Cannot write %1").arg(fileName_));
    // Reached only after the write, so a failed one leaves the list without the new name, as in
    // the file read above.
    use(bytes);
    return {Added::Added, {}};
}
