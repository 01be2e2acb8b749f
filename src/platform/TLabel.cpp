// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/TLabel.h"

#include "platform/Accessible.h"

#include <QEvent>
#include <QPainter>

namespace {

// Turns a caption into one line of drawn text with at most one underlined character. Each new
// caption or reading passes through showCaption, which keeps the raw caption, rereads it, strips
// the marks and stores the result in display_ and underlined_. autoSize measures that text and
// paintEvent draws it. Once a fixed size is set, autoSize leaves the widget's size alone.
struct Mnemonic {
    QString text;
    int underlined = -1;
};

// The first mark wins: "A&B&C" gives "ABC" with index 1. "&&" gives one "&" without an underline,
// and a lone "&" at the very end stays as text.
Mnemonic parseMnemonic(const QString& caption)
{
    Mnemonic m;
    m.text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != u'&' && m.underlined < 0)
                m.underlined = int(m.text.size());
        }
        m.text.append(caption[i]);
    }
    return m;
}

}  // namespace

TLabel::TLabel(QWidget* parent, const QString& name, int left, int top, const QString& caption)
    : QWidget(parent)
{
    Accessible::install();
    setObjectName(name);
    move(left, top);
    showCaption(caption);
}

void TLabel::setCaption(const QString& caption)
{
    if (caption != caption_)
        showCaption(caption);
}

void TLabel::showCaption(const QString& caption)
{
    caption_ = caption;
    Mnemonic m = parseMnemonic(reread(caption, reading_));
    display_ = std::move(m.text);
    underlined_ = m.underlined;
    autoSize();
    update();
    Accessible::nameChanged(this);
}

void TLabel::setTextReading(TextReading reading)
{
    if (reading == reading_)
        return;
    reading_ = reading;
    // The caption itself has not changed, so setCaption would return early; the drawn text must be
    // derived from it again.
    showCaption(caption_);
}

void TLabel::setFontColour(const QColor& colour)
{
    colour_ = colour;
    update();
}

void TLabel::setLabelFont(const QFont& font)
{
    setFont(font);
    autoSize();
}

void TLabel::setFixedLabelSize(int width, int height)
{
    autoSize_ = false;
    resize(width, height);
}

void TLabel::autoSize()
{
    if (!autoSize_)
        return;
    const QFontMetrics metrics(font());
    resize(metrics.horizontalAdvance(display_), metrics.height());
}

void TLabel::changeEvent(QEvent* event)
{
    // Also catches fonts that do not come through setLabelFont, such as one inherited from the
    // parent.
    if (event->type() == QEvent::FontChange)
        autoSize();
    QWidget::changeEvent(event);
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(colour_);
    const QFontMetrics metrics(font());
    const int baseline = metrics.ascent();
    if (underlined_ < 0) {
        painter.drawText(0, baseline, display_);
        return;
    }
    // The three pieces are drawn side by side, each starting where the one before it ends. With
    // "Open" and index 0 the first piece is empty and the underlined "O" starts at 0.
    const QString before = display_.left(underlined_);
    const QString marked = display_.mid(underlined_, 1);
    const QString after = display_.mid(underlined_ + 1);
    int x = 0;
    painter.drawText(x, baseline, before);
    x += metrics.horizontalAdvance(before);
    QFont underlinedFont = font();
    underlinedFont.setUnderline(true);
    painter.setFont(underlinedFont);
    painter.drawText(x, baseline, marked);
    x += metrics.horizontalAdvance(marked);
    painter.setFont(font());
    painter.drawText(x, baseline, after);
}
