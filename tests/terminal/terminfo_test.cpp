// The viewer's own terminfo reader against the terminfo library on every description this
// machine has (each capability the display reads, each expansion it asks for); damaged
// entries refused; the folders searched in order; the carried descriptions; the keys of
// each description decoded; alternate scroll on the terminals of xterm's kind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "platform/native/terminal/built_in_descriptions.h"
#include "platform/native/terminal/capabilities.h"
#include "platform/native/terminal/key_decoder.h"
#include "platform/native/terminal/terminfo_database.h"
#include "platform/native/terminal/terminfo_entry.h"
#include "platform/native/terminal/terminfo_parameters.h"
#include "tests/terminal/tmux.h"

// The library's side, defined below after <term.h> (which makes a macro of every
// capability name).
namespace library {
// Makes term's description the library's current terminal; false when setupterm does not return
// OK. flag, number and string below answer for the description loaded last, so a load has to come
// before each comparison.
bool load(const std::string& term);
// Above 0 where the description has the flag. tigetflag gives 0 for an absent flag and -1 for a
// name that is no flag, so callers test for > 0 and not for truth.
int flag(const char* name);
// Negative where there is no value: -1 for an absent number, -2 for a name that is no number.
int number(const char* name);
// nullptr where absent or cancelled.
const char* string(const char* name);
// The expansion of tiparm; "(null)" where it gives none.
std::string expanded(const char* capability, int first, int second);
}  // namespace library

