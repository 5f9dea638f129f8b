/*
 * Builds a group box of radio buttons laid out in three columns. A QButtonGroup keeps exactly one
 * chosen, and Index mirrors its choice. Click runs only when Index actually changes, whether the
 * user clicks or SetItemIndex is called.
 */
#include "widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QFont>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent) {
    Group = new QButtonGroup(this);
    Group->setExclusive(true);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        QFont narrow = button->font();
        narrow.setPixelSize(10);  // three names side by side in 193 pixels
        button->setFont(narrow);
        button->setObjectName(items[i] + QStringLiteral("RB"));
        Group->addButton(button, i);
        Buttons.append(button);
    }
    // Three columns, as the dialog's group has them; the longer names get more room.
    const int columns = 3, top = 18, height = 17;
    // Item i goes to column i % 3, row i / 3. For example, item 4 sits at left 59 and top 18 + 17
    // = 35, with a width of 65.
    const int lefts[columns] = {5, 59, 124}, widths[columns] = {54, 65, 67};
    for (int i = 0; i < Buttons.size(); ++i)
        Buttons[i]->setGeometry(lefts[i % columns], top + (i / columns) * height, widths[i % columns],
                                height);
    // Index is set before Click is emitted, so handlers that read ItemIndex see the new choice.
    // Clicking the item that is already chosen emits nothing.
    connect(Group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == Index) return;
        Index = id;
        emit Click();
    });
}

void TRadioGroup::SetItemIndex(int index) {
    // An index out of range is ignored, and so is the current one. Passing -1 clears the choice.
    if (index < -1 || index >= Buttons.size() || index == Index) return;
    Index = index;
    if (index >= 0) {
        Buttons[index]->setChecked(true);
    } else if (QAbstractButton* checked = Group->checkedButton()) {
        // An exclusive group will not let its checked button be unchecked, so exclusivity is
        // lifted for this one step.
        Group->setExclusive(false);
        checked->setChecked(false);
        Group->setExclusive(true);
    }
    emit Click();
}

QString TRadioGroup::ItemText(int index) const {
    return index >= 0 && index < Buttons.size() ? Buttons[index]->text() : QString();
}

QRadioButton* TRadioGroup::Item(int index) const {
    return index >= 0 && index < Buttons.size() ? Buttons[index] : nullptr;
}
