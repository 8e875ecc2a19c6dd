#include "link/phone_session.h"

#include "platform/message_captions.h"

bool enterGbpMode(const PhoneSession& session) {
    const int port = session.user.port();
    const int answer = session.link.InitGBPMode(port);
    if (answer == 0)
        return true;
    session.link.log().add(std::string(CantInitGbpModeText) + " on COM" + std::to_string(port) +
                           ": InitGBPMode answered " + std::to_string(answer));
    session.user.message(CantInitGbpModeText, ErrorCaption);
    session.user.commandOver();
    return false;
}
