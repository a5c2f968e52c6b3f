// Entry point of the query module that corvella-code loads for --query alone, so that
// generating and encoding start without Qt.
#include "presence/StatusQueryBatch.h"
#include "presence/StatusQueryEntry.h"

#include <QCoreApplication>

#include <type_traits>

namespace {

// Made at the first call and kept for the process's life, with whatever queries are left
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

extern "C" Q_DECL_EXPORT void CorvellaQueryStatuses(std::span<const std::u16string> statusAddresses, int jobs,
                                                    int timeoutSeconds, const StatusQueryReport& report)
{
    EnsureApplication();
    StatusQueryBatch batch(statusAddresses, jobs, std::chrono::seconds(timeoutSeconds), report);
    batch.run();
}

static_assert(std::is_same_v<decltype(&CorvellaQueryStatuses), StatusQueryEntry>);
