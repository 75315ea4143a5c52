#pragma once
// Replacing a file that voltira-calc writes (the plot, the netlist) in one
// step, so that a reader, or a user whose disk filled up, never finds half a
// file where the last good one was.

#include <string>
#include <string_view>

// Writes `bytes` to the file `path` so that afterwards the file holds either
// all of `bytes` or, when anything failed, exactly what it held before (or
// is still missing). The bytes first go to a new file in the same folder,
// which is flushed to the disk and then renamed over `path`; a file already
// at `path` keeps its permission bits. On failure the new file is removed
// and std::system_error is thrown with the system's error code and the step
// that failed ("creating a file beside it", "writing", "replacing the old
// file"...); the caller names `path` in its message. A symbolic link stays a
// link and the file it points to is replaced. A device or a pipe that is
// already there (/dev/null, a FIFO) cannot be replaced and holds no file to
// keep: it is written directly. The program's own standard output or error,
// by any name (/dev/stdout, or the file it was redirected to), is written on
// through its descriptor after what the program wrote there before.
//   ("plot.svg", "<svg/>") with no plot.svg yet      -> plot.svg holds "<svg/>"
//   ("plot.svg", "<svg/>") over an older plot.svg    -> plot.svg holds "<svg/>"
//   ("missing/plot.svg", ...)                        -> throws, errc::no_such_file_or_directory
//   the disk full while writing                      -> throws, plot.svg unchanged
//   ("/dev/stdout", "<svg/>")                        -> "<svg/>" on standard output
//   ("out.txt", "<svg/>") with standard output sent to out.txt -> "<svg/>" after the results
void writeFileAtomically(const std::string& path, std::string_view bytes);
