#include "link/phone_session.h"

#include "platform/message_captions.h"

bool holdUserPort(CommandUser& user) {
    const auto refusal = user.holdPort(user.port());
    if (refusal)
        user.message(*refusal, ErrorCaption);
    return !refusal;
}

bool enterGbpMode(const PhoneSession& session) {
    if (!holdUserPort(session.user)) {
        session.user.commandOver();
        return false;
    }
    if (session.link.InitGBPMode(session.user.port()) == 0)
        return true;
    session.user.message(CantInitGbpModeText, ErrorCaption);
    session.user.commandOver();
    return false;
}
