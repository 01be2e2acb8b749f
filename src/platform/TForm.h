// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/KeyPress.h"

#include <QWidget>

#include <functional>

enum class BorderStyle {
    Single,      // fixed border, system menu and minimise button only
    ToolWindow,  // small tool-window border, stays on top
};

// A top-level window of fixed client size, centred on the screen when it
// is shown. Closing runs OnClose and hides the window.
class TForm : public QWidget {
    Q_OBJECT

public:
    TForm(const QString& name, const QString& caption, int clientWidth, int clientHeight,
          BorderStyle border);

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    void Show();

    std::function<void()> OnClose;
    KeyPressHandler OnKeyPress;  // keys the window itself receives

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void centreOnScreen();
    bool placed_ = false;
};
