#pragma once

#include <QValidator>

// Keeps a single-line text box on one line, as a browser's text field does: carriage returns
// and line feeds in pasted or dropped text are dropped, every other character stays.
class SingleLineValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
};
