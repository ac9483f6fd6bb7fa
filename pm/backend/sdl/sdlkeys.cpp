// SDL's keys and typed text as the window system's key events: virtual keys (VK_) from key
// presses, the character of a key pressed with Ctrl or Alt, and characters in code page 437
// from text input. Pure translation of one event each, with no window and no display, so
// that it is tested with made-up events; sdlinput.cpp places them in their surfaces.
#include "sdlinternal.h"

#include <cstring>

#include "cp437.h"
#include "pmwin.h"

uint16_t SdlKeyMods(Uint16 mod)
{
    uint16_t m = 0;
    if (mod & KMOD_SHIFT)
        m |= KC_SHIFT;
    if (mod & KMOD_CTRL)
        m |= KC_CTRL;
    if (mod & KMOD_ALT)
        m |= KC_ALT;
    return m;
}

// The keypad's digits are moving keys while Num Lock is off.
static uint16_t KyKeypadVirtualKey(SDL_Keycode sym)
{
    switch (sym)
    {
    case SDLK_KP_8:      return VK_UP;
    case SDLK_KP_2:      return VK_DOWN;
    case SDLK_KP_4:      return VK_LEFT;
    case SDLK_KP_6:      return VK_RIGHT;
    case SDLK_KP_7:      return VK_HOME;
    case SDLK_KP_1:      return VK_END;
    case SDLK_KP_9:      return VK_PAGEUP;
    case SDLK_KP_3:      return VK_PAGEDOWN;
    case SDLK_KP_0:      return VK_INSERT;
    case SDLK_KP_PERIOD: return VK_DELETE;
    }
    return 0;
}

static uint16_t KyVirtualKey(const SDL_Keysym *k)
{
    switch (k->sym)
    {
    case SDLK_RETURN:       return VK_NEWLINE;
    case SDLK_KP_ENTER:     return VK_ENTER;
    case SDLK_ESCAPE:       return VK_ESC;
    case SDLK_TAB:          return (k->mod & KMOD_SHIFT) ? VK_BACKTAB : VK_TAB;
    case SDLK_BACKSPACE:    return VK_BACKSPACE;
    case SDLK_SPACE:        return VK_SPACE;
    case SDLK_LEFT:         return VK_LEFT;
    case SDLK_RIGHT:        return VK_RIGHT;
    case SDLK_UP:           return VK_UP;
    case SDLK_DOWN:         return VK_DOWN;
    case SDLK_HOME:         return VK_HOME;
    case SDLK_END:          return VK_END;
    case SDLK_PAGEUP:       return VK_PAGEUP;
    case SDLK_PAGEDOWN:     return VK_PAGEDOWN;
    case SDLK_INSERT:       return VK_INSERT;
    case SDLK_DELETE:       return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:       return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:        return VK_CTRL;
    case SDLK_LALT:
    case SDLK_RALT:         return VK_ALT;
    case SDLK_MODE:         return VK_ALTGRAF;
    case SDLK_CAPSLOCK:     return VK_CAPSLOCK;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK:   return VK_SCRLLOCK;
    case SDLK_PAUSE:        return VK_PAUSE;
    case SDLK_PRINTSCREEN:  return VK_PRINTSCRN;
    case SDLK_SYSREQ:       return VK_SYSRQ;
    }
    if (k->sym >= SDLK_F1 && k->sym <= SDLK_F12)
        return (uint16_t)(VK_F1 + (k->sym - SDLK_F1));
    if (!(k->mod & KMOD_NUM))
        return KyKeypadVirtualKey(k->sym);
    return 0;
}

// A character key pressed with Ctrl or Alt (Ctrl+C, Alt+F): text input gives nothing for
// these, so the key press carries the character itself.
static uint16_t KyShortcutChar(const SDL_Keysym *k)
{
    if (!(k->mod & (KMOD_CTRL | KMOD_ALT)) || k->sym <= ' ' || k->sym > '~')
        return 0;
    SDL_Keycode c = k->sym;
    if (c >= 'a' && c <= 'z' && (k->mod & KMOD_SHIFT))
        c -= 'a' - 'A';
    return (uint16_t)c;
}

bool SdlKeyEvent(const SDL_KeyboardEvent *k, bool madeUp, PMEVENT *ev)
{
    memset(ev, 0, sizeof *ev);
    ev->type = k->type == SDL_KEYDOWN ? PMEV_KEYDOWN : PMEV_KEYUP;
    ev->vk = KyVirtualKey(&k->keysym);
    ev->ch = KyShortcutChar(&k->keysym);
    ev->mods = SdlKeyMods(k->keysym.mod);
    ev->repeat = k->repeat ? 1 : 0;
    // A press SDL makes up when a window gains the focus is a key the user holds since
    // before: reported as held, so that the Alt of Alt+Space reaching the menu it opened does
    // not close it again.
    if (k->type == SDL_KEYDOWN && madeUp)
        ev->repeat = 1;
    // plain character keys arrive as text
    return ev->vk || ev->ch;
}

void SdlTextEvents(const SDL_TextInputEvent *t, Uint16 mod, std::vector<PMEVENT> *out)
{
    // with Ctrl or Alt the key press has been delivered as a shortcut already; AltGr
    // (the mode key) composes ordinary characters
    if ((mod & (KMOD_CTRL | KMOD_ALT)) && !(mod & KMOD_MODE))
        return;
    const char *s = t->text;
    size_t len = strnlen(s, sizeof t->text);
    while (len > 0)
    {
        uint32_t cp = 0;
        size_t used = Utf8Decode(s, len, &cp);
        s += used;
        len -= used;
        if (cp < 0x20 || cp == 0x7F)
            continue;
        int ch = Cp437FromUnicode(cp);
        PMEVENT ev;
        memset(&ev, 0, sizeof ev);
        ev.type = PMEV_CHAR;
        ev.ch = (uint16_t)(ch < 0 ? '?' : ch);
        ev.mods = SdlKeyMods(mod) & KC_SHIFT;
        out->push_back(ev);
    }
}
