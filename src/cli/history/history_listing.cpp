#include "cli/history/history_listing.h"

#include "cli/json_text.h"
#include "shell/command_texts.h"

#include <cstdio>

std::string historyLine(std::size_t number, const HistoryEntry& entry) {
    char line[128];
    std::snprintf(line, sizeof line, "%3zu  %s  %-8s %-7s %6d", number, entry.when.c_str(),
                  entry.command.c_str(), CommandTexts::sectionAddress(entry.at).c_str(),
                  entry.size);
    return line;
}

std::string historyJson(std::size_t number, const HistoryEntry& entry, const std::string& path) {
    return "{\"number\":" + std::to_string(number) + ",\"when\":" + jsonString(entry.when) +
           ",\"command\":" + jsonString(entry.command) +
           ",\"group\":" + std::to_string(entry.at.group) +
           ",\"slot\":" + std::to_string(entry.at.slot) +
           ",\"size\":" + std::to_string(entry.size) + ",\"sha256\":" + jsonString(entry.sha256) +
           ",\"file\":" + jsonString(path) + "}";
}
