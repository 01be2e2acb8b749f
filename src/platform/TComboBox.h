#pragma once

#include "KeyPress.h"

#include <QComboBox>
#include <QStringList>

#include <functional>

// An editable combo box. Its change event runs when the edit text changes,
// by typing, by choosing an item, or by the program setting a different
// text; replacing the item list keeps the edit text and raises nothing.
// A sorted box keeps its items in alphabetical order without regard to
// letter case (the user's locale decides).
class TComboBox : public QComboBox {
public:
    TComboBox(QWidget* parent, const QString& name, int left, int top, int width, int height,
              bool sorted);

    QString Text() const { return currentText(); }
    void setText(const QString& text);

    QStringList Items() const;
    void setItems(const QStringList& items);
    void addItem(const QString& item);
    void deleteItem(int index);

    // Height in pixels of each item of the drop-down list.
    void setItemHeight(int height);

    std::function<void()> OnChange;
    KeyPressHandler OnKeyPress;

protected:
    // Keys reach the key-press handler whether they arrive at the box or at
    // its edit field, but each key only once.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool filterKey(QKeyEvent* event);

    bool alreadyFiltered(const QKeyEvent* event) const;

    // The key last seen by the handler (events are often reused objects,
    // so the address alone does not tell one key from the next).
    const QKeyEvent* filtered_ = nullptr;
    quint64 filteredTime_ = 0;
    int filteredKey_ = 0;

    bool sorted_;
    bool quiet_ = false;
};
