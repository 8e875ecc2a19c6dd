/*
 * Turns commands into shell text a user can paste. Arguments made only of letters, digits and a
 * few listed marks stand bare, and others go in single quotes. Root commands get sudo in front, or
 * are wrapped in su.
 */
#include "cli/doctor/root_command.h"

#include "link/child_process.h"

#if !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// An empty argument is never plain, so it comes out as '' and keeps its place.
bool isPlain(const std::string& argument) {
    if (argument.empty())
        return false;
    for (const char c : argument) {
        const bool letter =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter && std::string("_./:=,+@%-").find(c) == std::string::npos)
            return false;
    }
    return true;
}

} // namespace

std::string shellText(const std::vector<std::string>& command) {
    std::string text;
    for (const std::string& argument : command) {
        std::string quoted = "'";
        for (const char c : argument)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        text += (text.empty() ? "" : " ") + (isPlain(argument) ? argument : quoted + "'");
    }
    return text;
}

std::string userName() {
#if defined(_WIN32)
    return "";
#else
    const passwd* user = ::getpwuid(::geteuid());
    // Falls back to the numeric effective user id when the entry or its name is missing or empty.
    return user && user->pw_name && user->pw_name[0] != '\0' ? user->pw_name
                                                             : std::to_string(::geteuid());
#endif
}

std::string asRoot(const std::vector<std::vector<std::string>>& commands) {
    const bool sudo = !findOnPath("sudo").empty();
    std::string joined;
    for (const auto& command : commands) {
        std::vector<std::string> line = command;
        if (sudo)
            line.insert(line.begin(), "sudo");
        joined += (joined.empty() ? "" : " && ") + shellText(line);
    }
    // "su -" gives the commands root's login PATH: a plain su keeps the user's, which lacks
    // /usr/sbin and so adduser.
    return sudo ? joined : shellText({"su", "-", "-c", joined});
}
