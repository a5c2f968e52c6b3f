#include "main_window/ProgramInformation.h"

#include "core/ProgramVersion.h"

#include <string_view>

namespace {

constexpr std::string_view Usage = "用法:\n"
                                   "  corvella\n"
                                   "      打开 Corvella 窗口: 生成阿里旺旺联系代码, 预览, 复制, 查询旺旺用户是否在线\n"
                                   "  corvella --help | --version\n"
                                   "      打印本说明或版本\n"
                                   "\n"
                                   "选项:\n"
                                   "  --help       打印本说明\n"
                                   "  --version    打印版本\n"
                                   "\n"
                                   "其他参数都不理会, 每个 Qt 程序都认的参数除外 (见 Qt 文档中的 QApplication).\n"
                                   "在命令行上生成代码或查询状态用 corvella-code.\n";

} // namespace

std::optional<std::string> ProgramInformation(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help")
            return std::string(Usage);
        if (argument == "--version")
            return ProgramVersion("corvella", VersionNotice::None);
    }
    return std::nullopt;
}
