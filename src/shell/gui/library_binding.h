#pragma once

#include <chrono>
#include <string>
#include <vector>

class PhoneLink;

// How long a binding may take before the notice that Wine is starting appears: a bridge in a
// ready Wine prefix greets well within it, so an ordinary start shows nothing extra.
inline constexpr std::chrono::milliseconds WineNoticeDelay{300};

// Whether binding from these folders may start Wine: a gbp.dll lies in one of them. Off Windows
// such a library is served by the bridge under Wine; on Windows no Wine is started.
bool bindingMayStartWine(const std::vector<std::string>& folders);

// Binds the link library from the folders, as PhoneLink::bindLibrary does. When that may start
// Wine, the binding runs on a worker thread while this thread waits; if it is not done within
// `noticeDelay`, the Wine start notice is shown and kept painted until the binding ends (the
// bridge's own wait for its hello bounds it). Otherwise it binds here, with nothing shown.
bool bindLinkLibrary(PhoneLink& link, const std::vector<std::string>& folders,
                     std::chrono::milliseconds noticeDelay = WineNoticeDelay);
