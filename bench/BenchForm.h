// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "mainwindow/TForm1.h"

// The real main window, reporting when the summary of a reply has ended:
// the totals text is the last thing the summary writes.
class BenchForm : public TForm1 {
public:
    void setLabelText(ReplyLabel label, std::string_view text) override;

    bool summaryEnded = false;

    // What Info does to the grids, without a new query.
    void emptyGrids();
};
