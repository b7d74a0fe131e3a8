// bios.cpp: the BIOS: data area, timer tick, keyboard interrupt and service, video modes, a few DOS calls.
#include <cstdio>

#include "platform/dos.h"
#include "platform/internal.h"
#include "platform/interrupts.h"

namespace pc::detail {

namespace {

// Segment 40h starts at linear 400h, so offset 17h here is the byte that Low(0x417) reaches.
constexpr uint16_t kBda = 0x40;
// Bits of the flag byte at 40:17. These four follow keys held down; the four on the next line are
// states that flip on a press.
constexpr uint8_t kRShift = 0x01, kLShift = 0x02, kCtrl = 0x04, kAlt = 0x08;
constexpr uint8_t kScrollOn = 0x10, kNumOn = 0x20, kCapsOn = 0x40, kInsertOn = 0x80;

// Hands back a reference into low memory, so callers can change flag bits in place. The address is
// linear and is not checked here, so the caller must keep it in range.
uint8_t& Low(uint32_t linear) {
    return S().low[linear];
}

// Key codes of the enhanced BIOS for set-1 scan codes 01h..58h: plain, Shift, Ctrl, Alt.
// 0 = the combination gives no key.
struct KeyRow {
    // Each code holds the scan code in its high byte and the character in its low byte: 1E61h is
    // scan 1Eh with 'a' (61h). Keys without a character have 0 in the low byte.
    uint16_t plain, shift, ctrl, alt;
};
// Int09 indexes this table by the scan code itself, so a row must stay at its position and keys
// that give no code still need a row of zeros. Row 0 only fills the place of scan code 0.
constexpr KeyRow kKeys[0x59] = {
    {0, 0, 0, 0},
    {0x011B, 0x011B, 0x011B, 0x0100},  // 01 Esc
    {0x0231, 0x0221, 0, 0x7800},       // 1
    {0x0332, 0x0340, 0x0300, 0x7900},  // 2
    {0x0433, 0x0423, 0, 0x7A00},       // 3
    {0x0534, 0x0524, 0, 0x7B00},       // 4
    {0x0635, 0x0625, 0, 0x7C00},       // 5
    {0x0736, 0x075E, 0x071E, 0x7D00},  // 6
    {0x0837, 0x0826, 0, 0x7E00},       // 7
    {0x0938, 0x092A, 0, 0x7F00},       // 8
    {0x0A39, 0x0A28, 0, 0x8000},       // 9
    {0x0B30, 0x0B29, 0, 0x8100},       // 0
    {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},  // -
    {0x0D3D, 0x0D2B, 0, 0x8300},       // =
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x1071, 0x1051, 0x1011, 0x1000},  // q
    {0x1177, 0x1157, 0x1117, 0x1100},  // w
    {0x1265, 0x1245, 0x1205, 0x1200},  // e
    {0x1372, 0x1352, 0x1312, 0x1300},  // r
    {0x1474, 0x1454, 0x1414, 0x1400},  // t
    {0x1579, 0x1559, 0x1519, 0x1500},  // y
    {0x1675, 0x1655, 0x1615, 0x1600},  // u
    {0x1769, 0x1749, 0x1709, 0x1700},  // i
    {0x186F, 0x184F, 0x180F, 0x1800},  // o
    {0x1970, 0x1950, 0x1910, 0x1900},  // p
    {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},  // [
    {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},  // ]
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0, 0, 0, 0},                      // 1D Ctrl
    {0x1E61, 0x1E41, 0x1E01, 0x1E00},  // a
    {0x1F73, 0x1F53, 0x1F13, 0x1F00},  // s
    {0x2064, 0x2044, 0x2004, 0x2000},  // d
    {0x2166, 0x2146, 0x2106, 0x2100},  // f
    {0x2267, 0x2247, 0x2207, 0x2200},  // g
    {0x2368, 0x2348, 0x2308, 0x2300},  // h
    {0x246A, 0x244A, 0x240A, 0x2400},  // j
    {0x256B, 0x254B, 0x250B, 0x2500},  // k
    {0x266C, 0x264C, 0x260C, 0x2600},  // l
    {0x273B, 0x273A, 0, 0x2700},       // ;
    {0x2827, 0x2822, 0, 0x2800},       // '
    {0x2960, 0x297E, 0, 0x2900},       // `
    {0, 0, 0, 0},                      // 2A left Shift
    {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},  // backslash
    {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},  // z
    {0x2D78, 0x2D58, 0x2D18, 0x2D00},  // x
    {0x2E63, 0x2E43, 0x2E03, 0x2E00},  // c
    {0x2F76, 0x2F56, 0x2F16, 0x2F00},  // v
    {0x3062, 0x3042, 0x3002, 0x3000},  // b
    {0x316E, 0x314E, 0x310E, 0x3100},  // n
    {0x326D, 0x324D, 0x320D, 0x3200},  // m
    {0x332C, 0x333C, 0, 0x3300},       // ,
    {0x342E, 0x343E, 0, 0x3400},       // .
    {0x352F, 0x353F, 0, 0x3500},       // /
    {0, 0, 0, 0},                      // 36 right Shift
    {0x372A, 0x372A, 0x9600, 0x3700},  // keypad *
    {0, 0, 0, 0},                      // 38 Alt
    {0x3920, 0x3920, 0x3920, 0x3920},  // Space
    {0, 0, 0, 0},                      // 3A CapsLock
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0, 0, 0, 0},                      // 45 NumLock
    {0, 0, 0, 0},                      // 46 ScrollLock
    {0x4700, 0x4737, 0x7700, 0},       // keypad Home / 7
    {0x4800, 0x4838, 0x8D00, 0},       // keypad Up / 8
    {0x4900, 0x4939, 0x8400, 0},       // keypad PgUp / 9
    {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},  // keypad -
    {0x4B00, 0x4B34, 0x7300, 0},       // keypad Left / 4
    {0x4CF0, 0x4C35, 0x8F00, 0},       // keypad 5 (F0h: only the enhanced functions see it)
    {0x4D00, 0x4D36, 0x7400, 0},       // keypad Right / 6
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00},  // keypad +
    {0x4F00, 0x4F31, 0x7500, 0},       // keypad End / 1
    {0x5000, 0x5032, 0x9100, 0},       // keypad Down / 2
    {0x5100, 0x5133, 0x7600, 0},       // keypad PgDn / 3
    {0x5200, 0x5230, 0x9200, 0},       // keypad Ins / 0
    {0x5300, 0x532E, 0x9300, 0},       // keypad Del / .
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0x565C, 0x567C, 0, 0},            // 56 the extra key of international keyboards
    {0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
};

