/*
 * Checks the language of Qt's own widget texts after LoadQtTranslation, by reading a button and a
 * menu entry from newly built widgets. Installed translators belong to the whole application, so
 * cleanup takes them away after every row and the next one starts in English.
 */
#include "platform/QtTranslation.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

QString OkButtonText()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("title"), QStringLiteral("text"), QMessageBox::Ok);
    return box.button(QMessageBox::Ok)->text();
}

QString FirstMenuEntry()
{
    QLineEdit edit;
    // The caller owns this menu. Declared after edit, it is destroyed first, before its parent
    // could delete it too.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    return menu->actions().value(0)->text();
}

} // namespace

class TestQtTranslation : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void chineseWhereTheTranslationIs();
    void englishWithoutIt_data();
    void englishWithoutIt();
};

void TestQtTranslation::cleanup()
{
    // The list is a snapshot, so deleting translators inside the loop does not disturb it.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

void TestQtTranslation::chineseWhereTheTranslationIs()
{
    // The English text first, so the change below must come from the load.
    QCOMPARE(OkButtonText(), QStringLiteral("OK"));
    LoadQtTranslation();
    QCOMPARE(OkButtonText(), QStringLiteral("确定"));
    // Only the start is compared, because Qt may append a shortcut to the entry.
    QVERIFY2(FirstMenuEntry().startsWith(QStringLiteral("撤消")), qPrintable(FirstMenuEntry()));
}

void TestQtTranslation::englishWithoutIt_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("empty folder") << true;
    QTest::newRow("no such folder") << false;
}

void TestQtTranslation::englishWithoutIt()
{
    QFETCH(bool, folderExists);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    LoadQtTranslation(folderExists ? folder.path() : folder.filePath(QStringLiteral("missing")));
    QCOMPARE(OkButtonText(), QStringLiteral("OK"));
    QVERIFY2(FirstMenuEntry().startsWith(QStringLiteral("&Undo")), qPrintable(FirstMenuEntry()));
    // A failed load must leave no translator object behind.
    QVERIFY(qApp->findChildren<QTranslator*>().isEmpty());
}

QTEST_MAIN(TestQtTranslation)
#include "test_qt_translation.moc"
