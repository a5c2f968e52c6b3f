#include "platform/PromptedOption.h"

PromptedOption::PromptedOption(const QString& text, QLabel* prompt, QWidget* parent)
    : QRadioButton(text, parent)
    , m_prompt(prompt)
{
}
