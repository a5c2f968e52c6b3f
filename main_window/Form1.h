#pragma once

#include "core/Configuration.h"
#include "modules/ModuleLoader.h"
#include "platform/layout/LayoutScale.h"
#include "platform/utf16_view/Utf16View.h"
#include "presence/StatusQueryTimeout.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>

class AnimatedPicture;
class CodeBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class StatusBar;
class StatusBrowser;

// The main window: the contact-code inputs, the code box, the status query and the actions.
class Form1 : public QWidget {
    Q_OBJECT
public:
    // The program's folder holds skinh.she, and the preview page unless the program is
    // installed (InstallLocations); the presence base address is where the status query goes,
    // and a query with no answer within the timeout has failed.
    explicit Form1(const QString& programFolder = QCoreApplication::applicationDirPath(),
                   const QString& presenceBaseUrl = FromUtf16View(PresenceBaseUrl),
                   int queryTimeoutSeconds = DefaultQueryTimeoutSeconds, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    void Form_Load();

    void Text1_Change();
    void Text4_Change();
    void Text4_GotFocus();
    void Command1_Click();
    void Command2_Click();
    void Command2_MouseEnter();
    void Command3_Click();
    void Command4_Click();
    void Command4_MouseEnter();
    void Command4_GotFocus();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Option4_Click();
    void AniGIF1_Click();
    void AniGIF2_Click();
    void W1_DocumentComplete();

    void WriteStatusMessage(const QString& text);
    void WriteStatusMessage(const QString& text, const QString& spoken);
    void ShowMessageBox(const QString& text);
    void OpenPublisherAddress(const char* address);
    void SetImage1Picture(const QLabel* source);

    const QString M_ProgramFolder;
    const QString M_PageFolder;
    const QString M_PresenceBaseUrl;
    const int M_QueryTimeoutSeconds;
    const LayoutScale M_Layout;
    QString M_Uid;
    QString M_QueryUid;
    ModuleLoader M_PreviewModule;

    QGroupBox* Frame1;        // the contact-code group, on the left
    QLabel* Label2;           // names the badge style choice
    QRadioButton* Option1;    // badge style 1, chosen at start
    AnimatedPicture* AniGIF1; // style 1's sample, the online badge; a click chooses Option1
    QRadioButton* Option2;    // badge style 2
    AnimatedPicture* AniGIF2; // style 2's sample, the small icon; a click chooses Option2
    QLabel* Label1;           // names Text1
    QLineEdit* Text1;         // the user name the code is for
    QLabel* Label3;           // names Text2
    QLineEdit* Text2;         // the badge's hover text
    QLabel* Label6;           // names the code kind choice
    QRadioButton* Option3;    // HTML code, chosen at start
    QRadioButton* Option4;    // UBB forum code
    QPushButton* Command1;    // Generate: fills Text3
    QGroupBox* Frame2;        // frames the code box
    CodeBox* Text3;           // the generated code, read-only for the user
    QPushButton* Command3;    // help, "?" on Frame1's top edge
    QGroupBox* Frame3;        // the online-status query group
    QLabel* Label4;           // names Text4
    QLineEdit* Text4;         // the user name to look up
    QLabel* Label5;           // names Image1
    QLabel* Image1;           // the query's result as a badge, its tooltip in words
    QPushButton* Command2;    // Query: asks W1 about Text4's name
    QGroupBox* Frame4;        // the operations group
    QPushButton* Command4;    // Preview: writes the page file and opens the preview window
    QPushButton* Command5;    // Copy: puts Text3's code on the clipboard
    QPushButton* Command6;    // opens the publisher's web site
    QPushButton* Command7;    // opens the publisher's forum
    StatusBar* S1;            // the status bar; panel 2 holds the status message
    StatusBrowser* W1;        // loads the status address a query asks; never shown
    QLabel* Image2;           // keeps the offline badge for Image1; never shown
    QLabel* Image3;           // keeps the online badge for Image1; never shown
};
