#include "Program.h"

#include "ErrorReport.h"
#include "Fonts.h"

#include <QApplication>

void setUpApplication()
{
    const QString title = QStringLiteral("Brannix v.2 By Tolvar");
    // The application name, not its display name: Qt would append a
    // display name to every window title.
    QApplication::setApplicationName(title);
    ErrorReport::setApplicationTitle(title);
    Fonts::installSubstitutes();
}

ProgramWindows::ProgramWindows() : form2(*form1.addr)
{
    form1.ListEditor = &form2;
    form1.AboutBox = &form3;
    form2.setAttribute(Qt::WA_QuitOnClose, false);
    form3.setAttribute(Qt::WA_QuitOnClose, false);
}
