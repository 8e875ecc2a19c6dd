/*
 * Binds the phone link library and wraps each of its six calls. bindLibrary walks libraryPlaces in
 * order, records every try in attempts_, and hands the first file found either to bindDll (a
 * gbp.dll, checked for its processor, then loaded here or served by a bridge) or to bindFile
 * (loaded here). library_ then owns what was bound until release. Every call goes through
 * observed, which times it for the observer, and then through logFailure, which writes failed
 * answers to the log up to a bound per command. inGbpMode_ follows InitGBPMode and EndGBPMode.
 */
#include "link/phone_link.h"

#include "link/bridge_command.h"
#include "link/bridge_link.h"
#include "link/emulated_phone_mark.h"
#include "link/in_process_library.h"
#include "link/pe_image.h"
#include "platform/path_text.h"
#if !defined(_WIN32)
#include "link/wine_bridge.h"
#endif
#include "platform/file_io.h"
#include "platform/zav_error.h"

#include <filesystem>
#include <utility>

const char* const UnableToOpenGbpText = "Unable to open GPB.DLL";
const char* const CantInitGbpModeText = "Can't Init GPB Mode";

namespace {

// A failing phone fails every call: the log keeps the first few of a command, which say why.
constexpr int MostFailuresLogged = 20;

// The Windows library's own name; off Windows it is served by the bridge.
constexpr const char* WindowsLibraryName = "gbp.dll";

// Keeps the low eight bits, because the library takes group and slot as unsigned bytes: 300
// becomes 44, and -1 becomes 255.
unsigned char asByte(int value) {
    return static_cast<unsigned char>(value & 0xFF);
}

// The libraries looked for in each folder, in order.
std::vector<std::string> libraryNamesInAFolder() {
    // On Windows libraryFileName is gbp.dll itself, so a folder is searched for one name.
    // Elsewhere it is searched for two, with gbp.dll first.
    std::vector<std::string> names{WindowsLibraryName};
    if (PhoneLink::libraryFileName() != WindowsLibraryName)
        names.push_back(PhoneLink::libraryFileName());
    return names;
}

// Whether this program could load a library for the machine into itself.
bool loadsInProcess(DllMachine machine) {
#if defined(_WIN32) && defined(_WIN64)
    // Only a DLL of the program's own width loads here. Off Windows none does, so every gbp.dll
    // goes to a bridge.
    return machine == DllMachine::Amd64;
#elif defined(_WIN32)
    return machine == DllMachine::I386;
#else
    (void)machine;
    return false;
#endif
}

} // namespace

PhoneLink::PhoneLink() = default;

PhoneLink::~PhoneLink() {
    release();
}

std::string PhoneLink::libraryFileName() {
#if defined(_WIN32)
    return WindowsLibraryName;
#elif defined(__APPLE__)
    return "libgbp.dylib";
#else
    return "libgbp.so";
#endif
}

std::vector<std::string> PhoneLink::libraryPlaces(const std::vector<std::string>& folders) {
    std::vector<std::string> places;
    // An empty folder is skipped rather than joined into a bare name. With the folder /opt/z on
    // Linux, the places are /opt/z/gbp.dll and then /opt/z/libgbp.so.
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        for (const std::string& name : libraryNamesInAFolder())
            places.push_back(pathText(pathFromText(folder) / name));
    }
    return places;
}

bool PhoneLink::isWindowsLibrary(const std::string& path) {
    // Only the file name is compared, and as a whole: /x/gbp.dll counts, /x/libgbp.so does not.
    return pathFromText(path).filename() == WindowsLibraryName;
}

bool PhoneLink::bindLibrary(const std::vector<std::string>& folders) {
    // Starts from nothing: the old library is released, and the attempts, the emulated flag and
    // the failure count are cleared. A failed rebind therefore leaves the link unbound, with only
    // this search's attempts.
    release();
    attempts_.clear();
    emulated_ = false;
    failuresLogged_ = 0;
    for (const std::string& path : libraryPlaces(folders)) {
        std::error_code error;
        // An error from exists is treated as the file not being there.
        if (!std::filesystem::exists(pathFromText(path), error)) {
            attempts_.push_back({path, "no such file"});
            continue;
        }
        // The first library found is the one: one that cannot be used ends the search with its
        // reason, so the emulated phone further on never stands in for a phone's library.
        emulated_ = isEmulatedPhoneLibrary(path);
        return isWindowsLibrary(path) ? bindDll(path, folders) : bindFile(path, path);
    }
    // No folder held a library, so the bare name is left to the system's search, and the attempt's
    // name says that no folder was used.
    const std::string name = libraryFileName();
    return bindFile(name + " (the system's library search)", name);
}