namespace {

using terminal::terminfo::Entry;
using terminal::terminfo::Lookup;
using terminal::terminfo::String;
using terminal_tests::TempDir;

// The first word of each line that `toe -a` prints. A name may come up once for each database that
// holds it, so repeats are dropped. The tool's exit status is not looked at: a run that prints
// nothing gives an empty list, which the lower bounds in the callers turn into a failure.
std::vector<std::string> terminfoEntries() {
    terminal_tests::ProcessResult listed = terminal_tests::runProcess({"toe", "-a"});
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t end; (end = listed.out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = listed.out.substr(start, end - start);
        // A line without a blank is taken whole, since substr accepts npos as a length; a line
        // that starts with a blank gives an empty name and is skipped below.
        std::string name = line.substr(0, line.find_first_of(" \t"));
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names;
}

// The environment of a search, set for the test and restored after it.
class Environment {
public:
    // Every variable of NAMES is saved and unset before any value is set, so one that the caller
    // leaves out, or gives as nullptr, is absent during the test whatever the machine has. Only
    // names in NAMES may be passed: another would be set but not put back.
    Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const char* name : NAMES) {
            const char* value = ::getenv(name);
            // The value is copied at once, as the pointer from getenv need not survive the
            // unsetenv that follows.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        for (auto [name, value] : values)
            if (value) ::setenv(name, value, 1);
    }
    // A variable that was unset is unset again and not left empty, since a search can tell the two
    // apart. The object has to live as long as the lookups that depend on it.
    ~Environment() {
        for (auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    static constexpr const char* NAMES[] = {"TERMINFO", "TERMINFO_DIRS", "HOME", "TERM"};
    // Name and former value; nullopt stands for a variable that was not set at all.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Text with every byte outside printable ASCII written as \xHH, so that ESC [ H shows as \x1B[H
// and a failure message sends no control sequence to the terminal of whoever runs the tests.
// nullptr becomes "(none)", which lets two absent strings compare equal. Reading stops at the
// first NUL, so nothing behind one is compared.
std::string shown(const char* text) {
    if (!text) return "(none)";
    std::string out;
    for (const char* at = text; *at; ++at) {
        auto byte = static_cast<unsigned char>(*at);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else {
            // \xHH is four characters and a NUL, so eight bytes are enough for any byte value.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

// Reads term from the system folders, without TERMINFO or the other variables having been set for
// it. A failed lookup is only an EXPECT: the test is marked as failed, but the entry is returned
// all the same and the caller goes on with it.
Entry readEntry(const std::string& term) {
    Entry entry{};
    const char* const* folders = terminal::terminfo::SYSTEM_FOLDERS;
    Lookup lookup = terminal::terminfo::findEntryIn(term.c_str(), folders, 3, entry);
    EXPECT_EQ(lookup.outcome, Lookup::Outcome::Found) << term << ": " << lookup.path;
    return entry;
}

// Every flag, number and string the display reads, as the library reads them (the key
// strings too unless withoutKeys).
void expectSameAsLibrary(const Entry& entry, const std::string& term, bool withoutKeys = false) {
    // The caller must have loaded the matching description with library::load first: the library's
    // answers below are for its current terminal, and term only labels the failures.
    SCOPED_TRACE(term);
    for (unsigned i = 0; i < terminal::terminfo::FLAG_COUNT; ++i)
        EXPECT_EQ(entry.flags[i], library::flag(terminal::terminfo::FLAG_NAMES[i]) > 0)
            << terminal::terminfo::FLAG_NAMES[i];
    // Anything negative from the library counts as -1 here, the reader's value for a number that
    // is not given.
    for (unsigned i = 0; i < terminal::terminfo::NUMBER_COUNT; ++i) {
        auto which = static_cast<terminal::terminfo::Number>(i);
        int theirs = library::number(terminal::terminfo::NUMBER_NAMES[i]), ours = entry.number(which);
        // Where an entry gives no size, the library makes up 80 x 24.
        if (ours < 0 && which == terminal::terminfo::Number::cols) ours = 80;
        // Only the size is adjusted: an entry without lines gives -1 from the reader and 24 from
        // the library. Any other missing number must be missing on both sides.
        if (ours < 0 && which == terminal::terminfo::Number::lines) ours = 24;
        EXPECT_EQ(ours, theirs < 0 ? -1 : theirs) << terminal::terminfo::NUMBER_NAMES[i];
    }
    // The key strings stand together from FIRST_KEY to the end of the string list, so stopping
    // there leaves out exactly those.
    for (unsigned i = 0; i < (withoutKeys ? terminal::terminfo::FIRST_KEY : terminal::terminfo::STRING_COUNT); ++i) {
        const char* theirs = library::string(terminal::terminfo::STRING_NAMES[i]);
        // An empty string counts as absent: the reader is expected to give nullptr where the
        // library gives "".
        if (theirs && !*theirs) theirs = nullptr;
        EXPECT_EQ(shown(entry.string(static_cast<String>(i))), shown(theirs)) << terminal::terminfo::STRING_NAMES[i];
    }
}

TEST(TerminfoReader, EveryDescriptionHereReadsAsTheLibraryReadsIt) {
    // The floor on the count keeps the test from passing with next to nothing compared when toe
    // finds no database.
    std::vector<std::string> names = terminfoEntries();
    ASSERT_GE(names.size(), 10u) << "toe -a lists too few descriptions";
    for (const std::string& name : names) {
        // The load comes before the comparison, which asks the library about whatever was loaded
        // last. A description the library cannot load ends the test.
        ASSERT_TRUE(library::load(name)) << name;
        expectSameAsLibrary(readEntry(name), name);
    }
}

// The parameterised strings the display expands, over the values it gives them: rows and
// columns of small and large windows, counts, the sixteen colours.
TEST(TerminfoReader, EveryExpansionTheDisplayAsksForIsTheLibrarys) {
    // Some of these take one parameter and others two. Both are passed each time, and a string
    // that uses only the first has to ignore the second.
    const String parameterised[] = {String::cup, String::csr, String::ech,  String::hpa,   String::vpa,
                                    String::cuf, String::indn, String::setaf, String::setab};
    // The values lie around the points where an expansion changes form: 7, 8 and 15, 16 where
    // colour strings switch branch, 9, 10 and 99, 100 where a number gains a digit, and 24 or 80
    // and their neighbours for the edges of a common window.
    const int values[] = {0, 1, 2, 7, 8, 9, 10, 15, 16, 23, 24, 25, 79, 80, 99, 100, 199, 255};
    unsigned compared = 0;
    for (const std::string& name : terminfoEntries()) {
        SCOPED_TRACE(name);
        // No library::load is needed here, as the library is handed the capability's text itself
        // and not its name.
        Entry entry = readEntry(name);
        for (String capability : parameterised) {
            const char* text = entry.string(capability);
            if (!text) continue;
            for (int first : values)
                for (int second : values) {
                    char ours[512];
                    int parameters[] = {first, second};
                    // expand returns the length it wrote, or a negative number when it refuses.
                    // The refusal is turned into "(null)", the same word library::expanded uses
                    // for a null result, so that a refusal on both sides counts as agreement.
                    long size = terminal::terminfo::expand(text, parameters, 2, ours, sizeof ours);
                    std::string mine = size < 0 ? "(null)" : std::string(ours, static_cast<size_t>(size));
                    // An ASSERT, so the first difference ends the whole test and does not repeat
                    // itself over the remaining values.
                    ASSERT_EQ(shown(mine.c_str()), shown(library::expanded(text, first, second).c_str()))
                        << terminal::terminfo::STRING_NAMES[static_cast<unsigned>(capability)] << " = " << shown(text)
                        << " with " << first << ", " << second;
                    ++compared;
                }
        }
    }
    // The 18 values make 324 pairs for each string, so passing 10000 takes at least 31 strings
    // found across the descriptions.
    EXPECT_GT(compared, 10000u);
}

// Every code of the language, and the printf forms, in strings made up for them.
TEST(TerminfoReader, TheParameterLanguageAsTheLibraryExpandsIt) {
    // With 5 and 3, "%p1%p2%p1%p2%-%-%-%d" puts 5 3 5 3 on the stack and gives 5-3=2, 3-2=1,
    // 5-1=4. The colour string with %e%p1%{16} gives 35m for 5, 91m for 9 and 38;5;24m for 24, one
    // for each branch. The last rows are malformed on purpose: a lone % at the end, %e or %;
    // without %?, and a %? that is never closed. There too, the library's answer is the expected
    // one.
    const char* strings[] = {
        "%p1%d;%p2%d", "%i%p1%d;%p2%d", "%p1%c%p2%c", "%p1%' '%+%c", "%p1%{10}%-%d", "%p1%p2%*%d", "%p1%{3}%/%d",
        "%p1%{3}%m%d", "%p1%{0}%/%d", "%p1%{0}%m%d", "%p1%p2%&%d", "%p1%p2%|%d", "%p1%p2%^%d", "%p1%p2%=%d",
        "%p1%p2%>%d", "%p1%p2%<%d", "%p1%p2%A%d", "%p1%p2%O%d", "%p1%!%d", "%p1%~%d", "%p1%Pa%ga%ga%+%d",
        "%p1%PZ%gZ%d", "%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",
        "%?%p1%t%?%p2%tboth%eone%;%eneither%;", "%?%p1%{5}%>%tbig%;end", "%p1%3d|%p2%-4d|", "%p1%03d", "%p1%x %p2%X",
        "%p1%o", "%p1%#x %p1%#o", "%p1%:-5d|", "%p1%+d %p1% d", "%p1%.3d", "%p1%5.2d", "%%%p1%d%%",
        "%{2147483647}%{1}%+%d", "%p1%p2%p1%p2%-%-%-%d", "%d;%d", "%p1%{256}%+%c", "\\E[%p1%dm%",
        "%p1%l", "%p1%s", "%'%'%c", "%e%p1%d", "%;%p1%d", "%?%p1%t%p1%d",
    };
    // Negative numbers and the least int test signs and the ends of the range. The least int is
    // written as a difference because 2147483648, before the minus is applied, does not fit in an
    // int.
    const int values[][2] = {{0, 0}, {1, 2}, {5, 3}, {9, 17}, {-3, 4}, {24, 79}, {255, 7}, {-2147483647 - 1, 1}};
    for (const char* text : strings)
        for (auto [first, second] : values) {
            char ours[512];
            int parameters[] = {first, second};
            long size = terminal::terminfo::expand(text, parameters, 2, ours, sizeof ours);
            std::string mine = size < 0 ? "(null)" : std::string(ours, static_cast<size_t>(size));
            // For strings with %l or %s the library is not asked, as the ints passed would stand
            // where it expects pointers to text. expand has to refuse these by a negative size.
            std::string theirs = std::strstr(text, "%l") || std::strstr(text, "%s")
                                     ? "(null)"  // text parameters: the viewer has none to give
                                     : library::expanded(text, first, second);
            EXPECT_EQ(shown(mine.c_str()), shown(theirs.c_str())) << shown(text) << " with " << first << ", " << second;
        }
}

// The room is 8 bytes. "12345;6789" needs 10 and must give -1, while "12345" fits together with
// its NUL. The refusals with a huge width or precision show that the padding is bounded by the
// room as well as the digits.
TEST(TerminfoReader, ExpansionsNeverOutgrowTheirRoom) {
    char into[8];
    int parameters[] = {12345, 6789};
    EXPECT_EQ(terminal::terminfo::expand("%p1%d;%p2%d", parameters, 2, into, sizeof into), -1);
    EXPECT_EQ(terminal::terminfo::expand("%p1%900d", parameters, 2, into, sizeof into), -1);
    // A width or precision of more digits than any room ends too (the fuzzer's find).
    EXPECT_EQ(terminal::terminfo::expand("%p1%12345678d", parameters, 2, into, sizeof into), -1);
    EXPECT_EQ(terminal::terminfo::expand("%p1%.12345678d", parameters, 2, into, sizeof into), -1);
    EXPECT_EQ(terminal::terminfo::expand("%p1%d", parameters, 2, into, sizeof into), 5);
    EXPECT_STREQ(into, "12345");
}

// ---- damaged entries ------------------------------------------------------------------------

// A legacy entry made by hand: names, flags, numbers, string offsets, string table.
std::vector<uint8_t> entryBytes(const std::string& names, const std::vector<uint8_t>& flags,
                                const std::vector<int16_t>& numbers, const std::vector<int16_t>& offsets,
                                const std::string& table) {
    // The layout is a header of six 16-bit words (magic, then five sizes), the names with their
    // NUL, one byte for each flag, a padding byte where needed, the numbers, the string offsets
    // and the string table. The parts are written as given, without a check, so the caller has to
    // keep the offsets in step with the table.
    std::vector<uint8_t> bytes;
    // Low byte first, as the format has it on every machine. -1 becomes FF FF, the mark of an
    // absent number or string.
    auto word = [&bytes](int value) {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    };
    // Octal 0432 is 0x011A, the magic of the format with 16-bit numbers; the file starts with the
    // bytes 1A 01.
    word(0432);
    // The size of the names includes their closing NUL, which is added after them below.
    word(static_cast<int>(names.size() + 1));
    word(static_cast<int>(flags.size()));
    word(static_cast<int>(numbers.size()));
    word(static_cast<int>(offsets.size()));
    word(static_cast<int>(table.size()));
    bytes.insert(bytes.end(), names.begin(), names.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), flags.begin(), flags.end());
    // Numbers start on an even offset. The header is 12 bytes, so the padding depends on names and
    // flags: for the small entry below they take 23 + 2 = 25 bytes, and one byte is added to reach
    // offset 38.
    if (bytes.size() % 2) bytes.push_back(0);
    for (int16_t number : numbers) word(number);
    for (int16_t offset : offsets) word(offset);
    bytes.insert(bytes.end(), table.begin(), table.end());
    return bytes;
}

// cup (string 10) first in the table, then clear (5).
const std::string SMALL_CUP = "\033[%i%p1%d;%p2%dH", SMALL_CLEAR = "\033[H\033[2J";

std::vector<uint8_t> soundEntry() {
    std::vector<int16_t> offsets(11, -1);
    offsets[10] = 0;
    offsets[5] = static_cast<int16_t>(SMALL_CUP.size() + 1);
    // The NULs are appended as characters; the literal "\0" would count as an empty string and add
    // nothing.
    std::string table = SMALL_CUP + '\0' + SMALL_CLEAR + '\0';
    return entryBytes("small|a small terminal", {0, 1}, {80, -1, 24}, offsets, table);
}

// Besides the values present, this checks two ways of being absent: colors lies beyond the three
// numbers the entry holds, and el has an offset of -1.
TEST(TerminfoReader, ASmallEntryMadeByHand) {
    Entry entry{};
    std::vector<uint8_t> bytes = soundEntry();
    ASSERT_EQ(terminal::terminfo::parseEntry(bytes.data(), bytes.size(), entry), terminal::terminfo::Damage::None);
    EXPECT_STREQ(entry.name, "small");
    EXPECT_TRUE(entry.flag(terminal::terminfo::Flag::am));
    EXPECT_EQ(entry.number(terminal::terminfo::Number::cols), 80);
    EXPECT_EQ(entry.number(terminal::terminfo::Number::lines), 24);
    EXPECT_EQ(entry.number(terminal::terminfo::Number::colors), -1);
    EXPECT_EQ(shown(entry.string(String::cup)), shown(SMALL_CUP.c_str()));
    EXPECT_EQ(shown(entry.string(String::clear)), shown(SMALL_CLEAR.c_str()));
    EXPECT_EQ(entry.string(String::el), nullptr);
}

TEST(TerminfoReader, DamagedEntriesAreRefused) {
    using terminal::terminfo::Damage;
    const std::vector<uint8_t> sound = soundEntry();
    // The entry is 91 bytes long: the table takes the last 25 (16 + 7 characters and two NULs) and
    // so starts at 66, with the 22 bytes of offsets right before it from 44. The cases below find
    // their bytes from these figures.
    const size_t table = sound.size() - (SMALL_CUP.size() + SMALL_CLEAR.size() + 2);
    const auto tableSize = static_cast<uint8_t>(sound.size() - table);
    // A copy of the sound entry with some bytes overwritten from position at. It never grows, so
    // at plus the number of bytes must stay within the 91.
    auto changed = [&sound](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> copy = sound;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + static_cast<long>(at));
        return copy;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Damage damage;
    };
    // Each case damages one thing, so that the reason given is certain. In the header, byte 2
    // holds the size of the names, 8 the count of strings and 10 the size of the table, where 00
    // 40 claims 16384 bytes. Byte 12 + 22 is the NUL after the 22 characters of names. table - 22
    // + 20 is the offset of string 10, set to 25, the first value past a table of 25 bytes.
    const Case cases[] = {
        {"empty", {}, Damage::TooShort},
        {"half a header", std::vector<uint8_t>(sound.begin(), sound.begin() + 7), Damage::TooShort},
        {"another magic", changed(0, {0x1F, 0x01}), Damage::UnknownFormat},
        {"a negative count of strings", changed(8, {0xFF, 0xFF}), Damage::BadCounts},
        {"no names", changed(2, {0, 0}), Damage::BadCounts},
        {"a string table longer than the file", changed(10, {0x00, 0x40}), Damage::Truncated},
        {"a string table cut short", std::vector<uint8_t>(sound.begin(), sound.end() - 1), Damage::Truncated},
        {"names without their NUL", changed(12 + 22, {'!'}), Damage::NamesUnended},
        {"a string offset past the table", changed(table - 22 + 20, {tableSize, 0}), Damage::BadOffset},
        {"the last string without its NUL", changed(sound.size() - 1, {'J'}), Damage::StringUnended},
    };
    // A fresh entry for each case, so that nothing parsed earlier can show through.
    for (const Case& c : cases) {
        Entry entry{};
        EXPECT_EQ(terminal::terminfo::parseEntry(c.bytes.data(), c.bytes.size(), entry), c.damage) << c.what;
    }
}

TEST(TerminfoReader, ADamagedFileIsRefusedWithItsPath) {
    TempDir folder;
    ::mkdir(folder.file("s").c_str(), 0755);
    // Three bytes off the end leave 22 of the 25 the header promises for the table, hence
    // Truncated. The file lies in s/, since an entry is filed under the first letter of its name.
    std::vector<uint8_t> bytes = soundEntry();
    bytes.resize(bytes.size() - 3);
    folder.write("s/small", std::string(bytes.begin(), bytes.end()));
    Environment environment({{"TERMINFO", folder.path().c_str()}, {"TERM", "small"}});
    // loadDescription has to come first: damagedDescription then tells which file the load
    // refused, and why.
    EXPECT_FALSE(terminal::loadDescription(1));
    const char* why = nullptr;
    const char* path = terminal::damagedDescription(&why);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), folder.file("s/small"));
    EXPECT_STREQ(why, terminal::terminfo::describeDamage(terminal::terminfo::Damage::Truncated));
}

// ---- where descriptions are found ------------------------------------------------------------

TEST(TerminfoReader, FoldersAreSearchedInTheirOrder) {
    // Three folders, each with its own compiled "pagepak-where" (a different cols each),
    // the last in the hexadecimal layout.
    TempDir one, two, three, home;
    // Writes a source whose only description differs in cols, and lets tic compile it into the
    // folder, under p/. The cols read back later thus tell which folder the entry came from.
    auto compile = [](const TempDir& folder, int cols) {
        folder.write("where.src", "pagepak-where|where it was found,\n\tcols#" + std::to_string(cols) +
                                      ", cup=\\E[%i%p1%d;%p2%dH,\n");
        return terminal_tests::runProcess({"tic", "-o", folder.path(), folder.file("where.src")}).status == 0;
    };
    ASSERT_TRUE(compile(one, 101) && compile(two, 102) && compile(three, 103));
    // Some systems name the subfolder by the hexadecimal code of the first letter: p is 0x70.
    ASSERT_EQ(std::rename(three.file("p").c_str(), three.file("70").c_str()), 0) << "the hexadecimal layout";
    ::mkdir((home.path() + "/.terminfo").c_str(), 0755);
    // The entry is moved, not copied: folder two no longer holds one, and the case that sets
    // TERMINFO to two relies on that to find nothing.
    ASSERT_EQ(std::rename(two.file("p").c_str(), (home.path() + "/.terminfo/p").c_str()), 0);
    // Kept in named strings because the cases hold only pointers into them.
    std::string dirs = one.path() + ":" + three.path();
    // Two empty elements and then folder three. The made-up name is not in the system folders, so
    // the search has to go on past them to find 103.
    std::string dirsAfterEmpty = "::" + three.path();

    struct Case {
        const char* what;
        const char *terminfo, *terminfoDirs, *home;
        int cols;  // -1: not found
    };
    const Case cases[] = {
        {"TERMINFO alone, though HOME has one", one.path().c_str(), nullptr, home.path().c_str(), 101},
        {"TERMINFO alone: nothing else is searched", two.path().c_str(), dirs.c_str(), home.path().c_str(), -1},
        {"~/.terminfo before TERMINFO_DIRS", nullptr, dirs.c_str(), home.path().c_str(), 102},
        {"TERMINFO_DIRS in its order", nullptr, dirs.c_str(), nullptr, 101},
        {"an empty element: the system folders, then the next", nullptr, dirsAfterEmpty.c_str(), nullptr, 103},
        {"the hexadecimal layout", three.path().c_str(), nullptr, nullptr, 103},
        {"nowhere", nullptr, nullptr, nullptr, -1},
    };
    for (const Case& c : cases) {
        // A variable that is nullptr in the case stays unset. The object ends with each round, so
        // the next case starts from the former environment again.
        Environment environment({{"TERMINFO", c.terminfo}, {"TERMINFO_DIRS", c.terminfoDirs}, {"HOME", c.home}});
        Entry entry{};
        Lookup lookup = terminal::terminfo::findEntry("pagepak-where", entry);
        if (c.cols < 0) {
            EXPECT_EQ(lookup.outcome, Lookup::Outcome::Missing) << c.what;
        } else {
            EXPECT_EQ(lookup.outcome, Lookup::Outcome::Found) << c.what;
            EXPECT_EQ(entry.number(terminal::terminfo::Number::cols), c.cols) << c.what;
        }
    }
    // An empty element is the system folders themselves.
    Environment environment({{"TERMINFO_DIRS", ":"}});
    // HOME and TERMINFO are unset here, so vt100 can come from no place but the system folders.
    Entry entry{};
    EXPECT_EQ(terminal::terminfo::findEntry("vt100", entry).outcome, Lookup::Outcome::Found);
    // A name becomes the last part of a path, so it must not carry a slash: "../x/xterm" would
    // lead out of the folder searched. "." and the empty name would lead to a folder and not to an
    // entry. All are Missing, even where xterm is described.
    for (const char* leaving : {"../x/xterm", "x/xterm", ".", ""})
        EXPECT_EQ(terminal::terminfo::findEntry(leaving, entry).outcome, Lookup::Outcome::Missing) << leaving;
}

// An entry with a number beyond 16 bits is written in the 32-bit format; both formats
// read as the library reads them, user-defined capabilities (-x) passed over.
TEST(TerminfoReader, BothNumberFormats) {
    // 0x1000000 is 16777216, far beyond the 32767 a 16-bit number can hold, so tic has to choose
    // the wider format for the first entry. The second takes its 8 colours from xterm through use=
    // and stays in the narrow one. Xx and Ys are kept by -x in a section of their own.
    TempDir folder;
    folder.write("wide.src",
                 "pagepak-wide|a terminal of many colours,\n\tcolors#0x1000000, Xx#5, Ys=\\E[y, use=xterm-256color,\n"
                 "pagepak-narrow|a terminal of 8 colours,\n\tXx#5, Ys=\\E[y, use=xterm,\n");
    ASSERT_EQ(terminal_tests::runProcess({"tic", "-x", "-o", folder.path(), folder.file("wide.src")}).status, 0);
    struct Case {
        const char* name;
        uint8_t magic;  // the first byte of the file
        int colors;
    };
    for (Case c : {Case{"pagepak-wide", 0x1E, 0x1000000}, Case{"pagepak-narrow", 0x1A, 8}}) {
        SCOPED_TRACE(c.name);
        std::string file = folder.read(std::string("p/") + c.name);
        ASSERT_FALSE(file.empty());
        // The magic is looked at in the file itself, so the test fails if tic should write both
        // entries in one format and leave the other unread.
        EXPECT_EQ(static_cast<uint8_t>(file[0]), c.magic);
        // TERMINFO serves both sides: findEntry and, further down, the library find the entry
        // through it, so it has to stay set until the end of the round.
        Environment environment({{"TERMINFO", folder.path().c_str()}});
        Entry entry{};
        ASSERT_EQ(terminal::terminfo::findEntry(c.name, entry).outcome, Lookup::Outcome::Found);
        EXPECT_EQ(entry.number(terminal::terminfo::Number::colors), c.colors);
        ASSERT_TRUE(library::load(c.name));
        expectSameAsLibrary(entry, c.name);
    }
}

// ---- carried descriptions --------------------------------------------------------------------

TEST(TerminfoReader, CarriedDescriptionsAreThoseOfTheDatabase) {
    struct Case {
        const char* name;
        const char* from;  // the description it is carried as
    };
    // Ten names that the machine must describe. With the three looked at further down they make up
    // the 13 carried.
    const Case cases[] = {
        {"xterm", "xterm"},         {"xterm-256color", "xterm-256color"}, {"tmux", "tmux"},
        {"tmux-256color", "tmux-256color"}, {"screen", "screen"}, {"screen-256color", "screen-256color"},
        {"linux", "linux"},         {"vt100", "vt100"},     {"vt220", "vt220"},
        {"rxvt-unicode", "rxvt-unicode"},
    };
    EXPECT_EQ(terminal::terminfo::BUILT_IN_COUNT, 13u);
    for (const Case& c : cases) {
        Entry carried{};
        ASSERT_TRUE(terminal::terminfo::builtInEntry(c.name, carried)) << c.name;
        ASSERT_TRUE(library::load(c.from));
        // The keys are left out of the comparison because the library's description has them and
        // the carried one does not; the loop after it checks that every key string is absent.
        expectSameAsLibrary(carried, c.name, /*withoutKeys=*/true);
        for (unsigned i = terminal::terminfo::FIRST_KEY; i < terminal::terminfo::STRING_COUNT; ++i)
            EXPECT_EQ(carried.string(static_cast<String>(i)), nullptr) << "a key string carried";
    }
    // Those this machine may not describe are xterm-256color where they are not.
    for (const char* name : {"alacritty", "foot", "kitty"}) {
        Entry carried{}, described{};
        ASSERT_TRUE(terminal::terminfo::builtInEntry(name, carried)) << name;
        // The lookup serves only to choose which description the library loads; the entry it fills
        // is not compared.
        if (terminal::terminfo::findEntryIn(name, terminal::terminfo::SYSTEM_FOLDERS, 3, described).outcome ==
            Lookup::Outcome::Found)
            ASSERT_TRUE(library::load(name));
        else
            ASSERT_TRUE(library::load("xterm-256color"));
        expectSameAsLibrary(carried, name, /*withoutKeys=*/true);
    }
    Entry none{};
    EXPECT_FALSE(terminal::terminfo::builtInEntry("pagepak-unknown", none));
}

// No database holds TERM: a common terminal is still described, an unknown one is not.
TEST(TerminfoReader, WithoutADatabaseTheCommonTerminalsAreKnown) {
    // With TERMINFO naming an empty folder nothing else is searched, so the machine's own
    // databases cannot answer in place of the carried descriptions.
    TempDir empty;
    for (auto [term, known] : {std::pair{"xterm-256color", true}, {"kitty", true}, {"linux", true},
                               {"pagepak-unknown", false}, {"", false}}) {
        Environment environment({{"TERMINFO", empty.path().c_str()}, {"TERM", term}});
        // The three checks belong together: for an unknown terminal the load fails and no cursor
        // addressing is known, yet nothing is reported as damaged, since a missing entry is not a
        // damaged one.
        EXPECT_EQ(terminal::loadDescription(1), known) << term;
        EXPECT_EQ(terminal::describedCursorAddressing(), known) << term;
        EXPECT_EQ(terminal::damagedDescription(nullptr), nullptr) << term;
    }
}

// ---- keys and alternate scroll --------------------------------------------------------------

// The decoder's key for bytes, with the entry's keys known.
std::string decoded(const std::string& bytes, const terminal::EntryKeys& keys) {
    // Hands the bytes out one at a time whatever the argument of read, and then ENDED on each
    // further call, so the decoder never sees a pause in the middle of a sequence.
    class Bytes final : public terminal::ByteSource {
    public:
        explicit Bytes(const std::string& bytes) : bytes_(bytes) {}
        // Without the cast a byte from 0x80 up could turn into a negative int where char is
        // signed.
        int read(int) override { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : ENDED; }

    private:
        std::string bytes_;
        size_t at_ = 0;
    };
    Bytes source(bytes);
    terminal::DecoderOptions options;
    options.entryKeys = keys;
    terminal::KeyDecoder decoder(options);
    std::string out;
    // The texts of all keys up to the end are joined. A sequence taken for several keys therefore
    // gives a longer text than the one key expected, and the comparison fails.
    for (;;) {
        terminal::KeyRead read = decoder.next(source);
        if (read.status == terminal::KeyRead::Status::Ended) return out;
        out += read.key.text();
    }
}

// A key capability and the key the decoder must make of its sequence.
struct DescribedKey {
    String name;
    pc::Key key;
};
const DescribedKey KEYS[] = {
        {String::kcuu1, pc::Key::Up},   {String::kcud1, pc::Key::Down}, {String::kcub1, pc::Key::Left},
        {String::kcuf1, pc::Key::Right}, {String::knp, pc::Key::PgDn},  {String::kpp, pc::Key::PgUp},
        {String::khome, pc::Key::Home}, {String::kend, pc::Key::End},   {String::kdch1, pc::Key::Del},
        {String::kich1, pc::Key::Ins},  {String::kf1, pc::Key::F1},     {String::kf5, pc::Key::F5},
        {String::kf10, pc::Key::F10},   {String::kf12, pc::Key::F12},
};

TEST(TerminfoKeys, EveryDescriptionsKeysDecode) {
    unsigned decodedKeys = 0;
    for (const std::string& name : terminfoEntries()) {
        Entry entry = readEntry(name);
        terminal::EntryKeys known = terminal::keysOf(entry);
        // A key the description lacks, or one that sends something other than an escape sequence,
        // such as a plain control character, is passed over.
        for (const DescribedKey& key : KEYS) {
            const char* sequence = entry.string(key.name);
            if (!sequence || sequence[0] != '\033') continue;
            EXPECT_EQ(decoded(sequence, known), pc::press(key.key).text())
                << name << " " << terminal::terminfo::STRING_NAMES[static_cast<unsigned>(key.name)] << " = "
                << shown(sequence);
            ++decodedKeys;
        }
    }
    // There are 14 keys in the table, so more than 300 takes at least 22 descriptions, and more
    // where some lack keys.
    EXPECT_GT(decodedKeys, 300u);
}

// The carried descriptions leave out their keys: those of the common terminals are
// sequences the decoder knows without a description.
TEST(TerminfoKeys, TheCommonTerminalsKeysNeedNoDescription) {
    // The machine's own database supplies the sequences here, but the decoder is given no entry
    // keys: it has to know them by itself, as it must when a carried description is in use.
    for (unsigned i = 0; i < terminal::terminfo::BUILT_IN_COUNT; ++i) {
        const char* name = terminal::terminfo::builtInName(i);
        Entry entry{};
        if (terminal::terminfo::findEntryIn(name, terminal::terminfo::SYSTEM_FOLDERS, 3, entry).outcome !=
            Lookup::Outcome::Found)
            continue;  // carried as another
        for (const DescribedKey& key : KEYS) {
            const char* sequence = entry.string(key.name);
            if (!sequence) continue;
            // vt100's F5 to F10 are its keypad's 4 to 9 in application mode (ESC O t to
            // ESC O y), which without its description are the keypad's digits.
            if (std::string(name) == "vt100" && sequence[1] == 'O' && sequence[2] >= 't' && sequence[2] <= 'y') {
                // t is the digit 4 and the letters go on from there: ESC O v gives '4' + 2, that
                // is 6.
                EXPECT_EQ(decoded(sequence, {}), std::string(1, static_cast<char>('4' + sequence[2] - 't')));
                continue;
            }
            EXPECT_EQ(decoded(sequence, {}), pc::press(key.key).text())
                << name << " " << terminal::terminfo::STRING_NAMES[static_cast<unsigned>(key.name)] << " = "
                << shown(sequence);
        }
    }
}

// Keys that only the terminal's own description makes known, where the common sequences
// would miss them or take them for others.
TEST(TerminfoKeys, KeysOnlyTheDescriptionKnows) {
    // These descriptions must be in the system folders: readEntry fails the test where one is
    // missing.
    struct Case {
        const char* term;
        const char* bytes;
        pc::Key key;
    };
    const Case cases[] = {
        {"cons25", "\033[G", pc::Key::PgDn}, {"cons25", "\033[I", pc::Key::PgUp},
        {"mach", "\033[U", pc::Key::PgDn},   {"mach", "\033[V", pc::Key::PgUp}, {"mach", "\033[Y", pc::Key::End},
        {"sun", "\033[222z", pc::Key::PgDn}, {"sun", "\033[216z", pc::Key::PgUp},
        {"sun", "\033[214z", pc::Key::Home}, {"sun", "\033[220z", pc::Key::End},
        {"vt52", "\033B", pc::Key::Down},    {"vt52", "\033A", pc::Key::Up},
    };
    for (const Case& c : cases) {
        std::string what = std::string(c.term) + " " + shown(c.bytes);
        // First the decoder without the description must get the key wrong or miss it. Otherwise
        // the second check would pass without showing that the entry's keys were used at all.
        EXPECT_NE(decoded(c.bytes, {}), pc::press(c.key).text()) << what << ": already known without the description";
        EXPECT_EQ(decoded(c.bytes, terminal::keysOf(readEntry(c.term))), pc::press(c.key).text()) << what;
    }
    // Without the description, vt52's Up is Alt-A, as Esc A is on other terminals.
    EXPECT_EQ(decoded("\033A", {}), pc::press(pc::Key::A, pc::ALT).text());
}

TEST(AlternateScroll, OnTheTerminalsOfXtermsKind) {
    struct Case {
        const char* term;
        bool xtermKind;
    };
    // The names alone do not decide: xtermCompatible is given the entry read for each, so a change
    // in the machine's description can change the answer.
    const Case cases[] = {
        {"xterm", true},  {"xterm-256color", true}, {"tmux-256color", true}, {"screen", true},
        {"rxvt-unicode", true}, {"xterm-r6", true},
        {"linux", false},  // the console reports a mouse but has no alternate screen
        {"vt100", false}, {"cygwin", false}, {"ansi", false}, {"dumb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        Entry entry = readEntry(c.term);
        EXPECT_EQ(terminal::xtermCompatible(entry), c.xtermKind);
    }
    // The bytes: on with the alternate screen, off before it is left.
    for (auto [term, xtermKind] : {std::pair{"xterm-256color", true}, {"linux", false}, {"vt100", false}}) {
        SCOPED_TRACE(term);
        ::setenv("TERM", term, 1);
        // The library loads the same terminal, since its smcup and rmcup are what the expected
        // bytes are built from. loadDescription comes before describedCapabilities, which
        // describes the terminal loaded.
        ASSERT_TRUE(library::load(term));
        ASSERT_TRUE(terminal::loadDescription(1));
        terminal::CapabilityText text;
        terminal::Capabilities caps = terminal::describedCapabilities(1, text);
        // A terminal without an alternate screen may have no such strings; nullptr becomes ""
        // because a std::string cannot be made from it.
        std::string on = caps.smcup ? caps.smcup : "", off = caps.rmcup ? caps.rmcup : "";
        if (xtermKind) {
            EXPECT_EQ(shown(on.c_str()), shown((std::string(library::string("smcup")) + "\033[?1007h").c_str()));
            EXPECT_EQ(shown(off.c_str()), shown(("\033[?1007l" + std::string(library::string("rmcup"))).c_str()));
        } else {
            EXPECT_EQ(on.find("1007"), std::string::npos);
            EXPECT_EQ(off.find("1007"), std::string::npos);
        }
        // Mode 1007 has the terminal send cursor keys for the wheel on the alternate screen. With
        // any of these reporting modes on, the wheel would come as mouse reports instead.
        for (const char* reporting : {"1000", "1002", "1003", "1006", "1015"})
            EXPECT_EQ(on.find(std::string("\033[?") + reporting + "h"), std::string::npos) << "mouse reporting " << reporting;
    }
    ::unsetenv("TERM");
}

}  // namespace

// Last: it defines a macro for every capability name.
#include <curses.h>
#include <term.h>

namespace library {

// The former description is freed first, or each load in the loops over all terminals would leave
// one behind. Strings obtained from it must not be used after that. The -1 stands in place of a
// terminal's descriptor, as none is needed to read a description, and passing &error makes
// setupterm return on failure where it would otherwise print a message and exit.
bool load(const std::string& term) {
    if (cur_term) del_curterm(cur_term);
    int error = 0;
    return setupterm(term.c_str(), -1, &error) == OK;
}

int flag(const char* name) { return tigetflag(name); }
int number(const char* name) { return tigetnum(name); }

// tigetstr gives a null pointer for an absent string and the pointer value -1 for a name that is
// no string capability. Both become nullptr, so that callers never read through the second.
const char* string(const char* name) {
    const char* value = tigetstr(name);
    return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

// The result is copied into a std::string because tiparm returns a pointer to a buffer of the
// library's own, which the next expansion overwrites.
std::string expanded(const char* capability, int first, int second) {
    const char* text = tiparm(capability, first, second);
    return text ? text : "(null)";
}

}  // namespace library
