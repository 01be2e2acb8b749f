// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "cli/CommandLine.h"

#include "cli/AddressRules.h"
#include "cli/ExitStatus.h"
#include "cli/ListInput.h"
#include "cli/Messages.h"
#include "core/ListedAddresses.h"
#include "engine/MasterProtocol.h"
#include "query/StatusExchange.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

using Messages::complain;

// A whole number of at least `least`, or nothing.
std::optional<int> count(const QString& text, int least)
{
    // The whole text must be a number that fits an int: "5s", an empty text and an overflowing
    // value all fail, as does 0 where `least` is 1.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < least)
        return std::nullopt;
    return value;
}

// The options as one object, so that the parser's setup and the readers below use the same
// definitions. Defaults are given as text: an option left out yields its default from
// parser.value() and goes through the same checks as a typed one.
struct Options {
    QCommandLineOption timeout{
        QStringLiteral("timeout"),
        QStringLiteral("Wait MS milliseconds for each attempt (default 1000)."),
        QStringLiteral("MS"), QStringLiteral("1000")};
    QCommandLineOption retries{QStringLiteral("retries"),
                               QStringLiteral("Ask again N times when no reply came (default 2)."),
                               QStringLiteral("N"), QStringLiteral("2")};
    // The help text and the default value both come from the sweep's own constant, so they cannot
    // drift apart.
    QCommandLineOption inFlight{QStringLiteral("in-flight"),
                                QStringLiteral("Wait for at most N servers at once (default %1).")
                                    .arg(SweepOptions::kDefaultInFlight),
                                QStringLiteral("N"),
                                QString::number(SweepOptions::kDefaultInFlight)};
    QCommandLineOption players{QStringList{QStringLiteral("P"), QStringLiteral("players")},
                               QStringLiteral("List the players under each server.")};
    QCommandLineOption settings{QStringList{QStringLiteral("R"), QStringLiteral("settings")},
                                QStringLiteral("List the server settings under each server.")};
    QCommandLineOption spectators{
        QStringLiteral("spectators"),
        QStringLiteral("Ask for the spectators and teams too: players show their team, "
                       "spectators are marked and not counted as players.")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("Write one JSON document instead of lines.")};
    QCommandLineOption text{
        QStringLiteral("text"),
        QStringLiteral("Read server text as cp1252 (default) or qw, QuakeWorld's own characters."),
        QStringLiteral("cp1252|qw"), QStringLiteral("cp1252")};
    QCommandLineOption file{
        QStringList{QStringLiteral("f"), QStringLiteral("file")},
        QStringLiteral("Query the addresses of FILE, one a line (- for standard input)."),
        QStringLiteral("FILE")};
    QCommandLineOption quiet{QStringList{QStringLiteral("q"), QStringLiteral("quiet")},
                             QStringLiteral("Show no progress line on the terminal.")};
    QCommandLineOption master{
        QStringLiteral("master"),
        QStringLiteral("Also query the servers a master lists (repeatable; default port %1).")
            .arg(engine::kDefaultMasterPort),
        QStringLiteral("HOST[:PORT]")};
    QCommandLineOption list{
        QStringLiteral("list"),
        QStringLiteral("Print the servers' addresses only, one a line as -f reads them.")};
    QCommandLineOption notEmpty{QStringLiteral("not-empty"),
                                QStringLiteral("Keep only the servers with players.")};
    QCommandLineOption find{
        QStringLiteral("find"),
        QStringLiteral("Keep only the servers with a player whose name holds TEXT, in any case."),
        QStringLiteral("TEXT")};
    QCommandLineOption sort{
        QStringLiteral("sort"),
        QStringLiteral("Order the report by players, ping, name or address, written at the end."),
        QStringLiteral("players|ping|name|address")};
};

// Checks all three numbers before giving up, so one run names every bad one. The sweep options are
// written only when all are good.
bool readNumbers(const QCommandLineParser& parser, const Options& options, SweepOptions& sweep)
{
    const std::optional<int> timeout = count(parser.value(options.timeout), 1);
    const std::optional<int> retries = count(parser.value(options.retries), 0);
    const std::optional<int> inFlight = count(parser.value(options.inFlight), 1);
    if (!timeout)
        complain(QStringLiteral("--timeout wants a number of milliseconds of at least 1"));
    if (!retries)
        complain(QStringLiteral("--retries wants a number of at least 0"));
    if (!inFlight)
        complain(QStringLiteral("--in-flight wants a number of at least 1"));
    if (!timeout || !retries || !inFlight)
        return false;
    sweep.timeoutMs = *timeout;
    sweep.retries = *retries;
    sweep.inFlight = *inFlight;
    return true;
}

// The names are matched exactly, in lower case: "QW" is refused. A refused name leaves `reading`
// as it was.
bool readReading(const QString& name, TextReading& reading)
{
    if (name == u"cp1252")
        reading = TextReading::CodePage;
    else if (name == u"qw")
        reading = TextReading::QuakeWorld;
    else
        complain(QStringLiteral("--text is cp1252 or qw, not '%1'").arg(name));
    return name == u"cp1252" || name == u"qw";
}

