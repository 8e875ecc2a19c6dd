/*
 * Defines the link-idle flag that the main window's command steps switch.
 */
#include "shell/gui/link_idle.h"

bool LinkIdle = false;
