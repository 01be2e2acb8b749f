// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/FriendsFileText.h"

#include "core/AtomicFile.h"
#include "core/CodePage.h"
#include "core/ListFile.h"
#include "core/ListedAddresses.h"
#include "strings/FileMessages.h"

#include <QObject>

namespace {

// Turns a list file into text for editing and edited text back into a file. readFriendsText()
// fills a FriendsFileText and writeFriendsText() needs that same struct: it refuses when editable
// is false, so a file that could not be read whole is not overwritten, and it restores the line
// ending noted there. Text passes through the program's code page in both directions.
std::string_view viewOf(const QByteArray& bytes)
{
    return {bytes.constData(), std::size_t(bytes.size())};
}

}  // namespace

FriendsFileText readFriendsText(const QString& fileName)
{
    FriendsFileText read;
    const ListFile file = readListFile(fileName);
    if (file.state == ListFile::State::Missing) {
        read.editable = true;
        return read;
    }
    if (file.state != ListFile::State::Read) {
        read.problem = unreadFileText(fileName, file);
        return read;
    }
    if (const auto zero = readListedAddresses(viewOf(file.bytes)).zeroByteLine) {
        read.problem = zeroByteText(fileName, *zero) + QObject::tr("; it cannot be edited here");
        return read;
    }
    // One CR LF is enough to count, and so is a file with no line break at all: "a\r\nb\n" is
    // written back with CR LF on both lines.
    read.crlf = file.bytes.contains("\r\n") || !file.bytes.contains('\n');
    read.text = CodePage::toUnicode(viewOf(file.bytes));
    read.text.remove(u'\r');
    read.editable = true;
    return read;
}

QString writeFriendsText(const QString& fileName, const FriendsFileText& file, const QString& text)
{
    if (!file.editable)
        return leftAsItIsText(file.problem);
    QString lines = text;
    if (!lines.isEmpty() && !lines.endsWith(u'\n'))
        lines += u'\n';
    if (file.crlf)
        lines.replace(u'\n', QStringLiteral("\r\n"));
    const QByteArray bytes = CodePage::fromUnicode(lines);
    // Decoding the bytes again shows whether the code page lost a character; comparing here,
    // before the write, leaves the old file whole.
    if (CodePage::toUnicode(viewOf(bytes)) != lines)
        return QObject::tr("A name has a character the file cannot hold; %1 was left as it is")
            .arg(fileName);
    // Measured on the encoded bytes, after the CRs were added: these are what the file would hold.
    if (bytes.size() > kMaxListBytes)
        return leftAsItIsText(largerThanLimitText(fileName));
    if (!writeFileAtomically(fileName, bytes))
        return QObject::tr("Cannot write %1").arg(fileName);
    return {};
}

QStringList friendNamesIn(const QString& text)
{
    const QByteArray bytes = CodePage::fromUnicode(text);
    return readListedAddresses(viewOf(bytes)).addresses;
}