bool PhoneLink::bindFile(const std::string& place, const std::string& name) {
    std::string failure;
    auto file = std::make_unique<LoadedLibrary>();
    if (!file->load(name, failure)) {
        attempts_.push_back({place, failure});
        return false;
    }
    const GbpEntryPoints found = file->entryPoints();
    if (!hasRequiredEntryPoints(found)) {
        attempts_.push_back({place, bridge::missingRequiredEntryPoints(maskOf(found))});
        return false;
    }
    // The InProcessLibrary takes the loaded file along, so the file stays loaded while its entry
    // points can be called. The empty failure marks this as the place bound.
    library_ = std::make_unique<InProcessLibrary>(found, std::move(file));
    attempts_.push_back({place, ""});
    return true;
}

bool PhoneLink::bindDll(const std::string& path, const std::vector<std::string>& folders) {
    // The header decides the width before anything is started. A file that is no DLL for either
    // processor is recorded with the check's reason.
    const PeDllCheck check = checkPeDllFile(path);
    if (!check.machine) {
        attempts_.push_back({path, check.failure});
        return false;
    }
    if (loadsInProcess(*check.machine))
        return bindFile(path, path);
    std::string failure;
    // bridgeCommandFor builds how to start the bridge of that width, or leaves its reason in
    // failure. On Windows the bridge is started directly; elsewhere it is started under Wine,
    // which is given the log.
    const auto start = bridgeCommandFor(path, *check.machine, folders, failure);
    std::unique_ptr<BridgeLink> bridge;
#if defined(_WIN32)
    if (start)
        bridge = BridgeLink::start(start->command, start->environment, bridgeWait_, failure);
#else
    if (start)
        bridge = startBridgeUnderWine(*start, bridgeWait_, log_, failure);
#endif
    if (!bridge) {
        // The path is escaped before it is logged, since a file name may hold control characters.
        log_.add(escapeControlCharacters(path) + " could not be served: " + failure);
        attempts_.push_back({path, failure});
        return false;
    }
    library_ = std::move(bridge);
    attempts_.push_back({path, ""});
    return true;
}

bool PhoneLink::bindEntryPoints(const GbpEntryPoints& entryPoints, const std::string& libraryPath) {
    release();
    attempts_.clear();
    emulated_ = false;
    failuresLogged_ = 0;
    // Entry points that lack any of the three required ones are refused, and the link is left
    // unbound.
    if (!hasRequiredEntryPoints(entryPoints))
        return false;
    library_ = std::make_unique<InProcessLibrary>(entryPoints);
    // Without a path nothing is recorded, so boundPlace stays empty and the link never counts as
    // the emulated phone.
    if (!libraryPath.empty()) {
        attempts_.push_back({libraryPath, ""});
        emulated_ = isEmulatedPhoneLibrary(libraryPath);
    }
    return true;
}

void PhoneLink::release() {
    // Destroying library_ unloads the file or ends the bridge. GBP mode is cleared with it, since
    // no library is left to end it through.
    library_.reset();
    inGbpMode_ = false;
}

std::string PhoneLink::boundPlace() const {
    // The last attempt names the bound place only while a library is bound. bindEntryPoints
    // without a path leaves no attempt at all.
    if (!library_ || attempts_.empty())
        return {};
    return attempts_.back().place;
}

long PhoneLink::bridgeProcessId() const {
    return library_ ? library_->bridgeProcessId() : 0;
}

std::uint16_t PhoneLink::entryPointMask() const {
    return library_ ? library_->entryPointMask() : 0;
}

