#include "platform/layout/LayoutScale.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

constexpr qreal TwipsPerPixel = 15;
constexpr qreal LayoutIdeographWidth = 12;

qreal IdeographAdvance(const QFont& font)
{
    const QString ideographs = QStringLiteral("代码");
    return QFontMetricsF(font).horizontalAdvance(ideographs) / ideographs.size();
}

} // namespace

// Measured on ideographs, which make up nearly all of the captions: they are one em wide in
// every Chinese font, so their advance follows the chosen size (and the screen's dots per
// inch) in whichever font draws them, often a fallback behind a Latin UI font. A font's height
// would not do: line gaps differ from font to font by a third of the size, so a mere change of
// font would move the layout. Never below the layout itself, as the pictures keep their sizes.
LayoutScale::LayoutScale(const QFont& font)
    : m_factor(qMax(1.0, IdeographAdvance(font) / LayoutIdeographWidth))
    , m_font(font)
{
}

// The frame is known only once the window is shown, and the window's size must be fixed
// before: reckoned as a title bar of two lines of the font (window managers draw titles in the
// desktop's font, the one the layout grows with) and borders of half a line. Where the layout
// is held back, the font shrinks with it, its ideographs as wide as the layout now has room
// for: a font left larger than its layout would cut captions and run labels into their boxes.
LayoutScale::LayoutScale(const QFont& font, QSize clientTwips, QSize available)
    : LayoutScale(font)
{
    const qreal line = QFontMetricsF(font).lineSpacing();
    const qreal roomWidth = available.width() - line;
    const qreal roomHeight = available.height() - 3 * line;
    const qreal fitting = qMin(roomWidth * TwipsPerPixel / clientTwips.width(),
                               roomHeight * TwipsPerPixel / clientTwips.height());
    if (fitting >= m_factor)
        return;
    m_factor = fitting;
    const qreal shrink = m_factor * LayoutIdeographWidth / IdeographAdvance(font);
    if (shrink >= 1)
        return;
    if (font.pixelSize() > 0)
        m_font.setPixelSize(qMax(1, int(font.pixelSize() * shrink)));
    else
        m_font.setPointSizeF(font.pointSizeF() * shrink);
}

QFont LayoutScale::font() const
{
    return m_font;
}

int LayoutScale::pixels(int twips) const
{
    return int(std::lround(twips * m_factor / TwipsPerPixel));
}

QPoint LayoutScale::point(int left, int top) const
{
    return QPoint(pixels(left), pixels(top));
}

QSize LayoutScale::size(int width, int height) const
{
    return QSize(pixels(width), pixels(height));
}

QRect LayoutScale::rect(int left, int top, int width, int height) const
{
    return QRect(point(left, top), size(width, height));
}