// Grey keys (E0h prefix): plain (also with Shift), Ctrl, Alt.
struct GreyRow {
    // Looked up by search, unlike kKeys, because only a few scan codes come with the prefix.
    uint8_t scan;
    uint16_t plain, ctrl, alt;
};
// The E0h half marks the key as grey. The extended functions return it as it stands, while
// TranslateOld turns 47E0h into 4700h and E00Dh into 1C0Dh.
constexpr GreyRow kGrey[] = {
    {0x1C, 0xE00D, 0xE00A, 0xA600}, {0x35, 0xE02F, 0x9500, 0xA400}, {0x47, 0x47E0, 0x77E0, 0x9700},
    {0x48, 0x48E0, 0x8DE0, 0x9800}, {0x49, 0x49E0, 0x84E0, 0x9900}, {0x4B, 0x4BE0, 0x73E0, 0x9B00},
    {0x4D, 0x4DE0, 0x74E0, 0x9D00}, {0x4F, 0x4FE0, 0x75E0, 0x9F00}, {0x50, 0x50E0, 0x91E0, 0xA000},
    {0x51, 0x51E0, 0x76E0, 0xA100}, {0x52, 0x52E0, 0x92E0, 0xA200}, {0x53, 0x53E0, 0x93E0, 0xA300},
};

