// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

class QHeaderView;
class QMenu;
class QWidget;

// The header's context menu hides and shows its columns: each column is
// listed by its title, checked while shown; the last one shown cannot be
// hidden.
void offerColumnChoice(QHeaderView* header);

// That menu as it is at the moment, for the parent to show (and delete).
QMenu* columnMenu(QHeaderView* header, QWidget* parent);
