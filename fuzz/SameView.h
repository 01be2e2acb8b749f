// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "query/RecordingView.h"

#include <string>

// Compares everything two recording views were given; returns an empty
// text when they agree, else what differs first.
std::string differenceBetween(const RecordingView& a, const RecordingView& b);

// Checks what any reply may leave in a view: cells only where a reply can
// write them, player cells at least 21 characters wide, a totals caption,
// a title mark and enabled inputs. Returns an empty
// text when all hold, else the first that does not.
std::string brokenInvariant(const RecordingView& view);
