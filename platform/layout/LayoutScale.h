#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

// Turns a layout given in twips into pixels for the font a window is drawn with. The layout
// was made for a font whose ideographs are 12 pixels wide (9 points at 96 dots per inch),
// where 15 twips make one pixel; with a larger font every position and size grows in
// proportion, so that captions in the larger font still fit their controls.
class LayoutScale {
public:
    explicit LayoutScale(const QFont& font);
    // For a window whose client area the layout gives as clientTwips: no larger than lets the
    // window and the frame a window manager adds fit the screen's available area, below the
    // layout itself only where not even that fits.
    LayoutScale(const QFont& font, QSize clientTwips, QSize available);

    // The font to draw the window in: the given one, made smaller where the screen held the
    // layout back from its size, so that every caption still fits its control.
    QFont font() const;
    int pixels(int twips) const;
    QPoint point(int left, int top) const;
    QSize size(int width, int height) const;
    QRect rect(int left, int top, int width, int height) const;

private:
    qreal m_factor;
    QFont m_font;
};
