// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "program/LinkChannel.h"
#include "program/Program.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    setUpApplication();
    // A link goes to the program already running in this session, if one
    // takes it in time; else this one opens it.
    const std::optional<QString> link = linkArgument(QApplication::arguments());
    const std::optional<QString> socket = LinkChannel::socketPath();
    if (link && socket && LinkChannel::handOver(*socket, *link))
        return 0;
    ProgramWindows windows;
    LinkServer links;
    QObject::connect(&links, &LinkServer::linkReceived,
                     [&windows](const QString& handed) { windows.openLink(handed); });
    if (socket)
        links.listen(*socket);
    windows.form1.show();
    if (link)
        windows.openLink(*link);
    return app.exec();
}