// The three letter rows of the keyboard, q to p, a to l and z to m. CapsLock reverses Shift for
// these scan codes and leaves digits and punctuation alone.
bool IsLetter(uint8_t scan) {
    return (scan >= 0x10 && scan <= 0x19) || (scan >= 0x1E && scan <= 0x26) || (scan >= 0x2C && scan <= 0x32);
}
// The block 47h to 53h without keypad minus (4Ah) and plus (4Eh), which give the same code
// whatever NumLock says. Del (53h) belongs to it, as its shifted code is the decimal point.
bool IsKeypadDigit(uint8_t scan) {
    return scan >= 0x47 && scan <= 0x53 && scan != 0x4A && scan != 0x4E;
}

// Pause sends E1 1D 45 E1 9D C5. Skipping two bytes after each E1h keeps 1Dh and 45h from being
// taken for Ctrl and NumLock.
uint8_t e1Skip = 0;  // bytes left of a Pause sequence

// Emptying the ring first guarantees room for the zero word. That word also ends a waiting read,
// since TranslateOld lets 0 through, so the reader returns with AX = 0. Bit 7 of 40:71 is set
// before the break interrupt runs, so its handler already sees it.
void CtrlBreak() {
    KeyboardBufferClear();
    KeyboardBufferPut(0x0000);
    Low(0x471) |= 0x80;
    Regs r;
    Intr(kIntCtrlBreak, r);
}

// The keyboard flags of the data area: 0417h the shift keys and the lock states, 0418h the
// left Ctrl and Alt and the lock and Insert keys held down, 0496h the right Ctrl and Alt.
uint8_t& ShiftFlags() {
    return Low(0x417);
}
uint8_t& HeldFlags() {
    return Low(0x418);
}
uint8_t& RightFlags() {
    return Low(0x496);
}

void SetLevel(uint8_t& flags, uint8_t bit, bool down) {
    flags = static_cast<uint8_t>(down ? (flags | bit) : (flags & ~bit));
}

// An E1h sequence (Pause) is swallowed whole; an E0h prefix only marks the next byte grey.
bool TakePrefix(uint8_t byte) {
    if (e1Skip) {
        --e1Skip;
        return true;
    }
    if (byte == 0xE1) e1Skip = 2;
    return byte == 0xE0 || byte == 0xE1;
}

// Ctrl and Alt are down while either of their two keys is.
void CtrlOrAlt(bool grey, bool release, uint8_t leftBit, uint8_t rightBit, uint8_t shiftBit) {
    if (grey)
        SetLevel(RightFlags(), rightBit, !release);
    else
        SetLevel(HeldFlags(), leftBit, !release);
    SetLevel(ShiftFlags(), shiftBit, (RightFlags() & rightBit) || (HeldFlags() & leftBit));
}

// Shift, Ctrl and Alt only change the flags; true when the scan code was one of them.
bool ShiftKey(uint8_t scan, bool grey, bool release) {
    switch (scan) {
        case 0x2A:
        case 0x36:
            // Grey ones are the fake shifts a keyboard sends around grey keys.
            if (!grey) SetLevel(ShiftFlags(), scan == 0x2A ? kLShift : kRShift, !release);
            return true;
        case 0x1D:
            CtrlOrAlt(grey, release, 0x01, 0x04, kCtrl);
            return true;
        case 0x38:
            CtrlOrAlt(grey, release, 0x02, 0x08, kAlt);
            return true;
        default:
            return false;
    }
}

// CapsLock, NumLock and ScrollLock toggle on a make, not on its repeats while held;
// Ctrl+ScrollLock is Break. True when the scan code was one of them.
bool LockKey(uint8_t scan, bool grey, bool release) {
    if (scan != 0x3A && scan != 0x45 && scan != 0x46) return false;
    uint8_t& shift = ShiftFlags();
    uint8_t& held = HeldFlags();
    if (scan == 0x46 && !release && (shift & kCtrl)) {
        CtrlBreak();
        return true;
    }
    if (grey) return true;
    const uint8_t down = scan == 0x3A ? 0x40 : scan == 0x45 ? 0x20 : 0x10;
    const uint8_t on = scan == 0x3A ? kCapsOn : scan == 0x45 ? kNumOn : kScrollOn;
    if (release) {
        held = static_cast<uint8_t>(held & ~down);
    } else if (!(held & down)) {
        held |= down;
        shift ^= on;
    }
    return true;
}

