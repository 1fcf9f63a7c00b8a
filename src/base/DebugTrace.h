#pragma once

// Some paths of the game print a line to standard output that shows a developer what they did (a
// path search's outcome, a chained ice meeting ice, a slash, a member leaving the room). A player's
// and a test run's output would drown in them, so they are printed only while this is set, as a
// developer sets it in a debugger or a test that reads a trace does. Read from the main and the
// server threads alike, it is set before a game starts.
namespace Kw::DebugTrace {

inline bool enabled = false;

}  // namespace Kw::DebugTrace
