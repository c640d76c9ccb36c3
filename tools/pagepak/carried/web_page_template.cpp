// The web page template's bytes, pulled in by the assembler from the file the build names;
// empty in a build without the web target.
#include "web_page_template.h"

#ifdef PAGEPAK_WEB_TEMPLATE
#include "private/embedded_file.h"

PAGEPAK_EMBED_FILE(pagepak_web_template, PAGEPAK_WEB_TEMPLATE);

std::string_view web_page::pageTemplate() {
    std::span<const uint8_t> bytes = PAGEPAK_EMBEDDED_BYTES(pagepak_web_template);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
#else
std::string_view web_page::pageTemplate() { return {}; }
#endif
