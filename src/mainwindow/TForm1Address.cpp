// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// Address and port entry: the fields keep the title, the Info button and
// the address state in step with their text.
#include "mainwindow/TForm1.h"

#include "core/CodePage.h"
#include "core/ServerAddress.h"
#include "listeditor/AddressListCombo.h"
#include "platform/KeyPress.h"
#include "platform/TBitBtn.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"

#include <algorithm>
#include <cstring>

namespace {

bool isDigit(char key) { return key >= '0' && key <= '9'; }

}  // namespace

// Info can query only with an address and a port to send to.
void TForm1::enableInfoForInput()
{
    BitBtn1->setEnabled(!addr->Text().isEmpty() && !cp->Text().isEmpty());
}

QString TForm1::AddressTitle() const
{
    if (AddressHasPort == 1)
        return addr->Text();
    return addr->Text() + u':' + cp->Text();
}

void TForm1::copyAddressBuffer()
{
    const QByteArray text = CodePage::fromUnicode(addr->Text());
    const std::size_t length =
        std::min<std::size_t>(std::size_t(text.size()), AddressBuffer.size() - 1);
    std::memcpy(AddressBuffer.data(), text.constData(), length);
    AddressBuffer[length] = '\0';
}

void TForm1::addrChange()
{
    AddressHasPort = 0;
    HostLength = 0;
    const QString text = addr->Text();
    enableInfoForInput();
    if (!text.isEmpty()) {
        const qsizetype colon = text.indexOf(u':');
        AddressHasPort = colon >= 0 ? 1 : 0;
        if (colon >= 0) {
            // Only the host part counts, and one too long to count is
            // refused by Info all the same.
            HostLength = std::min<qsizetype>(colon + 1, ServerAddress::kMaxAddressLength);
        } else {
            const Checked<std::uint8_t> length = text.size();
            HostLength = qsizetype(length) + 1;
        }
    }
    copyAddressBuffer();
    if (AddressHasPort == 1)
        cp->setText(text.mid(text.indexOf(u':') + 1));
    else
        cp->setText(QString::number(kDefaultPort));
    setCaption(AddressTitle());
    if (addr->Text().isEmpty())
        setCaption(DefaultCaption);
}

void TForm1::cpChange()
{
    enableInfoForInput();
    copyAddressBuffer();
    setCaption(AddressTitle());
    if (cp->Text().isEmpty())
        setCaption(DefaultCaption);
}

void TForm1::addrKeyPress(char& key)
{
    if (key == KeyCode::Enter && BitBtn1->isEnabled())
        BitBtn1->Click();
    const bool accepted =
        AddressHasPort == 1 ? (isDigit(key) || key == KeyCode::Backspace) : isAddressKey(key);
    if (!accepted)
        key = KeyCode::Escape;
}

void TForm1::cpKeyPress(char& key)
{
    if (key == KeyCode::Enter && BitBtn1->isEnabled())
        BitBtn1->Click();
}
