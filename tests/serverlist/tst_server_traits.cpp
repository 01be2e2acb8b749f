// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// What a server's settings show of its game: mod, mode and passwords.
#include "serverlist/ServerTraits.h"

#include <QtTest>

namespace {

// Settings written as a reply writes them: "key\value\key\value".
ServerSettings settings(const QByteArray& text)
{
    // The text must not start with a backslash: "\a\b" would split into an empty part, "a" and
    // "b", pairing the empty key with "a" and dropping "b". An empty text splits into one empty
    // part and so gives no settings, while "mode\" gives mode with an empty value.
    ServerSettings pairs;
    const QList<QByteArray> parts = text.split('\\');
    for (qsizetype at = 0; at + 1 < parts.size(); at += 2)
        pairs.append(parts[at], parts[at + 1]);
    return pairs;
}

}  // namespace

// Each table row holds settings as text, which the helper above turns into ServerSettings for
// modOf, modeOf or passwordsOf; one slot then reads all three traits through traitsOf. The last
// slots test the ServerSettings container itself, for order, repeated keys, odd bytes and length.
class ServerTraitsTest : public QObject {
    Q_OBJECT
private slots:
    void mod_data();
    void mod();
    void mode_data();
    void mode();
    void passwords_data();
    void passwords();
    void traitsTogether();
    void settingsKeepWhatCame_data();
    void settingsKeepWhatCame();
    void settingsCutWhatNoDatagramHolds();
};

void ServerTraitsTest::mod_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("mod");
    QTest::newRow("the game folder") << QByteArray("*gamedir\\qw") << QByteArray("qw");
    QTest::newRow("a mod, as sent") << QByteArray("*gamedir\\Fortress") << QByteArray("Fortress");
    QTest::newRow("missing: the game's own") << QByteArray("hostname\\x") << QByteArray("qw");
    QTest::newRow("empty: the game's own") << QByteArray("*gamedir\\") << QByteArray("qw");
    QTest::newRow("the first of two")
        << QByteArray("*gamedir\\ctf\\*gamedir\\tf") << QByteArray("ctf");
    // Keys are matched by exact case, so this server counts as having sent no *gamedir.
    QTest::newRow("key in another case is another key")
        << QByteArray("*GAMEDIR\\ctf") << QByteArray("qw");
}

void ServerTraitsTest::mod()
{
    QFETCH(QByteArray, settings);
    // The fetched variable hides the helper of the same name, hence the leading colons. QTEST
    // compares with the named column of the current row.
    QTEST(modOf(::settings(settings)), "mod");
}

void ServerTraitsTest::mode_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("mode");
    // As a ktx server sends it.
    QTest::newRow("ktx's mode") << QByteArray(
        "*gamedir\\qw\\teamplay\\2\\mode\\2on2\\maxclients\\4")
                                << QByteArray("2on2");
    // A sent mode wins over the folder, which alone would have given ctf.
    QTest::newRow("ktx's mode before the other rules")
        << QByteArray("*gamedir\\ctf\\teamplay\\0\\mode\\1on1\\maxclients\\16")
        << QByteArray("1on1");
    // With mode empty the other rules apply: no teamplay and 16 clients make ffa.
    QTest::newRow("an empty mode is ignored")
        << QByteArray("mode\\\\maxclients\\16") << QByteArray("ffa");
    // The mod is looked at before the team sizes; teamplay with 4 clients would otherwise give
    // 2on2.
    QTest::newRow("ctf by its mod")
        << QByteArray("*gamedir\\ctf\\teamplay\\1\\maxclients\\4") << QByteArray("ctf");
    // Only the choice of mode ignores the folder's case; modOf returns the name as it was sent.
    QTest::newRow("thundrctf in any case")
        << QByteArray("*gamedir\\ThundrCTF\\maxclients\\16") << QByteArray("ctf");
    QTest::newRow("ffa without teamplay") << QByteArray("maxclients\\16") << QByteArray("ffa");
    QTest::newRow("ffa with teamplay 0")
        << QByteArray("teamplay\\0\\maxclients\\3") << QByteArray("ffa");
    // Without teamplay, 3 clients are enough for ffa but 2 are not, and they are not taken for
    // 1on1 either.
    QTest::newRow("two without teams: none")
        << QByteArray("teamplay\\0\\maxclients\\2") << QByteArray();
    QTest::newRow("1on1") << QByteArray("teamplay\\1\\maxclients\\2") << QByteArray("1on1");
    QTest::newRow("2on2") << QByteArray("teamplay\\2\\maxclients\\4") << QByteArray("2on2");
    QTest::newRow("4on4") << QByteArray("teamplay\\4\\maxclients\\8") << QByteArray("4on4");
    // With teamplay on, the client count picks the mode: 2, 4 and 8 give 1on1, 2on2 and 4on4, and
    // 16 fits none of them.
    QTest::newRow("teams of another size: none")
        << QByteArray("teamplay\\2\\maxclients\\16") << QByteArray();
    // Teamplay counts as on although the value does not parse as a number, so 8 clients give 4on4.
    QTest::newRow("teamplay that is no number is set")
        << QByteArray("teamplay\\21?TeamFortress\\maxclients\\8") << QByteArray("4on4");
    // The whole value must be a number: reading just the leading 16 would give ffa.
    QTest::newRow("maxclients that is no number: none")
        << QByteArray("teamplay\\0\\maxclients\\16x") << QByteArray();
    QTest::newRow("no maxclients: none") << QByteArray("teamplay\\2") << QByteArray();
    QTest::newRow("no settings: none") << QByteArray() << QByteArray();
}

