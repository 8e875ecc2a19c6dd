/*
 * Enters GBP mode for a phone command. The user's port is held first, and only then is the link
 * asked to enter GBP mode on it. If either step fails, an error box is shown, the command is ended
 * and nothing is returned.
 */
#include "link/phone_session.h"

#include "link/gbp_mode_period.h"

#include "platform/message_captions.h"

bool holdUserPort(CommandUser& user) {
    const auto refusal = user.holdPort(user.port());
    if (refusal)
        user.message(*refusal, ErrorCaption);
    return !refusal;
}

std::optional<GbpModePeriod> enterGbpMode(const PhoneSession& session) {
    if (!holdUserPort(session.user)) {
        session.user.commandOver();
        return std::nullopt;
    }
    const int port = session.user.port();
    const int answer = session.link.InitGBPMode(port);
    // Only an answer of 0 counts as entered. Any other answer is logged with the port and the
    // number.
    if (answer == 0)
        return std::optional<GbpModePeriod>(std::in_place, GbpModePeriod::Entered(), session);
    session.link.log().add(std::string(CantInitGbpModeText) + " on COM" + std::to_string(port) +
                           ": InitGBPMode answered " + std::to_string(answer));
    session.user.message(CantInitGbpModeText, ErrorCaption);
    session.user.commandOver();
    return std::nullopt;
}
