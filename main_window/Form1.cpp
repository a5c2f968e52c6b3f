#include "main_window/Form1.h"

#include "application/WebEngineSetup.h"
#include "assets/Pictures.h"
#include "core/Configuration.h"
#include "core/InstallLocations.h"
#include "generation/ContactCode.h"
#include "generation/PresenceAddress.h"
#include "generation/PreviewPage.h"
#include "generation/PreviewPageErrorReason.h"
#include "generation/PreviewPageFolder.h"
#include "generation/Utf8UrlEncoding.h"
#include "main_window/CodeBox.h"
#include "modules/PreviewWindowInterface.h"
#include "platform/AnimatedPicture.h"
#include "platform/Announcement.h"
#include "platform/HandPointer.h"
#include "platform/OptionGroup.h"
#include "platform/PictureFile.h"
#include "platform/ProgramIcon.h"
#include "platform/PromptedOption.h"
#include "platform/SingleLineValidator.h"
#include "platform/SkinH.h"
#include "platform/StatusBar.h"
#include "platform/layout/FrameCentring.h"
#include "presence/NoAnswerReason.h"
#include "presence/PresenceStatus.h"
#include "presence/qt/StatusBrowser.h"
#include "presence/WebAddress.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

const QString MessageBoxTitle = QStringLiteral("Orvane系列软件");
const QSize ClientTwips(11205, 6450);

template <typename Control, typename... Arguments>
Control* Place(QWidget* container, const char* name, QRect geometry, Arguments&&... arguments)
{
    auto* control = new Control(std::forward<Arguments>(arguments)..., container);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

// Labels keep their top-left corner and size themselves to their caption.
QLabel* PlaceLabel(QWidget* container, const char* name, QPoint position, const QString& caption)
{
    auto* label = Place<QLabel>(container, name, QRect(position, QSize()), caption);
    label->adjustSize();
    return label;
}

// Shown at the picture's own size, in the pixels the layout is given in.
void ShowPicture(QLabel* image, const QPixmap& picture)
{
    image->setPixmap(picture);
    image->resize(picture.deviceIndependentSize().toSize());
}

QLabel* PlacePicture(QWidget* container, const char* name, QPoint position, const QString& gifFile)
{
    auto* image = Place<QLabel>(container, name, QRect(position, QSize()));
    ShowPicture(image, PictureFromFile(gifFile, "gif", image->devicePixelRatio()));
    return image;
}

// Where an option's caption ends, after the mark and gap the style draws.
int CaptionEnd(const QRadioButton* option)
{
    QStyleOptionButton style;
    style.initFrom(option);
    style.text = option->text();
    const QRect contents = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
    return contents.left() + option->fontMetrics().horizontalAdvance(option->text());
}

} // namespace

Form1::Form1(const QString& programFolder, const QString& presenceBaseUrl, int queryTimeoutSeconds, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , M_ProgramFolder(programFolder)
    , M_PageFolder(FromUtf16View(InstallLocations(Utf16View(programFolder)).previewPageFolder()))
    , M_PresenceBaseUrl(presenceBaseUrl)
    , M_QueryTimeoutSeconds(queryTimeoutSeconds)
    , M_Layout(font(), ClientTwips, screen()->availableGeometry().size())
    // The module comes with the running program, wherever the window is told to keep its page.
    , M_PreviewModule(QCoreApplication::applicationDirPath(), QString::fromUtf8(PreviewWindowModuleFile),
                      qobject_interface_iid<PreviewWindowInterface*>(), &WebEngineSetup::shareOpenGLContext)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Corvella"));
    setWindowIcon(ProgramIcon());
    setFixedSize(M_Layout.size(ClientTwips.width(), ClientTwips.height()));
    if (M_Layout.font() != font())
        setFont(M_Layout.font());
    CreateControls();
    ConnectHandlers();
    new FrameCentring(this);
    Text1->setFocus();
    Form_Load();
}

