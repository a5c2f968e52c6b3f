#include "platform/Announcement.h"

#include "platform/Notice.h"

#include <QAccessible>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
namespace {

// Long after Orca has read it, even behind a queue of other events.
constexpr std::chrono::seconds NoticeLifetime(60);

} // namespace
#endif

void Announce(QWidget* source, const QString& text)
{
    QWidget* const window = source->window();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(window, text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    // A notice of its own for each text: Orca reads a notice's name when it comes to its
    // event, by which time a shared one would say the next text, and drops the repeat.
    auto* notice = new Notice(window, text);
    QTimer::singleShot(NoticeLifetime, notice, &QObject::deleteLater);
    // Told as shown, never shown: nothing of it is seen, and it stays out of the focus chain.
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}
