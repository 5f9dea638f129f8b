#pragma once
// A radio group as a whole, in the options dialog's three columns.

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A radio group as a whole: its items and the index of the chosen one.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    // -1 while no item is chosen.
    int ItemIndex() const { return Index; }
    // Chooses item index; a change runs Click, as a click by the user does.
    void SetItemIndex(int index);
    QString ItemText(int index) const;
    QRadioButton* Item(int index) const;
    int Count() const { return static_cast<int>(Buttons.size()); }

signals:
    void Click();

private:
    QList<QRadioButton*> Buttons;
    QButtonGroup* Group = nullptr;
    int Index = -1;
};
