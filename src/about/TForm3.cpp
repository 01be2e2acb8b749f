// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "about/TForm3.h"

#include "pictures/Pictures.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"
#include "platform/TImage.h"
#include "platform/TLabel.h"
#include "platform/TPanel.h"
#include "platform/TTimer.h"

#include <QFontMetrics>

namespace {

// Builds the About window and moves its two arrows apart in a short repeating cycle. The
// constructor creates the panels, then what stands on them, then the timer and the handlers, and
// calls FormCreate last to start the timer. Each tick raises ArrowStep and places both arrows by
// it, and FormClose stops the ticking.
const QString sansSerif = QStringLiteral("MS Sans Serif");
const QString arial = QStringLiteral("Arial");

// The arrows' left edges at step 0. Each position is worked out from these and not from the last
// one, so no drift builds up over the cycles.
constexpr int leftArrowHome = 50;
constexpr int rightArrowHome = 152;
constexpr int arrowTop = 32;
constexpr int lastArrowStep = 8;
constexpr int arrowWidth = 38;
constexpr int arrowHeight = 32;

// The installed face is wider than the one the arrows were laid out for;
// narrow it until the caption fits the arrow's fixed width.
QFont arrowFont(const QString& caption)
{
    // The stretch is a whole percentage, multiplied before dividing because 38 / 50 alone would be
    // 0. A caption 50 pixels wide gets 100 * 38 / 50 = 76 percent. One that fits already keeps its
    // normal width, and the test also keeps an advance of 0 from being divided by.
    QFont font = Fonts::font(sansSerif, 27);
    const int advance = QFontMetrics(font).horizontalAdvance(caption);
    if (advance > arrowWidth)
        font.setStretch(100 * arrowWidth / advance);
    return font;
}

TLabel* arrow(QWidget* parent, const QString& name, int left, const QString& caption)
{
    auto* label = new TLabel(parent, name, left, arrowTop, caption);
    label->setLabelFont(arrowFont(caption));
    // The fixed size keeps both arrows at 38 by 32 pixels, however wide the caption came out.
    label->setFixedLabelSize(arrowWidth, arrowHeight);
    return label;
}

TImage* picture(QWidget* parent, const QString& name, int left, int height, const QString& file)
{
    auto* image = new TImage(parent, name, left, 32);
    image->setPicture(Pictures::load(file), 32, height);
    return image;
}

}  // namespace

TForm3::TForm3()
    : TForm(QStringLiteral("Form3"), QStringLiteral("About..."), 248, 127, BorderStyle::ToolWindow)
{
    setFont(Fonts::font(sansSerif, 11));
    // The labels, arrows and pictures all take Panel3 as their parent, so the panels must be
    // created first.
    createPanels();
    createLabels();
    createArrows();
    createPictures();
    // Created stopped; FormCreate switches it on and so must come after this.
    TimerZ = new TTimer(this, QStringLiteral("TimerZ"), 140, false);
    TimerZ->OnTimer = [this] { TimerZTimer(); };
    OnClose = [this] { FormClose(); };
    OnKeyPress = [this](char& key) { FormKeyPress(key); };
    ErrorReport::guard([this] { FormCreate(); });
}

void TForm3::createPanels()
{
    // Each panel lies in the one before and is placed relative to it: Panel3 starts 1 + 3 = 4
    // pixels in from Panel1's left and top edges. The positions of everything on Panel3 count from
    // there.
    Panel1 = new TPanel(this, QStringLiteral("Panel1"), 0, 0, 248, 127, true);
    Panel2 = new TPanel(Panel1, QStringLiteral("Panel2"), 1, 1, 246, 125, false);
    Panel3 = new TPanel(Panel2, QStringLiteral("Panel3"), 3, 3, 240, 118, true);
}

void TForm3::createLabels()
{
    // "Made by:" was drawn in a Cyrillic character set; the text is plain
    // ASCII, so the Unicode font shows it the same.
    Label2 = new TLabel(Panel3, QStringLiteral("Label2"), 10, 2, QStringLiteral("Made by:"));
    Label2->setLabelFont(Fonts::font(arial, 11));
    Label2->setFontColour(QColor(0, 128, 0));
    Label1 =
        new TLabel(Panel3, QStringLiteral("Label1"), 72, 2, QStringLiteral("the Brannix project"));
    Label1->setLabelFont(Fonts::font(arial, 11));
    Label4 =
        new TLabel(Panel3, QStringLiteral("Label4"), 56, 78, QStringLiteral("brannix@example.org"));
    Label3 = new TLabel(Panel3, QStringLiteral("Label3"), 8, 84, QStringLiteral("E-Mail:"));
    Label3->setFontColour(QColor(0, 0, 255));
    Label8 = new TLabel(Panel3, QStringLiteral("Label8"), 56, 90,
                        QStringLiteral("brannix-bugs@example.org"));
    Label5 = new TLabel(Panel3, QStringLiteral("Label5"), 56, 102,
                        QStringLiteral("QuakeWorld server status, v.3"));
}

void TForm3::createArrows()
{
    Label6 = arrow(Panel3, QStringLiteral("Label6"), leftArrowHome, QStringLiteral("<---"));
    Label7 = arrow(Panel3, QStringLiteral("Label7"), rightArrowHome, QStringLiteral("--->"));
}

void TForm3::createPictures()
{
    // The pictures leave gaps from 40 to 104 and from 136 to 200 for the arrows. At the furthest
    // step, 9, the left arrow begins at 41 and the right one ends at 199, so neither reaches a
    // picture.
    Image1 = picture(Panel3, QStringLiteral("Image1"), 8, 33, QStringLiteral("About1"));
    Image2 = picture(Panel3, QStringLiteral("Image2"), 104, 32, QStringLiteral("About2"));
    Image3 = picture(Panel3, QStringLiteral("Image3"), 200, 32, QStringLiteral("About3"));
}

void TForm3::FormCreate()
{
    // Reset before the timer is on, so the first tick shows step 1, with the arrows at 49 and 153.
    ArrowStep = 0;
    TimerZ->setEnabled(false);
    TimerZ->setEnabled(true);
}

void TForm3::TimerZTimer()
{
    ++ArrowStep;
    Label6->move(leftArrowHome - ArrowStep, Label6->y());
    Label7->move(rightArrowHome + ArrowStep, Label7->y());
    // Tested after the move, so step 9 is still shown before the count returns to 0. The next tick
    // then shows step 1: nine positions in a cycle, about 1.26 seconds.
    if (ArrowStep > lastArrowStep)
        ArrowStep = 0;
}

void TForm3::FormClose() { TimerZ->setEnabled(false); }

void TForm3::FormKeyPress(char& key)
{
    if (key == KeyCode::Escape)
        close();
}