void ServerTraitsTest::mode()
{
    QFETCH(QByteArray, settings);
    QTEST(modeOf(::settings(settings)), "mode");
}

void ServerTraitsTest::passwords_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("players");
    QTest::addColumn<bool>("spectators");
    QTest::newRow("players") << QByteArray("needpass\\1") << true << false;
    QTest::newRow("spectators") << QByteArray("needpass\\2") << false << true;
    QTest::newRow("both") << QByteArray("needpass\\3") << true << true;
    // Bit 1 stands for players and bit 2 for spectators; other bits are ignored, so 4 gives
    // neither and 5, which is 4 + 1, gives players alone.
    QTest::newRow("another bit alone") << QByteArray("needpass\\4") << false << false;
    QTest::newRow("players and another bit") << QByteArray("needpass\\5") << true << false;
    QTest::newRow("none") << QByteArray("needpass\\0") << false << false;
    // In two's complement -1 has every bit set, so testing the bits without refusing negatives
    // would report both passwords.
    QTest::newRow("negative") << QByteArray("needpass\\-1") << false << false;
    QTest::newRow("not a number") << QByteArray("needpass\\yes") << false << false;
    QTest::newRow("a number and more") << QByteArray("needpass\\1x") << false << false;
    QTest::newRow("empty") << QByteArray("needpass\\") << false << false;
    QTest::newRow("missing") << QByteArray("hostname\\x") << false << false;
}

void ServerTraitsTest::passwords()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, players);
    QFETCH(bool, spectators);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(passwordsOf(::settings(settings)), (Passwords{players, spectators}));
}

void ServerTraitsTest::traitsTogether()
{
    // needpass 4 sets neither known bit, so the passwords must equal a default Passwords.
    const ServerTraits traits =
        traitsOf(settings("*gamedir\\qw\\teamplay\\2\\mode\\2on2\\maxclients\\4\\needpass\\4"));
    QCOMPARE(traits.mod, QByteArray("qw"));
    QCOMPARE(traits.mode, QByteArray("2on2"));
    QCOMPARE(traits.passwords, Passwords{});
}

void ServerTraitsTest::settingsKeepWhatCame_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");  // key, value, key, value...
    QTest::newRow("none") << QList<QByteArray>{};
    QTest::newRow("in their order, a key twice")
        << QList<QByteArray>{"maxclients", "16", "*gamedir", "qw", "maxclients", "8"};
    QTest::newRow("empty key and value") << QList<QByteArray>{"", "", "map", ""};
    // The lengths are given because a plain literal would end at its first zero byte.
    QTest::newRow("zero bytes and 8-bit bytes")
        << QList<QByteArray>{QByteArray("a\0b", 3), QByteArray("\x80\xff\0", 3)};
    // 0xffff is 65535, the largest count that 16 bits hold; a value of that length must come back
    // whole.
    QTest::newRow("the longest value") << QList<QByteArray>{"hostname", QByteArray(0xffff, 'x')};
}

// Every key and value comes back as it was put in, in its order: the
// lengths before them in the shared buffer never mix one with the next.
void ServerTraitsTest::settingsKeepWhatCame()
{
    QFETCH(QList<QByteArray>, pieces);
    ServerSettings kept;
    for (qsizetype at = 0; at + 1 < pieces.size(); at += 2)
        kept.append(pieces[at], pieces[at + 1]);
    QCOMPARE(kept.size(), std::size_t(pieces.size() / 2));
    QList<QByteArray> back;
    // The pairs are flattened again into key, value, key, value, so one comparison with the input
    // checks bytes, order and repeated keys together.
    for (const auto& [key, value] : kept)
        back << key.toByteArray() << value.toByteArray();
    QCOMPARE(back, pieces);
}

// A value longer than any datagram holds is cut, the next setting intact.
void ServerTraitsTest::settingsCutWhatNoDatagramHolds()
{
    ServerSettings kept;
    kept.append("hostname", QByteArray(70000, 'x'));
    kept.append("map", "dm4");
    // The settings hold views, so kept must outlive this vector and stay unchanged while it is
    // read.
    const std::vector<ServerSettings::Setting> back(kept.begin(), kept.end());
    QCOMPARE(back.size(), std::size_t(2));
    QCOMPARE(back[0].second.size(), ServerSettings::kLongest);
    // If the stored length did not match the cut value, this key would be read from the wrong
    // place.
    QCOMPARE(back[1].first, QByteArrayView("map"));
    QCOMPARE(back[1].second, QByteArrayView("dm4"));
}

// No application object is created; nothing here needs an event loop.
QTEST_APPLESS_MAIN(ServerTraitsTest)
#include "tst_server_traits.moc"
