// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/MastersEditor.h"

#include "core/CodePage.h"
#include "serverlist/MastersFile.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

MastersEditor::MastersEditor(const QStringList& masters, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Masters"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("&Masters, one host:port a line:"), this);
    text = new QPlainTextEdit(masters.join(u'\n'), this);
    text->setAccessibleName(tr("Masters"));
    text->setTabChangesFocus(true);
    label->setBuddy(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(text);
    layout->addWidget(buttons);
    resize(360, 220);
}

QStringList MastersEditor::masters() const
{
    return parseMasterList(CodePage::fromUnicode(text->toPlainText()));
}
