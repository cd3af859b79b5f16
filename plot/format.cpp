#include "plot/format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace plot {

namespace {
// The words of a number that is not finite, or nullptr for a finite one.
const char* NotFinite(double v)
{
    if (std::isnan(v))
        return "NaN";
    if (std::isinf(v))
        return v > 0 ? "∞" : "-∞";
    return nullptr;
}
} // namespace

CString Int(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", n);
    return CString(buf);
}

CString Sci(double v, int nDigits)
{
    if (const char* words = NotFinite(v))
        return CString(words);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", nDigits, v);
    return CString(buf);
}

CString Fixed(double v, int nDecimals)
{
    if (const char* words = NotFinite(v))
        return CString(words);
    // The largest double has 309 digits before the point.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", nDecimals, v);
    return CString(buf);
}

namespace {
// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> Characters(const std::string& s)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        n = std::min(n, s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

int WidthOf(const std::string& ch) { return ch.size() == 1 ? kCharWidth : kWideCharWidth; }
bool IsAscii(const std::string& ch) { return ch.size() == 1; }
bool MayNotStart(const std::string& ch) { return ch == "。" || ch == "、" || ch == ")" || ch == "」" || ch == ")"; }
} // namespace

int TextWidth(const CString& text)
{
    int width = 0;
    for (const std::string& ch : Characters(text.GetString()))
        width += WidthOf(ch);
    return width;
}

std::vector<CString> WrapText(const CString& text, int nWidth)
{
    const std::vector<std::string> chars = Characters(text.GetString());
    std::vector<CString> lines;
    std::size_t start = 0;
    while (start < chars.size()) {
        // As many characters as fit, at least one.
        std::size_t end = start;
        int width = 0;
        while (end < chars.size() && (end == start || width + WidthOf(chars[end]) <= nWidth))
            width += WidthOf(chars[end++]);
        if (end < chars.size()) {
            // The best break at or before end: after a full stop or comma, before a
            // parenthesis, else between two wide characters or at a space.
            std::size_t best = 0;
            std::size_t plain = 0;
            for (std::size_t b = end; b > start + 1; --b) {
                const std::string& before = chars[b - 1];
                const std::string& after = chars[b];
                if (MayNotStart(after))
                    continue;
                if (best == 0 && (before == "。" || before == "、" || after == "(" || after == "(")) {
                    best = b;
                    break;
                }
                if (plain == 0 && ((!IsAscii(before) && !IsAscii(after)) || after == " " || before == " " ||
                                   (!IsAscii(before) != !IsAscii(after))))
                    plain = b;
            }
            // A good break far back leaves a short line: only within the last third.
            if (best != 0 && (best - start) * 3 < (end - start) * 2)
                best = 0;
            end = best != 0 ? best : plain != 0 ? plain : end;
        }
        std::string line;
        for (std::size_t i = start; i < end; ++i)
            line += chars[i];
        lines.emplace_back(line.c_str());
        start = end;
        while (start < chars.size() && chars[start] == " ")
            ++start;
    }
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

CString TickLabel(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%7d", n);
    return CString(buf);
}

} // namespace plot
