#pragma once

#include "platform/file_io.h"

// A write that went over the link: the bytes sent and the library's own answer to them. A step
// that writes returns it, so its caller can check the phone's copy against exactly these bytes.
struct SentWrite {
    Bytes bytes;
    int answer = 0;
};
