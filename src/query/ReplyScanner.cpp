// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "query/ReplyScanner.h"

#include "query/ByteFinder.h"
#include "query/IntegerText.h"
#include "query/StatusExchange.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kNewline = '\n';
constexpr char kBackslash = '\\';
constexpr char kQuote = '"';
constexpr char kSpace = ' ';

constexpr std::size_t kCellLast = 20;         // every cell text reaches this index
constexpr std::size_t kTokenStartLast = 255;  // the offset of a delimiter must fit 8 bits
constexpr std::uint8_t kLineCountLast = 255;

// The settings line alternates keys and values; a field's phase says which
// one it is. The line's first field (the datagram's header) takes the place
// of a value, so the next field is a key; a field that is a print header
// starts the count again and stands as a key, so the field after it is a
// value. A header is never shown.
enum FieldPhase : std::uint8_t {
    kBeforeFirstField = 0,  // set by a print header, before the step to kKeyField
    kKeyField = 1,
    kValueField = 2,
};

constexpr std::string_view kHeaderMark{"\xFF\xFF\xFF\xFF", 4};
constexpr std::string_view kPrintHeader{"\xFF\xFF\xFF\xFF"
                                        "print",
                                        9};
constexpr std::string_view kContinuationHeader = kReplyHeader;

void fillCellWithSpaces(ReplyScanner::Buffer& buffer)
{
    std::memset(buffer.data(), kSpace, kCellLast + 1);
}

// The field as a zero-terminated text: it ends at the first zero byte.
std::string_view fieldText(const ReplyScanner::Buffer& buffer, std::size_t end)
{
    const void* zero = std::memchr(buffer.data(), 0, end);
    return {buffer.data(),
            zero ? std::size_t(static_cast<const char*>(zero) - buffer.data()) : end};
}

// One pass over one datagram. The counters and states of the settings line
// and of the player lines live for this pass only; what the summary needs
// goes to the reply's counters.
class ScanPass {
public:
    ScanPass(std::string_view datagram, ScanPace pace, ReplyScanner::Buffer& fieldBuffer,
             ReplyScanner::Buffer& tokenBuffer, ReplyCounters& counters, ReplyView& view)
        : data_(datagram.substr(0, kDatagramLimit)),
          pace_(pace),
          fieldBuffer_(fieldBuffer),
          tokenBuffer_(tokenBuffer),
          counters_(counters),
          view_(view),
          finder_(data_)
    {
        std::memset(tokenBuffer_.data(), kSpace, tokenBuffer_.size());
    }

    void scanFrom(std::size_t first)
    {
        std::size_t i = first;
        while (i < data_.size()) {
            if (pace_ == ScanPace::Runs) {
                i = storeOrdinaryRun(i);
                if (i == data_.size())
                    return;
            }
            if (!step(i))
                return;
            ++i;
        }
    }

    // Continues the player lines of a reply as if the header's last byte
    // had been the newline ending the players counted so far. A reply
    // counts at most 254 players (255 lines with its settings line), so
    // the line count holds them.
    void startAsContinuation(std::size_t headerLast)
    {
        playersOnly_ = true;
        lineCount_ = std::uint8_t(counters_.PlayerCount + 1);
        lineStart_ = std::uint16_t(headerLast);
    }

    bool pastSettingsLine() const { return lineCount_ > 0; }

private:
    char at(std::size_t i) const { return i < data_.size() ? data_[i] : '\0'; }

    bool settingsActive() const { return !playersOnly_ && lineCount_ <= 1; }
    bool playersActive() const { return lineCount_ > 0 && !lineCut_; }

    // The steps for one byte; false when the scan must stop.
    bool step(std::size_t i)
    {
        const char c = data_[i];
        if (c == kNewline && !newline(i))
            return false;
        if (settingsActive())
            settingsByte(i, c);
        if (playersActive())
            playerByte(i, c);
        return true;
    }

    // --- runs of ordinary bytes ---
    //
    // Most bytes only get stored into the field or token buffer. A run of
    // them is found and copied at once, which gives the same buffers and
    // counters as their steps one by one; the scan goes back to the steps
    // from the first byte that can end a field, a token or a line.

