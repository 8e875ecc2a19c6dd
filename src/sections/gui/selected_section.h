#pragma once

#include "sections/slot_map.h"

#include <functional>
#include <optional>

class TForm1;

// The section of the grid row the context menu's commands act on; nothing when the grid has
// no slot row to act on.
std::optional<SectionAddress> selectedSection(const TForm1& form);

// The opening of every command on the selected section: without a slot row the command does
// nothing; otherwise it runs on the row's section with the context menu kept closed (LinkIdle
// clear) until it is over, on every way out, errors included.
void runOnSelectedSection(const TForm1& form, const std::function<void(SectionAddress)>& command);
