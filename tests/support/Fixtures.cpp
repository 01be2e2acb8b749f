// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "support/Fixtures.h"

#include <QFile>
#include <QString>

// Reads a whole file from the folder compiled in as BRANNIX_TEST_FIXTURES; qFatal ends the program
// if it cannot be opened.
QByteArray fixtureBytes(const char* name)
{
    QFile file(QStringLiteral(BRANNIX_TEST_FIXTURES) + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}
