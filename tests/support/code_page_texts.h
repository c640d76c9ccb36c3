// One short text for each code page (tests/fixtures/code_pages/NNN.txt, UTF-8, one line)
// holding letters and box drawing that only that code page has together, and the text in
// the code page's bytes as glibc's iconv writes it: what the builder must make of it.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace testing_support {

struct CodePageText {
    unsigned number;
    unsigned autoChooses;  // what --codepage auto takes for the text
};

// In the order code_page::LISTED gives them. 860 and 863 hold only letters that 850 has
// too; their box drawing (which 850 lacks) decides.
constexpr CodePageText CODE_PAGE_TEXTS[] = {
    {437, 437}, {850, 850}, {852, 852}, {857, 857}, {860, 860}, {863, 863}, {865, 865}, {866, 866}, {737, 737},
};

// The fixture's one line, without its line end.
inline std::string codePageText(const std::string& fixtures, unsigned number) {
    std::ifstream in(fixtures + "/code_pages/" + std::to_string(number) + ".txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// UTF-8 in the code page, through iconv ("" when iconv has no such code page or a character
// is not in it).
inline std::string inCodePage(const std::string& utf8, unsigned number) {
    iconv_t converter = iconv_open(("CP" + std::to_string(number)).c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) return "";
    std::string out(utf8.size() * 2, '\0');
    char* in = const_cast<char*>(utf8.data());
    char* to = out.data();
    size_t inLeft = utf8.size(), outLeft = out.size();
    size_t done = iconv(converter, &in, &inLeft, &to, &outLeft);
    iconv_close(converter);
    if (done == static_cast<size_t>(-1) || inLeft != 0) return "";
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace testing_support
