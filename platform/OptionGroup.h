#pragma once

#include <QButtonGroup>

// An exclusive group of option buttons whose checked button is the group's one stop for Tab,
// however it came to be checked: by a click, a key or the program.
class OptionGroup : public QButtonGroup {
    Q_OBJECT
public:
    explicit OptionGroup(QObject* parent = nullptr);

private:
    void Button_toggled(QAbstractButton* button, bool checked);
};
