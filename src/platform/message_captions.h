#pragma once

// The captions of message boxes: failures, and successful writes.
extern const char* const ErrorCaption;   // "ERROR"
extern const char* const SuccessCaption; // "OK!"
