#pragma once

#include <QRadioButton>

class QLabel;

// An option button whose prompt stands outside its container. Qt relates a prompt only to
// its buddy among its siblings; assistive technology reads this one's through AccessibleOption.
class PromptedOption : public QRadioButton {
    Q_OBJECT
public:
    PromptedOption(const QString& text, QLabel* prompt, QWidget* parent = nullptr);

    QLabel* prompt() const
    {
        return m_prompt;
    }

private:
    QLabel* const m_prompt;
};
