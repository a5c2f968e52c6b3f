#pragma once

#include <QRect>

// Layouts are given in twips; at 96 dots per inch 15 twips make one pixel.
constexpr int TwipsToPixels(int twips)
{
    return (twips * 2 + (twips >= 0 ? 15 : -15)) / 30;
}

constexpr QRect Twips(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}
