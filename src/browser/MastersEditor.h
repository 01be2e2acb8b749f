// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QDialog>

class QPlainTextEdit;

// The browser's small editor for masters.txt: one host[:port] a line. It
// always edits the file; when BRANNIX_MASTERS replaces it for the run, a
// note says so.
class MastersEditor : public QDialog {
    Q_OBJECT

public:
    MastersEditor(const QStringList& masters, QWidget* parent = nullptr);

    QStringList masters() const;

    QPlainTextEdit* text;
};
