// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

class TComboBox;

// Whether a typed key may go into an address: a digit, a lower-case
// letter, '_', ':', '.' or Backspace.
bool isAddressKey(char key);

// The main window's start-up step: addr's entries become the address list
// file's lines; a missing file is created from addr's current entries, with
// a warning. A file that is no regular one, or too large, is reported once
// and left alone: addr keeps its entries.
void loadOrCreateAddressList(TComboBox& addr);
