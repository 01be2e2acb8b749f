// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/ScreenFit.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// Keeps windows within the free area of their screen and header sections wide enough for their
// titles. The placement arithmetic works on plain rectangles in fittedOnScreen, while fitOnScreen
// reads the live geometry, passes it in and applies the result.
int within(int value, int low, int high) { return std::max(low, std::min(value, high)); }

}  // namespace

QRect fittedOnScreen(const QRect& wanted, const QSize& minimum, const QMargins& frame,
                     const QRect& available, bool placed)
{
    // The limit covers the frame too: 1000 free pixels with a 4 pixel frame on both sides leave
    // 900 - 8 = 892 for the content.
    const QSize most(int(available.width() * kMostOfScreen) - frame.left() - frame.right(),
                     int(available.height() * kMostOfScreen) - frame.top() - frame.bottom());
    // The minimum is applied last, so it wins when it exceeds the screen limit.
    const QSize size = wanted.size().boundedTo(most).expandedTo(minimum);
    QRect fitted(wanted.topLeft(), size);
    if (!placed)
        fitted.moveCenter(available.center());
    // The frame's top left corner, kept inside with the whole frame.
    const QRect outer = fitted.marginsAdded(frame);
    // QRect::right() is left + width - 1, hence the + 1: a 400 wide frame in an area spanning 0 to
    // 999 may start at 600 at most. If the frame is larger than the area, within() returns the low
    // bound, keeping the left and top edges visible.
    const int left = within(outer.left(), available.left(), available.right() - outer.width() + 1);
    const int top = within(outer.top(), available.top(), available.bottom() - outer.height() + 1);
    fitted.moveTopLeft(QPoint(left + frame.left(), top + frame.top()));
    return fitted;
}

void fitOnScreen(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Known once the window has been shown; until then the room left is
    // the frame's.
    const QRect frameGeometry = window.frameGeometry();
    const QRect geometry = window.geometry();
    const QMargins frame(
        geometry.left() - frameGeometry.left(), geometry.top() - frameGeometry.top(),
        frameGeometry.right() - geometry.right(), frameGeometry.bottom() - geometry.bottom());
    // Qt sets WA_Moved on an explicit move, including the one below, so a later call keeps the
    // window's place instead of centring it again.
    const QRect fitted =
        fittedOnScreen(geometry, window.minimumSizeHint().expandedTo(window.minimumSize()), frame,
                       screen->availableGeometry(), window.testAttribute(Qt::WA_Moved));
    window.resize(fitted.size());
    // A window's position is its frame's.
    window.move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
}

void fitSectionsToTheirTitles(QHeaderView& header)
{
    // Stretch sections are skipped because the header computes their width itself.
    for (int section = 0; section < header.count(); ++section)
        if (header.sectionResizeMode(section) != QHeaderView::Stretch)
            header.resizeSection(
                section, std::max(header.sectionSize(section), header.sectionSizeHint(section)));
}
