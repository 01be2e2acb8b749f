// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

// The real message boxes: where they open, whom they belong to, and where
// the focus goes when they close.
#include "platform/Dialogs.h"
#include "platform/ErrorReport.h"
#include "platform/TForm.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <optional>

namespace {

// What the box looked like while it was open.
struct SeenBox {
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    bool centred = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QString defaultButton;
    QString escapeButton;
};

SeenBox inspect(QMessageBox& box)
{
    SeenBox seen;
    seen.parent = box.parentWidget();
    seen.transientParent = box.windowHandle() ? box.windowHandle()->transientParent() : nullptr;
    seen.modality = box.windowModality();
    const QRect area = box.screen()->availableGeometry();
    // Within the frame's width: the frame is only known once the box is shown.
    seen.centred = (box.frameGeometry().center() - area.center()).manhattanLength() <= 8;
    seen.caption = box.windowTitle();
    seen.text = box.text();
    seen.icon = box.icon();
    seen.format = box.textFormat();
    seen.defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
    seen.escapeButton = box.escapeButton() ? box.escapeButton()->text() : QString();
    return seen;
}

// Opens a box through `open`, looks at it from inside its modal loop and
// closes it with Enter, as a user would. (Whether the window manager gives
// it the focus is seen under a real one, in tests/e2e.)
std::optional<SeenBox> openAndClose(const std::function<void()>& open)
{
    std::optional<SeenBox> seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = inspect(*box);
        QTest::keyClick(box, Qt::Key_Return);
    });
    open();
    return seen;
}

// Which of the program's windows is active when the box opens; with
// InactiveBoth / InactiveMain those windows are shown but another
// program has the focus.
enum class Active { MainWindow, ToolWindow, InactiveBoth, InactiveMain };

}  // namespace

Q_DECLARE_METATYPE(Active)
Q_DECLARE_METATYPE(DialogType)

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void boxBelongsToTheActiveWindow_data();
    void boxBelongsToTheActiveWindow();
    void reportBoxBelongsToTheActiveWindow();
    void boxWithNoWindowShown();

private:
    QWidget* makeActive(Active which);

    std::unique_ptr<TForm> main_;
    std::unique_ptr<TForm> tool_;
};

void DialogsTest::init()
{
    Dialogs::setPresenter({});
    ErrorReport::setApplicationTitle(QStringLiteral("Test Program"));
    main_ = std::make_unique<TForm>(QStringLiteral("Main"), QStringLiteral("Main"), 300, 200,
                                    BorderStyle::Single);
    tool_ = std::make_unique<TForm>(QStringLiteral("Tool"), QStringLiteral("Tool"), 200, 80,
                                    BorderStyle::ToolWindow);
}

void DialogsTest::cleanup()
{
    tool_.reset();
    main_.reset();
}

// Both windows are shown in the screen's corner (a box centred on its owner
// would open there), the tool window above the main one; `which` ends up
// active.
QWidget* DialogsTest::makeActive(Active which)
{
    main_->Show();
    main_->move(0, 0);
    if (which != Active::InactiveMain) {
        tool_->Show();
        tool_->move(0, 0);
    }
    if (which == Active::InactiveBoth || which == Active::InactiveMain) {
        auto elsewhere = std::make_unique<QWidget>();
        elsewhere->show();
        elsewhere->activateWindow();
        if (!QTest::qWaitForWindowActive(elsewhere.get()))
            return nullptr;
        elsewhere.reset();
        QCoreApplication::processEvents();
        if (QApplication::activeWindow())
            return nullptr;
        // The box must still open above the window that stays on top.
        return which == Active::InactiveBoth ? tool_.get() : main_.get();
    }
    QWidget* active = which == Active::ToolWindow ? tool_.get() : main_.get();
    active->activateWindow();
    if (!QTest::qWaitForWindowActive(active))
        return nullptr;
    return active;
}

void DialogsTest::boxBelongsToTheActiveWindow_data()
{
    QTest::addColumn<Active>("active");
    QTest::addColumn<DialogType>("type");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");

    QTest::newRow("error over the main window")
        << Active::MainWindow << DialogType::Error << "Error" << int(QMessageBox::Critical);
    QTest::newRow("warning over the main window")
        << Active::MainWindow << DialogType::Warning << "Warning" << int(QMessageBox::Warning);
    QTest::newRow("error over the tool window")
        << Active::ToolWindow << DialogType::Error << "Error" << int(QMessageBox::Critical);
    QTest::newRow("warning over the tool window")
        << Active::ToolWindow << DialogType::Warning << "Warning" << int(QMessageBox::Warning);
    QTest::newRow("error, program inactive, tool window shown")
        << Active::InactiveBoth << DialogType::Error << "Error" << int(QMessageBox::Critical);
    QTest::newRow("warning, program inactive, main window only")
        << Active::InactiveMain << DialogType::Warning << "Warning" << int(QMessageBox::Warning);
}

void DialogsTest::boxBelongsToTheActiveWindow()
{
    QFETCH(Active, active);
    QFETCH(DialogType, type);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QWidget* owner = makeActive(active);
    QVERIFY(owner);

    const QString text = QStringLiteral("<b>Cannot create file</b> adrlist.txt");
    const auto seen = openAndClose([&] { Dialogs::messageDlg(text, type); });
    QVERIFY2(seen, "no modal box opened");
    QCOMPARE(seen->parent, owner);
    QCOMPARE(seen->transientParent, owner->windowHandle());
    QCOMPARE(seen->modality, Qt::ApplicationModal);
    QVERIFY(seen->centred);
    QCOMPARE(seen->caption, caption);
    QCOMPARE(seen->text, text);
    QCOMPARE(seen->format, Qt::PlainText);
    QCOMPARE(int(seen->icon), icon);
    QCOMPARE(seen->defaultButton, QStringLiteral("OK"));
    QCOMPARE(seen->escapeButton, QStringLiteral("OK"));

    if (active == Active::MainWindow || active == Active::ToolWindow)
        QTRY_COMPARE(QApplication::activeWindow(), owner);
    QVERIFY(!QApplication::activeModalWidget());
}

void DialogsTest::reportBoxBelongsToTheActiveWindow()
{
    QWidget* owner = makeActive(Active::ToolWindow);
    QVERIFY(owner);
    const auto seen = openAndClose([] { ErrorReport::guard([] { throw ERangeError(); }); });
    QVERIFY2(seen, "no modal box opened");
    QCOMPARE(seen->parent, owner);
    QCOMPARE(seen->transientParent, owner->windowHandle());
    QCOMPARE(seen->modality, Qt::ApplicationModal);
    QCOMPARE(seen->caption, QStringLiteral("Test Program"));
    QCOMPARE(seen->text, QStringLiteral("Range check error."));
    QCOMPARE(int(seen->icon), int(QMessageBox::Critical));
    QTRY_COMPARE(QApplication::activeWindow(), owner);
}

// Before any window is shown (an error while a window is created) the box
// has no owner, and is still modal and centred.
void DialogsTest::boxWithNoWindowShown()
{
    QVERIFY(!QApplication::activeWindow());
    const auto seen =
        openAndClose([] { Dialogs::messageDlg(QStringLiteral("x"), DialogType::Warning); });
    QVERIFY2(seen, "no modal box opened");
    QCOMPARE(seen->parent, nullptr);
    QCOMPARE(seen->modality, Qt::ApplicationModal);
    QVERIFY(seen->centred);
}

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
