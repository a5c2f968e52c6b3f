#pragma once

#include <QButtonGroup>

// An exclusive group of option buttons whose checked button is the group's one stop for Tab,
// however it came to be checked: by a click, a key or the program. Each arrow key chooses the
// next option (Up and Left the one before), round the group, as a click on it would.
class OptionGroup : public QButtonGroup {
    Q_OBJECT
public:
    explicit OptionGroup(QObject* parent = nullptr);

    // QButtonGroup's, and the member's arrow keys are the group's from then on.
    void addButton(QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Button_toggled(QAbstractButton* button, bool checked);
};
