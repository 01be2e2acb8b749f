#include "ErrorReport.h"
#include "Fonts.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString title = QStringLiteral("Brannix v.2 By Tolvar");
    // The application name, not its display name: Qt would append a
    // display name to every window title.
    QApplication::setApplicationName(title);
    ErrorReport::setApplicationTitle(title);
    Fonts::installSubstitutes();

    TForm1 form1;
    TForm2 form2(*form1.addr);
    TForm3 form3;
    form1.ListEditor = &form2;
    form1.AboutBox = &form3;
    for (TForm* tool : {static_cast<TForm*>(&form2), static_cast<TForm*>(&form3)})
        tool->setAttribute(Qt::WA_QuitOnClose, false);

    form1.show();
    return app.exec();
}
