// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// What Join hands the client: the profile's checks and its place in
// browser.ini, the launch arguments in their order, and what a client
// that reads its command line as QuakeWorld clients do makes of them.
#include "serverlist/GameAddress.h"
#include "serverlist/JoinPlan.h"
#include "serverlist/PlayerProfile.h"

#include "qwclient/ClientSettings.h"
#include "qwclient/ConsoleCommands.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// QTest carries each column value in a QVariant, so addColumn<T>() and QFETCH need T known to the
// meta-type system. The optional colours are columns of colours_data, and the other two types are
// columns of argumentsInTheirOrder_data.
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(JoinMode)
Q_DECLARE_METATYPE(PlayerProfile)

namespace {

const QString kAddress = u"127.0.0.1:27500"_qs;

// The empty last member is the password, so such a request adds neither +password nor +spectator
// to the arguments.
JoinRequest playAt(const QString& address) { return {address, JoinMode::Play, {}}; }

PlayerProfile named(const QString& name)
{
    PlayerProfile profile;
    profile.name = name;
    return profile;
}

// What the stand-in client reads from the arguments.
qwclient::ClientSettings clientReading(const QStringList& arguments,
                                       std::vector<qwclient::Command>* commands = nullptr)
{
    // The arguments take the client's own route: UTF-8 words are first split into console
    // commands, and those are then applied to a fresh set of settings. A character that the client
    // reads specially therefore shows up here as a changed value or an additional command.
    std::vector<std::string> words;
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    const auto found = qwclient::consoleCommands(words);
    // The commands are handed out as well because the settings alone would not show how many there
    // were. A null pointer means that the caller does not need them.
    if (commands)
        *commands = found;
    return qwclient::applyCommands(found);
}

// A missing key and an empty value both come back as an empty string, so a comparison through this
// function proves something just for values that are not empty, such as the names and passwords
// used below.
QString userInfoValue(const qwclient::ClientSettings& settings, const std::string& key)
{
    for (const auto& [k, value] : settings.userInfo)
        if (k == key)
            return QString::fromStdString(value);
    return {};
}

}  // namespace

// QTest calls each slot that has a twin ending in _data once for every row of that twin. A column
// name must match the variable in QFETCH, and the type must match as well.
class JoinPlanTest : public QObject {
    Q_OBJECT
private slots:
    void consoleValues_data();
    void consoleValues();
    void colours_data();
    void colours();
    void profileKeptInBrowserIni();
    void argumentsInTheirOrder_data();
    void argumentsInTheirOrder();
    void passwordChecked();
    void addresses_data();
    void addresses();
    void planWithCommandAndFolder();
};

