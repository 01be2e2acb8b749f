#include "Dialogs.h"

#include "ErrorReport.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

Dialogs::Presenter& presenterStorage()
{
    static Dialogs::Presenter presenter;
    return presenter;
}

QMessageBox::Icon iconFor(DialogType type)
{
    return type == DialogType::Warning ? QMessageBox::Warning : QMessageBox::Critical;
}

void centreOnScreen(QWidget& box)
{
    box.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        box.move(area.center() - box.rect().center());
    }
}

void runModalBox(const DialogRecord& record)
{
    QMessageBox box(iconFor(record.type), record.caption, record.text);
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    centreOnScreen(box);
    box.exec();
}

}  // namespace

namespace Dialogs {

QString captionFor(DialogType type)
{
    switch (type) {
    case DialogType::Error: return QStringLiteral("Error");
    case DialogType::Warning: return QStringLiteral("Warning");
    case DialogType::Report: return ErrorReport::applicationTitle();
    }
    return {};
}

void messageDlg(const QString& text, DialogType type)
{
    const DialogRecord record{type, captionFor(type), text};
    if (presenterStorage())
        presenterStorage()(record);
    else
        runModalBox(record);
}

void setPresenter(Presenter presenter) { presenterStorage() = std::move(presenter); }

}  // namespace Dialogs
