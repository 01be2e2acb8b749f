// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

class QWidget;

// What a screen reader learns of the painted controls and the windows:
// their roles, names and values, reported through Qt's accessibility.
namespace Accessible {

// Makes our own controls known to Qt's accessibility; every control that
// paints itself calls this before it is first asked about. Safe to call often.
void install();

// Tell a listening screen reader that a control's name or value changed.
void nameChanged(QWidget* widget);
void valueChanged(QWidget* widget, int value);

}  // namespace Accessible
