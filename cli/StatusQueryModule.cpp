// Entry point of the query module that corvella-code loads for --query alone, so that
// generating and encoding start without Qt.
#include "StatusQuery.h"
#include "StatusQueryEntry.h"

#include <QCoreApplication>

#include <type_traits>

extern "C" Q_DECL_EXPORT bool CorvellaQueryStatus(std::u16string_view statusAddress, int timeoutSeconds,
                                                  std::u16string& location)
{
    int argc = 1;
    char program[] = "corvella-code";
    char* argv[] = {program, nullptr};
    const QCoreApplication application(argc, argv);
    StatusQuery query;
    const std::optional<QString> reached
        = query.Run(QString::fromUtf16(statusAddress.data(), qsizetype(statusAddress.size())),
                    std::chrono::seconds(timeoutSeconds));
    if (!reached)
        return false;
    location.assign(reinterpret_cast<const char16_t*>(reached->utf16()), std::size_t(reached->size()));
    return true;
}

static_assert(std::is_same_v<decltype(&CorvellaQueryStatus), StatusQueryEntry>);
