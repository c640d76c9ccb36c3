// The printer, DOS handle 4: a job on Windows' default printer through the spooler.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace windows_printer {

// The job opens at the first byte written and is handed to the spooler when the whole
// document (jobSize bytes) has been written: then the spooler's answer decides whether
// that last write succeeded. No default printer, or a job the spooler refuses, fails the
// write at hand.
void setJobSize(uint64_t bytes);
bool write(const uint8_t* bytes, size_t count);

// An unfinished job is withdrawn (the program is ending before the document is complete).
void abandon();

}  // namespace windows_printer
