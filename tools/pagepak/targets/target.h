// The systems the builder writes documents for: what the options choose and every writer
// below them is told.
#pragma once

namespace builder {

enum class Target { Native, Dos, Web, Windows };

}  // namespace builder
