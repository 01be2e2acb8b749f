// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "Unit2info/AddressListCombo.h"

#include "core/AddressListFile.h"
#include "core/PlatformErrors.h"
#include "platform/Dialogs.h"
#include "platform/KeyPress.h"
#include "platform/TComboBox.h"

// Filters typed address characters and fills the address box from the saved list, writing that
// list from the box's own entries when the file cannot be opened.
bool isAddressKey(char key)
{
    return (key >= '0' && key <= '9') || (key >= 'a' && key <= 'z') || key == '_' || key == ':'
           || key == '.' || key == KeyCode::Backspace;
}

void loadOrCreateAddressList(TComboBox& addr)
{
    const QString fileName = QString::fromLatin1(kAddressListFile);
    try {
        addr.setItems(readAddressList(fileName));
    } catch (const EFOpenError&) {
        // The write comes first, so the warning appears only if it did not throw.
        writeAddressList(fileName, addr.Items());
        Dialogs::messageDlg(QStringLiteral("Address List not found, creating...(%1)").arg(fileName),
                            DialogType::Warning);
    }
}