    std::size_t storeOrdinaryRun(std::size_t i)
    {
        const bool settings = settingsActive();
        const bool players = playersActive();
        const std::size_t end = ordinaryRunEnd(i, settings, players);
        if (end == i)
            return i;
        if (settings) {
            if (fieldStart_ > 0)
                skipDelimiter_ = 1;
            storeRun(fieldBuffer_, i - std::size_t(fieldStart_) - skipDelimiter_, i, end);
        }
        if (players) {
            const std::size_t stored = storeRun(tokenBuffer_, i - lineStart_ - tokenStart_, i, end);
            if (stored > 0)
                highestWritten_ =
                    std::max(highestWritten_, i - lineStart_ - tokenStart_ + stored - 1);
        }
        return end;
    }

    // Copies data[i, end) to buffer[index...] as far as the buffer reaches;
    // returns the number of bytes stored. (memmove, because the compiler
    // expands a memcpy of this bounded size into a copy loop that is slow
    // for the short runs of a reply.)
    std::size_t storeRun(ReplyScanner::Buffer& buffer, std::size_t index, std::size_t i,
                         std::size_t end)
    {
        if (index > ReplyScanner::kBufferLast)
            return 0;
        const std::size_t count = std::min(end - i, ReplyScanner::kBufferLast + 1 - index);
        std::memmove(buffer.data() + index, data_.data() + i, count);
        return count;
    }

    std::size_t ordinaryRunEnd(std::size_t i, bool settings, bool players)
    {
        std::size_t end = finder_.next(ByteFinder::Newline, i);
        if (settings)
            end = std::min(end, finder_.next(ByteFinder::Backslash, i));
        if (players) {
            const bool inQuotes = tokenDelimiter_ == kQuote;
            end = std::min(end, finder_.next(inQuotes ? ByteFinder::Quote : ByteFinder::Space, i));
            if (tokenIndex_ == NameColumn && !inQuotes) {
                // The byte two places after a quote changes the delimiter.
                const std::size_t quote = finder_.next(ByteFinder::Quote, i >= 2 ? i - 2 : 0);
                if (quote < data_.size())
                    end = std::min(end, quote + 2);
            }
        }
        return end;
    }

    // Returns false at a newline that the line count cannot hold.
    bool newline(std::size_t i)
    {
        if (lineCount_ == kLineCountLast)
            return false;
        const std::size_t lineBegin = std::size_t(lineStart_) + 1;
        ++lineCount_;
        tokenStart_ = 0;
        tokenIndex_ = 0;
        lineStart_ = std::uint16_t(i);
        lineCut_ = false;
        if (lineCount_ >= 2) {
            ++counters_.PlayerCount;
            view_.endPlayerLine(counters_.PlayerCount, data_.substr(lineBegin, i - lineBegin));
        }
        if (lineCount_ >= 3)
            view_.addRow(ReplyGrid::Players);
        return true;
    }

    // --- the settings line ---

    void settingsByte(std::size_t i, char c)
    {
        if (fieldStart_ > 0)
            skipDelimiter_ = 1;
        const std::size_t index = i - std::size_t(fieldStart_) - skipDelimiter_;
        if (index <= ReplyScanner::kBufferLast)
            fieldBuffer_[index] = c;
        if (c == kBackslash || c == kNewline)
            completeField(i, std::min(index, ReplyScanner::kBufferLast));
    }

    // A field longer than the buffer keeps the bytes that fit.
    void completeField(std::size_t i, std::size_t end)
    {
        const std::string_view field = fieldUpToZero(end);
        const bool headerField = field.starts_with(kHeaderMark);
        if (headerField && field.starts_with(kPrintHeader)) {
            lineCount_ = 0;
            fieldPhase_ = kBeforeFirstField;
        }
        fieldBuffer_[end] = '\0';
        ++fieldPhase_;
        readValues(field);
        recogniseKeys(field);
        if (fieldPhase_ > kValueField)
            fieldPhase_ = kKeyField;
        fieldStart_ = std::int32_t(i);
        const bool shown = !headerField;
        if (fieldPhase_ == kKeyField) {
            ++settingsRow_;
            if (shown) {
                view_.setCell(ReplyGrid::Settings, 0, settingsRow_, field);
                view_.addRow(ReplyGrid::Settings);
            }
        } else if (shown) {
            view_.setCell(ReplyGrid::Settings, 1, settingsRow_, field);
        }
        fillCellWithSpaces(fieldBuffer_);
    }

