/*
 * Builds the one-line text naming where a command goes: the library, whether it is the emulated
 * phone, the COM port and, off Windows for a Windows library, the device Wine maps that port to.
 * commandPlaceFor names the first existing library among the places for the given folders;
 * commandPlaceOf names the one a PhoneLink tried last.
 */
#include "link/command_log.h"

#include "link/emulated_phone_mark.h"
#include "link/wine_com_ports.h"
#include "platform/path_text.h"
#include "platform/state_log.h"

#include <filesystem>

// Control characters in the path are escaped so the text stays one line; a port below 1 ends the
// text with ", no port".
std::string commandPlaceText(const std::string& library, int port) {
    std::string text = library.empty() ? std::string("no library found")
                                       : "library " + escapeControlCharacters(library);
    if (!library.empty() && isEmulatedPhoneLibrary(library))
        text += " (the emulated phone)";
    if (port < 1)
        return text + ", no port";
    text += ", " + comPortName(port);
#if !defined(_WIN32)
    // Off Windows only a gbp.dll, served under Wine, reaches the port through a device here.
    if (!library.empty() && PhoneLink::isWindowsLibrary(library)) {
        const auto device = wineComPortDevice(winePrefix(), port);
        text += device ? " -> " + escapeControlCharacters(*device) : " (mapped to no device)";
    }
#endif
    return text;
}

std::string commandPlaceFor(const std::vector<std::string>& folders, int port) {
    for (const std::string& place : PhoneLink::libraryPlaces(folders)) {
        std::error_code error;
        if (std::filesystem::exists(pathFromText(place), error))
            return commandPlaceText(place, port);
    }
    return commandPlaceText({}, port);
}

std::string commandPlaceOf(const PhoneLink& link, int port) {
    // No attempts while bound means the entry points live in this process.
    if (link.attempts().empty())
        return commandPlaceText(link.isBound() ? "entry points in this process" : "", port);
    std::string place = link.attempts().back().place;
    // Only the bound library, or the one found that could not be used, is named.
    if (!link.isBound() && link.attempts().back().failure == "no such file")
        place.clear();
    return commandPlaceText(place, port) + (link.isBound() ? "" : " (not bound)");
}
