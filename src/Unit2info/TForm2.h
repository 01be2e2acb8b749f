// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/TForm.h"

class TBitBtn;
class TComboBox;
class TPanel;
class TStatusBar;

// The Address List Editor: adds and deletes addresses, saves the list file
// after each change and reloads the main window's address box from it.
// It lives for the whole run; closing it only hides it.
class TForm2 : public TForm {
    Q_OBJECT

public:
    explicit TForm2(TComboBox& mainAddr);

    TPanel* Panel1;
    TComboBox* ComboBox1;
    TBitBtn* Button1;
    TBitBtn* Button2;
    TStatusBar* StatusBar1;

    // Handlers.
    void FormCreate();
    void ComboBox1Change();
    void ComboBox1KeyPress(char& key);
    void Button1Click();
    void Button2Click();
    void FormKeyPress(char& key);

    // Adds an address as if it were typed into the field and added: the
    // same save, status text and reload of the main window's list.
    void addAddress(const QString& address);

private:
    void createControls();
    void connectHandlers();
    void reloadMainList();

    TComboBox& mainAddr_;
};
