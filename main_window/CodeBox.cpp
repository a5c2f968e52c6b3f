#include "CodeBox.h"

#include <QMimeData>
#include <QTextCursor>

CodeBox::CodeBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void CodeBox::setText(const QString& text)
{
    M_Text = text;
    setPlainText(text);
}

QString CodeBox::text() const
{
    return M_Text;
}

QString CodeBox::selectedText() const
{
    if (isWholeTextSelected())
        return M_Text;
    QString part = textCursor().selectedText();
    part.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return part;
}

QMimeData* CodeBox::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(selectedText());
    return data;
}

bool CodeBox::isWholeTextSelected() const
{
    const QTextCursor cursor = textCursor();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    return cursor.selectionStart() == 0 && cursor.selectionEnd() == end.position();
}
