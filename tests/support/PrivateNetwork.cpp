// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "support/PrivateNetwork.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

namespace privatenetwork {

namespace {

// Set in the environment of a test program rerun inside.
constexpr char kInsideHungVariable[] = "BRANNIX_HUNG_NAME_SERVER";
constexpr char kInsideWithAddressesVariable[] = "BRANNIX_LOOPBACK_ADDRESSES";
// How long the run inside may take; the lookups it waits for are hung.
constexpr int kRerunTimeoutMs = 100000;

QString unshare() { return QStandardPaths::findExecutable(QStringLiteral("unshare")); }

const QStringList kNamespaces{QStringLiteral("--mount"), QStringLiteral("--net")};

// The shell's words for the setup: each bound file is a positional
// parameter, shifted away before the program's own.
QString setupScript(const Setup& setup)
{
    QString script = setup.loopbackUp ? QStringLiteral("ip link set lo up && ") : QString();
    for (const QString& address : setup.loopbackAddresses)
        script += QStringLiteral("ip addr add '%1' dev lo && ").arg(address);
    for (std::size_t i = 0; i < setup.binds.size(); ++i)
        script +=
            QStringLiteral("mount --bind \"$%1\" '%2' && ").arg(i + 1).arg(setup.binds[i].over);
    return script + QStringLiteral("shift %1 && exec \"$@\"").arg(setup.binds.size());
}

QByteArray hungResolvConf()
{
    // Each of the attempts waits its whole timeout for the silent server.
    constexpr int kAttempts = 3;
    return "nameserver 127.0.0.1\noptions timeout:"
           + QByteArray::number(kHungLookupSeconds / kAttempts)
           + " attempts:" + QByteArray::number(kAttempts) + "\n";
}

// The run's own log names the function as passed (not skipped).
bool passedInside(const QByteArray& log)
{
    const QByteArray function = "::" + QByteArray(QTest::currentTestFunction()) + '(';
    for (const QByteArray& line : log.split('\n'))
        if (line.startsWith("PASS   : ") && line.contains(function))
            return true;
    return false;
}

}  // namespace

bool available()
{
    static const bool canMake =
        !unshare().isEmpty()
        && QProcess::execute(unshare(), kNamespaces + QStringList{QStringLiteral("true")}) == 0;
    return canMake;
}

void start(QProcess& process, const Setup& setup, const QString& program,
           const QStringList& arguments)
{
    QStringList words = kNamespaces;
    words << QStringLiteral("sh") << QStringLiteral("-c") << setupScript(setup)
          << QStringLiteral("sh");
    for (const Setup::Bind& bind : setup.binds)
        words << bind.file;
    process.start(unshare(), words + QStringList{program} + arguments);
}

namespace {

// Runs the current test function (its current data row) once more, inside
// namespaces set up as `setup` describes, with `variable` set there.
Rerun rerun(const Setup& setup, const char* variable)
{
    QString function = QString::fromLatin1(QTest::currentTestFunction());
    if (const char* tag = QTest::currentDataTag(); tag && *tag)
        function += u':' + QString::fromUtf8(tag);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    start(process, setup, QCoreApplication::applicationFilePath(), {function});
    Rerun rerun;
    const bool finished = process.waitForFinished(kRerunTimeoutMs);
    rerun.output = process.readAll();
    rerun.passed = finished && process.exitStatus() == QProcess::NormalExit
                   && process.exitCode() == 0 && passedInside(rerun.output);
    if (!finished)
        rerun.output += "\n(still running after " + QByteArray::number(kRerunTimeoutMs) + " ms)";
    return rerun;
}

}  // namespace

bool insideHung() { return qEnvironmentVariableIsSet(kInsideHungVariable); }

std::optional<Rerun> rerunHung()
{
    if (!available())
        return std::nullopt;
    QTemporaryFile resolvConf;
    if (!resolvConf.open() || resolvConf.write(hungResolvConf()) < 0 || !resolvConf.flush())
        return Rerun{false, "cannot write the name server's resolv.conf"};
    return rerun({{{resolvConf.fileName(), QStringLiteral("/etc/resolv.conf")}}, true, {}},
                 kInsideHungVariable);
}

bool insideWithAddresses() { return qEnvironmentVariableIsSet(kInsideWithAddressesVariable); }

std::optional<Rerun> rerunWithAddresses(const QStringList& addresses)
{
    if (!available())
        return std::nullopt;
    return rerun({{}, true, addresses}, kInsideWithAddressesVariable);
}

}  // namespace privatenetwork
