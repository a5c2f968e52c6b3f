#pragma once

#include <QByteArray>

// The snippets corvella-code prints, written out here from their documented shape rather than
// by the code under test; names and hover texts are given as they appear in the snippet.
extern const QByteArray Base;
// "中文" as it stands in an address.
extern const QByteArray Zhongwen;

QByteArray Html(const QByteArray& name, char style, const QByteArray& hover);
QByteArray Ubb(const QByteArray& name, char style);
QByteArray Markdown(const QByteArray& name, char style, const QByteArray& altText);