namespace {

template <typename Invoke>
int observed(const LinkObserver& observer, LinkCall call, Invoke&& invoke) {
    // Without an observer the call is not timed.
    if (!observer)
        return invoke();
    // Only the call itself is timed, in whole microseconds, and the observer hears of it only
    // after it has answered.
    const auto start = std::chrono::steady_clock::now();
    call.result = invoke();
    call.took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    observer(call);
    return call.result;
}

} // namespace

// The entry into GBP mode is logged by whoever asked for it, with the port and what it means.
int PhoneLink::InitGBPMode(int port) const {
    // Only an answer of 0 counts as GBP mode entered; any other answer leaves inGbpMode_ false.
    const int answer = observed(observer_, {"InitGBPMode", port},
                                [&] { return library_ ? library_->InitGBPMode(port) : -1; });
    inGbpMode_ = answer == 0;
    return answer;
}

int PhoneLink::EndGBPMode() const {
    // The mode counts as ended before the call is made, so a failed end still leaves inGbpMode
    // false.
    inGbpMode_ = false;
    const LinkCall call{"EndGBPMode"};
    return logFailure(
        call, observed(observer_, call, [&] { return library_ ? library_->EndGBPMode() : -1; }));
}

int PhoneLink::ReadNVMFile(int group, int slot, void* buffer, int size) const {
    // The buffer goes in as data so that an observer, which hears of the call after it answers,
    // can see what the read filled.
    const LinkCall call{"ReadNVMFile", 0, group, slot, size, buffer};
    return logFailure(
        call, observed(observer_, call, [&] {
            return library_ ? library_->ReadNVMFile(asByte(group), asByte(slot), buffer, size) : -1;
        }));
}

int PhoneLink::WriteNVMFile(int group, int slot, const void* data, int length) const {
    // The check runs first, so if it raises, the call is not made, traced or logged.
    if (beforeChange_)
        beforeChange_();
    const LinkCall call{"WriteNVMFile", 0, group, slot, length, data};
    return logFailure(call, observed(observer_, call, [&] {
                          return library_ ? library_->WriteNVMFile(asByte(group), asByte(slot),
                                                                   data, length)
                                          : -1;
                      }));
}

int PhoneLink::ClearNVMFile(int group, int slot) const {
    if (beforeChange_)
        beforeChange_();
    const LinkCall call{"ClearNVMFile", 0, group, slot};
    return logFailure(call, observed(observer_, call, [&] {
                          return library_ ? library_->ClearNVMFile(asByte(group), asByte(slot))
                                          : -1;
                      }));
}

int PhoneLink::GetNVMFileSize(int group, int slot) const {
    const LinkCall call{"GetNVMFileSize", 0, group, slot};
    return logFailure(call, observed(observer_, call, [&] {
                          return library_ ? library_->GetNVMFileSize(asByte(group), asByte(slot))
                                          : -1;
                      }));
}

int PhoneLink::logFailure(const LinkCall& call, int result) const {
    const std::string name = call.name;
    // A section that is not there answers a size, a read or an erase that way: no failure.
    const bool failed = name == "EndGBPMode"     ? result != 0
                        : name == "WriteNVMFile" ? result < 0
                                                 : result < 0 && !sizeMeansEmpty(result);
    // Failures are logged only when the log has a path. The count allows MostFailuresLogged lines
    // and then one note: with the bound of 20, the 21st failure raises the count to 21 and logs
    // the note, and every later failure returns here.
    if (!failed || log_.path.empty() || failuresLogged_ > MostFailuresLogged)
        return result;
    if (++failuresLogged_ > MostFailuresLogged) {
        log_.add("more calls failed; the log keeps the first " +
                 std::to_string(MostFailuresLogged) + " of a command");
        return result;
    }
    std::string what = name;
    // A call without a section (group -1) names none. A failed read logs, for example, "failed:
    // ReadNVMFile of section 18-9 (size 128) answered -1".
    if (call.group >= 0)
        what += " of section " + std::to_string(call.group) + "-" + std::to_string(call.slot);
    if (name == "ReadNVMFile")
        what += " (size " + std::to_string(call.length) + ")";
    else if (name == "WriteNVMFile")
        what += " (length " + std::to_string(call.length) + ")";
    log_.add("failed: " + what + " answered " + std::to_string(result) +
             (library_ ? "" : " (no library is bound)"));
    return result;
}