// Gathers the addresses in a fixed order, those on the command line first, then each file's in the
// order the files were given. Their syntax is not judged here, unlike that of the masters. On
// failure the list may already hold some addresses, so the caller must drop it.
bool readAddresses(const QCommandLineParser& parser, const Options& options, QStringList& addresses)
{
    for (const QString& argument : parser.positionalArguments())
        addresses.append(trimBlanks(argument));
    for (const QString& name : parser.values(options.file)) {
        const ListBytes list = readListBytes(name);
        // Missing bytes mean the reading failed, which differs from an empty file: that one has
        // bytes, just none in them, and adds no address.
        if (!list.bytes) {
            complain(list.error);
            return false;
        }
        const ListedAddresses reading = readListedAddresses(
            std::string_view(list.bytes->constData(), std::size_t(list.bytes->size())));
        // A zero byte refuses the whole list, even though the lines before it were read; otherwise
        // the addresses after it would go missing without a word.
        if (reading.zeroByteLine) {
            complain(Messages::listZeroByte(name, *reading.zeroByteLine));
            return false;
        }
        addresses += reading.addresses;
    }
    // Having no address is an error only when nothing could have supplied one. An empty file is a
    // valid, empty list, and a master brings its servers later.
    if (addresses.isEmpty() && !parser.isSet(options.file) && !parser.isSet(options.master)) {
        complain(QStringLiteral("no address given (see --help)"));
        return false;
    }
    return true;
}

// Checks each master's address at once, so a bad one is a usage error before anything is asked.
// The first bad one ends the reading.
bool readMasters(const QCommandLineParser& parser, const Options& options,
                 std::vector<MasterAddress>& masters)
{
    for (const QString& value : parser.values(options.master)) {
        const QString given = trimBlanks(value);
        QString why;
        // An address without a port gets the master default, not the one for game servers.
        const std::optional<AddressParts> parts =
            checkAddress(given, quint16(engine::kDefaultMasterPort), why);
        if (!parts) {
            complain(QStringLiteral("--master '%1': %2").arg(given, why));
            return false;
        }
        // The trimmed spelling is kept beside its parts, so that the master can still be named as
        // the user gave it.
        masters.push_back({given, *parts});
    }
    return true;
}

// Needs the report's players, settings and reading and the JSON flag already set in `request`: it
// copies the reading and checks the others against --list.
bool readSelection(const QCommandLineParser& parser, const Options& options,
                   const QueryRequest& request, Selection& selection)
{
    selection.addressesOnly = parser.isSet(options.list);
    selection.notEmpty = parser.isSet(options.notEmpty);
    selection.find = parser.value(options.find);
    selection.reading = request.report.reading;
    // An empty text would look the same as no --find at all, so only isSet() can tell `--find ""`
    // from its absence.
    if (parser.isSet(options.find) && selection.find.isEmpty()) {
        complain(QStringLiteral("--find wants the text of a player's name"));
        return false;
    }
    if (parser.isSet(options.sort)) {
        // An unknown name leaves the key empty, which further on would mean no order asked for;
        // hence the complaint here.
        selection.sort = sortKeyNamed(parser.value(options.sort));
        if (!selection.sort) {
            complain(QStringLiteral("--sort is players, ping, name or address, not '%1'")
                         .arg(parser.value(options.sort)));
            return false;
        }
    }
    if (selection.addressesOnly
        && (request.report.players || request.report.settings || request.json)) {
        complain(QStringLiteral("--list prints addresses only: not with -P, -R or --json"));
        return false;
    }
    return true;
}

}  // namespace

// Ends in one of three ways: a request to run; nothing, with a complaint made and the usage error
// in `exitCode`; or nothing, with the help or version in `outputText` and a success code. The code
// is set to the usage error even when a request comes back, so it means something only when none
// does.
std::optional<QueryRequest> parseCommandLine(const QCoreApplication& app, int& exitCode,
                                             QByteArray& outputText)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Asks QuakeWorld servers for their status and reports it."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const Options options;
    parser.addOptions({options.timeout, options.retries, options.inFlight, options.players,
                       options.settings, options.spectators, options.json, options.text,
                       options.file, options.master, options.list, options.notEmpty, options.find,
                       options.sort, options.quiet});
    parser.addPositionalArgument(QStringLiteral("ADDRESS"),
                                 QStringLiteral("host or host:port (default port 27500)."),
                                 QStringLiteral("[ADDRESS...]"));
    // Set before the first check, so that each early return below carries it; only help and
    // version replace it.
    exitCode = ExitStatus::kUsageError;
    // parse() only reports what it finds, where process() would print and leave the program by
    // itself; errors and help are therefore handled here.
    if (!parser.parse(app.arguments())) {
        complain(parser.errorText());
        return std::nullopt;
    }
    // Comes before any value is read, so `--help --timeout x` still prints the help. With both
    // options given, help wins over version.
    if (parser.isSet(help) || parser.isSet(version)) {
        exitCode = ExitStatus::kAllAnswered;
        outputText =
            (parser.isSet(help) ? parser.helpText()
                                : app.applicationName() + u' ' + app.applicationVersion() + u'\n')
                .toLocal8Bit();
        return std::nullopt;
    }
    QueryRequest request;
    request.report.players = parser.isSet(options.players);
    request.report.settings = parser.isSet(options.settings);
    // The two belong together: the report must expect spectators exactly when the request sent
    // asks for them.
    if (parser.isSet(options.spectators)) {
        request.report.spectators = Spectators::Asked;
        request.sweep.statusRequest = kSpectatorStatusRequest;
    }
    request.json = parser.isSet(options.json);
    request.quiet = parser.isSet(options.quiet);
    // The order matters, and the first failure skips the rest. The text reading must be set before
    // readSelection copies it, and the addresses come last, so that no file or standard input is
    // read for a command line already refused.
    if (!readNumbers(parser, options, request.sweep)
        || !readReading(parser.value(options.text), request.report.reading)
        || !readSelection(parser, options, request, request.selection)
        || !readMasters(parser, options, request.masters)
        || !readAddresses(parser, options, request.addresses))
        return std::nullopt;
    // Without a filter, the addresses are all a list wants: no server is asked.
    request.sweep.askServers = !request.selection.addressesOnly || request.selection.filters();
    return request;
}
