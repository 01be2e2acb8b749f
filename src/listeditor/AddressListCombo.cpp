// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "listeditor/AddressListCombo.h"

#include "core/AddressListFile.h"
#include "core/PlatformErrors.h"
#include "platform/Dialogs.h"
#include "platform/KeyPress.h"
#include "platform/TComboBox.h"
#include "strings/FileMessages.h"

// Capitals and other signs fall through to false: 'q' and ':' pass, 'Q' and '/' do not.
bool isAddressKey(char key)
{
    return (key >= '0' && key <= '9') || (key >= 'a' && key <= 'z') || key == '_' || key == ':'
           || key == '.' || key == KeyCode::Backspace;
}

void loadOrCreateAddressList(TComboBox& addr)
{
    const QString fileName = QString::fromLatin1(kAddressListFile);
    // State and entries come from the same read, so the case chosen below fits the list it uses.
    const AddressListRead list = readAddressList(fileName);
    switch (list.file.state) {
    case ListFile::State::Read: addr.setItems(list.entries); return;
    case ListFile::State::Missing:
    case ListFile::State::Unopenable:
        // addr is left as it is here: its current entries become the new file's lines, so the box
        // and the file start out alike.
        writeAddressList(fileName, addr.Items());
        Dialogs::messageDlg(QStringLiteral("Address List not found, creating...(%1)").arg(fileName),
                            DialogType::Warning);
        return;
    // Something is there that is not to be read: it is not written over either.
    case ListFile::State::NotRegular:
    case ListFile::State::TooLarge: Dialogs::warnOnce(unreadFileText(fileName, list.file)); return;
    // A failed read goes to the error path instead of a warning, and addr's entries are not
    // replaced.
    case ListFile::State::ReadFailed: raiseReadError(list.file, fileName);
    }
}
