// The page template that the builder carries, assembled by src/platform/web.
#pragma once

#include <string_view>

namespace web_page {

// Empty when the builder was built without the web target.
std::string_view pageTemplate();

}  // namespace web_page