// Insert toggles on its make, not on its repeats while held.
void InsertDown() {
    uint8_t& held = HeldFlags();
    if (held & 0x80) return;
    held |= 0x80;
    ShiftFlags() ^= kInsertOn;
}

// The code of a grey key made with the shifts as they are; 0 for none.
uint16_t GreyKeyCode(uint8_t scan) {
    const uint8_t shift = ShiftFlags();
    uint16_t code = 0;
    for (const GreyRow& g : kGrey) {
        if (g.scan != scan) continue;
        code = (shift & kAlt) ? g.alt : (shift & kCtrl) ? g.ctrl : g.plain;
    }
    if (scan == 0x53 && (shift & kCtrl) && (shift & kAlt)) return 0;  // no reset here
    if (code == 0) return 0;
    if (scan == 0x52 && !(shift & (kAlt | kCtrl))) InsertDown();
    return code;
}

// The code of a key of the main block or the keypad made with the shifts and locks as they
// are; 0 for none. CapsLock turns Shift around on letters, NumLock on the keypad digits.
uint16_t KeyCode(uint8_t scan) {
    if (scan >= 0x59) return 0;
    const uint8_t shift = ShiftFlags();
    const KeyRow& k = kKeys[scan];
    if (shift & kAlt) return k.alt;
    if (shift & kCtrl) return k.ctrl;
    bool useShift = (shift & (kLShift | kRShift)) != 0;
    if (IsLetter(scan) && (shift & kCapsOn)) useShift = !useShift;
    if (IsKeypadDigit(scan) && (shift & kNumOn)) useShift = !useShift;
    if (scan == 0x52 && !useShift) InsertDown();
    return useShift ? k.shift : k.plain;
}

// The old functions 00h/01h report only what an 84-key keyboard has.
bool TranslateOld(uint16_t& code) {
    // The word left by CtrlBreak must reach old-style readers too.
    if (code == 0) return true;
    const uint8_t scan = static_cast<uint8_t>(code >> 8), ch = static_cast<uint8_t>(code & 0xFF);
    // Grey Enter and grey slash carry E0h in the scan half, so the main key's scan code is put
    // back: E02Fh becomes 352Fh, E00Dh becomes 1C0Dh and E00Ah becomes 1C0Ah.
    if (scan == 0xE0) {
        code = static_cast<uint16_t>(((ch == 0x2F) ? 0x3500 : 0x1C00) | ch);
        return true;
    }
    // Drops F11 and F12 (85h and up) and the later Ctrl and Alt combinations, such as Ctrl with
    // keypad Up (8D00h). 8400h, Ctrl with keypad PgUp, is the last that passes.
    if (scan > 0x84) return false;
    if (ch == 0xF0) return false;
    // Grey cursor keys become their keypad twins: 48E0h turns into 4800h.
    if (ch == 0xE0) code = static_cast<uint16_t>(code & 0xFF00);
    return true;
}

// The ring's words read and written straight, without running what is due in between: a
// key interrupt must never land between reading the tail and writing it back.
uint16_t Word(uint16_t ofs) {
    // FFh itself is refused as well, because the high byte of a word there would lie at offset
    // 100h.
    if (ofs >= 0xFF) return 0;  // the data area is 256 bytes
    return static_cast<uint16_t>(Low(0x400u + ofs) | (Low(0x400u + ofs + 1) << 8));
}
void SetWord(uint16_t ofs, uint16_t v) {
    if (ofs >= 0xFF) return;
    Low(0x400u + ofs) = static_cast<uint8_t>(v & 0xFF);
    Low(0x400u + ofs + 1) = static_cast<uint8_t>(v >> 8);
}

// Head (1Ah) equal to tail (1Ch) means empty. A full ring must therefore look different, which is
// why KeyboardBufferPut leaves one slot unused.
bool BufferEmpty() {
    return Word(0x1A) == Word(0x1C);
}

