#include "link/phone_link.h"

#include "link/bridge_command.h"
#include "link/bridge_link.h"
#include "link/pe_image.h"
#include "platform/file_io.h"
#include "platform/zav_error.h"

#include <filesystem>
#include <utility>

const char* const UnableToOpenGbpText = "Unable to open GPB.DLL";
const char* const CantInitGbpModeText = "Can't Init GPB Mode";

namespace {

// The Windows library's own name; off Windows it is served by the bridge.
constexpr const char* WindowsLibraryName = "gbp.dll";

unsigned char asByte(int value) { return static_cast<unsigned char>(value & 0xFF); }

// The entry points a library in this process has, as the bridge's hello names them.
std::uint16_t entryPointMask(const GbpEntryPoints& found) {
    const std::pair<bool, bridge::Op> present[] = {
        {found.InitGBPMode != nullptr, bridge::Op::InitGBPMode},
        {found.EndGBPMode != nullptr, bridge::Op::EndGBPMode},
        {found.ReadNVMFile != nullptr, bridge::Op::ReadNVMFile},
        {found.WriteNVMFile != nullptr, bridge::Op::WriteNVMFile},
        {found.ClearNVMFile != nullptr, bridge::Op::ClearNVMFile},
        {found.GetNVMFileSize != nullptr, bridge::Op::GetNVMFileSize}};
    std::uint16_t mask = 0;
    for (const auto& [has, op] : present)
        mask |= has ? bridge::maskBit(op) : 0;
    return mask;
}

// The libraries looked for in each folder, in order.
std::vector<std::string> libraryNamesInAFolder() {
    std::vector<std::string> names{WindowsLibraryName};
    if (PhoneLink::libraryFileName() != WindowsLibraryName)
        names.push_back(PhoneLink::libraryFileName());
    return names;
}

// Whether this program could load a library for the machine into itself.
bool loadsInProcess(DllMachine machine) {
#if defined(_WIN32) && defined(_WIN64)
    return machine == DllMachine::Amd64;
#elif defined(_WIN32)
    return machine == DllMachine::I386;
#else
    (void)machine;
    return false;
#endif
}

bridge::Request request(bridge::Op op, int group, int slot, std::int32_t value) {
    return {op, asByte(group), asByte(slot), value};
}

} // namespace

PhoneLink::PhoneLink() = default;

PhoneLink::~PhoneLink() { release(); }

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
    for (const std::string& folder : folders) {
        if (folder.empty())
            continue;
        for (const std::string& name : libraryNamesInAFolder())
            places.push_back((std::filesystem::path(folder) / name).string());
    }
    return places;
}

bool PhoneLink::isWindowsLibrary(const std::string& path) {
    return std::filesystem::path(path).filename() == WindowsLibraryName;
}

bool PhoneLink::bindLibrary(const std::vector<std::string>& folders) {
    release();
    attempts_.clear();
    for (const std::string& path : libraryPlaces(folders)) {
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            attempts_.push_back({path, "no such file"});
            continue;
        }
        if (isWindowsLibrary(path) ? bindDll(path, folders) : bindFile(path, path))
            return true;
    }
    const std::string name = libraryFileName();
    return bindFile(name + " (the system's library search)", name);
}

bool PhoneLink::bindFile(const std::string& place, const std::string& name) {
    std::string failure;
    if (!library_.load(name, failure)) {
        attempts_.push_back({place, failure});
        return false;
    }
    const GbpEntryPoints found = library_.entryPoints();
    if (!adopt(found)) {
        library_.unload();
        attempts_.push_back({place, bridge::missingRequiredEntryPoints(entryPointMask(found))});
        return false;
    }
    attempts_.push_back({place, ""});
    return true;
}

bool PhoneLink::bindDll(const std::string& path, const std::vector<std::string>& folders) {
    const PeDllCheck check = checkPeDllFile(path);
    if (!check.machine) {
        attempts_.push_back({path, check.failure});
        return false;
    }
    if (loadsInProcess(*check.machine))
        return bindFile(path, path);
    std::string failure;
    const auto start = bridgeCommandFor(path, *check.machine, folders, failure);
    if (start)
        bridge_ = BridgeLink::start(start->command, start->environment, bridgeWait_, failure);
    if (!bridge_) {
        attempts_.push_back({path, failure});
        return false;
    }
    bound_ = true;
    attempts_.push_back({path, ""});
    return true;
}

