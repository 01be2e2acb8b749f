// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/LastList.h"

#include "strings/FileMessages.h"

#include <QByteArrayView>
#include <QObject>

#include <array>
#include <charconv>
#include <utility>

namespace {

// Version 2 added each player's team and spectator mark; a list of
// version 1 is still read, its players without them.
const QByteArray kHeader = QByteArrayLiteral("brannix-last-list\t2");
const QByteArray kHeaderVersion1 = QByteArrayLiteral("brannix-last-list\t1");
// The counts include the leading kind letter: "S" and nine values make 10, "P" with a name and
// five numbers makes 7, and the team and spectator mark bring that to 9.
constexpr qsizetype kServerFields = 10;
constexpr qsizetype kPlayerFieldsVersion1 = 7;
constexpr qsizetype kPlayerFields = 9;
constexpr qsizetype kLongestAddress = 1024;

struct StateName {
    ServerRow::State state;
    const char* name;
};
// One table serves both directions, stateName() for writing and state() for reading, so a name
// changed here makes lists already on disk unreadable. Waiting has no entry because such a row is
// never written.
constexpr std::array<StateName, 3> kStates = {{
    {ServerRow::State::Answered, "answered"},
    {ServerRow::State::NoAnswer, "noanswer"},
    {ServerRow::State::NotStatus, "notstatus"},
}};

// The percent sign is escaped too, so a name "a%b" is written as "a%25b" and decoded() gives back
// the same bytes.
QByteArray encoded(const QByteArray& bytes) { return bytes.toPercentEncoding(); }

// Keeps "not known" apart from zero: unset gives "-", 0 gives "0", and a negative such as -5 gives
// "-5", which is never a lone dash.
QByteArray number(const std::optional<int>& value)
{
    return value ? QByteArray::number(*value) : QByteArrayLiteral("-");
}

const char* stateName(ServerRow::State state)
{
    for (const StateName& known : kStates)
        if (known.state == state)
            return known.name;
    // Only a state missing from kStates gets here; LastListWriter::add() drops Waiting rows before
    // their state is looked up.
    return nullptr;
}

void appendLine(QByteArray& out, std::initializer_list<QByteArray> fields)
{
    bool first = true;
    for (const QByteArray& field : fields) {
        // True only for the first field, so tabs stand between fields and none at the end, where
        // the reader would count one more, empty field.
        if (!std::exchange(first, false))
            out += '\t';
        out += field;
    }
    out += '\n';
}

QByteArray serverLines(const ServerRow& row, qint64 resultAtMs)
{
    QByteArray out;
    // server() reads these fields by position, so both must change together, and with them the
    // header's version. The "S" line has to come first: the lines after it belong to the last
    // server read.
    appendLine(out, {"S", encoded(row.address.toUtf8()), stateName(row.state),
                     QByteArray::number(resultAtMs), QByteArray::number(row.pingMs),
                     QByteArray::number(row.players), number(row.maxPlayers),
                     QByteArray::number(row.spectators), encoded(row.name), encoded(row.map)});
    for (const QString& spelling : row.spellings)
        appendLine(out, {"A", encoded(spelling.toUtf8())});
    for (const auto& [key, value] : row.settings)
        appendLine(out, {"K", encoded(key.toByteArray()), encoded(value.toByteArray())});
    for (const PlayerInfo& player : row.playerList)
        appendLine(out, {"P", encoded(player.name), number(player.frags()),
                         number(player.timeMinutes()), number(player.pingMs()),
                         number(player.topColour()), number(player.bottomColour()),
                         encoded(player.team), player.spectator ? "1" : "0"});
    return out;
}

// Reading: each step returns false on the first thing out of place.
class Reader {
public:
    // The count comes from the version in the file's header. It decides which "P" lines are
    // accepted and tells player() whether to look for a team and spectator mark.
    explicit Reader(qsizetype playerFields) : playerFields_(playerFields) {}

    // After a refusal this still holds the servers read before the bad line; parseLastList() then
    // returns none of them.
    std::vector<KeptRow> rows;
    QString why;