    // The field as a zero-terminated text. Its bytes came from the datagram
    // from just after the previous delimiter, so a zero among them is found
    // there.
    std::string_view fieldUpToZero(std::size_t end)
    {
        if (pace_ == ScanPace::ByteByByte)
            return fieldText(fieldBuffer_, end);
        const std::size_t first = std::size_t(fieldStart_) + skipDelimiter_;
        const std::size_t zero = finder_.next(ByteFinder::Zero, first);
        return {fieldBuffer_.data(), zero < first + end ? zero - first : end};
    }

    void readValues(std::string_view field)
    {
        if (counters_.PendingMaxClients == Pending::ValueNext) {
            counters_.PendingMaxClients = Pending::ValueRead;
            readMaxClients(field);
        }
        readLabel(counters_.PendingMap, ReplyLabel::Map, field);
        readLabel(counters_.PendingFraglimit, ReplyLabel::Fraglimit, field);
        readLabel(counters_.PendingTimelimit, ReplyLabel::Timelimit, field);
        if (counters_.PendingHostname == Pending::ValueNext) {
            counters_.PendingHostname = Pending::ValueRead;
            view_.setLabelText(ReplyLabel::ServerName, field);  // shown by the summary
        }
    }

    void readLabel(Pending& pending, ReplyLabel label, std::string_view field)
    {
        if (pending != Pending::ValueNext)
            return;
        pending = Pending::ValueRead;
        view_.setLabelText(label, field);
        view_.showLabel(label);
    }

    // A maximum without leading digits or below zero is not known.
    void readMaxClients(std::string_view field)
    {
        const IntegerText number = convertInteger(field);
        if (!number.hasDigits || number.value < 0) {
            counters_.MaxClients.reset();
            counters_.MaxClientsText = kUnknownMaximum;
            return;
        }
        counters_.MaxClients = number.value;
        if (!number.complete) {
            counters_.MaxClientsText = kUnknownMaximum;
            return;
        }
        char digits[12];
        const auto written = std::to_chars(std::begin(digits), std::end(digits), number.value);
        counters_.MaxClientsText.assign(digits, written.ptr);
    }

    // Keys are prefixes, and values are tested as well as keys.
    void recogniseKeys(std::string_view field)
    {
        if (field.empty())
            return;
        switch (field[0]) {
        case 'm':
            if (field.starts_with("maxclients"))
                counters_.PendingMaxClients = Pending::ValueNext;
            if (field.starts_with("map"))
                counters_.PendingMap = Pending::ValueNext;
            break;
        case 'f':
            if (field.starts_with("fraglimit"))
                counters_.PendingFraglimit = Pending::ValueNext;
            break;
        case 't':
            if (field.starts_with("timelimit"))
                counters_.PendingTimelimit = Pending::ValueNext;
            break;
        case 'h':
            if (field.starts_with("hostname"))
                counters_.PendingHostname = Pending::ValueNext;
            break;
        default: break;
        }
    }

    // --- the player lines ---

    void playerByte(std::size_t i, char c)
    {
        // From the second character of the name on, only a quote ends it.
        if (tokenIndex_ == NameColumn && i >= 2 && data_[i - 2] == kQuote)
            tokenDelimiter_ = kQuote;
        const bool skinOpening = tokenIndex_ == SkinColumn && c == kSpace && at(i + 1) == kQuote;
        const std::size_t index = i - lineStart_ - tokenStart_;
        if (index <= ReplyScanner::kBufferLast) {
            tokenBuffer_[index] = c;
            highestWritten_ = std::max(highestWritten_, index);
        }
        if (c == tokenDelimiter_ && !skinOpening)
            completeToken(i);
    }

