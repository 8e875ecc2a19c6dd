#pragma once

// How the bridge ends. The binding only needs "its output closed", but a person reading a log
// sees which of these it was.
namespace exit_status {

// The standard input ended between two requests: the binding is done with the library.
inline constexpr int InputEnded = 0;
// The command line did not name exactly one library.
inline constexpr int Usage = 1;
// The library could not be loaded; the hello carried the reason.
inline constexpr int LibraryNotLoaded = 2;
// A request that cannot be decoded (an unknown operation, a transfer over the limit), or the
// input ended in the middle of one.
inline constexpr int BadRequest = 3;
// The standard output could not be written: nobody is listening any more.
inline constexpr int OutputLost = 4;
// A buffer for a read or write could not be allocated.
inline constexpr int OutOfMemory = 5;
// The library raised an exception nobody handled (an access violation, say).
inline constexpr int LibraryCrashed = 70;

} // namespace exit_status
