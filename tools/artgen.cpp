// tavrel-artgen: draws Tavrel's artwork and writes it, byte for byte the same on every run:
//
//   <out>/toolbar.bmp                             the toolbar's eight 16x15 button images,
//                                                 one 128x15 bitmap, 4 bits per pixel
//   <out>/tavrel.ico                              the program icon: 48, 32 and 16 pixels, each
//                                                 in 16 colours, 256 colours (bitmaps with a
//                                                 mask) and 24-bit colour (RGB PNG entries)
//   <out>/icons/hicolor/<n>x<n>/apps/tavrel.png   the desktop's icon sizes, with alpha
//   <out>/icons/hicolor/scalable/apps/tavrel.svg  the same picture as a vector drawing
//
// The icon is three grey toy blocks stacked two and one, lettered "F", "F" and "T".
// The BMP and ICO bytes are written by hand; the PNG files and entries go through libpng at
// a fixed compression level, so that the output depends on nothing but this file and the
// Debian release's libpng and zlib.
//
// Usage: tavrel-artgen <output folder>   (the checked-in files live in res/)

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <png.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    std::uint8_t r{}, g{}, b{};
    auto operator<=>(const Rgb&) const = default;
};

struct Rgba {
    Rgb c;
    std::uint8_t a{};
};

// The standard 16-colour palette, in its usual order.
// clang-format off
constexpr std::array<Rgb, 16> kPalette16{{
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
}};
// clang-format on

// ---------------------------------------------------------------------------------------
// Little byte writers

