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
    void W1_DocumentComplete(QObject* pDisp, const QVariant& URL);

    void WriteStatusMessage(const QString& text);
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

    QGroupBox* Frame1;
    QLabel* Label2;
    QRadioButton* Option1;
    AnimatedPicture* AniGIF1;
    QRadioButton* Option2;
    AnimatedPicture* AniGIF2;
    QLabel* Label1;
    QLineEdit* Text1;
    QLabel* Label3;
    QLineEdit* Text2;
    QLabel* Label6;
    QRadioButton* Option3;
    QRadioButton* Option4;
    QPushButton* Command1;
    QGroupBox* Frame2;
    CodeBox* Text3;
    QPushButton* Command3;
    QGroupBox* Frame3;
    QLabel* Label4;
    QLineEdit* Text4;
    QLabel* Label5;
    QLabel* Image1;
    QPushButton* Command2;
    QGroupBox* Frame4;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command7;
    StatusBar* S1;
    StatusBrowser* W1;
    QLabel* Image2;
    QLabel* Image3;
};