// Every name either reaches the client whole, as the only thing its
// command sets, or is refused with the reason.
void JoinPlanTest::consoleValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal");  // empty: accepted
    const auto accepted = [](const char* row, const QString& name) {
        QTest::newRow(row) << name << QString();
    };
    const auto refused = [](const char* row, const QString& name, const QString& why) {
        QTest::newRow(row) << name << why;
    };
    accepted("plain", u"Ranger"_qs);
    accepted("a space", u"Big Guy"_qs);
    // The leading, doubled and trailing spaces must all survive. They do so because the value
    // travels in quotes inside a single argument, as argumentsInTheirOrder_data spells out.
    accepted("spaces around", u" Big  Guy "_qs);
    // A - at the very start follows the opening quote and not a space, so it is accepted, unlike
    // the - in "Big -Guy" in the last row.
    accepted("a leading -", u"-=X=-"_qs);
    accepted("a - inside", u"Big-Guy"_qs);
    accepted("a comment's slashes", u"//A"_qs);
    accepted("an apostrophe", u"Sarge 'Lee'"_qs);
    // The arguments stay a list from launchArguments to the client's reader and no shell line is
    // built from them here, so these characters have to get past the game's rules alone.
    accepted("shell characters", u"~ * `id` (id) & | < > '"_qs);
    accepted("a percent", u"100%"_qs);
    accepted("letters beyond ASCII", u"Ränger"_qs);
    refused("a + with a space", u"A +quit"_qs,
            u"The name cannot hold a +: the game would read a new command from it."_qs);
    // The + is refused wherever it stands, not just after a space where a new command would
    // usually begin.
    refused("a + inside", u"A+quit"_qs,
            u"The name cannot hold a +: the game would read a new command from it."_qs);
    refused("a semicolon", u"A;quit"_qs,
            u"The name cannot hold a ;: the game would end the command there."_qs);
    refused("a quote", u"say \"hi\""_qs,
            u"The name cannot hold a \": the game would end its quotes there."_qs);
    // Line feed and carriage return share a text of their own. They are control characters too, so
    // the check for line breaks has to win over the general one that reports the tab and the
    // escape.
    refused("a line break", u"A\nquit"_qs, u"The name cannot hold a line break."_qs);
    refused("a carriage return", u"A\rquit"_qs, u"The name cannot hold a line break."_qs);
    refused("a tab", u"A\tB"_qs, u"The name cannot hold a control character."_qs);
    // The hex escape in this literal ends at the [, which is no hex digit, so the name is A, the
    // character 0x1b and then [31m.
    refused("an escape", u"A\x1b[31m"_qs, u"The name cannot hold a control character."_qs);
    refused("a dollar", u"$HOME"_qs,
            u"The name cannot hold a $: the game would read a macro there, and servers refuse "
            "it in names."_qs);
    refused("a backslash", u"A\\B"_qs,
            u"The name cannot hold a backslash: the game's user info cannot keep it."_qs);
    // The space and the - are each accepted on their own, as "Big Guy" and "Big-Guy" show. It is
    // the pair in this order that is refused.
    refused("a space before a -", u"Big -Guy"_qs,
            u"The name cannot hold a space before a -: ezquake would end the command there."_qs);
}

void JoinPlanTest::consoleValues()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    // Name and team are held to the same rules, so each row runs twice. The continue after a
    // refusal goes on to the team and does not end the row.
    for (const JoinField field : {JoinField::Name, JoinField::Team}) {
        // A new profile for each round leaves the other field empty. With both set there would be
        // three commands, and the count of two further down would no longer hold.
        PlayerProfile profile;
        (field == JoinField::Name ? profile.name : profile.team) = name;
        const LaunchArguments launch = launchArguments(profile, playAt(kAddress));
        if (!refusal.isEmpty()) {
            // A refusal leaves no arguments at all, not even +connect, so a caller cannot launch
            // with the part that was fine.
            QVERIFY(launch.arguments.isEmpty());
            // launchArguments must report the very problem checkProfile finds, so that the same
            // mistake reads the same wherever it is noticed.
            QCOMPARE(launch.problem, checkProfile(profile));
            QCOMPARE(launch.problem->field, field);
            const QString subject = field == JoinField::Name ? u"The name"_qs : u"The team"_qs;
            // The rows are written for the name, and for the team just the subject changes: "The
            // name cannot hold a line break." becomes "The team cannot hold a line break." The
            // match is exact, so "in names" in the text about the $ stays. Replacing in a copy
            // leaves the fetched text as it was.
            QCOMPARE(launch.problem->text, QString(refusal).replace(u"The name"_qs, subject));
            continue;
        }
        QVERIFY2(!launch.problem, qPrintable(launch.problem->text));
        std::vector<qwclient::Command> commands;
        const auto reading = clientReading(launch.arguments, &commands);
        const std::string key = field == JoinField::Name ? "name" : "team";
        // The argument holds the value in quotes and the reader takes them off, so the comparison
        // is with the name as the player typed it.
        QCOMPARE(userInfoValue(reading, key), name);
        QCOMPARE(commands.size(), std::size_t(2));  // this value and connect, nothing more
        QCOMPARE(reading.connect, std::optional<std::string>(kAddress.toStdString()));
        QVERIFY(reading.ignored.empty());
    }
}

