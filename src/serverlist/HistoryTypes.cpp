// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "serverlist/HistoryTypes.h"

namespace {

constexpr qint64 kHour = 3600;

}  // namespace

qint64 spanSeconds(HistorySpan span)
{
    return span == HistorySpan::Day ? 24 * kHour : 7 * 24 * kHour;
}

qint64 bucketSeconds(HistorySpan span) { return span == HistorySpan::Day ? kHour / 4 : kHour; }
