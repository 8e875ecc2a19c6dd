#pragma once

#include "link/phone_session.h"

// Ends GBP mode on every way out of a period that was entered, errors included.
class GbpModePeriod {
public:
    explicit GbpModePeriod(const PhoneSession& session) : session_(session) {}
    ~GbpModePeriod() { session_.link.EndGBPMode(); }
    GbpModePeriod(const GbpModePeriod&) = delete;
    GbpModePeriod& operator=(const GbpModePeriod&) = delete;

private:
    const PhoneSession& session_;
};
