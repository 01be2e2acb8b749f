// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <initializer_list>
#include <utility>

// A server's settings (key, value) as it sent them, 8-bit, in its order.
// The browser keeps one for each of up to 65,536 rows, so they share one
// buffer: each key and value after its length in two bytes, a single
// allocation for all of them rather than two for each setting.
class ServerSettings {
public:
    using Setting = std::pair<QByteArrayView, QByteArrayView>;

    class const_iterator {
    public:
        using value_type = Setting;
        using difference_type = std::ptrdiff_t;

        const_iterator() = default;
        explicit const_iterator(const char* at) : at_(at) {}
        Setting operator*() const;
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        const char* at_ = nullptr;
    };

    // A key or value beyond this is cut here; no datagram holds one so long.
    static constexpr qsizetype kLongest = 0xffff;

    ServerSettings() = default;
    ServerSettings(std::initializer_list<Setting> settings);

    void append(QByteArrayView key, QByteArrayView value);
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const_iterator begin() const { return const_iterator(text_.constData()); }
    const_iterator end() const { return const_iterator(text_.constData() + text_.size()); }
    bool operator==(const ServerSettings& other) const { return text_ == other.text_; }

private:
    QByteArray text_;
    std::size_t count_ = 0;
};