void put16(Bytes& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// ---------------------------------------------------------------------------------------
// Toolbar button images, drawn pixel by pixel. One letter per pixel:
//   . light grey (the button face)   k black   d dark grey   w white
//   y dark yellow   Y yellow   b dark blue   B blue   G green   r dark red

int paletteIndex(char ch)
{
    switch (ch) {
    case 'k': return 0;
    case 'r': return 1;
    case 'y': return 3;
    case 'b': return 4;
    case '.': return 7;
    case 'd': return 8;
    case 'G': return 10;
    case 'Y': return 11;
    case 'B': return 12;
    case 'w': return 15;
    default: return -1;
    }
}

constexpr int kButtonW = 16;
constexpr int kButtonH = 15;
using Button = std::array<std::string_view, kButtonH>;

// In toolbar order: New, Open, Save, Cut, Copy, Paste, Print, About.
// clang-format off
constexpr std::array<Button, 8> kButtons{{
    {// a blank sheet with its top right corner folded over
     "................",
     "...kkkkkkkk.....",
     "...kwwwwwwkk....",
     "...kwwwwwwkwk...",
     "...kwwwwwwkwwk..",
     "...kwwwwwwkkkkk.",
     "...kwwwwwwwwwwk.",
     "...kwwwwwwwwwwk.",
     "...kwwwwwwwwwwk.",
     "...kwwwwwwwwwwk.",
     "...kwwwwwwwwwwk.",
     "...kwwwwwwwwwwk.",
     "...kwwwwwwwwwwk.",
     "...kkkkkkkkkkkk.",
     "................"},
    {// an open yellow folder: the back in shadow, the front flap tipped towards us
     "................",
     "................",
     "..kkkk..........",
     ".kyyyyk.........",
     ".kyyyyykkkkkkk..",
     ".kyyyyyyyyyyyk..",
     ".kyyyykkkkkkkkkk",
     ".kyyykYYYYYYYYYk",
     ".kyykYYYYYYYYYk.",
     ".kykYYYYYYYYYk..",
     ".kkYYYYYYYYYk...",
     ".kkkkkkkkkkk....",
     "................",
     "................",
     "................"},
    {// a diskette: white label on top, the metal shutter below
     "................",
     ".kkkkkkkkkkkkkk.",
     ".kbkwwwwwwwwkbk.",
     ".kbkwwwwwwwwkbk.",
     ".kbkwwwwwwwwkbk.",
     ".kbkwwwwwwwwkbk.",
     ".kbkkkkkkkkkkbk.",
     ".kbbbbbbbbbbbbk.",
     ".kbbkkkkkkkkbbk.",
     ".kbbkdd.....kbk.",
     ".kbbkdd.....kbk.",
     ".kbbkdd.....kbk.",
     ".kbbkdd.....kbk.",
     ".kkkkkkkkkkkkkk.",
     "................"},
    {// open scissors: two blades crossing at the pivot, two finger rings
     "................",
     "....k......k....",
     "....kk....kk....",
     ".....k....k.....",
     ".....kk..kk.....",
     "......k..k......",
     "......kkkk......",
     ".......kk.......",
     "......b..b......",
     "..bbbb....bbbb..",
     ".b...b....b...b.",
     ".b...b....b...b.",
     ".b...b....b...b.",
     "..bbb......bbb..",
     "................"},
    {// two overlapping sheets, the front one with lines of text
     "................",
     "kkkkkk..........",
     "kwwwwkk.........",
     "kwwwwkwk........",
     "kwwwwkkkkkkk....",
     "kwwwwwkwwwwkk...",
     "kwwwwwkwwwwkwk..",
     "kwwwwwkwwwwkkkk.",
     "kwwwwwkwwwwwwwk.",
     "kwwwwwkwbbbbbwk.",
     "kkkkkkkwwwwwwwk.",
     "......kwbbbbbwk.",
     "......kwwwwwwwk.",
     "......kkkkkkkkk.",
     "................"},
    {// a clipboard with its clip, and a sheet of text laid on it
     "................",
     ".....kkkk.......",
     ".kkkkdwwdkkkk...",
     ".kyyykkkkyyyk...",
     ".kyyyyyyyyyyk...",
     ".kyyyykkkkkkkkk.",
     ".kyyyykwwwwwwwk.",
     ".kyyyykwbbbbbwk.",
     ".kyyyykwwwwwwwk.",
     ".kyyyykwbbbbbwk.",
     ".kyyyykwwwwwwwk.",
     ".kyyyykwbbbbbwk.",
     ".kkkkkkwwwwwwwk.",
     "......kkkkkkkkk.",
     "................"},
    {// a printer: paper going in at the top, a printed sheet coming out in front
     "................",
     "....kkkkkkkk....",
     "....kwwwwwwk....",
     "....kwwwwwwk....",
     ".kkkkkkkkkkkkkk.",
     ".kwwwwwwwwwwwwk.",
     ".kwwwwwwwwwwGwk.",
     ".k............k.",
     ".kddddddddddddk.",
     ".kkkkkkkkkkkkkk.",
     "...kwwwwwwwwk...",
     "...kwbbbbbbwk...",
     "...kwwwwwwwwk...",
     "...kkkkkkkkkk...",
     "................"},
    {// a yellow question mark, outlined so that it stands out on the grey
     "................",
     ".....kkkkkk.....",
     "....kYYYYYYk....",
     "...kYYkkkkYYk...",
     "...kkk...kYYk...",
     "........kYYk....",
     ".......kYYk.....",
     "......kYYk......",
     "......kYYk......",
     "......kkkk......",
     "................",
     "......kkkk......",
     "......kYYk......",
     "......kYYk......",
     "......kkkk......"},
}};
// clang-format on

// The 128x15 bitmap as palette indices, rows top to bottom. Fails on a malformed image.
bool drawToolbar(std::vector<int>& pixels, int& width, int& height)
{
    width = kButtonW * static_cast<int>(kButtons.size());
    height = kButtonH;
    pixels.assign(static_cast<std::size_t>(width * height), 7);
    for (std::size_t b = 0; b < kButtons.size(); ++b) {
        for (int y = 0; y < kButtonH; ++y) {
            const std::string_view row = kButtons[b][static_cast<std::size_t>(y)];
            if (row.size() != kButtonW) {
                std::fprintf(stderr, "tavrel-artgen: button %zu row %d is %zu pixels wide\n", b + 1, y, row.size());
                return false;
            }
            for (int x = 0; x < kButtonW; ++x) {
                const int idx = paletteIndex(row[static_cast<std::size_t>(x)]);
                if (idx < 0) {
                    std::fprintf(stderr, "tavrel-artgen: button %zu row %d: unknown colour '%c'\n", b + 1, y,
                                 row[static_cast<std::size_t>(x)]);
                    return false;
                }
                pixels[static_cast<std::size_t>(y * width + static_cast<int>(b) * kButtonW + x)] = idx;
            }
        }
    }
    return true;
}

// Rows of a bottom-up DIB: `bpp` bits per pixel, each row padded to 4 bytes.
Bytes packRows(int width, int height, int bpp, const auto& pixelAt)
{
    const int rowBytes = ((width * bpp + 31) / 32) * 4;
    Bytes out;
    out.reserve(static_cast<std::size_t>(rowBytes * height));
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(rowBytes), 0);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = pixelAt(x, y);
            switch (bpp) {
            case 1: row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8)); break;
            case 4:
                row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>((v & 0xF) << (x % 2 == 0 ? 4 : 0));
                break;
            case 8: row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v); break;
            default: // 24: blue, green, red
                row[static_cast<std::size_t>(3 * x)] = static_cast<std::uint8_t>(v & 0xFF);
                row[static_cast<std::size_t>(3 * x + 1)] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
                row[static_cast<std::size_t>(3 * x + 2)] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
                break;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

