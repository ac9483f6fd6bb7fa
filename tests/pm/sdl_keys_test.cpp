// The SDL backend's translation of keys and typed text, on SDL events made up here: no
// display, no SDL started. A key press gives a virtual key (or, with Ctrl or Alt, its
// character); a plain character key gives nothing of its own, its character comes as text,
// in code page 437.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sdlinternal.h"
#include "pmwin.h"

namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod, Uint8 repeat)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event TextEvent(const char *utf8)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.text.type = SDL_TEXTINPUT;
    strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

} // namespace

TEST(SdlKeys, KeyPressesBecomeVirtualKeysOrShortcutCharacters)
{
    struct Row
    {
        const char *name;
        Uint32      type;           // SDL_KEYDOWN or SDL_KEYUP
        SDL_Keycode sym;
        Uint16      mod;
        Uint8       repeat;         // SDL's auto-repeat flag
        bool        madeUp;         // no key event of the display behind the press
        bool        gives;          // a key event comes of it
        uint16_t    vk, ch, mods, repeated;
    };
    const Row rows[] = {
        {"a letter alone comes as text", SDL_KEYDOWN, SDLK_a, KMOD_NONE, 0, false, false, 0, 0, 0, 0},
        {"a shifted digit comes as text", SDL_KEYDOWN, SDLK_1, KMOD_LSHIFT, 0, false, false, 0, 0, 0, 0},
        {"Ctrl+a", SDL_KEYDOWN, SDLK_a, KMOD_LCTRL, 0, false, true, 0, 'a', KC_CTRL, 0},
        {"Ctrl+Shift+a", SDL_KEYDOWN, SDLK_a, KMOD_RCTRL | KMOD_LSHIFT, 0, false, true, 0, 'A', KC_CTRL | KC_SHIFT, 0},
        {"Alt+f", SDL_KEYDOWN, SDLK_f, KMOD_LALT, 0, false, true, 0, 'f', KC_ALT, 0},
        {"Ctrl+1", SDL_KEYDOWN, SDLK_1, KMOD_LCTRL, 0, false, true, 0, '1', KC_CTRL, 0},
        {"F1", SDL_KEYDOWN, SDLK_F1, KMOD_NONE, 0, false, true, VK_F1, 0, 0, 0},
        {"Shift+F10", SDL_KEYDOWN, SDLK_F10, KMOD_RSHIFT, 0, false, true, VK_F10, 0, KC_SHIFT, 0},
        {"F12", SDL_KEYDOWN, SDLK_F12, KMOD_NONE, 0, false, true, VK_F12, 0, 0, 0},
        {"F13 has no virtual key", SDL_KEYDOWN, SDLK_F13, KMOD_NONE, 0, false, false, 0, 0, 0, 0},
        {"Tab", SDL_KEYDOWN, SDLK_TAB, KMOD_NONE, 0, false, true, VK_TAB, 0, 0, 0},
        {"Shift+Tab", SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT, 0, false, true, VK_BACKTAB, 0, KC_SHIFT, 0},
        {"Return", SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, 0, false, true, VK_NEWLINE, 0, 0, 0},
        {"Alt+Return", SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 0, false, true, VK_NEWLINE, 0, KC_ALT, 0},
        {"Escape", SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NONE, 0, false, true, VK_ESC, 0, 0, 0},
        {"Space", SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, 0, false, true, VK_SPACE, 0, 0, 0},
        {"Delete", SDL_KEYDOWN, SDLK_DELETE, KMOD_NONE, 0, false, true, VK_DELETE, 0, 0, 0},
        {"keypad Enter", SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_NONE, 0, false, true, VK_ENTER, 0, 0, 0},
        {"keypad 8 without Num Lock", SDL_KEYDOWN, SDLK_KP_8, KMOD_NONE, 0, false, true, VK_UP, 0, 0, 0},
        {"keypad 3 without Num Lock", SDL_KEYDOWN, SDLK_KP_3, KMOD_NONE, 0, false, true, VK_PAGEDOWN, 0, 0, 0},
        {"keypad . without Num Lock", SDL_KEYDOWN, SDLK_KP_PERIOD, KMOD_NONE, 0, false, true, VK_DELETE, 0, 0, 0},
        {"keypad 8 with Num Lock comes as text", SDL_KEYDOWN, SDLK_KP_8, KMOD_NUM, 0, false, false, 0, 0, 0, 0},
        {"keypad 5 moves nothing", SDL_KEYDOWN, SDLK_KP_5, KMOD_NONE, 0, false, false, 0, 0, 0, 0},
        {"left Shift", SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT, 0, false, true, VK_SHIFT, 0, KC_SHIFT, 0},
        {"right Ctrl", SDL_KEYDOWN, SDLK_RCTRL, KMOD_RCTRL, 0, false, true, VK_CTRL, 0, KC_CTRL, 0},
        {"left Alt", SDL_KEYDOWN, SDLK_LALT, KMOD_LALT, 0, false, true, VK_ALT, 0, KC_ALT, 0},
        {"AltGr", SDL_KEYDOWN, SDLK_MODE, KMOD_MODE, 0, false, true, VK_ALTGRAF, 0, 0, 0},
        {"Caps Lock", SDL_KEYDOWN, SDLK_CAPSLOCK, KMOD_NONE, 0, false, true, VK_CAPSLOCK, 0, 0, 0},
        {"an unknown key", SDL_KEYDOWN, SDLK_UNKNOWN, KMOD_NONE, 0, false, false, 0, 0, 0, 0},
        {"Ctrl with an unknown key", SDL_KEYDOWN, SDLK_UNKNOWN, KMOD_LCTRL, 0, false, false, 0, 0, 0, 0},
        {"Ctrl with a key of a letter beyond ASCII", SDL_KEYDOWN, 0xE9, KMOD_LCTRL, 0, false, false, 0, 0, 0, 0},
        {"a key release", SDL_KEYUP, SDLK_F5, KMOD_NONE, 0, false, true, VK_F5, 0, 0, 0},
        {"an auto-repeated press", SDL_KEYDOWN, SDLK_DOWN, KMOD_NONE, 1, false, true, VK_DOWN, 0, 0, 1},
        {"a press made up as a window gains the focus is held", SDL_KEYDOWN, SDLK_LALT, KMOD_LALT, 0, true, true,
         VK_ALT, 0, KC_ALT, 1},
        {"a release is never made up", SDL_KEYUP, SDLK_LALT, KMOD_NONE, 0, true, true, VK_ALT, 0, 0, 0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        SDL_Event e = KeyEvent(row.type, row.sym, row.mod, row.repeat);
        PMEVENT ev;
        memset(&ev, 0xA5, sizeof ev);
        ASSERT_EQ(SdlKeyEvent(&e.key, row.madeUp, &ev), row.gives);
        if (!row.gives)
            continue;
        EXPECT_EQ(ev.type, row.type == SDL_KEYDOWN ? PMEV_KEYDOWN : PMEV_KEYUP);
        EXPECT_EQ(ev.vk, row.vk);
        EXPECT_EQ(ev.ch, row.ch);
        EXPECT_EQ(ev.mods, row.mods);
        EXPECT_EQ(ev.repeat, row.repeated);
        EXPECT_EQ(ev.surface, 0u);
    }
}

TEST(SdlKeys, TypedTextBecomesCodePage437Characters)
{
    struct Row
    {
        const char           *name;
        const char           *utf8;
        Uint16                mod;      // SDL's modifier state as the text arrives
        std::vector<uint16_t> chars;
        uint16_t              mods;     // of every character
    };
    const Row rows[] = {
        {"letters", "ab", KMOD_NONE, {'a', 'b'}, 0},
        {"a shifted letter", "A", KMOD_LSHIFT, {'A'}, KC_SHIFT},
        {"a shifted digit", "!", KMOD_RSHIFT, {'!'}, KC_SHIFT},
        {"Latin letters", "\xC3\xA9\xC3\xBC\xC3\xB1\xC3\x9F", KMOD_NONE, {0x82, 0x81, 0xA4, 0xE1}, 0},
        {"signs of units", "\xC2\xB0\xC2\xB5\xC2\xB2\xCE\xA9", KMOD_NONE, {0xF8, 0xE6, 0xFD, 0xEA}, 0},
        {"characters code page 437 lacks", "\xE2\x82\xAC\xE6\x97\xA5", KMOD_NONE, {'?', '?'}, 0},
        {"a byte that is no UTF-8", "\xFF", KMOD_NONE, {'?'}, 0},
        {"control characters are left out", "a\tb\x7F", KMOD_NONE, {'a', 'b'}, 0},
        {"with Ctrl the key press gave it already", "a", KMOD_LCTRL, {}, 0},
        {"with Alt the key press gave it already", "a", KMOD_LALT, {}, 0},
        {"AltGr composes, whatever else it reports", "@", KMOD_MODE | KMOD_RALT | KMOD_LCTRL, {'@'}, 0},
        {"no text", "", KMOD_NONE, {}, 0},
    };
    for (const Row &row : rows)
    {
        SCOPED_TRACE(row.name);
        SDL_Event e = TextEvent(row.utf8);
        std::vector<PMEVENT> typed;
        SdlTextEvents(&e.text, row.mod, &typed);
        std::vector<uint16_t> chars;
        for (const PMEVENT &ev : typed)
        {
            chars.push_back(ev.ch);
            EXPECT_EQ(ev.type, PMEV_CHAR);
            EXPECT_EQ(ev.mods, row.mods);
            EXPECT_EQ(ev.vk, 0);
            EXPECT_EQ(ev.surface, 0u);
        }
        EXPECT_EQ(chars, row.chars);
    }
}

// A text as long as SDL's event holds, without its NUL, is read to its end and no further.
TEST(SdlKeys, AFullTextEventIsReadToItsEnd)
{
    SDL_Event e = TextEvent("");
    memset(e.text.text, 'x', sizeof e.text.text);
    std::vector<PMEVENT> typed;
    SdlTextEvents(&e.text, KMOD_NONE, &typed);
    EXPECT_EQ(typed.size(), sizeof e.text.text);
}