// The word at 1Ah holds the offset of the oldest key, hence the double read. There is no test for
// an empty ring; callers check BufferEmpty first.
uint16_t BufferPeek() {
    return Word(Word(0x1A));
}

// Moves the head on by one word and wraps at the end: with the usual bounds 3Ch + 2 = 3Eh goes
// back to 1Eh. It must not be called on an empty ring, or the head would pass the tail and old
// words would count as keys.
void BufferDrop() {
    uint16_t head = static_cast<uint16_t>(Word(0x1A) + 2);
    if (head >= Word(0x82)) head = Word(0x80);
    SetWord(0x1A, head);
}

// Sanity of the ring bounds a program may have written: keep every access inside the BDA.
void CheckBounds() {
    // The ring must start at or after 1Eh, end by FEh and hold a whole number of words. Otherwise
    // the usual 1Eh to 3Eh comes back, 32 bytes or 16 slots.
    uint16_t start = Word(0x80), end = Word(0x82);
    if (start < 0x1E || end > 0xFE || start >= end || ((end - start) & 1)) {
        SetWord(0x80, 0x1E);
        SetWord(0x82, 0x3E);
        start = 0x1E;
        end = 0x3E;
    }
    // Head and tail are tested against the bounds just settled. If either lies outside or is an
    // odd distance from the start, both go to the start, which empties the ring: resetting one
    // alone could make stale words look like waiting keys.
    for (uint16_t at : {uint16_t{0x1A}, uint16_t{0x1C}}) {
        const uint16_t v = Word(at);
        if (v < start || v >= end || ((v - start) & 1)) {
            SetWord(0x1A, start);
            SetWord(0x1C, start);
            break;
        }
    }
}

// Decides which modes BiosSetMode will carry out for the configured adapter. Mode 12h (480 lines)
// needs a VGA, and the two mono adapters have mode 7 alone.
bool ModeSupported(uint8_t mode) {
    const bool text = mode <= 3;
    switch (S().config.adapter) {
        case Adapter::VGA:
            return text || mode == 7 || mode == 0x10 || mode == 0x12;
        case Adapter::EGA:
            return text || mode == 0x10;
        case Adapter::CGA:
        case Adapter::MCGA:
        case Adapter::PC3270:
            return text;
        case Adapter::Hercules:
        case Adapter::EGAMono:
            return mode == 7;
    }
    return false;
}

// InstallBios uses this for the equipment word, the display port address and the first video mode,
// which have to agree.
bool Mono() {
    const Adapter a = S().config.adapter;
    return a == Adapter::Hercules || a == Adapter::EGAMono;
}

// The adapters with an attribute controller and an EGA BIOS.
bool HasEgaBios() {
    const Adapter a = S().config.adapter;
    return a == Adapter::VGA || a == Adapter::EGA || a == Adapter::EGAMono;
}

// Function 0Fh: the mode in AL, the columns in AH, page 0 in BH.
void GetMode(Regs& r) {
    r.setAl(S().videoMode);
    r.setAh(80);
    r.bx = static_cast<uint16_t>(r.bx & 0x00FF);
}

// Function 0Eh: a character on the text screen; graphics modes draw no text here.
void Teletype(const Regs& r) {
    State& s = S();
    if (s.videoMode == 0x10 || s.videoMode == 0x12 || r.al() == '\r') return;
    s.textScreen.push_back(static_cast<char>(r.al()));
    MarkDisplayChanged();
}

// Function 1000h: palette register BL (00h..0Fh six bits, 10h..14h eight) to BH.
void SetPaletteRegister(const Regs& r) {
    State& s = S();
    if ((r.bx & 0xFF) < 0x10)
        s.attr[r.bx & 0x0F] = static_cast<uint8_t>((r.bx >> 8) & 0x3F);
    else if ((r.bx & 0xFF) <= 0x14)
        s.attr[r.bx & 0x1F] = static_cast<uint8_t>(r.bx >> 8);
    MarkDisplayChanged();
}

