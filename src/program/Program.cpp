// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "program/Program.h"

#include "pictures/Pictures.h"
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/Fonts.h"
#include "serverlist/ServerLink.h"
#include "strings/ProgramStrings.h"

#include <QApplication>

void setUpApplication()
{
    // The title names the program in its error reports. The window class
    // (the application name) and the desktop file name tie the windows to
    // the installed menu entry brannix.desktop. No display name is set: Qt
    // would append it to every window title.
    ErrorReport::setApplicationTitle(kApplicationTitle);
    QApplication::setApplicationName(kProgramName);
    QGuiApplication::setDesktopFileName(kProgramName);
    QApplication::setWindowIcon(Pictures::programIcon());
    Fonts::installSubstitutes();
}

ProgramWindows::ProgramWindows() : form2(*form1.addr), browser(servers, form1, form2)
{
    form1.ListEditor = &form2;
    form1.AboutBox = &form3;
    form1.ServerBrowser = &browser;
    form1.JoinGame = [this](const QString& address) { browser.joinServer(address); };
    browser.followTextReading(form1.QuakeWorldCharacters1);
    form2.setAttribute(Qt::WA_QuitOnClose, false);
    form3.setAttribute(Qt::WA_QuitOnClose, false);
    browser.setAttribute(Qt::WA_QuitOnClose, false);
}

std::optional<QString> linkArgument(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return std::nullopt;
    return arguments.mid(1).join(u' ');
}

void ProgramWindows::openLink(const QString& link)
{
    const ServerLink server = readServerLink(link);
    if (server.address) {
        form1.showServerInfo(server.address->host, QString::number(server.address->port));
        return;
    }
    form1.show();
    form1.raise();
    form1.activateWindow();
    Dialogs::messageDlg(server.refusal, DialogType::Error);
}
