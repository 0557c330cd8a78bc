// The exit statuses that the programs share, each written once. A judging
// system's own statuses (accepted, rejected) belong to its program; these
// are the ones every program gives for the same cause.
#pragma once

namespace kelvo::exit_statuses {

inline constexpr int done = 0;
// The case file cannot be opened or is bad: kelvo-verifier's JUDGE ERROR.
inline constexpr int bad_case_file = 3;
// Wrong or unknown arguments (EX_USAGE).
inline constexpr int usage = 64;
// An output file or stream could not be written (EX_IOERR).
inline constexpr int write_failed = 74;

}  // namespace kelvo::exit_statuses
