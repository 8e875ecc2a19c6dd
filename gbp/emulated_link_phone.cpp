// The emulated phone behind libgbp.so and the emulated gbp.dll: its memory is the phone folder
// beside the library.

#include "emulated_phone.h"
#include "gbp_phone.h"
#include "phone_folder.h"

// The mark by which the programs tell this library from a phone's own (isEmulatedPhoneLibrary):
// kept in the library whole, though nothing here reads it.
// (The declaration gives it external linkage; "used" belongs on the definition, where it counts.)
extern const char EmulatedPhoneMark[];
[[gnu::used]] const char EmulatedPhoneMark[] = "ZAV3-MANAGER-EMULATED-PHONE-MARK";

namespace {

class EmulatedLinkPhone final : public GbpPhone {
public:
    int initGbpMode(int port) override { return phone_.initGbpMode(port); }
    int endGbpMode() override { return phone_.endGbpMode(); }
    int readSection(std::uint8_t group, std::uint8_t slot, void* buffer, int size) override {
        return phone_.readSection({group, slot}, buffer, size);
    }
    int writeSection(std::uint8_t group, std::uint8_t slot, const void* data,
                     int length) override {
        return phone_.writeSection({group, slot}, data, length);
    }
    int clearSection(std::uint8_t group, std::uint8_t slot) override {
        return phone_.clearSection({group, slot});
    }
    int sectionSize(std::uint8_t group, std::uint8_t slot) override {
        return phone_.sectionSize({group, slot});
    }

private:
    EmulatedPhone phone_{&phoneFolder};
};

} // namespace

GbpPhone& linkPhone() {
    static EmulatedLinkPhone phone;
    return phone;
}