    // Takes one line without its line end. The fields are views into the caller's bytes, not
    // copies, so those bytes must outlive the call; whatever is kept is decoded into storage of
    // its own.
    bool line(QByteArrayView text)
    {
        fields_.clear();
        for (qsizetype from = 0;;) {
            const qsizetype tab = text.indexOf('\t', from);
            // Without a further tab the field runs to the end of the line. "A", tab, "x" gives two
            // fields, a trailing tab adds an empty one, and an empty line gives a single empty
            // field, so front() below always has something to read.
            fields_.push_back(text.sliced(from, (tab < 0 ? text.size() : tab) - from));
            if (tab < 0)
                break;
            from = tab + 1;
        }
        const QByteArrayView kind = fields_.front();
        if (kind == "S")
            return server();
        // The detail lines below write to rows.back(), which must not be called on an empty
        // vector.
        if (rows.empty())
            return refuse(QObject::tr("a server's detail before any server"));
        if (kind == "A" && fields_.size() == 2)
            return spelling();
        if (kind == "K" && fields_.size() == 3) {
            rows.back().row.settings.append(decoded(fields_[1]), decoded(fields_[2]));
            return true;
        }
        if (kind == "P" && qsizetype(fields_.size()) == playerFields_)
            return player();
        return refuse(QObject::tr("not a line of the last list"));
    }

private:
    bool refuse(const QString& reason)
    {
        why = reason;
        return false;
    }

    static QByteArray decoded(QByteArrayView field)
    {
        return QByteArray::fromPercentEncoding(field.toByteArray());
    }

    static bool integer(QByteArrayView field, qint64& value)
    {
        const char* end = field.data() + field.size();
        const auto [at, error] = std::from_chars(field.data(), end, value);
        // The whole field must be the number: "12x" stops at the "x" and is refused, as are an
        // empty field and a value too large for 64 bits.
        return error == std::errc() && at == end && !field.isEmpty();
    }

    static bool integer(QByteArrayView field, int& value)
    {
        // Read wide first so that the range can be checked before narrowing: 3000000000 fits 64
        // bits but not an int, and is refused rather than wrapped.
        qint64 wide = 0;
        if (!integer(field, wide) || wide < INT_MIN || wide > INT_MAX)
            return false;
        value = int(wide);
        return true;
    }

    static bool optionalInteger(QByteArrayView field, std::optional<int>& value)
    {
        if (field == "-") {
            value.reset();
            return true;
        }
        int known = 0;
        if (!integer(field, known))
            return false;
        value = known;
        return true;
    }

    static bool address(QByteArrayView field, QString& text)
    {
        // The limit applies to the decoded text, so the three characters of an escape such as
        // "%20" count as one.
        text = QString::fromUtf8(decoded(field));
        return !text.isEmpty() && text.size() <= kLongestAddress;
    }

    static std::optional<ServerRow::State> state(QByteArrayView field)
    {
        for (const StateName& known : kStates)
            if (field == known.name)
                return known.state;
        return std::nullopt;
    }

    bool server()
    {
        if (fields_.size() != kServerFields)
            return refuse(QObject::tr("a server line without its %1 fields").arg(kServerFields));
        // Tested before the row is added, so 65536 servers are accepted and the next "S" line
        // refuses the file.
        if (qsizetype(rows.size()) == kLastListMaxRows)
            return refuse(QObject::tr("more than %1 servers").arg(kLastListMaxRows));
        KeptRow kept;
        ServerRow& row = kept.row;
        const std::optional<ServerRow::State> known = state(fields_[2]);
        // Everything that can fail is read into a local row, which joins the list only when
        // complete. The state is tested before it is dereferenced further down.
        if (!address(fields_[1], row.address) || !known || !integer(fields_[3], kept.resultAtMs)
            || !integer(fields_[4], row.pingMs) || !integer(fields_[5], row.players)
            || !optionalInteger(fields_[6], row.maxPlayers) || !integer(fields_[7], row.spectators))
            return refuse(QObject::tr("a broken server line"));
        row.state = *known;
        row.name = decoded(fields_[8]);
        row.map = decoded(fields_[9]);
        rows.push_back(std::move(kept));
        return true;
    }

    bool spelling()
    {
        QString text;
        if (!address(fields_[1], text))
            return refuse(QObject::tr("a broken address"));
        rows.back().row.spellings << text;
        return true;
    }

