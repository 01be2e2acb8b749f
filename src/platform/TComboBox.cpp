// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#include "platform/TComboBox.h"

#include "platform/ErrorReport.h"
#include "platform/TEdit.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

QStringList sortedCaseInsensitive(QStringList items)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items.begin(), items.end(), [&](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
    return items;
}

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

}  // namespace

// The box's edit field: the keys typed into it go through the box's
// key-press handler first.
class ComboLineEdit : public QLineEdit {
public:
    explicit ComboLineEdit(TComboBox* box) : QLineEdit(box), box_(box) {}

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!box_->forwardingToEdit_ && box_->filterKey(event))
            return;
        QLineEdit::keyPressEvent(event);
        // An ignored key goes on to the box next (unless the box itself
        // handed it over); it has been seen already.
        if (!event->isAccepted() && !box_->boxHandingOver_)
            box_->fromEdit_ = event;
    }

private:
    TComboBox* box_;
};

TComboBox::TComboBox(QWidget* parent, const QString& name, int left, int top, int width, int height,
                     bool sorted)
    : QComboBox(parent), sorted_(sorted)
{
    setObjectName(name);
    setLineEdit(new ComboLineEdit(this));
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setGeometry(left, top, width, height);
    view()->installEventFilter(this);
    // Typing changes the text; choosing an item raises the event even when
    // the item's text is the text already there.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        cutAtLineEnd(*lineEdit());
        raiseChange();
    });
    connect(this, &QComboBox::activated, this, [this] { raiseChange(); });
}

void TComboBox::raiseChange()
{
    if (OnChange)
        ErrorReport::guard(OnChange);
}

void TComboBox::setText(const QString& text)
{
    if (text == currentText())
        return;
    setEditText(text);
    raiseChange();
}

QStringList TComboBox::Items() const
{
    QStringList items;
    items.reserve(count());
    for (int i = 0; i < count(); ++i)
        items.append(itemText(i));
    return items;
}

void TComboBox::setItems(const QStringList& items)
{
    const QString text = currentText();
    clear();
    addItems(sorted_ ? sortedCaseInsensitive(items) : items);
    setCurrentIndex(-1);
    setEditText(text);
}

void TComboBox::addItem(const QString& item)
{
    QStringList items = Items();
    items.append(item);
    setItems(items);
}

void TComboBox::deleteItem(int index)
{
    QStringList items = Items();
    items.removeAt(index);
    setItems(items);
}

void TComboBox::setItemHeight(int height)
{
    view()->setItemDelegate(new FixedHeightDelegate(height, view()));
}

bool TComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // The list is watched only here; the box's own filter is not meant for it.
    if (watched == view())
        return event->type() == QEvent::KeyPress && filterListKey(static_cast<QKeyEvent*>(event));
    return QComboBox::eventFilter(watched, event);
}

// While the list is open it has the keyboard. Enter only chooses the
// highlighted item (a second Enter then reaches the handler); any other
// character goes through the handler and on into the edit field, as it
// would with the list closed, and a rejected one closes the list.
bool TComboBox::filterListKey(QKeyEvent* event)
{
    if (!isTypedCharacter(*event) || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter)
        return false;
    if (!filterKey(event, true))
        forwardToEdit(event);
    return true;
}

// With the keyboard focus on the box itself (as on a real display), the
// box hands its keys on to the field.
void TComboBox::keyPressEvent(QKeyEvent* event)
{
    const bool seen = event == fromEdit_;
    fromEdit_ = nullptr;
    if (!seen && filterKey(event))
        return;
    forwardingToEdit_ = true;
    boxHandingOver_ = true;
    QComboBox::keyPressEvent(event);
    boxHandingOver_ = false;
    forwardingToEdit_ = false;
}

void TComboBox::forwardToEdit(QKeyEvent* event)
{
    forwardingToEdit_ = true;
    QCoreApplication::sendEvent(lineEdit(), event);
    forwardingToEdit_ = false;
}

// Qt closes the open list on its own as soon as Escape is typed into it,
// before the key itself arrives; such a key was still meant for the list
// and must not go on to the window.
bool TComboBox::filterKey(QKeyEvent* event, bool typedIntoList)
{
    bool wasEscape = false;
    if (runKeyPress(OnKeyPress, *event, &wasEscape) != KeyVerdict::Swallowed)
        return false;
    const bool listOpen = typedIntoList || view()->isVisible();
    if (view()->isVisible())
        hidePopup();
    if (listOpen || !wasEscape)
        return true;
    // A real Escape on a closed list goes on to the window, as a dialog
    // user expects; every other rejected key ends here.
    event->ignore();
    return false;
}
