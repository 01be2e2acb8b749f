// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "core/AddressListFile.h"
#include "platform/TForm.h"

class TBitBtn;
class TComboBox;
class TPanel;
class TStatusBar;

// The Address List Editor: adds and deletes addresses, saves the list file
// after each change and reloads the main window's address box from it.
// It lives for the whole run; closing it only hides it. A change goes to
// the list the file holds: when another program changed the file since
// the editor last read or wrote it, the editor switches to the file's list
// first. A file it may not write back whole (a zero byte in it, too large,
// not a regular file) is left as it is, and the editor says why.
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
    void remember(const AddressListRead& list);
    bool readCurrentList();
    void refuse(const QString& why);
    void save();

    TComboBox& mainAddr_;
    // The file as the editor last read or wrote it.
    ListFile::State seenState_ = ListFile::State::Missing;
    FileStamp seenStamp_;
    std::optional<qsizetype> seenZeroByteLine_;
};
