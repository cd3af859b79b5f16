#include "framework/core/lang.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#ifndef TAVREL_LOCALEDIR
#define TAVREL_LOCALEDIR "/usr/share/locale"
#endif

namespace {
constexpr const char* kCatalogName = "tavrel.mo";
constexpr std::size_t kCatalogLimit = 16u << 20; // a catalog of the program's texts is far smaller

// The English catalog: the compiled file kept whole, and its translations by source text.
struct Catalog {
    std::string bytes;
    std::string path;
    std::unordered_map<std::string_view, const char*> translations;
};

// Reads a catalog in the form that msgfmt writes (GNU .mo): a header, two tables of
// (length, offset) pairs, the source texts and the translations, each ending in a zero byte.
// A file that is not such a catalog, or whose tables point outside it, gives no translations.
bool ParseCatalog(Catalog& catalog)
{
    const std::string& b = catalog.bytes;
    if (b.size() < 28)
        return false;
    const auto word = [&b](std::size_t at, bool swap) -> std::uint32_t {
        std::uint32_t w;
        std::memcpy(&w, b.data() + at, 4);
        return swap ? __builtin_bswap32(w) : w;
    };
    bool swap = false;
    if (word(0, false) != 0x950412deu) {
        if (word(0, true) != 0x950412deu)
            return false;
        swap = true;
    }
    const std::uint32_t count = word(8, swap);
    const std::uint64_t sources = word(12, swap);
    const std::uint64_t targets = word(16, swap);
    if (sources + 8ull * count > b.size() || targets + 8ull * count > b.size())
        return false;
    const auto text = [&](std::uint64_t table, std::uint32_t i, std::string_view& out) {
        const std::uint64_t length = word(table + 8ull * i, swap);
        const std::uint64_t offset = word(table + 8ull * i + 4, swap);
        if (offset + length >= b.size() || b[offset + length] != '\0')
            return false;
        out = std::string_view(b.data() + offset, length);
        return true;
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view source;
        std::string_view target;
        if (!text(sources, i, source) || !text(targets, i, target))
            return false;
        // The header (an empty source), texts with a context and empty translations give no
        // translation; of a plural form only the singular is used.
        if (source.empty() || target.empty() || source.find('\x04') != std::string_view::npos)
            continue;
        source = source.substr(0, source.find('\0'));
        catalog.translations.emplace(source, target.data());
    }
    return true;
}

bool IsFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The English catalog's file: beside an installed program (<prefix>/bin and
// <prefix>/share/locale), in the build tree that built it (the catalog in its locale/
// folder), or in the folder it was built to be installed in.
std::string FindCatalog()
{
    const std::string tail = std::string("/en/LC_MESSAGES/") + kCatalogName;
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string dir(exe, static_cast<std::size_t>(n));
        dir.erase(dir.find_last_of('/') == std::string::npos ? 0 : dir.find_last_of('/'));
        if (IsFile(dir + "/../share/locale" + tail))
            return dir + "/../share/locale" + tail;
        for (int up = 0; up < 3 && !dir.empty(); ++up) {
            if (IsFile(dir + "/CMakeCache.txt") && IsFile(dir + "/locale" + tail))
                return dir + "/locale" + tail;
            dir.erase(dir.find_last_of('/') == std::string::npos ? 0 : dir.find_last_of('/'));
        }
    }
    const std::string installed = std::string(TAVREL_LOCALEDIR) + tail;
    return IsFile(installed) ? installed : std::string();
}

Catalog& English()
{
    static Catalog catalog;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        const std::string path = FindCatalog();
        if (path.empty())
            return;
        std::ifstream in(path, std::ios::binary);
        std::string bytes;
        char chunk[65536];
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
            bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
            if (bytes.size() > kCatalogLimit)
                return;
        }
        catalog.bytes = std::move(bytes);
        if (ParseCatalog(catalog))
            catalog.path = path;
        else
            catalog.translations.clear();
    });
    return catalog;
}

bool Set(const char* value) { return value != nullptr && value[0] != '\0'; }

// The language of a locale name such as "en_GB.UTF-8" or "ja_JP": the letters before '_',
// '.' or '@'.
std::string_view LanguageOf(std::string_view locale) { return locale.substr(0, locale.find_first_of("_.@")); }

AfxLanguage& Chosen()
{
    static AfxLanguage language = AfxLanguageFromEnvironment(std::getenv("LANGUAGE"), std::getenv("LC_ALL"),
                                                             std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    return language;
}
} // namespace

AfxLanguage AfxLanguageFromEnvironment(const char* language, const char* lcAll, const char* lcMessages,
                                       const char* lang)
{
    const char* locale = Set(lcAll) ? lcAll : Set(lcMessages) ? lcMessages : Set(lang) ? lang : "C";
    const std::string_view name = locale;
    // In the C locale gettext reads no LANGUAGE list either: the program's own texts.
    if (name == "C" || name == "POSIX")
        return AfxLanguage::japanese;
    if (Set(language)) {
        // The first language of the list that the program has.
        std::string_view list = language;
        while (!list.empty()) {
            const std::string_view item = LanguageOf(list.substr(0, list.find(':')));
            if (item == "en")
                return AfxLanguage::english;
            if (item == "ja")
                return AfxLanguage::japanese;
            list.remove_prefix(list.find(':') == std::string_view::npos ? list.size() : list.find(':') + 1);
        }
    }
    return LanguageOf(name) == "en" ? AfxLanguage::english : AfxLanguage::japanese;
}

AfxLanguage AfxGetLanguage() { return Chosen(); }

void AfxSetLanguage(AfxLanguage language) { Chosen() = language; }

const char* AfxTr(const char* lpszSource)
{
    if (lpszSource == nullptr || Chosen() != AfxLanguage::english)
        return lpszSource;
    const Catalog& catalog = English();
    const auto it = catalog.translations.find(std::string_view(lpszSource));
    return it != catalog.translations.end() ? it->second : lpszSource;
}

const char* AfxCatalogPath() { return English().path.c_str(); }

unsigned AfxCatalogSize() { return static_cast<unsigned>(English().translations.size()); }

std::string AfxWords(const char* lpszForm, std::initializer_list<std::string> args)
{
    const std::vector<std::string> values(args);
    std::string out;
    for (const char* p = AfxTr(lpszForm); p != nullptr && *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            const std::size_t i = static_cast<std::size_t>(p[1] - '1');
            if (i < values.size())
                out += values[i];
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}
