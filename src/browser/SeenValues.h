// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QList>

#include <map>

// How many rows show each value of a column (a mod, a mode), kept as rows
// come and go, for the filters' lists of the values seen.
class SeenValues {
public:
    // One row more (sign 1) or less (sign -1) shows this value; an empty
    // value is not counted.
    void add(const QByteArray& value, int sign);
    // The values some row shows, in byte order.
    QList<QByteArray> values() const;

private:
    std::map<QByteArray, int> counts_;
};