void Form1::CreateControls()
{
    // Children created later are drawn on top, so the window's own children come bottom first.
    Image2 = PlacePicture(this, "Image2", M_Layout.point(13080, 1080), Pictures::OfflineBadge());
    Image3 = PlacePicture(this, "Image3", M_Layout.point(13200, 1920), Pictures::OnlineBadge());
    // Stores, never seen: hidden too, so that assistive technology does not report them as
    // showing. Each picture's description goes with it into Image1.
    Image2->hide();
    Image3->hide();
    Image2->setAccessibleDescription(QStringLiteral("灰色图标, 给我留言"));
    Image3->setAccessibleDescription(QStringLiteral("黄色图标, 和我联系"));

    Frame1 = Place<QGroupBox>(this, "Frame1", M_Layout.rect(240, 240, 5295, 5295), QStringLiteral("联系图标生成"));
    Label2 = PlaceLabel(Frame1, "Label2", M_Layout.point(240, 600), QStringLiteral("请选择阿里旺旺图标风格:"));
    Option1 = Place<QRadioButton>(Frame1, "Option1", M_Layout.rect(2760, 480, 1575, 375));
    AniGIF1 = Place<AnimatedPicture>(Frame1, "AniGIF1", M_Layout.rect(3120, 500, 1155, 285), Pictures::OnlineBadge());
    Option2 = Place<QRadioButton>(Frame1, "Option2", M_Layout.rect(4440, 480, 615, 375));
    AniGIF2 = Place<AnimatedPicture>(Frame1, "AniGIF2", M_Layout.rect(4800, 530, 240, 240), Pictures::Style2Icon());
    // Below the drawn size the samples keep their pictures' sizes, as Image1 does.
    for (AnimatedPicture* sample : {AniGIF1, AniGIF2})
        sample->resize(sample->size().expandedTo(sample->sizeHint()));
    Label1 = PlaceLabel(Frame1, "Label1", M_Layout.point(240, 1080), QStringLiteral("请输入您的阿里旺旺用户名:"));
    Text1 = Place<QLineEdit>(Frame1, "Text1", M_Layout.rect(2760, 1065, 2295, 270));
    Label3 = PlaceLabel(Frame1, "Label3", M_Layout.point(240, 1560), QStringLiteral("请输入图片悬浮文字提示:"));
    Text2 = Place<QLineEdit>(Frame1, "Text2", M_Layout.rect(2760, 1560, 2295, 270));
    Label6 = PlaceLabel(Frame1, "Label6", M_Layout.point(240, 2040), QStringLiteral("请选择生成的代码:"));
    Command1 = Place<QPushButton>(Frame1, "Command1", M_Layout.rect(240, 2520, 4815, 495), QStringLiteral("生成代码"));
    Frame2 = Place<QGroupBox>(Frame1, "Frame2", M_Layout.rect(240, 3240, 4815, 1815), QStringLiteral("代码"));
    Text3 = Place<CodeBox>(Frame2, "Text3", M_Layout.rect(120, 240, 4575, 1455));
    Text3->setTabChangesFocus(true);
    Text3->setAccessibleName(Frame2->title());
    // Qt would name a group inside a group after the outer one.
    Frame2->setAccessibleName(Frame2->title());

    Frame3 = Place<QGroupBox>(this, "Frame3", M_Layout.rect(5640, 240, 5295, 2775),
                              QStringLiteral("旺旺在线状态查询(无法查询隐身用户)"));
    Label4 = PlaceLabel(Frame3, "Label4", M_Layout.point(240, 480), QStringLiteral("请输入旺旺用户名:"));
    Text4 = Place<QLineEdit>(Frame3, "Text4", M_Layout.rect(2280, 460, 2775, 270));
    Label5 = PlaceLabel(Frame3, "Label5", M_Layout.point(240, 1160), QStringLiteral("该用户当前状态:"));
    Image1 = Place<QLabel>(Frame3, "Image1", M_Layout.rect(2280, 1080, 0, 0));
    Image1->installEventFilter(this);
    SetImage1Picture(Image2);
    Image1->setToolTip(QStringLiteral("未查询"));
    Command2 = Place<QPushButton>(Frame3, "Command2", M_Layout.rect(240, 1680, 4815, 735), QStringLiteral("查询"));

    W1 = new StatusBrowser(std::chrono::seconds(M_QueryTimeoutSeconds), this);
    W1->setObjectName(QStringLiteral("W1"));

    Command3 = Place<QPushButton>(this, "Command3", M_Layout.rect(4920, 120, 495, 375), QStringLiteral("?"));
    Command3->setAccessibleName(QStringLiteral("帮助"));
    // Drawn within Frame1 beside their prompt, but the window's own.
    Option3 = Place<PromptedOption>(this, "Option3", M_Layout.rect(3000, 2280, 1095, 255), QStringLiteral("HTML代码"),
                                    Label6);
    Option4 = Place<PromptedOption>(this, "Option4", M_Layout.rect(4320, 2280, 975, 255), QStringLiteral("UBB代码"),
                                    Label6);

    Frame4 = Place<QGroupBox>(this, "Frame4", M_Layout.rect(5640, 3120, 5295, 2415), QStringLiteral("操作栏"));
    Command4 = Place<QPushButton>(Frame4, "Command4", M_Layout.rect(240, 360, 2295, 735), QStringLiteral("预览代码"));
    Command5 = Place<QPushButton>(Frame4, "Command5", M_Layout.rect(2760, 360, 2295, 735), QStringLiteral("复制代码"));
    Command6 = Place<QPushButton>(Frame4, "Command6", M_Layout.rect(240, 1320, 2295, 735),
                                  QStringLiteral("Velnora官方网站"));
    Command7 = Place<QPushButton>(Frame4, "Command7", M_Layout.rect(2760, 1320, 2295, 735),
                                  QStringLiteral("Orvane系列软件官方论坛"));

    S1 = Place<StatusBar>(this, "S1", M_Layout.rect(0, 5835, 11205, 615), M_Layout);

    // Exclusive groups of their own: the window's grouping would otherwise reach into Frame1.
    auto* badgeStyles = new OptionGroup(this);
    badgeStyles->addButton(Option1);
    badgeStyles->addButton(Option2);
    auto* codeKinds = new OptionGroup(this);
    codeKinds->addButton(Option3);
    codeKinds->addButton(Option4);
    Option1->setChecked(true);
    Option3->setChecked(true);
    // The samples show the hand of their own.
    const QCursor hand = HandPointer();
    Option1->setCursor(hand);
    Option2->setCursor(hand);
    // The captionless style options say which badge they pick, as the samples standing in
    // for their captions show it; Qt would name the samples after their group.
    Option1->setAccessibleName(QStringLiteral("风格1: 大图标, 和我联系"));
    Option2->setAccessibleName(QStringLiteral("风格2: 小图标, 旺旺头像"));
    AniGIF1->setAccessibleName(QStringLiteral("样式1: 大图标, 和我联系"));
    AniGIF2->setAccessibleName(QStringLiteral("样式2: 小图标, 旺旺头像"));
    AniGIF1->setAccessibleDescription(QStringLiteral("点击选择风格1"));
    AniGIF2->setAccessibleDescription(QStringLiteral("点击选择风格2"));
    // The layout gave the code kinds' Latin letters half an ideograph each, and today's fonts
    // draw them wider: with the style's usual gap after the mark their captions would be cut.
    // Below the drawn size the marks keep theirs while the options shrink: each widens to hold
    // its caption, into the gap the layout leaves after it.
    for (QRadioButton* option : {Option3, Option4}) {
        option->setStyleSheet(QStringLiteral("QRadioButton { spacing: 2px; }"));
        option->resize(qMax(option->width(), CaptionEnd(option)), option->height());
    }

    // A name copied from a web page often brings a line break, which must not reach the addresses.
    auto* singleLine = new SingleLineValidator(this);
    for (QLineEdit* box : {Text1, Text2, Text4})
        box->setValidator(singleLine);

    Label1->setBuddy(Text1);
    Label2->setBuddy(Option1);
    Label3->setBuddy(Text2);
    Label4->setBuddy(Text4);
    Label6->setBuddy(Option3);
    Label5->setBuddy(Image1);

    // A line edit would cut a paste at 32767 characters.
    for (QLineEdit* box : {Text1, Text2, Text4})
        box->setMaxLength(std::numeric_limits<int>::max());

    // Return on a focused button presses it, as Space does.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(true);

    QWidget* const tabOrder[] = {Text1,    Option1, Option2, Text2,    Text3,    Command1, Text4,   Command2,
                                 Command3, Option3, Option4, Command4, Command5, Command6, Command7};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void Form1::ConnectHandlers()
{
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(Text4, &QLineEdit::textChanged, this, &Form1::Text4_Change);
    // Enter in a box does what the button under the boxes does.
    connect(Text1, &QLineEdit::returnPressed, this, &Form1::Command1_Click);
    connect(Text2, &QLineEdit::returnPressed, this, &Form1::Command1_Click);
    connect(Text4, &QLineEdit::returnPressed, this, &Form1::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &Form1::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &Form1::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &Form1::Command7_Click);
    connect(Option4, &QRadioButton::clicked, this, &Form1::Option4_Click);
    connect(AniGIF1, &AnimatedPicture::Click, this, &Form1::AniGIF1_Click);
    connect(AniGIF2, &AnimatedPicture::Click, this, &Form1::AniGIF2_Click);
    connect(W1, &StatusBrowser::DocumentComplete, this, &Form1::W1_DocumentComplete);
    Command4->installEventFilter(this);
    Text4->installEventFilter(this);
    Command2->installEventFilter(this);
}

void Form1::Form_Load()
{
    // Beside the program first (the build tree, or a skin the user put there), then the
    // installed one. Without a skin the windows keep the platform's look.
    for (const std::u16string& skin : InstallLocations(Utf16View(M_ProgramFolder)).skinFiles())
        if (SkinH_AttachEx(FromUtf16View(skin)))
            return;
}

// Qt has no signals for these events: a pointer entering Preview and its focus mark the intent
// to preview, the query box's focus and a pointer entering Query the intent to query, and a
// screen reader names a picture by its accessible name, here the query's
// result that the tooltip shows, wherever the tooltip is set.
bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Command4 && event->type() == QEvent::Enter)
        Command4_MouseEnter();
    if (watched == Command4 && event->type() == QEvent::FocusIn)
        Command4_GotFocus();
    if (watched == Text4 && event->type() == QEvent::FocusIn)
        Text4_GotFocus();
    if (watched == Command2 && event->type() == QEvent::Enter)
        Command2_MouseEnter();
    if (watched == Image1 && event->type() == QEvent::ToolTipChange)
        Image1->setAccessibleName(Image1->toolTip());
    return QWidget::eventFilter(watched, event);
}

