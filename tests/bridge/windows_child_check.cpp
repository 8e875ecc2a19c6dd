// Run under Wine by the Linux tests: how the binding's Windows side starts a child. The child
// gets this process's environment with the binding's settings laid over it, while this process's
// own stays as it was, and it inherits its pipes only: an inheritable handle of ours stays ours.
//   windows_child_check              the check
//   windows_child_check child HANDLE  the child: reports what it was given
// Ends with 0 when the child saw the setting and not the handle, and ours is unchanged.

#include "link/child_process.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int child(const char* handleText) {
    const auto handle = reinterpret_cast<HANDLE>(std::strtoull(handleText, nullptr, 10));
    DWORD flags = 0;
    const bool inherited = GetHandleInformation(handle, &flags) != 0;
    const char* setting = std::getenv("ZAV_CHILD_SETTING");
    const char* path = std::getenv("PATH");
    std::printf("setting=%s handle=%s path=%s\n", setting ? setting : "(none)",
                inherited ? "inherited" : "not-inherited", path && *path ? "kept" : "lost");
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "child")
        return child(argv[2]);

    // An inheritable handle that a child started by CreateProcess would get by default.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE event = CreateEventW(&inheritable, TRUE, FALSE, nullptr);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string failure;
    auto process = ChildProcess::start(
        {self, "child", std::to_string(reinterpret_cast<std::uintptr_t>(event))},
        {"ZAV_CHILD_SETTING=laid over"}, failure);
    if (!process) {
        std::fprintf(stderr, "the child did not start: %s\n", failure.c_str());
        return 1;
    }
    std::string said;
    char c = 0;
    while (process->receive(&c, 1, std::chrono::seconds(30)) == ChildProcess::Received::Complete &&
           c != '\n') {
        if (c != '\r') // the child's standard output is in text mode
            said += c;
    }
    process.reset();
    const bool ourEnvironmentKept = GetEnvironmentVariableW(L"ZAV_CHILD_SETTING", nullptr, 0) == 0;
    std::printf("child: %s; our environment %s\n", said.c_str(),
                ourEnvironmentKept ? "unchanged" : "changed");
    CloseHandle(event);
    const bool right = said == "setting=laid over handle=not-inherited path=kept";
    return right && ourEnvironmentKept ? 0 : 1;
}
