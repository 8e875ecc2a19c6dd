#pragma once

#include "link/phone_session.h"

// A period of GBP mode that has been entered: ends it when told to, and on every way out that
// has not, errors included, so the phone is never left in GBP mode.
class GbpModePeriod {
public:
    explicit GbpModePeriod(const PhoneSession& session) : link_(session.link) {}
    ~GbpModePeriod() { end(); }
    GbpModePeriod(const GbpModePeriod&) = delete;
    GbpModePeriod& operator=(const GbpModePeriod&) = delete;

    // Ends the period now; the steps after it run outside GBP mode.
    void end() {
        if (open_)
            link_.EndGBPMode();
        open_ = false;
    }

private:
    PhoneLink& link_;
    bool open_ = true;
};