void Form1::Text1_Change()
{
    M_Uid = FromUtf16View(UTF8_URLEncoding(Utf16View(Text1->text())));
}

void Form1::Text4_Change()
{
    M_QueryUid = FromUtf16View(UTF8_URLEncoding(Utf16View(Text4->text())));
    W1->prefetch();
}

// A user heading for a query: libcurl loads meanwhile, off the GUI thread, so the click does
// not wait for it. Before such a sign it is not loaded at all.
void Form1::Text4_GotFocus()
{
    W1->prefetch();
}

void Form1::Command1_Click()
{
    if (Text1->text().isEmpty()) {
        WriteStatusMessage(QStringLiteral("请输入用户名"));
        return;
    }
    struct Choice {
        const QRadioButton* style;
        const QRadioButton* kindButton;
        CodeKind kind;
        int badgeStyle;
    };
    const Choice choices[] = {
        {Option1, Option3, CodeKind::Html, 1},
        {Option2, Option3, CodeKind::Html, 2},
        {Option1, Option4, CodeKind::Ubb, 1},
        {Option2, Option4, CodeKind::Ubb, 2},
    };
    const auto chosen = std::find_if(std::begin(choices), std::end(choices), [](const Choice& choice) {
        return choice.style->isChecked() && choice.kindButton->isChecked();
    });
    if (chosen == std::end(choices))
        return;
    const CodeKind kind = chosen->kind;
    const int badgeStyle = chosen->badgeStyle;
    const QString hoverText = kind == CodeKind::Html ? Text2->text() : QString();
    Text3->setText(FromUtf16View(
        BuildContactCode(Utf16View(M_PresenceBaseUrl), Utf16View(M_Uid), badgeStyle, kind, Utf16View(hoverText))));
    // The code box shows no change when the same code comes again: the ear is told either way.
    Announce(this, QStringLiteral("已生成代码"));
    // HTML code is what can be previewed, and the user may well do so next.
    if (kind == CodeKind::Html)
        M_PreviewModule.prefetch();
}

