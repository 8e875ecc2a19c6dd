#pragma once

#include "link/phone_session.h"
#include "sections/slot_map.h"

// Erases a section straight through the link, outside GBP mode and outside any command (the
// context menu is left as it was), as the developer tools' erase does. The link's answer alone
// does not tell: it refuses to erase a section that is not there. So a refused erase is checked
// as Clear checks its own, by asking the phone in a period of GBP mode what the section now
// holds; a section still there shows "Error erasing section G-S". True when the section is gone.
bool eraseWithoutGbpMode(const PhoneSession& session, SectionAddress at);
