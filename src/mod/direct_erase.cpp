#include "mod/direct_erase.h"

#include "link/gbp_mode_period.h"
#include "platform/message_captions.h"
#include "sections/section_probe.h"
#include "shell/command_texts.h"

namespace {

// The user as the check after the erase sees them: their texts and boxes, without the start and
// end of a command, which this erase is not.
class BesideCommands : public CommandUser {
public:
    explicit BesideCommands(CommandUser& user) : user_(user) {}
    void status(const std::string& text) override { user_.status(text); }
    void message(const std::string& text, const std::string& caption) override {
        user_.message(text, caption);
    }
    int port() const override { return user_.port(); }

private:
    CommandUser& user_;
};

} // namespace

bool eraseWithoutGbpMode(const PhoneSession& session, SectionAddress at) {
    if (session.link.ClearNVMFile(at.group, at.slot) >= 0)
        return true;
    BesideCommands user(session.user);
    const PhoneSession checking{session.link, user};
    auto period = enterGbpMode(checking);
    if (!period)
        return false;
    SectionEntry found;
    const int size = probeSection(checking, at.group, at.slot, false, found);
    period->end();
    if (size > 0)
        user.message("Error erasing section " + CommandTexts::sectionAddress(at), ErrorCaption);
    return size == 0;
}