void Form1::Command2_Click()
{
    if (Text4->text().isEmpty()) {
        WriteStatusMessage(QStringLiteral("请输入用户名"));
        return;
    }
    // Until this query's answer the picture shows no name's state, as at start-up.
    SetImage1Picture(Image2);
    Image1->setToolTip(QStringLiteral("未查询"));
    WriteStatusMessage(QStringLiteral("正在查询.."));
    W1->Navigate(FromUtf16View(StatusImageAddress(Utf16View(M_PresenceBaseUrl), Utf16View(M_QueryUid), 1)));
}

void Form1::Command2_MouseEnter()
{
    W1->prefetch();
}

void Form1::W1_DocumentComplete()
{
    const PresenceState state = ClassifyStatusLoad(W1->lastLoad());
    Image1->setToolTip(FromUtf16View(PresenceTooltip(state)));
    switch (state) {
    case PresenceState::Online:
        SetImage1Picture(Image3);
        WriteStatusMessage(QStringLiteral("当前查询的账号在线.."));
        break;
    case PresenceState::Offline:
        SetImage1Picture(Image2);
        WriteStatusMessage(QStringLiteral("当前查询的账号离线或隐身.."));
        break;
    case PresenceState::Unknown: {
        SetImage1Picture(Image2);
        // The address is for the eye: read aloud it would bury the reason.
        const QString failed = QStringLiteral("查询失败: ");
        const StatusLoad& load = W1->lastLoad();
        WriteStatusMessage(
            failed + QString::fromStdString(NoAnswerReason(load, M_QueryTimeoutSeconds)),
            failed + QString::fromStdString(NoAnswerReason(load, M_QueryTimeoutSeconds, ReasonAddress::Left)));
        break;
    }
    }
}

