// Entry point of the query module that corvella-code loads for --query alone, so that
// generating and encoding start without Qt.
#include "StatusQuery.h"
#include "StatusQueryEntry.h"

#include <QCoreApplication>

#include <memory>
#include <type_traits>

namespace {

// Made at the first query and kept for the process's life, with whatever a query leaves
// behind: ending it would wait for the network of each.
void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char program[] = "corvella-code";
    static char* argv[] = {program, nullptr};
    new QCoreApplication(argc, argv);
}

} // namespace

extern "C" Q_DECL_EXPORT StatusQueryResult CorvellaQueryStatus(std::u16string_view statusAddress, int timeoutSeconds)
{
    EnsureApplication();
    auto query = std::make_unique<StatusQuery>();
    StatusQueryResult result = query->Run(QString::fromUtf16(statusAddress.data(), qsizetype(statusAddress.size())),
                                          std::chrono::seconds(timeoutSeconds));
    // A server can keep the network thread of a stopped load busy (headers without end),
    // and deleting the query would wait for that thread: it stays with the application.
    if (result.failure == StatusQueryResult::Failure::TimedOut)
        query.release()->setParent(QCoreApplication::instance());
    return result;
}

static_assert(std::is_same_v<decltype(&CorvellaQueryStatus), StatusQueryEntry>);
