/*
 * Installs Qt's Chinese texts through a translator owned by the application object, or deletes it
 * when loading fails.
 */
#include "platform/QtTranslation.h"

#include <QCoreApplication>
#include <QTranslator>

void LoadQtTranslation(const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
}
