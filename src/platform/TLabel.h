// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/QwCharset.h"

#include <QColor>
#include <QWidget>

// A label that sizes itself to its caption. An "&" marks the next character
// as underlined ("&&" shows one "&"), also in text that comes from outside;
// the caption is never interpreted as rich text or markup.
class TLabel : public QWidget {
    Q_OBJECT

public:
    TLabel(QWidget* parent, const QString& name, int left, int top, const QString& caption = {});

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);

    // What is drawn: the caption in the label's reading, without its
    // mnemonic marks, and the index of the underlined character in it (-1
    // for none).
    QString displayText() const { return display_; }
    int underlinedIndex() const { return underlined_; }

    // A label that shows server text can show it in the game's reading; the
    // caption itself keeps the code page's text.
    void setTextReading(TextReading reading);

    void setFontColour(const QColor& colour);
    QColor fontColour() const { return colour_; }

    void setLabelFont(const QFont& font);

    // Fixed size instead of sizing to the caption.
    void setFixedLabelSize(int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showCaption(const QString& caption);
    void autoSize();

    QString caption_;
    QString display_;
    int underlined_ = -1;
    TextReading reading_ = TextReading::CodePage;
    QColor colour_{Qt::black};
    bool autoSize_ = true;
};
