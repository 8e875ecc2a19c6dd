#pragma once

// Set while no phone command runs; the grid's context menu opens only then. False at start, so
// the menu stays closed until the first phone command has ended.
extern bool LinkIdle;

// Clears LinkIdle while a command runs and sets it again on every way out, errors included.
class LinkIdleGuard {
public:
    LinkIdleGuard() { LinkIdle = false; }
    ~LinkIdleGuard() { LinkIdle = true; }
    LinkIdleGuard(const LinkIdleGuard&) = delete;
    LinkIdleGuard& operator=(const LinkIdleGuard&) = delete;
};