bool PhoneLink::bindEntryPoints(const GbpEntryPoints& entryPoints) {
    release();
    return adopt(entryPoints);
}

bool PhoneLink::adopt(const GbpEntryPoints& entryPoints) {
    if (!entryPoints.InitGBPMode || !entryPoints.EndGBPMode || !entryPoints.ReadNVMFile)
        return false;
    entry_ = entryPoints;
    bound_ = true;
    return true;
}

void PhoneLink::release() {
    bridge_.reset();
    library_.unload();
    entry_ = {};
    bound_ = false;
}

long PhoneLink::bridgeProcessId() const { return bridge_ ? bridge_->processId() : 0; }

std::uint16_t PhoneLink::entryPoints() const {
    if (!bridge_)
        return bound_ ? entryPointMask(entry_) : 0;
    std::uint16_t mask = 0;
    for (int number = 1; number <= bridge::OpCount; ++number) {
        const auto op = static_cast<bridge::Op>(number);
        mask |= bridge_->has(op) ? bridge::maskBit(op) : 0;
    }
    return mask;
}

namespace {

template <typename Invoke>
int observed(const LinkObserver& observer, LinkCall call, Invoke&& invoke) {
    if (!observer)
        return invoke();
    const auto start = std::chrono::steady_clock::now();
    call.result = invoke();
    call.took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    observer(call);
    return call.result;
}

} // namespace

int PhoneLink::InitGBPMode(int port) const {
    return observed(observer_, {"InitGBPMode", port}, [&] {
        if (bridge_)
            return bridge_->call(request(bridge::Op::InitGBPMode, 0, 0, port), nullptr, nullptr);
        return entry_.InitGBPMode ? entry_.InitGBPMode(port) : -1;
    });
}

int PhoneLink::EndGBPMode() const {
    return observed(observer_, {"EndGBPMode"}, [&] {
        if (bridge_)
            return bridge_->call(request(bridge::Op::EndGBPMode, 0, 0, 0), nullptr, nullptr);
        return entry_.EndGBPMode ? entry_.EndGBPMode() : -1;
    });
}

int PhoneLink::ReadNVMFile(int group, int slot, void* buffer, int size) const {
    return observed(observer_, {"ReadNVMFile", 0, group, slot, size, buffer}, [&] {
        if (bridge_)
            return bridge_->call(request(bridge::Op::ReadNVMFile, group, slot, size), nullptr,
                                 buffer);
        return entry_.ReadNVMFile ? entry_.ReadNVMFile(asByte(group), asByte(slot), buffer, size)
                                  : -1;
    });
}

int PhoneLink::WriteNVMFile(int group, int slot, const void* data, int length) const {
    return observed(observer_, {"WriteNVMFile", 0, group, slot, length, data}, [&] {
        if (bridge_)
            return bridge_->call(request(bridge::Op::WriteNVMFile, group, slot, length), data,
                                 nullptr);
        return entry_.WriteNVMFile ? entry_.WriteNVMFile(asByte(group), asByte(slot), data, length)
                                   : -1;
    });
}

int PhoneLink::ClearNVMFile(int group, int slot) const {
    return observed(observer_, {"ClearNVMFile", 0, group, slot}, [&] {
        if (bridge_)
            return bridge_->call(request(bridge::Op::ClearNVMFile, group, slot, 0), nullptr,
                                 nullptr);
        return entry_.ClearNVMFile ? entry_.ClearNVMFile(asByte(group), asByte(slot)) : -1;
    });
}

int PhoneLink::GetNVMFileSize(int group, int slot) const {
    return observed(observer_, {"GetNVMFileSize", 0, group, slot}, [&] {
        if (bridge_)
            return bridge_->call(request(bridge::Op::GetNVMFileSize, group, slot, 0), nullptr,
                                 nullptr);
        return entry_.GetNVMFileSize ? entry_.GetNVMFileSize(asByte(group), asByte(slot)) : -1;
    });
}
