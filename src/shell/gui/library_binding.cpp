#include "shell/gui/library_binding.h"

#include "link/phone_link.h"
#include "platform/path_text.h"
#include "shell/gui/wine_start_notice.h"

#include <QCoreApplication>

#include <filesystem>
#include <future>

namespace {

// How often the notice is repainted and the binding looked at while the notice shows.
constexpr std::chrono::milliseconds NoticeRefresh{30};

} // namespace

bool bindingMayStartWine(const std::vector<std::string>& folders) {
#if defined(_WIN32)
    (void)folders;
    return false;
#else
    for (const std::string& folder : folders) {
        std::error_code error;
        if (!folder.empty() &&
            std::filesystem::exists(pathFromText(folder) / "gbp.dll", error))
            return true;
    }
    return false;
#endif
}

bool bindLinkLibrary(PhoneLink& link, const std::vector<std::string>& folders,
                     std::chrono::milliseconds noticeDelay) {
    if (!bindingMayStartWine(folders))
        return link.bindLibrary(folders);
    // Only the worker touches the link until the result is taken; the binding holds no toolkit
    // object, so the toolkit stays on this thread.
    std::future<bool> bound =
        std::async(std::launch::async, [&link, &folders] { return link.bindLibrary(folders); });
    if (bound.wait_for(noticeDelay) == std::future_status::ready)
        return bound.get();
    WineStartNotice notice;
    notice.show();
    do {
        // Nothing may be clicked before the main window exists: only painting and the like.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } while (bound.wait_for(NoticeRefresh) != std::future_status::ready);
    return bound.get();
}
