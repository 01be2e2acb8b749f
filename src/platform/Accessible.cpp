// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/Accessible.h"

#include "platform/TForm.h"
#include "platform/TGauge.h"
#include "platform/TImage.h"
#include "platform/TLabel.h"
#include "platform/TStatusBar.h"

#include <QAccessibleWidget>

namespace {

// The name a caller set wins over the shown text.
QString nameOr(const QWidget* widget, const QString& shown)
{
    // An empty accessible name counts as unset, so clearing the name brings the shown text back.
    return widget->accessibleName().isEmpty() ? shown : widget->accessibleName();
}

// Reads the label's text each time it is asked, so no copy can go stale; requests other than the
// name keep Qt's own answer.
class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(TLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return nameOr(widget(), static_cast<const TLabel*>(widget())->displayText());
        return QAccessibleWidget::text(t);
    }
};

// Works as the label's does, with the bar's simple text as the fallback name.
class StatusBarAccessible : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(TStatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return nameOr(widget(), static_cast<const TStatusBar*>(widget())->SimpleText());
        return QAccessibleWidget::text(t);
    }
};

// The value interface is a second base, which Qt reaches only through interface_cast.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(TGauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must come before the conversion to void*: the second base lies at another
        // address than the object itself, and a plain "this" would make Qt call through the wrong
        // table.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return gauge()->Progress(); }
    void setCurrentValue(const QVariant&) override {}  // shows progress, takes no input
    QVariant maximumValue() const override { return gauge()->MaxValue(); }
    QVariant minimumValue() const override { return gauge()->MinValue(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    const TGauge* gauge() const { return static_cast<const TGauge*>(widget()); }
};

// A window, named by its title. Its open pop-up menus count among its
// children, so a screen reader walking the window finds them.
class FormAccessible : public QAccessibleWidget {
public:
    FormAccessible(TForm* form, QAccessible::Role role) : QAccessibleWidget(form, role) {}

    int childCount() const override
    {
        // Indexes run over the widget's own children first, then the open pop-ups; child and
        // indexOfChild must keep the same order.
        return QAccessibleWidget::childCount() + int(openPopups().size());
    }

    QAccessibleInterface* child(int index) const override
    {
        const int own = QAccessibleWidget::childCount();
        if (index < own)
            return QAccessibleWidget::child(index);
        // With 5 own children and 2 open pop-ups, indexes 5 and 6 are the pop-ups and 7 gives
        // null. The list is built anew on each call, so a menu closed since the count was taken
        // also ends here.
        const QList<QWidget*> popups = openPopups();
        if (index - own >= popups.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(popups[index - own]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int own = QAccessibleWidget::indexOfChild(child);
        if (own >= 0 || !child)
            return own;
        // The reverse of child: with 5 own children, the second pop-up gives 5 + 1 = 6. The -1 for
        // a stranger must be kept apart, or adding the count would turn it into a valid index.
        const int popup = int(openPopups().indexOf(child->object()));
        return popup < 0 ? -1 : QAccessibleWidget::childCount() + popup;
    }

private:
    // Only direct children are searched, so a pop-up whose parent is another menu is not listed
    // under the window.
    QList<QWidget*> openPopups() const
    {
        QList<QWidget*> popups;
        const auto children = widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* child : children)
            if (child->windowType() == Qt::Popup && child->isVisible())
                popups.append(child);
        return popups;
    }
};

QAccessibleInterface* formInterface(TForm* form)
{
    // Tool windows are announced as dialogs, other forms as windows.
    const bool tool = form->windowType() == Qt::Tool;
    return new FormAccessible(form, tool ? QAccessible::Dialog : QAccessible::Window);
}

// Qt calls this for objects of every kind; null means "not ours" and leaves the object to Qt's
// other factories. Qt takes ownership of the interface returned.
QAccessibleInterface* factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (auto* label = qobject_cast<TLabel*>(widget))
        return new LabelAccessible(label);
    if (auto* gauge = qobject_cast<TGauge*>(widget))
        return new GaugeAccessible(gauge);
    if (auto* image = qobject_cast<TImage*>(widget))
        return new QAccessibleWidget(image, QAccessible::Graphic);
    if (auto* bar = qobject_cast<TStatusBar*>(widget))
        return new StatusBarAccessible(bar);
    if (auto* form = qobject_cast<TForm*>(widget))
        return formInterface(form);
    return nullptr;
}

}  // namespace

namespace Accessible {

void install()
{
    // The static's initialiser runs once, so later calls do not install the factory again; the
    // comma expression only supplies a value to store.
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

void nameChanged(QWidget* widget)
{
    // The event can live on the stack because updateAccessibility has finished with it on return.
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void valueChanged(QWidget* widget, int value)
{
    // The new value travels in the event itself, so it should match what the widget's currentValue
    // reports.
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
}

}  // namespace Accessible
