#pragma once

#include <QDialog>
#include <QPointer>

class HtmlDocument;
class PreviewBrowser;
class QLabel;
class QFrame;

// The code preview: shows the page file, reloads it from the refresh label, keeps the
// context menu away and catches the windows the page opens out of sight.
class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(const QString& programFolder, QWidget* parent = nullptr);
};
