// Writes the preview page into the folder given, as the window does, and prints "written" or
// why not: run by test_preview_page_folder as a user of its own, with the accounts it gives.
#include "core/Utf16Text.h"
#include "generation/PreviewPage.h"
#include "generation/PreviewPageErrorReason.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const FileResult<void> written = WritePreviewPage(Utf8ToUtf16(argv[1]).value_or(u""), u"page", "UTF-8");
    std::printf("%s\n", written ? "written" : PreviewPageErrorReason(written.error()).c_str());
    return 0;
}
