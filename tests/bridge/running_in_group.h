#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/types.h>

// The processes of a process group that still run; an ended one whose parent has not collected
// it yet (a Wine helper left to init) does not count.
inline int runningInGroup(pid_t group) {
    int running = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // After "pid (name)": state, parent, process group.
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        char state = 0;
        long parent = 0;
        long processGroup = 0;
        if (fields >> state >> parent >> processGroup && processGroup == group && state != 'Z')
            ++running;
    }
    return running;
}
