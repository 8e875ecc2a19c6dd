#pragma once

#include "link/phone_session.h"

#include <exception>
#include <optional>

class GbpModePeriod;

// Holds the user's port, then enters GBP mode on it: the period that has begun, or nothing when
// GBP mode could not be entered. On failure logs it with the port, shows "Can't Init GPB Mode"
// (or who holds the port) and tells the user the command is over, since it ends there; there is
// then no GBP mode to end.
std::optional<GbpModePeriod> enterGbpMode(const PhoneSession& session);

// A period of GBP mode that has been entered: ends it when told to, and on every way out that
// has not, so the phone is never left in GBP mode. A failure raised inside the period does not
// end it on the way out: the user is handed the end, to make after the failure's box (the box of
// a failure is always shown while the phone is still in GBP mode).
class GbpModePeriod {
public:
    // Only enterGbpMode begins a period: no period without GBP mode entered.
    class Entered {
        Entered() = default;
        friend std::optional<GbpModePeriod> enterGbpMode(const PhoneSession& session);
    };

    GbpModePeriod(Entered, const PhoneSession& session)
        : link_(session.link), user_(session.user) {}
    ~GbpModePeriod() {
        if (!open_)
            return;
        open_ = false;
        if (std::uncaught_exceptions() > unwinding_)
            user_.endGbpModeAfterBox(link_);
        else
            link_.EndGBPMode();
    }
    GbpModePeriod(const GbpModePeriod&) = delete;
    GbpModePeriod& operator=(const GbpModePeriod&) = delete;

    // The link and the user the period was entered for, for the steps that run inside it.
    PhoneSession session() const { return {link_, user_}; }

    // Ends the period now; the steps after it run outside GBP mode.
    void end() {
        if (open_)
            link_.EndGBPMode();
        open_ = false;
    }

private:
    PhoneLink& link_;
    CommandUser& user_;
    // Failures already on their way out when the period began are not raised inside it.
    int unwinding_ = std::uncaught_exceptions();
    bool open_ = true;
};
