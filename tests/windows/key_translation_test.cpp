// The Windows viewer's two translations that need no Windows: console key events to the
// bytes DOS delivers, and the command line to the command tail.
#include <gtest/gtest.h>

#include <string>

#include "keyboard/pc_key_cases.h"
#include "platform/windows/command_tail.h"
#include "platform/windows/key_translation.h"
#include "support/escaped_bytes.h"

namespace {

using key_cases::keys;
using pc::extended;
using testing_support::escapedBytes;
using windows_keys::ConsoleKey;
using namespace windows_keys;

// Feeds hand-built console key records to translateKey and command lines to commandTail, and
// compares the results with the bytes a DOS program would get. The tests build a pressed key with
// down and clear keyDown afterwards where they need a release. One test checks a table of literal
// records; two others turn PC key presses into records through consoleEvent and take the expected
// bytes from the shared keyboard tables. Most comparisons go through escapedBytes, so that zero
// and control bytes can be read in a failure message.
ConsoleKey down(uint16_t virtualKey, uint16_t scanCode, char16_t character = 0, uint32_t controlKeys = 0) {
    ConsoleKey key;
    key.virtualKey = virtualKey;
    key.scanCode = scanCode;
    key.character = character;
    key.controlKeys = controlKeys;
    return key;
}

TEST(WindowsKeys, EventsGiveTheBytesDosDelivers) {
    // bytes is a std::string because an extended key is a zero byte followed by its code, and a
    // plain C string would end at that zero. An empty string means that the event gives the
    // program nothing.
    struct Case {
        const char* what;
        ConsoleKey key;
        std::string bytes;
    };
    // The same key as the table's first case, so that keyDown alone accounts for the different
    // result.
    ConsoleKey released = down(0x22, 0x51);
    released.keyDown = false;
    // A modifier changes the code and not just the character: F1 is 00h 3Bh alone and 00h 5Eh with
    // Ctrl. Alt with a letter gives an extended code even though the record holds a character, but
    // right Alt with left Ctrl is AltGr and its character must win.
    const Case cases[] = {
        {"PgDn, as Wine reports it (virtual key 22h, scan 51h)", down(0x22, 0x51), keys({pc::PGDN})},
        {"grey Home (an enhanced key)", down(0x24, 0x47, 0, STATE_ENHANCED), keys({pc::HOME})},
        {"Del", down(0x2E, 0x53), keys({extended(0x53)})},
        {"Q is an ordinary key, whatever its scan code", down('Q', 0x10, u'Q', STATE_SHIFT), "Q"},
        {"Esc without a character (Wine)", down(0x1B, 0x01), "\x1B"},
        {"Enter", down(0x0D, 0x1C, u'\r'), "\r"},
        {"Ctrl+C is 03h", down('C', 0x2E, 0x03, STATE_LEFT_CTRL), "\x03"},
        {"a key going up", released, ""},
        {"Shift alone", down(0x10, 0x2A, 0, STATE_SHIFT), ""},
        {"Alt alone", down(0x12, 0x38, 0, STATE_LEFT_ALT), ""},
        {"F1", down(0x70, 0x3B), keys({extended(0x3B)})},
        {"Shift+F6 (59h, which /h takes for y)", down(0x75, 0x40, 0, STATE_SHIFT), keys({extended(0x59)})},
        {"Ctrl+F1", down(0x70, 0x3B, 0, STATE_RIGHT_CTRL), keys({extended(0x5E)})},
        {"Alt+F10", down(0x79, 0x44, 0, STATE_LEFT_ALT), keys({extended(0x71)})},
        {"F11", down(0x7A, 0x57), keys({extended(0x85)})},
        {"Alt+F12", down(0x7B, 0x58, 0, STATE_LEFT_ALT), keys({extended(0x8C)})},
        {"Alt+B, as Wine reports it (character b, scan 30h)", down('B', 0x30, u'b', STATE_LEFT_ALT),
         keys({extended(0x30)})},
        {"Alt+1 (the BIOS gives 78h)", down('1', 0x02, u'1', STATE_LEFT_ALT), keys({extended(0x78)})},
        {"Alt+= (83h)", down(0xBB, 0x0D, u'=', STATE_LEFT_ALT), keys({extended(0x83)})},
        {"AltGr+Q types @ on a German keyboard", down('Q', 0x10, u'@', STATE_RIGHT_ALT | STATE_LEFT_CTRL), "@"},
        {"Ctrl+PgDn is 76h, not a PgDn", down(0x22, 0x51, 0, STATE_LEFT_CTRL), keys({extended(0x76)})},
        {"Ctrl+Home is 77h", down(0x24, 0x47, 0, STATE_LEFT_CTRL | STATE_ENHANCED), keys({extended(0x77)})},
        {"Ctrl+2 gives 00h 03h, as the BIOS does", down('2', 0x03, 0, STATE_LEFT_CTRL), keys({extended(0x03)})},
        {"e acute is code page 437's 82h", down(0xDE, 0x28, u'\u00E9'), "\x82"},
        {"a box-drawing character (CDh)", down(0xE7, 0, u'\u2550'), "\xCD"},
        {"the euro sign has no PC character", down(0xE7, 0, u'\u20AC'), ""},
        {"half of a surrogate pair", down(0xE7, 0, u'\xD83D'), ""},
        {"a keypad digit with Alt held is part of a character code", down(0x61, 0x4F, 0, STATE_LEFT_ALT), ""},
        {"the keypad's End with Alt held, NumLock off", down(0x23, 0x4F, 0, STATE_LEFT_ALT), ""},
        {"a key the console could not name (Wine's ESC [ 1 ~)", down(0, 0), ""},
        {"the keypad's 7 with NumLock types 7", down(0x67, 0x47, u'7'), "7"},
        {"Shift+Tab is 00h 0Fh, though the console types a tab", down(0x09, 0x0F, u'\t', STATE_SHIFT),
         keys({extended(0x0F)})},
        {"Alt+Space types a space", down(0x20, 0x39, u' ', STATE_LEFT_ALT), " "},
    };
    for (const Case& c : cases) EXPECT_EQ(escapedBytes(translateKey(c.key).text()), escapedBytes(c.bytes)) << c.what;
}

// The exception to the rule that a key going up gives nothing: Windows puts the character composed
// on the keypad into the release of Alt. A translation that dropped each release at once would
// lose it.
TEST(WindowsKeys, AltAndKeypadDigitsTypeTheirCharacterWhenAltGoesUp) {
    ConsoleKey altUp = down(0x12, 0x38, u'\u00E9');
    altUp.keyDown = false;
    EXPECT_EQ(translateKey(altUp).text(), "\x82");
}

// Ctrl+Break has the virtual key 03h, the same number as Ctrl+C's character, so the two must be
// told apart by field. The keys themselves are compared as well as the break key's text, which is
// two zero bytes.
TEST(WindowsKeys, CtrlBreakIsTheBreakKey) {
    EXPECT_EQ(translateKey(down(0x03, 0x46, 0, STATE_LEFT_CTRL)), pc::CTRL_BREAK);
    EXPECT_EQ(escapedBytes(pc::CTRL_BREAK.text()), "\\x00\\x00");
    EXPECT_NE(translateKey(down('C', 0x2E, 0x03, STATE_LEFT_CTRL)), pc::CTRL_BREAK);
}

// A console's key event for a PC key on a US layout: the function keys and Esc with their
// virtual keys, the cursor keys as the grey (enhanced) ones, the character the console
// gives with it (none with Ctrl and Alt together, which is no AltGr there).
ConsoleKey consoleEvent(key_cases::Press press) {
    using pc::Key;
    // The row is used without a check, so press.key must be a key that findKey knows.
    const pc::KeyRow& row = *pc::findKey(press.key);
    uint16_t virtualKey = 0xE7;  // the virtual key of other keys matters to no translation
    // Relies on FUNCTION_KEYS being in the order of the virtual keys, which are consecutive: index
    // 0 gives F1's 70h, index 9 gives F10's 79h.
    for (unsigned n = 0; n < std::size(pc::FUNCTION_KEYS); ++n)
        if (pc::FUNCTION_KEYS[n] == press.key) virtualKey = static_cast<uint16_t>(VKEY_F1 + n);
    if (press.key == Key::Esc) virtualKey = VKEY_ESCAPE;
    uint32_t controlKeys = (press.modifiers & pc::SHIFT ? STATE_SHIFT : 0) |
                           (press.modifiers & pc::CTRL ? STATE_LEFT_CTRL : 0) |
                           (press.modifiers & pc::ALT ? STATE_LEFT_ALT : 0);
    // Key's values are the scan codes, so the comparison covers the block from Home (47h) to Del
    // (53h). Center is left out because the grey cursor keys have no such key.
    if (press.key >= Key::Home && press.key <= Key::Del && press.key != Key::Center) controlKeys |= STATE_ENHANCED;
    const bool ctrl = press.modifiers & pc::CTRL, alt = press.modifiers & pc::ALT, shift = press.modifiers & pc::SHIFT;
    // Ctrl takes precedence over Shift, so Ctrl+Shift reads the Ctrl column. With Alt held, Ctrl
    // is passed over and only Shift chooses the column.
    pc::ShiftState state = ctrl && !alt ? pc::ShiftState::Ctrl : shift ? pc::ShiftState::Shift : pc::ShiftState::Plain;
    // A BIOS code has the scan code in its high byte and the character in its low one: 2E03h for
    // Ctrl+C leaves 03h. A low byte of zero means a key without a character, which is also how a
    // console record says it.
    char16_t character = ctrl && alt ? 0 : static_cast<char16_t>(row.codes[static_cast<unsigned>(state)] & 0xFF);
    return down(virtualKey, static_cast<uint8_t>(press.key), character, controlKeys);
}

TEST(WindowsKeys, GiveThePcKeyboardsCodes) {
    for (const key_cases::BiosCase& c : key_cases::BIOS_CASES)
        EXPECT_EQ(escapedBytes(translateKey(consoleEvent(c.press)).text()), escapedBytes(c.dos.text())) << c.what;
}

// Covers the presses that no literal case names; describe tells which one failed, since there is
// no text to go with it.
TEST(WindowsKeys, AgreeWithThePcKeyboardOnEveryKey) {
    key_cases::forEveryPress([](key_cases::Press press, const pc::DosKey& dos) {
        EXPECT_EQ(escapedBytes(translateKey(consoleEvent(press)).text()), escapedBytes(dos.text()))
            << key_cases::describe(press);
    });
}

TEST(WindowsCommandTail, TheCharactersAfterTheProgramsName) {
    struct Case {
        const char16_t* commandLine;
        std::string tail;  // the bytes from 81h on, before the CR
    };
    // The tail starts right behind the program's name, with its blanks kept. A quoted name ends at
    // its closing quote, so blanks inside it do not count, and without a closing quote the whole
    // line is the name. A character that code page 437 lacks becomes a question mark here, whereas
    // a key with such a character gives nothing.
    const Case cases[] = {
        {u"guide.exe", ""},
        {u"guide.exe /f", " /f"},
        {u"\"C:\\My Documents\\guide.exe\" /c", " /c"},
        {u"\"C:\\My Documents\\guide.exe\"/c", "/c"},
        {u"guide.exe  /c", "  /c"},
        {u"guide.exe\t/c", "\t/c"},
        {u"guide.exe /f caf\u00E9.txt", " /f caf\x82.txt"},
        {u"guide.exe /f \u20AC", " /f ?"},
        {u"\"unterminated /f", ""},
        {u"", ""},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 128> tail = windows_tail::commandTail(c.commandLine);
        // Byte 0 holds the length and the text follows it. For " /f" the length is 3, the text
        // lies in bytes 1 to 3 and the CR, which the length does not count, in byte 4.
        std::string text(reinterpret_cast<const char*>(&tail[1]), tail[0]);
        EXPECT_EQ(testing_support::escapedBytes(text), testing_support::escapedBytes(c.tail));
        EXPECT_EQ(tail[1 + tail[0]], 0x0D) << "the CR behind the tail";
    }
}

TEST(WindowsCommandTail, AtMost126CharactersAreKept) {
    // The blank and 200 letters make 201 characters, of which the blank and 125 letters stay. With
    // the length byte and the CR, 126 characters fill the 128 bytes exactly; one more would leave
    // the CR no room.
    std::u16string commandLine = u"guide.exe " + std::u16string(200, u'x');
    std::array<uint8_t, 128> tail = windows_tail::commandTail(commandLine);
    EXPECT_EQ(tail[0], 126);
    EXPECT_EQ(tail[1], ' ');
    EXPECT_EQ(tail[126], 'x');
    EXPECT_EQ(tail[127], 0x0D);
}

}  // namespace
