// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QWidget>

class QSizeGrip;

// A status bar of a single panel spanning the whole bar, with a size grip.
// The panel's text is plain: an "&" shows as it is.
class TStatusBar : public QWidget {
    Q_OBJECT

public:
    TStatusBar(QWidget* parent, const QString& name, int left, int top, int width, int height);

    QString SimpleText() const { return text_; }
    void setSimpleText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString text_;
    QSizeGrip* grip_;
};
