// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

// The record file brannix-qwclient writes (tools/qwclient/Record.h), read
// back for the tests: one fact a line, its fields unescaped.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ClientRecord {
public:
    // Nothing while the file is not there (the stand-in has not got so far).
    static std::optional<ClientRecord> read(const QString& fileName)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        ClientRecord record;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                record.lines_.append(fields(line));
        return record;
    }

    // The fields after the kind of every line of that kind.
    QList<QStringList> all(const QString& kind) const
    {
        QList<QStringList> found;
        for (const QStringList& line : lines_)
            if (line.first() == kind)
                found.append(line.mid(1));
        return found;
    }
    // The first field after the kind of the last line of that kind.
    QString value(const QString& kind) const
    {
        const QList<QStringList> found = all(kind);
        return found.isEmpty() ? QString() : found.last().value(0);
    }
    QString outcome() const { return value(QStringLiteral("outcome")); }
    QString userInfo() const { return value(QStringLiteral("userinfo")); }
    QStringList arguments() const
    {
        QStringList words;
        for (const QStringList& fields : all(QStringLiteral("argument")))
            words.append(fields.value(0));
        return words;
    }
    // Each console command as "name|argument|...".
    QStringList commands() const
    {
        QStringList commands;
        for (const QStringList& fields : all(QStringLiteral("command")))
            commands.append(fields.join(u'|'));
        return commands;
    }
    // The user info's value of a key; nothing when the key is not there.
    std::optional<QString> userInfoValue(const QString& key) const
    {
        const QStringList parts = userInfo().split(u'\\');
        for (qsizetype i = 1; i + 1 < parts.size(); i += 2)
            if (parts[i] == key)
                return parts[i + 1];
        return std::nullopt;
    }

private:
    static QStringList fields(const QByteArray& line)
    {
        QStringList result;
        for (const QByteArray& field : line.split('\t'))
            result.append(QString::fromUtf8(unescaped(field)));
        return result;
    }

    static QByteArray unescaped(const QByteArray& field)
    {
        QByteArray bytes;
        for (qsizetype i = 0; i < field.size(); ++i) {
            if (field[i] != '\\' || i + 1 >= field.size()) {
                bytes += field[i];
                continue;
            }
            const char next = field[++i];
            if (next == 't')
                bytes += '\t';
            else if (next == 'n')
                bytes += '\n';
            else if (next == 'x' && i + 2 < field.size()) {
                bytes += char(field.mid(i + 1, 2).toInt(nullptr, 16));
                i += 2;
            } else
                bytes += next;
        }
        return bytes;
    }

    QList<QStringList> lines_;
};
