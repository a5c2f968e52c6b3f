#include "main_window/CodeBox.h"

#include <QMimeData>
#include <QTextCursor>

namespace {

// Qt measures a word that does not fit on a line anew for each line it fills, so word wrap
// grows with the square of the longest word (a long encoded name took minutes). Up to this
// length that costs little whatever the words; a longer text, which only a name or hover
// text of hundreds of characters makes, breaks its lines anywhere.
constexpr qsizetype LongestTextWrappedAtWords = 4096;

} // namespace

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
    m_text = text;
    // Emptied first, so that a change of the wrap mode lays out no old text.
    clear();
    setWordWrapMode(text.size() > LongestTextWrappedAtWords ? QTextOption::WrapAnywhere
                                                            : QTextOption::WrapAtWordBoundaryOrAnywhere);
    setPlainText(text);
}

QString CodeBox::text() const
{
    return m_text;
}

QString CodeBox::selectedText() const
{
    if (isWholeTextSelected())
        return m_text;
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
