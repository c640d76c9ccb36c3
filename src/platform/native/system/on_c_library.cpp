// The system layer's start-up part where the C library starts the program instead (the
// sanitizers' builds, whose run-time libraries need it): its environment and its view of
// the auxiliary vector.
#include <sys/auxv.h>
#include <unistd.h>

#include "platform/native/system/system.h"

namespace sys {

char** environment() { return ::environ; }

unsigned long auxiliary(unsigned long type) { return ::getauxval(type); }

}  // namespace sys
