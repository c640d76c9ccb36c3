// Where the reading stands, for a host that shows it outside the screen too.
#include "core/frame/frame.h"
#include "core/viewer/viewer.h"

int16_t shownTopLine() { return view.topLine; }
