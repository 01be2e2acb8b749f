// The program's start-up as main() does it, ending once the main window has
// been painted for the first time: the harness of the start-up figures,
// run under GNU time. Prints the milliseconds from BRANNIX_PROBE_T0 (the
// harness's clock, in nanoseconds since the epoch, just before the start)
// to the end of the first paint.
#include "ErrorReport.h"
#include "Fonts.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

// Quits the application once the event loop is past the first paint.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, [] { reportAndQuit(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void reportAndQuit()
    {
        const long long t0 = qEnvironmentVariable("BRANNIX_PROBE_T0").toLongLong();
        if (t0 > 0) {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            const double ms =
                double(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - t0) / 1e6;
            std::printf("shown %.1f ms after start\n", ms);
        }
        QApplication::quit();
    }
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString title = QStringLiteral("Brannix v.2 By Tolvar");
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

    FirstPaint firstPaint;
    form1.installEventFilter(&firstPaint);
    form1.show();
    return app.exec();
}
