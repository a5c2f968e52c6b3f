/*
 * Builds the version text from the caller's program name and the configured macros.
 */
#include "core/ProgramVersion.h"

#include "core/Configuration.h"

std::string ProgramVersion(std::string_view program, VersionNotice notice)
{
    // The macros must be string literals, since they are joined to their neighbours at compile
    // time.
    std::string text = std::string(program).append(" " CORVELLA_VERSION "\n");
    if (notice == VersionNotice::Licence)
        text += "Copyright (c) " CORVELLA_COPYRIGHT "\n"
                "许可证: " CORVELLA_LICENSE_NAME " <" CORVELLA_LICENSE_URL ">\n"
                "这是自由软件: 可以自由修改和重新发布.\n"
                "在法律允许的范围内, 不提供任何担保.\n";
    return text;
}