void JoinPlanTest::colours_data()
{
    QTest::addColumn<std::optional<int>>("top");
    QTest::addColumn<std::optional<int>>("bottom");
    QTest::addColumn<QString>("refusal");
    // 0 and 13 are the two ends of the range, and the refused rows use 14 and -1, the first values
    // beyond each end. There the other colour is valid, so the message has to name the right one.
    QTest::newRow("both in range") << std::optional<int>(0) << std::optional<int>(13) << QString();
    QTest::newRow("unset") << std::optional<int>() << std::optional<int>() << QString();
    QTest::newRow("shirt above") << std::optional<int>(14) << std::optional<int>(3)
                                 << u"The shirt colour must be from 0 to 13, not 14."_qs;
    QTest::newRow("pants below") << std::optional<int>(3) << std::optional<int>(-1)
                                 << u"The pants colour must be from 0 to 13, not -1."_qs;
}

void JoinPlanTest::colours()
{
    QFETCH(std::optional<int>, top);
    QFETCH(std::optional<int>, bottom);
    QFETCH(QString, refusal);
    PlayerProfile profile;
    profile.topColour = top;
    profile.bottomColour = bottom;
    const auto problem = checkProfile(profile);
    // No problem is turned into an empty string, which is how the rows mark an accepted pair.
    QCOMPARE(problem ? problem->text : QString(), refusal);
}

void JoinPlanTest::profileKeptInBrowserIni()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"browser.ini"_qs);
    // The members are filled by position, so a field put into the middle of PlayerProfile shifts
    // the values here and in argumentsInTheirOrder_data. All of them are set to something, so one
    // that is not stored fails the comparison.
    PlayerProfile profile{u"Big Guy"_qs,         u"red"_qs,           4, 13,
                          u"ezquake -window"_qs, u"/home/me/quake"_qs};
    {
        // The inner block ends the first QSettings, whose destructor writes pending changes to the
        // file before the second one opens it.
        QSettings settings(file, QSettings::IniFormat);
        writeProfile(settings, profile);
    }
    QSettings settings(file, QSettings::IniFormat);
    QCOMPARE(readProfile(settings), profile);
    // The whole lists of groups and keys are compared, so an entry written in addition fails here
    // just as a missing one does. The names are what existing files hold; renaming one would lose
    // the player's stored value.
    QCOMPARE(settings.childGroups(), QStringList({u"join"_qs, u"player"_qs}));
    settings.beginGroup(u"player"_qs);
    QCOMPARE(settings.childKeys(),
             QStringList({u"bottomcolor"_qs, u"name"_qs, u"team"_qs, u"topcolor"_qs}));
    // Without this the following keys would be looked up below the group, as player/join/command
    // for example.
    settings.endGroup();
    QCOMPARE(settings.value(u"join/command"_qs).toString(), u"ezquake -window"_qs);

    // Unset colours stay unset; stored values are read as they are, and
    // checkProfile reports what is wrong with them.
    profile.topColour.reset();
    // This writes over the profile stored above, whose shirt colour was 4. The unset colour must
    // not leave that 4 behind.
    writeProfile(settings, profile);
    settings.setValue(ProfileKeys::kBottomColour, u"99"_qs);
    settings.setValue(ProfileKeys::kName, u"A+quit"_qs);
    const PlayerProfile read = readProfile(settings);
    QCOMPARE(read.topColour, std::optional<int>());
    QCOMPARE(read.bottomColour, std::optional<int>(99));
    // Both the name and the colour 99 are wrong now, and the name is the one reported:
    // checkProfile gives one problem at a time, with the name ahead of the colours.
    QCOMPARE(checkProfile(read)->field, JoinField::Name);
    // Text that is no number must read as unset. Falling back to 0 would silently pick a colour,
    // since 0 is in the range.
    settings.setValue(ProfileKeys::kTopColour, u"red"_qs);
    QCOMPARE(readProfile(settings).topColour, std::optional<int>());
}

