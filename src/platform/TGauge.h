// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QWidget>

// A horizontal progress gauge without text: the filled part in one colour,
// the rest in another. Progress is kept within the range.
class TGauge : public QWidget {
    Q_OBJECT

public:
    TGauge(QWidget* parent, const QString& name, int left, int top, int width, int height,
           int minValue, int maxValue);

    int Progress() const { return progress_; }
    void setProgress(int progress);
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }

    QColor ForeColor{Qt::black};
    QColor BackColor{Qt::white};

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int min_;
    int max_;
    int progress_;
};