// Function 1002h: the sixteen palette registers and the border from the 17 bytes at ES:DX.
void SetAllPalette(const Regs& r) {
    if (!r.ptr) return;
    State& s = S();
    const auto* p = static_cast<const uint8_t*>(r.ptr);
    for (int i = 0; i < 16; ++i) s.attr[i] = p[i] & 0x3F;
    s.attr[0x11] = p[16];
    MarkDisplayChanged();
}

// Function 10h: the palette, on adapters that have one; only a VGA reads it back.
void Palette(Regs& r) {
    if (!HasEgaBios()) return;
    State& s = S();
    const bool vga = s.config.adapter == Adapter::VGA;
    switch (r.al()) {
        case video::kSetPaletteRegister:
            SetPaletteRegister(r);
            return;
        case video::kSetBorder:
            s.attr[0x11] = static_cast<uint8_t>(r.bx >> 8);
            MarkDisplayChanged();
            return;
        case video::kSetAllPalette:
            SetAllPalette(r);
            return;
        case video::kGetPaletteRegister:
            if (vga && (r.bx & 0xFF) < 0x15)
                r.bx = static_cast<uint16_t>((r.bx & 0xFF) | (s.attr[r.bx & 0x1F] << 8));
            return;
        case video::kGetBorder:
            if (vga) r.bx = static_cast<uint16_t>((r.bx & 0xFF) | (s.attr[0x11] << 8));
            return;
        default:
            return;
    }
}

// Function 12h, BL = 10h: EGA information (colour or mono, 256 KiB, the switches).
void AlternateSelect(Regs& r) {
    if ((r.bx & 0xFF) != 0x10 || !HasEgaBios()) return;
    r.bx = static_cast<uint16_t>(((S().config.adapter == Adapter::EGAMono ? 1 : 0) << 8) | 0x03);
    r.cx = 0x0009;
}

// Function 1A00h: the display combination code, from a VGA or MCGA BIOS only; AL stays as it
// was elsewhere.
void DisplayCombination(Regs& r) {
    if (r.al() != 0x00) return;
    uint8_t code = 0;
    switch (S().config.adapter) {
        case Adapter::VGA:
            code = 0x08;
            break;
        case Adapter::MCGA:
            code = 0x0C;
            break;
        default:
            return;
    }
    r.setAl(0x1A);
    r.bx = code;
}

}  // namespace

// Moves the tail back to the head instead of resetting both to the start. The old words stay in
// memory but no longer count.
void KeyboardBufferClear() {
    CheckBounds();
    SetWord(0x1C, Word(0x1A));
}

// Appends a key, or returns false and changes neither the ring nor the tail when there is no room.
// With head 1Eh and tail 3Ch, next wraps from 3Eh to 1Eh, meets the head and the key is refused.
bool KeyboardBufferPut(uint16_t code) {
    CheckBounds();
    const uint16_t tail = Word(0x1C);
    uint16_t next = static_cast<uint16_t>(tail + 2);
    if (next >= Word(0x82)) next = Word(0x80);
    if (next == Word(0x1A)) return false;  // full: 15 keys
    // The key goes in before the tail moves, so the tail never takes in a slot that is still
    // unwritten.
    SetWord(tail, code);
    SetWord(0x1C, next);
    return true;
}

void InstallBios() {
    State& s = S();
    for (auto& v : s.vectors) v = Vector{&IretHandler};
    s.vectors[0x00] = Vector{};  // nothing the program should ever call
    s.vectors[kIntTimer] = Vector{&Int08};
    s.vectors[kIntKeyboard] = Vector{&Int09};
    s.vectors[kIntVideo] = Vector{&Int10};
    s.vectors[kIntKeyboardService] = Vector{&Int16};
    s.vectors[kIntDos] = Vector{&Int21};
    s.vectors[kIntMouse] = s.config.mouseDriver ? Vector{&Int33} : Vector{&IretHandler};
    e1Skip = 0;

    const bool mono = Mono();
    PokeW(kBda, 0x10, static_cast<uint16_t>(0x0027 | (mono ? 0x30 : 0x20)));  // equipment
    PokeW(kBda, 0x13, 640);                                                   // KiB of memory
    PokeW(kBda, 0x1A, 0x1E);
    PokeW(kBda, 0x1C, 0x1E);
    PokeW(kBda, 0x80, 0x1E);
    PokeW(kBda, 0x82, 0x3E);
    PokeB(kBda, 0x17, 0);
    PokeB(kBda, 0x18, 0);
    PokeB(kBda, 0x96, 0x10);  // a 101/102-key keyboard
    PokeW(kBda, 0x63, mono ? 0x3B4 : 0x3D4);
    PokeB(kBda, 0x84, 24);
    PokeW(kBda, 0x85, 14);
    if (HasEgaBios()) {
        PokeB(kBda, 0x87, 0x60);
        PokeB(kBda, 0x88, 0x09);
    }
    BiosSetMode(mono ? 7 : 3, true);
}