void JoinPlanTest::argumentsInTheirOrder_data()
{
    QTest::addColumn<PlayerProfile>("profile");
    QTest::addColumn<JoinMode>("mode");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("arguments");
    const PlayerProfile full{u"Big Guy"_qs, u"red"_qs, 4, 9, {}, {}};
    // This pair ends the arguments of every row: what the client is to tell the server has to be
    // set before it connects.
    const QStringList connect{u"+connect"_qs, kAddress};
    // Empty fields add nothing, so there is no +name with an empty pair of quotes that would wipe
    // the name in the client's own settings.
    QTest::newRow("nothing set") << PlayerProfile{} << JoinMode::Play << QString() << connect;
    // Text goes in quotes, while numbers and the address go without. Two set colours share one
    // +color, the shirt's 4 before the pants' 9.
    QTest::newRow("everything, to play")
        << full << JoinMode::Play << u"pw"_qs
        << QStringList{u"+name"_qs, u"\"Big Guy\""_qs, u"+team"_qs,     u"\"red\""_qs, u"+color"_qs,
                       u"4"_qs,     u"9"_qs,           u"+password"_qs, u"\"pw\""_qs}
               + connect;
    QTest::newRow("to observe") << full << JoinMode::Observe << QString()
                                << QStringList{u"+name"_qs,   u"\"Big Guy\""_qs, u"+team"_qs,
                                               u"\"red\""_qs, u"+color"_qs,      u"4"_qs,
                                               u"9"_qs,       u"+spectator"_qs,  u"1"_qs}
                                       + connect;
    // For an observer the password takes the place of the 1 after +spectator, and no +password is
    // sent.
    QTest::newRow("to observe with the password")
        << PlayerProfile{} << JoinMode::Observe << u"watch me"_qs
        << QStringList{u"+spectator"_qs, u"\"watch me\""_qs} + connect;
    PlayerProfile shirt;
    // 0 is a colour like the others, so the test for a set colour must look at the optional and
    // not at its number. With one colour set, that colour's own command replaces +color and leaves
    // the other as the client has it.
    shirt.topColour = 0;
    QTest::newRow("only the shirt")
        << shirt << JoinMode::Play << QString() << QStringList{u"+topcolor"_qs, u"0"_qs} + connect;
    PlayerProfile pants;
    pants.bottomColour = 13;
    QTest::newRow("only the pants") << pants << JoinMode::Play << QString()
                                    << QStringList{u"+bottomcolor"_qs, u"13"_qs} + connect;
}

void JoinPlanTest::argumentsInTheirOrder()
{
    QFETCH(PlayerProfile, profile);
    QFETCH(JoinMode, mode);
    QFETCH(QString, password);
    QFETCH(QStringList, arguments);
    const LaunchArguments launch = launchArguments(profile, {kAddress, mode, password});
    QVERIFY(!launch.problem);
    QCOMPARE(launch.arguments, arguments);
}

void JoinPlanTest::passwordChecked()
{
    // The password falls under the same rules as the name, with its own field and its own subject
    // in the text.
    const LaunchArguments refused = launchArguments({}, {kAddress, JoinMode::Play, u"a;quit"_qs});
    QCOMPARE(refused.problem->field, JoinField::Password);
    QCOMPARE(refused.problem->text,
             u"The password cannot hold a ;: the game would end the command there."_qs);
    // An apostrophe, a space and a - without a space before it are all allowed, so the password
    // must arrive unchanged.
    const QString password = u"it's a-secret"_qs;
    for (const JoinMode mode : {JoinMode::Play, JoinMode::Observe}) {
        const LaunchArguments launch = launchArguments({}, {kAddress, mode, password});
        const auto reading = clientReading(launch.arguments);
        // The key differs with the mode because a player's password and an observer's reach the
        // server under different names.
        QCOMPARE(userInfoValue(reading, mode == JoinMode::Play ? "password" : "spectator"),
                 password);
    }
}

void JoinPlanTest::addresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("connect");  // empty: refused
    QTest::newRow("as listed") << u"127.0.0.1:27500"_qs << u"127.0.0.1:27500"_qs;
    QTest::newRow("a name, no port") << u"qw.example.org"_qs << u"qw.example.org:27500"_qs;
    // $ marks a hexadecimal port: 6B6C is 6*4096 + 11*256 + 6*16 + 12 = 27500. The space before it
    // is dropped, and the client gets the plain decimal form.
    QTest::newRow("the port as the window reads it")
        << u"localhost: $6B6C"_qs << u"localhost:27500"_qs;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("a space") << u"a b:27500"_qs << QString();
    QTest::newRow("a +") << u"a+quit:27500"_qs << QString();
    QTest::newRow("a semicolon") << u"a;quit:27500"_qs << QString();
    QTest::newRow("a quote") << u"a\":27500"_qs << QString();
    QTest::newRow("a line break") << u"a\nquit:27500"_qs << QString();
    QTest::newRow("a leading -") << u"-x:27500"_qs << QString();
    QTest::newRow("something in the port") << u"a:27500 +quit"_qs << QString();
    QTest::newRow("port 0") << u"a:0"_qs << QString();
    // The host has 81 letters and port 1 is valid, so the length alone causes the refusal.
    QTest::newRow("a host too long") << QString(81, u'a') + u":1"_qs << QString();
}