    bool player()
    {
        PlayerInfo info;
        info.name = decoded(fields_[1]);
        // Number n is taken from field 2 + n, so the order of PlayerInfo::Number must match the
        // order in which serverLines() writes frags, minutes, ping and the two colours.
        for (int which = 0; which < PlayerInfo::NumberCount; ++which) {
            std::optional<int> value;
            if (!optionalInteger(fields_[std::size_t(2 + which)], value))
                return refuse(QObject::tr("a broken player line"));
            info.setNumber(PlayerInfo::Number(which), value);
        }
        // Fields 7 and 8 exist only in version 2; with the seven fields of version 1 the highest
        // index is 6. The mark must be exactly "0" or "1".
        if (playerFields_ == kPlayerFields) {
            if (fields_[8] != "0" && fields_[8] != "1")
                return refuse(QObject::tr("a broken player line"));
            info.team = decoded(fields_[7]);
            info.spectator = fields_[8] == "1";
        }
        rows.back().row.playerList.push_back(std::move(info));
        return true;
    }

    qsizetype playerFields_;
    std::vector<QByteArrayView> fields_;
};

QString refusedText(const QString& fileName, qsizetype line, const QString& why)
{
    return QObject::tr("%1 was not read: line %2 holds %3").arg(fileName).arg(line).arg(why);
}

}  // namespace

LastListWriter::LastListWriter() : out_(kHeader + '\n') {}

bool LastListWriter::add(const ServerRow& row, qint64 resultAtMs)
{
    if (full_)
        return false;
    // Skipped but not a failure: true tells the caller to go on with the next row.
    if (row.state == ServerRow::State::Waiting)
        return true;
    if (rows_ < kLastListMaxRows) {
        const QByteArray lines = serverLines(row, resultAtMs);
        // The row is made whole before it is measured, so a server is never cut off from its
        // settings or players. A file of exactly kLastListMaxBytes still fits.
        if (out_.size() + lines.size() <= kLastListMaxBytes) {
            out_ += lines;
            ++rows_;
            return true;
        }
    }
    // Stays set until take(), so a later, smaller row cannot slip in: the file holds the leading
    // rows without gaps.
    full_ = true;
    return false;
}

// Swapping in a new writer resets the row count and the full mark along with the bytes, and puts
// the header back in place.
QByteArray LastListWriter::take() { return std::exchange(*this, LastListWriter()).out_; }

QByteArray writeLastList(const std::vector<KeptRow>& rows)
{
    LastListWriter writer;
    for (const KeptRow& kept : rows)
        if (!writer.add(kept.row, kept.resultAtMs))
            break;
    return writer.take();
}

LastListRead parseLastList(const QByteArray& bytes, const QString& fileName)
{
    const QByteArrayView all(bytes);
    qsizetype end = all.indexOf('\n');
    const QByteArrayView header = end < 0 ? QByteArrayView() : all.first(end);
    // Without any line end the header is empty and matches neither version, so an empty file is
    // refused here. Past this point end is a real position, which the loop relies on.
    if (header != kHeader && header != kHeaderVersion1)
        return {{},
                QObject::tr("%1 was not read: it is no last list of this version").arg(fileName)};
    Reader reader(header == kHeader ? kPlayerFields : kPlayerFieldsVersion1);
    qsizetype line = 1;
    for (qsizetype from = end + 1; from < all.size(); from = end + 1) {
        ++line;
        end = all.indexOf('\n', from);
        // A last line without its end is refused, which catches a file cut off in the middle of a
        // line.
        if (end < 0)
            return {{}, refusedText(fileName, line, QObject::tr("no line end"))};
        if (!reader.line(all.sliced(from, end - from)))
            return {{}, refusedText(fileName, line, reader.why)};
    }
    return {std::move(reader.rows), {}};
}

LastListRead readLastList(const QString& fileName)
{
    const ListFile file = readListFile(fileName);
    if (file.state == ListFile::State::Missing)
        return {};
    if (file.state != ListFile::State::Read)
        return {{}, unreadFileText(fileName, file)};
    return parseLastList(file.bytes, fileName);
}