// Records a mode in the state and the data area, then resets the display. A mode the adapter lacks
// is ignored without a report, so the old one stays and a caller finds out only by reading the
// mode back. With clear false, the planes and the text keep their contents.
void BiosSetMode(uint8_t mode, bool clear) {
    State& s = S();
    if (!ModeSupported(mode)) return;
    s.videoMode = mode;
    const bool graphics = mode == 0x10 || mode == 0x12;
    PokeB(kBda, 0x49, mode);
    PokeW(kBda, 0x4A, 80);
    // Bytes per page in each plane, rounded up from what the lines need: 80 x 350 = 28000 fits in
    // 8000h (32768) and 80 x 480 = 38400 in A000h (40960).
    PokeW(kBda, 0x4C, graphics ? (mode == 0x12 ? 0xA000 : 0x8000) : 0x1000);
    PokeW(kBda, 0x4E, 0);
    // 480 lines hold 30 rows of 16 pixels and 350 lines hold 25 rows of 14, each stored less one.
    PokeB(kBda, 0x84, graphics ? (mode == 0x12 ? 29 : 24) : 24);
    ResetDisplayRegisters();
    if (clear) {
        for (auto& p : s.planes) std::fill(p.begin(), p.end(), 0);
        if (!graphics) s.textScreen.clear();
    }
    // Comes last, when the new mode is already recorded and the display reset.
    MouseModeChanged();
}

// Counts ticks since midnight at 40:6C. 1800B0h is 1573040 ticks, a day at about 18.2 a second; on
// reaching it the count restarts at 0 and the byte at 70h notes that midnight has passed.
void Int08(Regs&) {
    uint32_t count = PeekL(kBda, 0x6C) + 1;
    if (count >= 0x1800B0) {
        count = 0;
        PokeB(kBda, 0x70, 1);
    }
    PokeL(kBda, 0x6C, count);
    Regs r;
    // Programs hook this interrupt for their own timing. It runs after the count is stored, so a
    // hook reads the new value, and before the end-of-interrupt command goes to the interrupt
    // controller.
    Intr(kIntUserTick, r);
    Out(0x20, 0x20);
}

void Int09(Regs&) {
    const uint8_t byte = In(0x60);
    const bool grey = S().prevScan == 0xE0;
    if (TakePrefix(byte)) return;
    const bool release = (byte & 0x80) != 0;
    const uint8_t scan = byte & 0x7F;
    if (ShiftKey(scan, grey, release) || LockKey(scan, grey, release)) return;
    if (release) {
        if (scan == 0x52) HeldFlags() = static_cast<uint8_t>(HeldFlags() & ~0x80);
        return;
    }
    const uint16_t code = grey ? GreyKeyCode(scan) : KeyCode(scan);
    if (code != 0) KeyboardBufferPut(code);
}

