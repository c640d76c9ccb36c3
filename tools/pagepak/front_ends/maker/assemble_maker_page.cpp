// Puts pagepak.html together: the page's HTML with its style sheet and script inline, the
// builder's module in base64, and the Content-Security-Policy hashes of that style sheet
// and script, beside those of the web page template's, whose documents the page shows in
// its preview under its own policy as well.
//
//   assemble_maker_page maker.html maker.css maker.js maker.wasm page_template.html pagepak.html
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <string>

#include "targets/digests.h"

namespace {

[[noreturn]] void fail(const std::string& message) {
    std::cerr << "assemble_maker_page: " << message << "\n";
    std::exit(1);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string base64(std::string_view bytes) {
    static const char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t at = 0; at < bytes.size(); at += 3) {
        uint32_t group = static_cast<uint8_t>(bytes[at]) << 16;
        if (at + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[at + 1]) << 8;
        if (at + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[at + 2]);
        out += DIGITS[(group >> 18) & 63];
        out += DIGITS[(group >> 12) & 63];
        out += at + 1 < bytes.size() ? DIGITS[(group >> 6) & 63] : '=';
        out += at + 2 < bytes.size() ? DIGITS[group & 63] : '=';
    }
    return out;
}

std::string hashSource(std::string_view text) {
    auto digest = digests::sha256({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    return "'sha256-" + base64({reinterpret_cast<const char*>(digest.data()), digest.size()}) + "'";
}

// The one hash source that follows directive in the template's policy.
std::string templateHash(const std::string& page, const std::string& directive) {
    size_t at = page.find(directive + " 'sha256-");
    if (at == std::string::npos) fail("the web page template's policy has no " + directive + " hash");
    at += directive.size() + 1;
    size_t end = page.find('\'', at + 1);
    if (end == std::string::npos) fail("the web page template's " + directive + " hash does not end");
    return page.substr(at, end + 1 - at);
}

// Replaces the one place marked so; the text put in must not end the element it stands in.
void fill(std::string& page, const std::string& place, const std::string& text, const std::string& forbidden = "") {
    size_t at = page.find(place);
    if (at == std::string::npos || page.find(place, at + 1) != std::string::npos)
        fail(place + " must stand once in the page");
    if (!forbidden.empty() && text.find(forbidden) != std::string::npos) fail("the text for " + place + " holds " + forbidden);
    page.replace(at, place.size(), text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) fail("usage: assemble_maker_page maker.html maker.css maker.js maker.wasm page_template.html OUTPUT");
    std::string page = readFile(argv[1]);
    const std::string style = readFile(argv[2]);
    const std::string script = readFile(argv[3]);
    const std::string module = readFile(argv[4]);
    const std::string webTemplate = readFile(argv[5]);

    fill(page, "@SCRIPT_HASHES@", hashSource(script) + " " + templateHash(webTemplate, "script-src"));
    fill(page, "@STYLE_HASHES@", hashSource(style) + " " + templateHash(webTemplate, "style-src"));
    fill(page, "@MODULE@", base64(module));
    fill(page, "@STYLE@", style, "</style");
    fill(page, "@SCRIPT@", script, "</script");

    const std::string output = argv[6];
    std::ofstream out(output, std::ios::binary);
    out << page;
    out.close();
    if (!out) fail("cannot write " + output);
    return 0;
}
