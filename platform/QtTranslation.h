#pragma once

#include <QLibraryInfo>
#include <QString>

// Qt's own texts (a text box's context menu, a message box's buttons) in Simplified Chinese,
// like everything else in the windows. Without the translation in the folder they stay in
// English. Call once the application object exists.
void LoadQtTranslation(const QString& folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));
