#pragma once

#include "fake_phone.h"
#include "recording_user.h"

#include "link/phone_link.h"
#include "link/phone_session.h"

#include <stdexcept>

// A command's steps as the window or zav3ctl runs them, without either: the fake phone, fresh,
// bound to a link of its own, and a user that records what it is told.
struct FakePhoneSession {
    FakePhoneSession() {
        phone.reset();
        if (!link.bindEntryPoints(FakePhone::entryPoints()))
            throw std::logic_error("the fake phone's entry points did not bind");
    }
    // The phone is shared by the whole program: nothing a test scripted outlives it.
    ~FakePhoneSession() { phone.reset(); }
    FakePhoneSession(const FakePhoneSession&) = delete;
    FakePhoneSession& operator=(const FakePhoneSession&) = delete;

    FakePhone& phone = FakePhone::instance();
    PhoneLink link;
    RecordingUser user;
    PhoneSession session{link, user};
};
