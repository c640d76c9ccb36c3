// Writing the executable: a regular file is replaced through a temporary file beside it;
// a character device or a FIFO is written through; a link leads to what it names.
#pragma once

#include <stdint.h>

#include <span>
#include <string>

namespace builder {

// Writes bytes to path as the user meant it:
// - a regular file, or none yet: through a temporary file in the same directory, checking
//   every write, the flush to disk and the close, then renamed into place; the file gets
//   the run bit (as the umask allows) when executable is set;
// - a character device or a FIFO (/dev/null, a pipe): opened and written, never replaced;
// - a symbolic link: whatever it leads to, by the rules above, the link itself kept.
// Anything else (a directory, a block device, a socket, a link to nothing) is refused. On
// failure no file is left behind and error says why, naming path.
bool writeOutputFile(const std::string& path, std::span<const uint8_t> bytes, bool executable, std::string& error);

// Writes bytes to standard output (-o -), checking every write; false with error set when
// one fails.
bool writeStandardOutput(std::span<const uint8_t> bytes, std::string& error);

}  // namespace builder
