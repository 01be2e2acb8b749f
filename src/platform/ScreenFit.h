// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QMargins>
#include <QRect>

class QHeaderView;
class QWidget;

// The most of the screen's free area each way a resizable window takes:
// the rest is left for the window manager's frame.
inline constexpr double kMostOfScreen = 0.9;

// Where a window of the wanted geometry goes on a screen whose free area
// is `available`, its frame adding `frame`: no larger than kMostOfScreen of
// it (nor smaller than `minimum`), centred when it was never placed, and
// else moved as little as it takes to lie wholly inside.
QRect fittedOnScreen(const QRect& wanted, const QSize& minimum, const QMargins& frame,
                     const QRect& available, bool placed);

// Fits a top-level window on its screen as fittedOnScreen says; called as
// it is about to show.
void fitOnScreen(QWidget& window);

// Widens each section that does not stretch to at least its title with
// the sort arrow beside it.
void fitSectionsToTheirTitles(QHeaderView& header);
