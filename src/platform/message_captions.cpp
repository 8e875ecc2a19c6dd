/*
 * Defines the captions used on failure and success message boxes.
 */
#include "platform/message_captions.h"

const char* const ErrorCaption = "ERROR";
const char* const SuccessCaption = "OK!";