void Form1::Command3_Click()
{
    ShowMessageBox(QStringLiteral("本工具可帮助您快速简单生成阿里旺旺联系代码\n \n"
                                  "您可将本代码用于任何支持的地方,例如:博客,网站,论坛等"));
}

void Form1::Command4_Click()
{
    const QString code = Text3->text();
    if (code.isEmpty()) {
        WriteStatusMessage(QStringLiteral("没有可预览的代码.."));
        return;
    }
    if (IsUbbCode(Utf16View(code))) {
        WriteStatusMessage(QStringLiteral("UBB代码不支持预览,您可预览HTML代码,效果一样.."));
        return;
    }
    // The cache folder may not exist yet; the program's own folder is taken as it stands.
    FileResult<void> written;
    if (M_PageFolder != M_ProgramFolder)
        written = MakePreviewPageFolder(Utf16View(M_PageFolder));
    if (written)
        written = WritePreviewPage(Utf16View(M_PageFolder), Utf16View(code));
    if (!written) {
        ShowMessageBox(QStringLiteral("无法写入预览页面:%1\n%2")
                           .arg(QString::fromStdString(written.error().path),
                                QString::fromStdString(PreviewPageErrorReason(written.error()))));
        return;
    }
    PreviewWindowInterface* const preview = M_PreviewModule.instance<PreviewWindowInterface>();
    if (!preview) {
        ShowMessageBox(QStringLiteral("无法打开预览窗口:%1").arg(M_PreviewModule.errorString()));
        return;
    }
    // Where the platform allowed no context off the GUI thread, before the engine's first object.
    WebEngineSetup::shareOpenGLContext();
    preview->showPreviewWindow(M_PageFolder);
}

// A user heading for Preview: the module and its engine load meanwhile, off the GUI thread,
// so the click does not wait for them. Before such a sign nothing of the engine is loaded.
void Form1::Command4_MouseEnter()
{
    M_PreviewModule.prefetch();
}

void Form1::Command4_GotFocus()
{
    M_PreviewModule.prefetch();
}

void Form1::Command5_Click()
{
    if (Text3->text().isEmpty()) {
        WriteStatusMessage(QStringLiteral("没有可复制的内容.."));
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    Text3->selectAll();
    clipboard->setText(Text3->selectedText());
    WriteStatusMessage(QStringLiteral("代码已复制到剪贴板"));
}

void Form1::Command6_Click()
{
    OpenPublisherAddress(PublisherHomeUrl);
}

void Form1::Command7_Click()
{
    OpenPublisherAddress(PublisherForumUrl);
}

void Form1::Option4_Click()
{
    ShowMessageBox(QStringLiteral("UBB代码不支持显示悬浮文字以及代码预览"));
}

void Form1::AniGIF1_Click()
{
    Option1->setChecked(true);
}

void Form1::AniGIF2_Click()
{
    Option2->setChecked(true);
}

void Form1::WriteStatusMessage(const QString& text)
{
    S1->setMessageText(text);
}

void Form1::WriteStatusMessage(const QString& text, const QString& spoken)
{
    S1->setMessageText(text, spoken);
}

void Form1::ShowMessageBox(const QString& text)
{
    QMessageBox box(QMessageBox::Information, MessageBoxTitle, text, QMessageBox::Ok, this);
    // Once the box shows: some screen readers name only its title and button.
    QTimer::singleShot(0, &box, [&box, text] { Announce(&box, text); });
    box.exec();
}

static_assert(IsWebAddress(std::string_view(PublisherHomeUrl)),
              "CORVELLA_PUBLISHER_HOME_URL: http:// or https://, a host, perhaps a path; no query, fragment or blank");
static_assert(IsWebAddress(std::string_view(PublisherForumUrl)),
              "CORVELLA_PUBLISHER_FORUM_URL: http:// or https://, a host, perhaps a path; no query, fragment or blank");

void Form1::OpenPublisherAddress(const char* address)
{
    const QString url = QString::fromUtf8(address);
    if (!QDesktopServices::openUrl(QUrl(url)))
        WriteStatusMessage(QStringLiteral("无法打开网址:%1").arg(url));
}

void Form1::SetImage1Picture(const QLabel* source)
{
    ShowPicture(Image1, source->pixmap());
    Image1->setAccessibleDescription(source->accessibleDescription());
}
