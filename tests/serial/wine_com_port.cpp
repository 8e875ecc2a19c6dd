#include "wine_com_port.h"

#include "line_phone_process.h"

#include <filesystem>

namespace {

std::vector<std::string> wineEnvironment(const std::string& prefix) {
    return {"WINEPREFIX=" + prefix, "WINEDEBUG=-all"};
}

} // namespace

bool wine32Installed() {
    return std::filesystem::exists("/usr/lib/wine/wine") ||
           std::filesystem::exists("/usr/lib/i386-linux-gnu/wine/wine");
}

bool mapCom1(const std::string& prefix, const std::string& device) {
    // A wineserver still on its way out of an earlier session would take the change with it.
    endWineServer(prefix);
    const int added = runProgram(
        {"wine", "reg", "add", "HKLM\\Software\\Wine\\Ports", "/v", "COM1", "/d", device, "/f"},
        wineEnvironment(prefix), 180);
    endWineServer(prefix);
    return added == 0;
}

void endWineServer(const std::string& prefix) {
    // Left alone it ends a few seconds after its last program; killed, it lists everything it
    // held on the test's output.
    if (runProgram({"wineserver", "-w"}, wineEnvironment(prefix), 30) != 0)
        runProgram({"wineserver", "-k"}, wineEnvironment(prefix), 30);
}
