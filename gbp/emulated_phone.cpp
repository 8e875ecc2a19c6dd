/*
 * Emulates a phone's link calls over a folder of section files. Every call asks folderSource_ for
 * the folder and reads the config file from it again, so both may change between calls. The only
 * state kept between calls is the GBP-mode flag, which initGbpMode sets and endGbpMode clears.
 * Configured failures are checked before memory is touched, and reads and writes sleep through
 * sleeper_ for the simulated line time.
 */
#include "emulated_phone.h"

#include "gbp_results.h"
#include "phone_folder.h"
#include "phone_memory.h"

#include <algorithm>
#include <thread>

// The default sleeper really blocks the calling thread; setSleeper replaces it.
EmulatedPhone::EmulatedPhone(FolderSource folderSource)
    : folderSource_(std::move(folderSource)),
      sleeper_([](std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); }) {}

std::filesystem::path EmulatedPhone::folder() const {
    return folderSource_();
}

PhoneConfig EmulatedPhone::config() const {
    return loadPhoneConfig(folder() / PhoneConfigFileName);
}

void EmulatedPhone::simulateTransfer(const PhoneConfig& config, std::int64_t bytes) const {
    if (config.bytesPerSecond <= 0 || bytes <= 0)
        return;
    // For example, 5120 bytes at 1024 bytes per second give 5000 ms. Anything over MaxLineDelay is
    // cut to 60000 ms, and a delay under 1 ms causes no sleep.
    const std::int64_t milliseconds = bytes * 1000 / config.bytesPerSecond;
    const auto delay = std::min(std::chrono::milliseconds(milliseconds), MaxLineDelay);
    if (delay.count() > 0)
        sleeper_(delay);
}

int EmulatedPhone::initGbpMode(int port) {
    const std::filesystem::path memory = folder();
    // A new phone comes with its demo content; the config file can only live in an existing
    // folder, so the folder is made before the config is read.
    if (port == PhonePort && !preparePhoneFolder(memory))
        return GbpResult::Failure;
    const PhoneConfig settings = loadPhoneConfig(memory / PhoneConfigFileName);
    if (const auto failure = settings.failureFor(PhoneCall::Init))
        return *failure;
    // A configured init failure wins even on a wrong port; only after that check does a port other
    // than 1 report no phone.
    if (port != PhonePort)
        return GbpResult::NoPhone;
    gbpMode_ = true;
    return GbpResult::Ok;
}

int EmulatedPhone::endGbpMode() {
    gbpMode_ = false;
    return GbpResult::Ok;
}

int EmulatedPhone::sectionSize(NvmSection section) const {
    if (!gbpMode_)
        return GbpResult::NotInGbpMode;
    if (const auto failure = config().failureFor(PhoneCall::Size, section))
        return *failure;
    return PhoneMemory(folder()).sectionSize(section);
}

int EmulatedPhone::readSection(NvmSection section, void* buffer, int size) const {
    if (!gbpMode_)
        return GbpResult::NotInGbpMode;
    if (!buffer || size < 0)
        return GbpResult::BadArgument;
    const PhoneConfig settings = config();
    if (const auto failure = settings.failureFor(PhoneCall::Read, section))
        return *failure;
    // The delay follows the count actually read, not the size asked for, and a negative result
    // skips it.
    const int count = PhoneMemory(folder()).read(section, static_cast<std::uint8_t*>(buffer), size);
    simulateTransfer(settings, count);
    return count;
}

int EmulatedPhone::writeSection(NvmSection section, const void* data, int length) {
    if (!gbpMode_)
        return GbpResult::NotInGbpMode;
    if (length < 0 || (!data && length > 0))
        return GbpResult::BadArgument;
    const PhoneConfig settings = config();
    // The bytes travel down the line whether or not the phone then takes them.
    simulateTransfer(settings, length);
    if (const auto failure = settings.failureFor(PhoneCall::Write, section))
        return *failure;
    return PhoneMemory(folder()).write(section, static_cast<const std::uint8_t*>(data), length,
                                       settings.capacity);
}

int EmulatedPhone::clearSection(NvmSection section) {
    if (const auto failure = config().failureFor(PhoneCall::Clear, section))
        return *failure;
    return PhoneMemory(folder()).erase(section);
}