// Serves the ring that Int09 fills. The old functions pass each word through TranslateOld and
// throw away what it refuses; the extended ones return words unchanged.
void Int16(Regs& r) {
    Sti();  // the BIOS takes keys with interrupts on, or a waiting read would never end
    CheckBounds();
    const uint8_t fn = r.ah();
    switch (fn) {
        case keyboard::kRead:
        case keyboard::kReadExtended:
            for (;;) {
                // Idle lets pending interrupts run, which is how a key gets in. Code run there may
                // also rewrite the ring's words, so the bounds are checked again before the next
                // access.
                while (BufferEmpty()) {
                    Idle();
                    CheckBounds();
                }
                uint16_t code = BufferPeek();
                // The key leaves the ring before it is translated, so one refused by TranslateOld
                // is gone and the loop waits for the next.
                BufferDrop();
                if (fn == keyboard::kReadExtended || TranslateOld(code)) {
                    r.ax = code;
                    return;
                }
            }
        case keyboard::kPeek:
        case keyboard::kPeekExtended:
            // Looks once, idles once and looks again, so a program that only polls still gives the
            // keyboard interrupt a chance to run. It does not wait beyond that.
            for (int pass = 0; pass < 2; ++pass) {
                while (!BufferEmpty()) {
                    uint16_t code = BufferPeek();
                    // Translation changes only the local copy. The accepted key stays in the ring
                    // for a later read.
                    if (fn == keyboard::kPeekExtended || TranslateOld(code)) {
                        r.ax = code;
                        r.zf = false;
                        return;
                    }
                    // A refused key is removed even though this is only a peek; left at the head,
                    // it would hide usable keys behind it.
                    BufferDrop();
                }
                if (pass == 0) {
                    Idle();
                    CheckBounds();
                }
            }
            r.zf = true;
            return;
        case keyboard::kShiftFlags:
            r.setAl(PeekB(kBda, 0x17));
            return;
        case keyboard::kShiftFlagsExtended: {
            r.setAl(PeekB(kBda, 0x17));
            const uint8_t ext = PeekB(kBda, 0x18), kb3 = PeekB(kBda, 0x96);
            // Gathers left Ctrl and Alt and the held lock keys from 40:18, right Ctrl and Alt from
            // 40:96, and moves bit 2 of 40:18 up to bit 7. Left Ctrl (01h), CapsLock held (40h)
            // and right Alt (08h) give 49h.
            r.setAh(static_cast<uint8_t>((ext & 0x73) | ((kb3 & 0x0C)) | ((ext & 0x04) << 5)));
            return;
        }
        case keyboard::kStore:
            r.setAl(KeyboardBufferPut(r.cx) ? 0 : 1);
            return;
        default:
            return;
    }
}

void Int10(Regs& r) {
    switch (r.ah()) {
        case video::kSetMode:
            BiosSetMode(r.al() & 0x7F, (r.al() & 0x80) == 0);
            return;
        case video::kGetMode:
            GetMode(r);
            return;
        case video::kTeletype:
            Teletype(r);
            return;
        case video::kPalette:
            Palette(r);
            return;
        case video::kAlternateSelect:
            AlternateSelect(r);
            return;
        case video::kDisplayCombination:
            DisplayCombination(r);
            return;
        default:
            return;
    }
}

// Serves a handful of DOS functions, chosen by AH; others return with the registers as they came.
void Int21(Regs& r) {
    switch (r.ah()) {
        case dos::kPrintChar:
            StdOut(std::string(1, static_cast<char>(r.dx & 0xFF)));
            return;
        case dos::kGetDate: {
            uint16_t y;
            uint8_t m, d, w;
            GetDate(y, m, d, w);
            r.cx = y;
            // Month in DH and day in DL: 31 December gives 0C1Fh. The weekday goes back in AL.
            r.dx = static_cast<uint16_t>((m << 8) | d);
            r.setAl(w);
            return;
        }
        case dos::kGetTime: {
            uint8_t h, m, sec, hs;
            GetTime(h, m, sec, hs);
            // Hours in CH and minutes in CL, so 13:45 gives 0D2Dh; DX packs seconds and hundredths
            // the same way.
            r.cx = static_cast<uint16_t>((h << 8) | m);
            r.dx = static_cast<uint16_t>((sec << 8) | hs);
            return;
        }
        case dos::kVersion:
            r.ax = DosVersion();
            return;
        case dos::kExit:
            Halt(r.al());
        default:
            return;
    }
}

}  // namespace pc::detail
