// The PC keyboard's table against the BIOS's codes, and its look-up by character.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "keyboard/pc_key_cases.h"
#include "support/escaped_bytes.h"

namespace {

using testing_support::escapedBytes;

TEST(PcKeyboard, GivesTheBiosCodes) {
    for (const key_cases::BiosCase& c : key_cases::BIOS_CASES)
        EXPECT_EQ(escapedBytes(pc::press(c.press.key, c.press.modifiers).text()), escapedBytes(c.dos.text()))
            << c.what << " (" << key_cases::describe(c.press) << ")";
}

TEST(PcKeyboard, EachKeyHasOneRowAndOneName) {
    std::set<std::string> names;
    unsigned previous = 0;
    for (const pc::KeyRow& row : pc::KEY_TABLE) {
        unsigned code = static_cast<unsigned>(row.key);
        EXPECT_GT(code, previous) << row.name << ": the rows go in the order of the keys' codes";
        previous = code;
        EXPECT_TRUE(names.insert(row.name).second) << row.name << " names two keys";
        EXPECT_EQ(pc::findKey(row.key), &row) << row.name;
        // Alone a key gives its own scan code, except F11 and F12, which the enhanced
        // keyboard's BIOS gives codes of their own.
        if (row.key == pc::Key::F11 || row.key == pc::Key::F12) continue;
        EXPECT_EQ(row.codes[0] >> 8, code) << row.name;
    }
    EXPECT_EQ(pc::findKey(uint8_t{0x2A}), nullptr) << "left Shift gives no code of its own";
}

TEST(PcKeyboard, FindsTheKeyThatTypesACharacter) {
    struct Case {
        uint8_t character;
        bool found;
        pc::Key key;
        pc::ShiftState state;
    };
    const Case cases[] = {
        {'q', true, pc::Key::Q, pc::ShiftState::Plain},
        {'Q', true, pc::Key::Q, pc::ShiftState::Shift},
        {'!', true, pc::Key::Digit1, pc::ShiftState::Shift},
        {0x01, true, pc::Key::A, pc::ShiftState::Ctrl},
        {0x08, true, pc::Key::Backspace, pc::ShiftState::Plain},  // before Ctrl+H
        {0x7F, true, pc::Key::Backspace, pc::ShiftState::Ctrl},
        {0x0D, true, pc::Key::Enter, pc::ShiftState::Plain},     // before Ctrl+M
        {' ', true, pc::Key::Space, pc::ShiftState::Plain},
        {0x00, false, {}, {}},
        {0x82, false, {}, {}},  // e acute: no key of the US keyboard types it
    };
    for (const Case& c : cases) {
        pc::Key key{};
        pc::ShiftState state{};
        bool found = pc::keyTyping(c.character, key, state);
        EXPECT_EQ(found, c.found) << "character " << unsigned{c.character};
        if (!found || !c.found) continue;
        EXPECT_EQ(key, c.key) << "character " << unsigned{c.character};
        EXPECT_EQ(state, c.state) << "character " << unsigned{c.character};
    }
}

}  // namespace
