// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "browser/MastersEditor.h"

#include "core/CodePage.h"
#include "serverlist/MastersFile.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A value longer than this is cut in the note: the window stays readable.
constexpr qsizetype kVariableShown = 200;

// When the variable is set, the editor says that it, not the file, gives
// this run's masters; null otherwise.
QLabel* variableNote(QWidget* parent)
{
    // A variable that is set but empty counts as set.
    if (!qEnvironmentVariableIsSet(kMastersVariable))
        return nullptr;
    QString value = qEnvironmentVariable(kMastersVariable);
    // A value of 200 characters is shown whole; one of 201 becomes its first 200 and an ellipsis.
    if (value.size() > kVariableShown)
        value = value.first(kVariableShown) + u'…';
    auto* note = new QLabel(
        QObject::tr("%1 is set (%2): it replaces %3 for this run. Below is %3 itself; Save "
                    "writes only it.")
            .arg(QLatin1String(kMastersVariable), value, QLatin1String(kMastersFile)),
        parent);
    note->setObjectName(QStringLiteral("variableNote"));
    // The value comes from the environment; markup in it is shown as it stands.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    return note;
}

}  // namespace

MastersEditor::MastersEditor(const QStringList& masters, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Masters"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("&Masters, one host:port a line:"), this);
    text = new QPlainTextEdit(masters.join(u'\n'), this);
    text->setAccessibleName(tr("Masters"));
    // Tab moves on to the buttons instead of typing a tab into the list.
    text->setTabChangesFocus(true);
    label->setBuddy(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Save)->setText(tr("&Save"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("&Cancel"));
    // Save only closes the dialog as accepted: it neither checks nor writes the lines, which are
    // there to be read through masters().
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (QLabel* note = variableNote(this))
        layout->addWidget(note);
    layout->addWidget(label);
    layout->addWidget(text);
    layout->addWidget(buttons);
    resize(360, 220);
}

QStringList MastersEditor::masters() const
{
    // The parser takes a file's bytes, so the text is encoded first and typed lines meet the rules
    // of a list file. The result can differ from what was typed, as an entry without a port gets
    // the default one.
    return parseMasterList(CodePage::fromUnicode(text->toPlainText()));
}