    // A delimiter too far into its line for the token start to hold ends
    // the cutting of that line; what the line held past the last cell is
    // dropped, and the next line is cut afresh.
    void completeToken(std::size_t i)
    {
        const std::size_t offset = i - lineStart_;
        if (offset > kTokenStartLast) {
            lineCut_ = true;
            tokenDelimiter_ = kSpace;
            highestWritten_ = 0;
            fillCellWithSpaces(tokenBuffer_);
            return;
        }
        const std::uint8_t completed = tokenIndex_;
        if (completed != SkinColumn)
            tokenDelimiter_ = kSpace;
        ++tokenIndex_;
        tokenStart_ = std::uint8_t(offset);
        if (completed == UserIdColumn)
            tokenBuffer_[0] = kSpace;
        if (completed == ColoursColumn)
            foldSecondColour(i);
        const std::size_t last = std::max(kCellLast, highestWritten_);
        view_.setCell(ReplyGrid::Players, completed, counters_.PlayerCount + 1,
                      std::string_view(tokenBuffer_.data(), last + 1));
        highestWritten_ = 0;
        fillCellWithSpaces(tokenBuffer_);
    }

    // The second colour number goes right-aligned into indices 4 and 5.
    void foldSecondColour(std::size_t i)
    {
        const char next = at(i + 1);
        const char afterNext = at(i + 2);
        if (afterNext == kNewline) {
            tokenBuffer_[4] = kSpace;
            tokenBuffer_[5] = next;
        } else {
            tokenBuffer_[4] = next;
            tokenBuffer_[5] = afterNext;
        }
    }

    std::string_view data_;
    ScanPace pace_;
    ReplyScanner::Buffer& fieldBuffer_;
    ReplyScanner::Buffer& tokenBuffer_;
    ReplyCounters& counters_;
    ReplyView& view_;
    ByteFinder finder_;

    // The widths below are those of the counters whose overflow the window's
    // behaviour follows: where one would overflow, the scan stops or cuts.

    // A continuation datagram: no settings line, player lines from the start.
    bool playersOnly_ = false;
    // The current player line reached past kTokenStartLast; its rest is dropped.
    bool lineCut_ = false;
    // Newlines seen (the settings line is line 1); 8 bits, so the scan ends
    // at the newline that would make it 256.
    std::uint8_t lineCount_ = 0;
    // What the last completed field of the settings line was (FieldPhase).
    std::uint8_t fieldPhase_ = kKeyField;
    // The settings grid's row of the latest key.
    std::int32_t settingsRow_ = 0;
    // The offset of the backslash that began the current field; 0 for the first.
    std::int32_t fieldStart_ = 0;
    // 1 once a backslash began the field, so its bytes start after it.
    std::uint8_t skipDelimiter_ = 0;
    // The offset of the newline that began the current player line; 16 bits
    // hold every offset of a datagram cut to kDatagramLimit.
    std::uint16_t lineStart_ = 0;
    // The offset in its line of the delimiter that began the current token;
    // 8 bits, which is why a line is cut past kTokenStartLast.
    std::uint8_t tokenStart_ = 0;
    // The player grid's column of the current token (PlayerColumn).
    std::uint8_t tokenIndex_ = 0;
    // The byte that ends the current token: a space, or a quote inside a
    // quoted name or skin.
    char tokenDelimiter_ = kSpace;
    // The highest index of the token buffer the current token wrote; its
    // cell carries every byte up to it.
    std::size_t highestWritten_ = 0;
};

}  // namespace

ReplyScanner::ReplyScanner(ScanPace pace) : pace_(pace)
{
    fieldBuffer_.fill(kSpace);
    tokenBuffer_.fill(kSpace);
}

void ReplyScanner::scanReply(std::string_view datagram, ReplyCounters& counters, ReplyView& view)
{
    ScanPass pass(datagram, pace_, fieldBuffer_, tokenBuffer_, counters, view);
    pass.scanFrom(0);
    counters.PlayerLinesBegun = pass.pastSettingsLine();
}

void ReplyScanner::continueReply(std::string_view datagram, ReplyCounters& counters,
                                 ReplyView& view)
{
    ScanPass pass(datagram, pace_, fieldBuffer_, tokenBuffer_, counters, view);
    pass.startAsContinuation(kContinuationHeader.size() - 1);
    pass.scanFrom(kContinuationHeader.size());
}

bool ReplyScanner::isContinuation(std::string_view datagram)
{
    return datagram.starts_with(kContinuationHeader)
           && (datagram.size() == kContinuationHeader.size()
               || datagram[kContinuationHeader.size()] != kBackslash);
}

bool ReplyScanner::hasReplyHeader(std::string_view datagram)
{
    return datagram.starts_with(kContinuationHeader);
}
