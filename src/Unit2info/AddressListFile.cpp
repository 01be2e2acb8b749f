// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "Unit2info/AddressListFile.h"

#include "Unit2info/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/KeyPress.h"
#include "platform/TComboBox.h"

#include <QFile>

#include <algorithm>

// Converts the saved address list between bytes on disk and entries in the address box. Reading
// cuts the bytes into lines and then decodes each from the code page; writing encodes each entry
// and replaces the file in one step. Failures leave as exceptions, and the start-up step turns a
// failed open into a newly written list.
bool isAddressKey(char key)
{
    return (key >= '0' && key <= '9') || (key >= 'a' && key <= 'z') || key == '_' || key == ':'
           || key == '.' || key == KeyCode::Backspace;
}

std::vector<std::string_view> splitAddressLines(std::string_view bytes)
{
    // Without a zero byte find gives npos, and substr then keeps the whole text. The lines
    // returned are views into the caller's buffer, which must outlive them.
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end;
        // CR is tried before LF so that CR LF counts as one line end. "a\r\n\nb" gives "a", an
        // empty line and "b", while LF CR ends two lines.
        if (pos < bytes.size() && bytes[pos] == '\r')
            ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    return lines;
}

QStringList parseAddressList(std::string_view bytes)
{
    const std::vector<std::string_view> lines = splitAddressLines(bytes);
    QStringList entries;
    entries.reserve(qsizetype(lines.size()));
    for (std::string_view line : lines)
        entries.append(CodePage::toUnicode(line));
    return entries;
}

QByteArray formatAddressList(const QStringList& entries)
{
    QByteArray bytes;
    for (const QString& entry : entries)
        bytes += CodePage::fromUnicode(entry) + "\r\n";
    return bytes;
}

QStringList readAddressList(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName);
    const QByteArray bytes = file.readAll();
    // A read that breaks off must not pass for a missing file: the caller
    // would write its own list over the one on disk.
    if (file.error() != QFileDevice::NoError)
        throw EPlatformError(QStringLiteral("Stream read error"));
    // The views into bytes end with this call, as the entries returned hold their own decoded
    // text.
    return parseAddressList(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

void writeAddressList(const QString& fileName, const QStringList& entries)
{
    if (!writeFileAtomically(fileName, formatAddressList(entries)))
        throw EFCreateError(fileName);
}

void loadOrCreateAddressList(TComboBox& addr)
{
    const QString fileName = QString::fromLatin1(kAddressListFile);
    try {
        addr.setItems(readAddressList(fileName));
    } catch (const EFOpenError&) {
        // The failed read threw before setItems ran, so addr still holds the entries written here.
        writeAddressList(fileName, addr.Items());
        Dialogs::messageDlg(QStringLiteral("Address List not found, creating...(%1)").arg(fileName),
                            DialogType::Warning);
    }
}