void putInfoHeader(Bytes& out, int width, int height, int bpp, std::size_t imageBytes)
{
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bpp));
    put32(out, 0); // uncompressed
    put32(out, static_cast<std::uint32_t>(imageBytes));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
}

void putPalette(Bytes& out, const std::vector<Rgb>& palette)
{
    for (const Rgb& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
}

Bytes toolbarBmp(const std::vector<int>& pixels, int width, int height)
{
    const Bytes bits = packRows(width, height, 4, [&](int x, int y) {
        return static_cast<std::uint32_t>(pixels[static_cast<std::size_t>(y * width + x)]);
    });
    constexpr std::uint32_t kHeaderBytes = 14 + 40 + 16 * 4;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaderBytes + static_cast<std::uint32_t>(bits.size()));
    put32(out, 0);
    put32(out, kHeaderBytes);
    putInfoHeader(out, width, height, 4, bits.size());
    putPalette(out, std::vector<Rgb>(kPalette16.begin(), kPalette16.end()));
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// ---------------------------------------------------------------------------------------
// PNG through libpng, in memory, with nothing that changes from run to run: a fixed
// compression level and filter choice, and no time chunk.

// Receives libpng's output.
void appendPng(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void flushPng(png_structp) {}

// Encodes `rows` (each `size` pixels of `channels` bytes) as a PNG into out. libpng reports
// a failure by a long jump back here, so nothing here needs destroying on the way out.
bool encodePng(Bytes& out, int size, int channels, png_bytep* rows, const Rgb* key)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendPng, flushPng);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    // 8 bits per sample, RGB or RGBA, no interlace.
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color_16 transparent{};
    if (key != nullptr) {
        transparent.red = key->r;
        transparent.green = key->g;
        transparent.blue = key->b;
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    }
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A PNG of `size` x `size` pixels. With `key`, a 24-bit RGB image in which the pixels that
// are not opaque take the key colour and a tRNS chunk names it transparent; without, 32-bit
// RGBA with the full alpha. The program ends with a message when libpng fails.
Bytes pngFile(int size, const std::vector<Rgba>& img, const Rgb* key = nullptr)
{
    Bytes pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Rgba& px = img[static_cast<std::size_t>(y * size + x)];
            if (key) {
                const Rgb c = px.a >= 128 ? px.c : *key;
                pixels.insert(pixels.end(), {c.r, c.g, c.b});
            } else {
                // Fully transparent pixels are written as transparent black.
                const Rgb c = px.a ? px.c : Rgb{};
                pixels.insert(pixels.end(), {c.r, c.g, c.b, px.a});
            }
        }
    }
    const int channels = key ? 3 : 4;
    std::vector<png_bytep> rows(static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y)
        rows[static_cast<std::size_t>(y)] = pixels.data() + static_cast<std::size_t>(y * size * channels);
    Bytes out;
    if (!encodePng(out, size, channels, rows.data(), key)) {
        std::fprintf(stderr, "tavrel-artgen: libpng could not write the %dx%d icon\n", size, size);
        std::exit(1);
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// The icon: three blocks seen slightly from above and from the right, two on the ground
// and one resting on them. Each block is a square front face with a letter, a top face and
// a right face, all outlined.

struct Pt {
    double x{}, y{};
};

// Shading of the picture in one colour depth. `gradient` shades the faces from light at
// the top left to darker at the bottom right; without it every face is one flat colour.
struct Shading {
    Rgb outline, front, frontDark, top, topDark, side, sideDark, letter;
    bool gradient{};
};

constexpr Shading kFlat16{{0x00, 0x00, 0x00}, {0xC0, 0xC0, 0xC0}, {0xC0, 0xC0, 0xC0},
                          {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}, {0x80, 0x80, 0x80},
                          {0x80, 0x80, 0x80}, {0x00, 0x00, 0x80}, false};

constexpr Shading kShaded{{0x30, 0x30, 0x38}, {0xE2, 0xE2, 0xE6}, {0xAE, 0xAE, 0xB4},
                          {0xFA, 0xFA, 0xFC}, {0xDA, 0xDA, 0xDE}, {0x92, 0x92, 0x98},
                          {0x6A, 0x6A, 0x70}, {0x1E, 0x3C, 0x96}, true};

struct Rect {
    double x0{}, y0{}, x1{}, y1{}; // half-open: x0 <= x < x1
    bool contains(Pt p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
};

struct Block {
    double x{}, y{}, s{}, d{}, lw{}; // front face's top left, its side, depth, line width
    char letter{};
};

// The blocks in painting order: bottom left "F", bottom right "T", and on top of them "F",
// so that the top one and then the bottom row read "FFT".
struct Layout {
    std::array<Block, 3> blocks;
};

// Sizes in pixels for an icon of `size` pixels; whole pixels, so that the small palette
// images come out crisp.
Layout layoutFor(int size)
{
    const auto scaled = [size](double v48) { return std::max(1.0, std::round(v48 * size / 48.0)); };
    const double d = std::max(2.0, scaled(5));
    // At 16 pixels the blocks touch, which buys each face the room for a legible letter.
    const double s = size <= 16 ? 7 : scaled(18);
    const double gap = size <= 16 ? 0 : scaled(2);
    const double lw = std::max(1.0, std::floor(size / 40.0));
    const double w = 2 * s + gap + d;
    const double h = 2 * s + d;
    const double ox = std::floor((size - w) / 2);
    const double oy = std::floor((size - h) / 2) + d;
    const double topX = ox + std::floor((s + gap) / 2);
    return Layout{{{{ox, oy + s, s, d, lw, 'F'}, {ox + s + gap, oy + s, s, d, lw, 'T'}, {topX, oy, s, d, lw, 'F'}}}};
}

// The strokes of a letter inside the front face, as rectangles.
std::vector<Rect> letterStrokes(const Block& b)
{
    const double inner = b.s - 2 * b.lw;
    // Small faces get a narrow letter of full height: 3 x 5 pixels in a face of 5 x 5.
    const bool tiny = inner < 8;
    const double marginX = tiny ? 1 : std::floor(inner * 0.18);
    const double marginY = tiny ? 0 : marginX;
    const double t = std::max(1.0, std::round(inner * 0.17));
    const double x0 = b.x + b.lw + marginX;
    const double y0 = b.y + b.lw + marginY;
    const double w = inner - 2 * marginX;
    const double h = inner - 2 * marginY;
    const double x1 = x0 + w;
    const double y1 = y0 + h;
    if (b.letter == 'F') {
        const double midY = y0 + std::round((h - t) * 0.55);
        const double midX = x0 + std::round(w * 0.75);
        return {{x0, y0, x0 + t, y1}, {x0, y0, x1, y0 + t}, {x0, midY, midX, midY + t}};
    }
    // 'T'
    const double cx = x0 + std::floor((w - t) / 2);
    return {{x0, y0, x1, y0 + t}, {cx, y0, cx + t, y1}};
}

double cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Inside the convex quadrilateral q (corners in order, either winding)?
bool insideQuad(const std::array<Pt, 4>& q, Pt p)
{
    bool neg = false, pos = false;
    for (int i = 0; i < 4; ++i) {
        const double c = cross(q[static_cast<std::size_t>(i)], q[static_cast<std::size_t>((i + 1) % 4)], p);
        neg = neg || c < 0;
        pos = pos || c > 0;
    }
    return !(neg && pos);
}

double distToSegment(Pt p, Pt a, Pt b)
{
    const double vx = b.x - a.x, vy = b.y - a.y;
    const double len2 = vx * vx + vy * vy;
    double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = p.x - (a.x + t * vx), dy = p.y - (a.y + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

Rgb mix(Rgb a, Rgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    const auto m = [t](std::uint8_t u, std::uint8_t v) {
        return static_cast<std::uint8_t>(std::lround(u + (v - u) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// The colour of the picture at point p, or nothing (transparent).
bool shadeAt(const Layout& lay, const Shading& sh, Pt p, Rgb& out)
{
    bool hit = false;
    for (const Block& b : lay.blocks) {
        const Pt a{b.x, b.y}, bb{b.x + b.s, b.y}, c{b.x + b.s, b.y + b.s};
        const Pt at{b.x + b.d, b.y - b.d}, bt{b.x + b.s + b.d, b.y - b.d};
        const Pt ct{b.x + b.s + b.d, b.y + b.s - b.d};
        const std::array<Pt, 4> top{a, bb, bt, at}, side{bb, bt, ct, c};
        // Diagonal edges are thinner, so that they look as heavy as the straight ones; on
        // the shallowest blocks they are left out, or the faces would be all outline.
        const double diag = b.d <= 2 ? 0 : b.lw * 0.75;
        if (Rect{b.x, b.y, b.x + b.s, b.y + b.s}.contains(p)) {
            hit = true;
            const bool edge =
                p.x < b.x + b.lw || p.x >= b.x + b.s - b.lw || p.y < b.y + b.lw || p.y >= b.y + b.s - b.lw;
            bool inLetter = false;
            for (const Rect& r : letterStrokes(b))
                inLetter = inLetter || r.contains(p);
            const double t = sh.gradient ? ((p.x - b.x) + (p.y - b.y)) / (2 * b.s) : 0;
            out = edge ? sh.outline : inLetter ? sh.letter : mix(sh.front, sh.frontDark, t);
        } else if (insideQuad(top, p) && p.y < b.y) {
            hit = true;
            const bool edge =
                p.y < b.y - b.d + b.lw || distToSegment(p, a, at) < diag || distToSegment(p, bb, bt) < diag;
            const double t = sh.gradient ? (p.x - b.x) / (b.s + b.d) : 0;
            out = edge ? sh.outline : mix(sh.top, sh.topDark, t);
        } else if (insideQuad(side, p) && p.x >= b.x + b.s) {
            hit = true;
            const bool edge = p.x >= b.x + b.s + b.d - b.lw || distToSegment(p, c, ct) < diag;
            const double t = sh.gradient ? (p.y - (b.y - b.d)) / (b.s + b.d) : 0;
            out = edge ? sh.outline : mix(sh.side, sh.sideDark, t);
        }
    }
    return hit;
}

// Renders the icon at `size` pixels with n x n samples per pixel; alpha is the coverage.
std::vector<Rgba> renderIcon(int size, const Shading& sh, int n)
{
    const Layout lay = layoutFor(size);
    std::vector<Rgba> img(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < n; ++sy) {
                for (int sx = 0; sx < n; ++sx) {
                    const Pt p{x + (sx + 0.5) / n, y + (sy + 0.5) / n};
                    Rgb c;
                    if (shadeAt(lay, sh, p, c)) {
                        r += c.r;
                        g += c.g;
                        b += c.b;
                        ++covered;
                    }
                }
            }
            Rgba& px = img[static_cast<std::size_t>(y * size + x)];
            if (covered > 0) {
                const auto avg = [covered](int v) { return static_cast<std::uint8_t>((v + covered / 2) / covered); };
                px.c = {avg(r), avg(g), avg(b)};
                px.a = static_cast<std::uint8_t>((covered * 255 + n * n / 2) / (n * n));
            }
        }
    }
    return img;
}

int nearest(const std::vector<Rgb>& palette, Rgb c)
{
    int best = 0;
    long bestD = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = palette[i].r - c.r, dg = palette[i].g - c.g, db = palette[i].b - c.b;
        const long dist = dr * dr + dg * dg + db * db;
        if (bestD < 0 || dist < bestD) {
            bestD = dist;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// One image of the ICO file: header, palette, colour bits and the transparency mask.
Bytes iconImage(int size, int bpp)
{
    // 24-bit: the shaded picture, smoothed, as a 24-bit RGB PNG whose transparent pixels
    // are one key colour that the picture never uses. (A 24-bit DIB would rely on its
    // transparency mask, which Qt's icon reader ignores at that depth: the icon would show
    // on a black square.)
    if (bpp == 24) {
        constexpr Rgb kKey{0xFF, 0x00, 0xFF};
        return pngFile(size, renderIcon(size, kShaded, 4), &kKey);
    }
    // 16 colours: flat shading in the standard palette. 256 colours: the shaded picture at
    // one sample per pixel, whose few colours make the palette.
    const std::vector<Rgba> img = bpp == 4 ? renderIcon(size, kFlat16, 1) : renderIcon(size, kShaded, 1);
    std::vector<Rgb> palette;
    if (bpp == 4) {
        palette.assign(kPalette16.begin(), kPalette16.end());
    } else {
        std::set<Rgb> seen;
        for (const Rgba& px : img) {
            if (px.a >= 128)
                seen.insert(px.c);
        }
        palette.push_back({0, 0, 0}); // transparent pixels
        palette.insert(palette.end(), seen.begin(), seen.end());
        palette.resize(256, Rgb{}); // the picture has far fewer colours than that
    }
    const auto opaque = [&](int x, int y) { return img[static_cast<std::size_t>(y * size + x)].a >= 128; };
    const Bytes colour = packRows(size, size, bpp, [&](int x, int y) -> std::uint32_t {
        if (!opaque(x, y))
            return 0;
        return static_cast<std::uint32_t>(nearest(palette, img[static_cast<std::size_t>(y * size + x)].c));
    });
    const Bytes mask = packRows(size, size, 1, [&](int x, int y) -> std::uint32_t { return opaque(x, y) ? 0 : 1; });
    Bytes out;
    putInfoHeader(out, size, 2 * size, bpp, colour.size() + mask.size());
    putPalette(out, palette);
    out.insert(out.end(), colour.begin(), colour.end());
    out.insert(out.end(), mask.begin(), mask.end());
    return out;
}

Bytes iconFile()
{
    struct Entry {
        int size, bpp;
        Bytes data;
    };
    std::vector<Entry> entries;
    for (int bpp : {4, 8, 24})
        for (int size : {48, 32, 16})
            entries.push_back({size, bpp, iconImage(size, bpp)});
    Bytes out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, static_cast<unsigned>(entries.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
    for (const Entry& e : entries) {
        out.push_back(static_cast<std::uint8_t>(e.size));
        out.push_back(static_cast<std::uint8_t>(e.size));
        out.push_back(e.bpp == 4 ? 16 : 0); // colours in the palette; 0 for 256 or more
        out.push_back(0);
        put16(out, 1);
        put16(out, static_cast<unsigned>(e.bpp));
        put32(out, static_cast<std::uint32_t>(e.data.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(e.data.size());
    }
    for (const Entry& e : entries)
        out.insert(out.end(), e.data.begin(), e.data.end());
    return out;
}

// ---------------------------------------------------------------------------------------
// The scalable icon: the same blocks as polygons.

std::string hex(Rgb c)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

std::string svgFile()
{
    constexpr int kSize = 256;
    const Layout lay = layoutFor(kSize);
    const Shading& sh = kShaded;
    std::string s;
    const auto num = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return std::string(buf);
    };
    const auto pts = [&](std::initializer_list<Pt> list) {
        std::string r;
        for (const Pt& p : list) {
            if (!r.empty())
                r += ' ';
            r += num(p.x);
            r += ',';
            r += num(p.y);
        }
        return r;
    };
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
    s += "  <title>Tavrel</title>\n";
    s += "  <defs>\n";
    const auto gradient = [&](const char* id, Rgb a, Rgb b, const char* dir) {
        s += std::string("    <linearGradient id=\"") + id + "\" " + dir + ">";
        s += "<stop offset=\"0\" stop-color=\"" + hex(a) + "\"/>";
        s += "<stop offset=\"1\" stop-color=\"" + hex(b) + "\"/></linearGradient>\n";
    };
    gradient("front", sh.front, sh.frontDark, "x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"");
    gradient("top", sh.top, sh.topDark, "x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"");
    gradient("side", sh.side, sh.sideDark, "x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"");
    s += "  </defs>\n";
    for (const Block& b : lay.blocks) {
        const double h = b.lw / 2; // strokes inside the faces' outer edges
        const std::string stroke =
            "stroke=\"" + hex(sh.outline) + "\" stroke-width=\"" + num(b.lw) + "\" stroke-linejoin=\"round\"";
        s += "  <g>\n";
        s += "    <polygon fill=\"url(#top)\" " + stroke + " points=\"" +
             pts({{b.x + h, b.y},
                  {b.x + b.s - h, b.y},
                  {b.x + b.s + b.d - h, b.y - b.d + h},
                  {b.x + b.d + h, b.y - b.d + h}}) +
             "\"/>\n";
        s += "    <polygon fill=\"url(#side)\" " + stroke + " points=\"" +
             pts({{b.x + b.s, b.y + h},
                  {b.x + b.s + b.d - h, b.y - b.d + h},
                  {b.x + b.s + b.d - h, b.y + b.s - b.d - h},
                  {b.x + b.s, b.y + b.s - h}}) +
             "\"/>\n";
        s += "    <rect fill=\"url(#front)\" " + stroke + " x=\"" + num(b.x + h) + "\" y=\"" + num(b.y + h) +
             "\" width=\"" + num(b.s - b.lw) + "\" height=\"" + num(b.s - b.lw) + "\"/>\n";
        for (const Rect& r : letterStrokes(b))
            s += "    <rect fill=\"" + hex(sh.letter) + "\" x=\"" + num(r.x0) + "\" y=\"" + num(r.y0) + "\" width=\"" +
                 num(r.x1 - r.x0) + "\" height=\"" + num(r.y1 - r.y0) + "\"/>\n";
        s += "  </g>\n";
    }
    s += "</svg>\n";
    return s;
}

// ---------------------------------------------------------------------------------------

bool writeFile(const std::filesystem::path& path, const void* data, std::size_t n)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
    f.close();
    if (!f) {
        std::fprintf(stderr, "tavrel-artgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool writeFile(const std::filesystem::path& path, const Bytes& data)
{
    return writeFile(path, data.data(), data.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrel-artgen <output folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];

    std::vector<int> toolbar;
    int tw = 0, th = 0;
    if (!drawToolbar(toolbar, tw, th))
        return 1;
    bool ok = writeFile(out / "toolbar.bmp", toolbarBmp(toolbar, tw, th));
    ok = writeFile(out / "tavrel.ico", iconFile()) && ok;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        ok = writeFile(out / "icons/hicolor" / dir / "apps/tavrel.png", pngFile(size, renderIcon(size, kShaded, 4))) &&
             ok;
    }
    const std::string svg = svgFile();
    ok = writeFile(out / "icons/hicolor/scalable/apps/tavrel.svg", svg.data(), svg.size()) && ok;
    return ok ? 0 : 1;
}
