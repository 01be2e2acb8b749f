// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <functional>

// Modal message boxes: one "OK" button that is both default and cancel,
// centred on the screen, the text shown unchanged (plain text). A box
// belongs to the program's active window (or else a visible one), so it
// opens above all of the program's windows with the focus, and the focus
// goes back to the window that had it when the box is closed.
enum class DialogType {
    Error,    // caption "Error", stop icon
    Warning,  // caption "Warning", exclamation icon
    Report,   // the default error report: caption = application title, stop icon
};

struct DialogRecord {
    DialogType type;
    QString caption;
    QString text;
};

namespace Dialogs {

QString captionFor(DialogType type);

// Shows the box and returns when the user has closed it.
void messageDlg(const QString& text, DialogType type);

// A warning shown the first time this text comes in the run; the same text
// again shows nothing, so that a fault found by several windows, or on every
// refresh, is shown once.
void warnOnce(const QString& text);

// Tests (and only tests) install a presenter that receives every dialog
// instead of a modal box; an empty presenter restores the real boxes. Each
// installation starts a new count for warnOnce, as a new run would.
using Presenter = std::function<void(const DialogRecord&)>;
void setPresenter(Presenter presenter);

}  // namespace Dialogs
