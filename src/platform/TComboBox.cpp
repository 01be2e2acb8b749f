#include "TComboBox.h"

#include "ErrorReport.h"

#include <QAbstractItemView>
#include <QCollator>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

QStringList sortedCaseInsensitive(QStringList items)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items.begin(), items.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return items;
}

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

}  // namespace

TComboBox::TComboBox(QWidget* parent, const QString& name, int left, int top, int width,
                     int height, bool sorted)
    : QComboBox(parent), sorted_(sorted)
{
    setObjectName(name);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setGeometry(left, top, width, height);
    lineEdit()->installEventFilter(this);
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (!quiet_ && OnChange)
            ErrorReport::guard(OnChange);
    });
}

void TComboBox::setText(const QString& text)
{
    if (text != currentText())
        setEditText(text);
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
    quiet_ = true;
    clear();
    addItems(sorted_ ? sortedCaseInsensitive(items) : items);
    setCurrentIndex(-1);
    setEditText(text);
    quiet_ = false;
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
    if (watched == lineEdit() && event->type() == QEvent::KeyPress)
        return filterKey(static_cast<QKeyEvent*>(event));
    return QComboBox::eventFilter(watched, event);
}

void TComboBox::keyPressEvent(QKeyEvent* event)
{
    if (!alreadyFiltered(event) && filterKey(event))
        return;
    QComboBox::keyPressEvent(event);
}

bool TComboBox::alreadyFiltered(const QKeyEvent* event) const
{
    return event == filtered_ && event->timestamp() == filteredTime_ && event->key() == filteredKey_;
}

bool TComboBox::filterKey(QKeyEvent* event)
{
    filtered_ = event;
    filteredTime_ = event->timestamp();
    filteredKey_ = event->key();
    bool wasEscape = false;
    if (runKeyPress(OnKeyPress, *event, &wasEscape) != KeyVerdict::Swallowed)
        return false;
    if (view()->isVisible()) {
        hidePopup();
        return true;
    }
    // A real Escape on a closed list goes on to the window, as a dialog
    // user expects; every other rejected key ends here.
    if (wasEscape) {
        event->ignore();
        return false;
    }
    return true;
}
