// The web page template's bytes, pulled in by the assembler from the file the build names;
// empty in a build without the web target.
#include "web_page_template.h"

#ifdef PAGEPAK_WEB_TEMPLATE
asm(".pushsection .rodata\n"
    ".global pagepak_web_template_start\n"
    ".hidden pagepak_web_template_start\n"
    "pagepak_web_template_start:\n"
    ".incbin \"" PAGEPAK_WEB_TEMPLATE "\"\n"
    ".global pagepak_web_template_end\n"
    ".hidden pagepak_web_template_end\n"
    "pagepak_web_template_end:\n"
    ".popsection\n");

extern "C" const char pagepak_web_template_start[];
extern "C" const char pagepak_web_template_end[];

std::string_view web_page::pageTemplate() {
    return {pagepak_web_template_start, static_cast<size_t>(pagepak_web_template_end - pagepak_web_template_start)};
}
#else
std::string_view web_page::pageTemplate() { return {}; }
#endif
