// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <stdexcept>

// The exceptions a handler may let escape. Each carries the message the
// default error report shows; the report is the only place that catches them.
class EPlatformError : public std::runtime_error {
public:
    explicit EPlatformError(const QString& message);
    QString message() const { return text_; }

private:
    QString text_;
};

struct ERangeError : EPlatformError {
    ERangeError() : EPlatformError(QStringLiteral("Range check error")) {}
};

struct EIntOverflow : EPlatformError {
    EIntOverflow() : EPlatformError(QStringLiteral("Integer overflow")) {}
};

struct EConvertError : EPlatformError {
    using EPlatformError::EPlatformError;
};

struct EFCreateError : EPlatformError {
    explicit EFCreateError(const QString& fileName)
        : EPlatformError(QStringLiteral("Cannot create file %1").arg(fileName))
    {
    }
};

struct EFOpenError : EPlatformError {
    explicit EFOpenError(const QString& fileName)
        : EPlatformError(QStringLiteral("Cannot open file %1").arg(fileName))
    {
    }
};

struct EReadError : EPlatformError {
    EReadError() : EPlatformError(QStringLiteral("Stream read error")) {}
};