void JoinPlanTest::addresses()
{
    QFETCH(QString, address);
    QFETCH(QString, connect);
    const CheckedAddress checked = checkGameAddress(address);
    QCOMPARE(checked.address ? checked.address->text() : QString(), connect);
    // A problem is present exactly when no address came out, so callers may test either one.
    QCOMPARE(!checked.problem, !connect.isEmpty());
    const LaunchArguments launch = launchArguments({}, playAt(address));
    // With an empty profile the arguments are +connect and the address, so the address has index
    // 1. On a refusal the list is empty, and value() then gives an empty string where at() would
    // assert.
    QCOMPARE(launch.arguments.value(1), connect);
    if (connect.isEmpty())
        QCOMPARE(launch.problem->field, JoinField::Address);
}

void JoinPlanTest::planWithCommandAndFolder()
{
    PlayerProfile profile = named(u"Big Guy"_qs);
    // The quotes keep the path with its space together as one word and are then dropped. The
    // launch arguments follow the words of the command.
    profile.command = u"'/opt/my client/ezquake' -window"_qs;
    const JoinPlan plan = planJoin(profile, playAt(kAddress), u"/data"_qs);
    QVERIFY(!plan.problem);
    QCOMPARE(plan.command, QStringList({u"/opt/my client/ezquake"_qs, u"-window"_qs, u"+name"_qs,
                                        u"\"Big Guy\""_qs, u"+connect"_qs, kAddress}));
    // The folder passed in serves as the fallback while the profile names none; the profile's own
    // folder, set next, goes before it.
    QCOMPARE(plan.folder, u"/data"_qs);
    profile.folder = u"/games/quake"_qs;
    QCOMPARE(planJoin(profile, playAt(kAddress), u"/data"_qs).folder, u"/games/quake"_qs);

    // An unclosed quote refuses the plan whole, so no half-split command is left for a caller to
    // start.
    profile.command = u"ezquake 'open"_qs;
    const JoinPlan refused = planJoin(profile, playAt(kAddress), u"/data"_qs);
    QCOMPARE(refused.problem->field, JoinField::Command);
    QVERIFY(refused.command.isEmpty());

    // Without a command, ezquake from PATH or /usr/games, or none at all.
    if (QFile::exists(u"/usr/games/ezquake"_qs))
        QSKIP("a real ezquake is installed in /usr/games");
    // An empty file marked executable is enough, as planJoin looks for the client and does not run
    // it. This part is reached when /usr/games has no ezquake, because otherwise the search with
    // no usable PATH would still find one.
    QTemporaryDir bin;
    const QString client = bin.filePath(u"ezquake"_qs);
    QFile file(client);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    file.close();
    const QByteArray path = qgetenv("PATH");
    // The broken command from above has to go, or planJoin would report it and never search.
    profile.command.clear();
    qputenv("PATH", QFile::encodeName(bin.path()));
    const JoinPlan found = planJoin(profile, playAt(kAddress), u"/data"_qs);
    qputenv("PATH", QFile::encodeName(QDir::rootPath() + u"nowhere"_qs));
    const JoinPlan none = planJoin(profile, playAt(kAddress), u"/data"_qs);
    // PATH is put back before the checks, because a failing QCOMPARE returns from the function at
    // once and would leave the changed PATH to the rest of the process.
    qputenv("PATH", path);
    QCOMPARE(found.command.value(0), client);
    QCOMPARE(none.problem->text, noClientText());
}

QTEST_GUILESS_MAIN(JoinPlanTest)
#include "tst_join_plan.moc"
