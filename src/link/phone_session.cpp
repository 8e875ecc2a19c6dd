#include "link/phone_session.h"

#include "platform/message_captions.h"

bool enterGbpMode(const PhoneSession& session) {
    if (session.link.InitGBPMode(session.user.port()) == 0)
        return true;
    session.user.message(CantInitGbpModeText, ErrorCaption);
    session.user.commandOver();
    return false;
}
