#pragma once

#include <QPlainTextEdit>

// The read-only code box. It keeps the text exactly as set, CRLF included, which a text
// document alone would fold into its own paragraph breaks.
class CodeBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeBox(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

    // The selected part of the text as set; everything when all is selected.
    QString selectedText() const;

protected:
    QMimeData* createMimeDataFromSelection() const override;

private:
    bool isWholeTextSelected() const;

    QString m_text;
};
