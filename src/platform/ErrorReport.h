#pragma once

#include <QString>

#include <functional>
#include <stdexcept>
#include <string>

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
        : EPlatformError(QStringLiteral("Cannot create file %1").arg(fileName)) {}
};

struct EFOpenError : EPlatformError {
    explicit EFOpenError(const QString& fileName)
        : EPlatformError(QStringLiteral("Cannot open file %1").arg(fileName)) {}
};

namespace ErrorReport {

// The application title, shown as the report's caption.
void setApplicationTitle(const QString& title);
QString applicationTitle();

// The report's text: a "." is appended when the message is not empty and
// its last character sorts after "." in byte order.
QString withPeriod(const QString& message);

// Runs one event handler; whatever it throws is shown in the default error
// report and the program goes on with the next event.
void guard(const std::function<void()>& handler);

// Shows the report for one message (captioned with the application title).
void show(const QString& message);

}  // namespace ErrorReport
